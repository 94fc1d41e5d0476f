// The web page's address parameters: what a test address asks for, and the mistyped ones refused.
#include <gtest/gtest.h>

#include "app/web/PageQuery.h"

namespace {

using ms::app::PageQuery;
using ms::app::parsePageQuery;

TEST(PageQuery, ReadsTheScriptedPaths) {
    // An empty optional means the address did not set that value. The seed takes the full 64-bit
    // range, up to 18446744073709551615, and a broken escape in a name the game does not use is no
    // error.
    struct Case {
        const char* search;
        std::optional<int> level;
        bool autopilot;
        std::optional<uint64_t> seed;
        std::optional<int> quality;
    } cases[] = {
        {"", {}, false, {}, {}},
        {"?", {}, false, {}, {}},
        {"?level=1&autopilot=1&seed=7", 1, true, 7, {}},
        {"level=24&autopilot=0", 24, false, {}, {}},
        {"?autopilot&level=%31%32", 12, true, {}, {}},  // a bare flag; escaped digits
        {"?seed=18446744073709551615&quality=0", {}, false, UINT64_MAX, 0},
        {"?utm_source=x&&level=3&fbclid=a%zz", 3, false, {}, {}},  // others' names are the page's
        {"?level=2&level=5", 5, false, {}, {}},                    // the last one counts
    };
    for (const Case& c : cases) {
        // A new query for each case, so no value carries over from the one before.
        PageQuery q;
        std::string error;
        ASSERT_TRUE(parsePageQuery(c.search, q, error)) << c.search << ": " << error;
        EXPECT_EQ(q.level, c.level) << c.search;
        EXPECT_EQ(q.autopilot, c.autopilot) << c.search;
        EXPECT_EQ(q.seed, c.seed) << c.search;
        EXPECT_EQ(q.quality, c.quality) << c.search;
    }
}

TEST(PageQuery, RefusesValuesTheGameCannotTake) {
    // Several sit just outside the range: levels 0 and 25, and a seed one above the 64-bit
    // maximum.
    for (const char* search :
         {"?level=0", "?level=25", "?level=-1", "?level=1.5", "?level=", "?level=+3", "?level=0x3", "?level=%20 3",
          "?seed=18446744073709551616", "?seed=-1", "?seed=abc", "?autopilot=yes", "?quality=6"}) {
        PageQuery q;
        std::string error;
        EXPECT_FALSE(parsePageQuery(search, q, error)) << search;
        // Takes the text between '?' and '=': in "?level=0" the '=' is at 6, so 5 characters give
        // "level". Each entry needs both signs.
        const std::string name(search + 1, std::string_view(search).find('=') - 1);
        EXPECT_NE(error.find(name), std::string::npos) << search << " -> " << error;
    }
}

}  // namespace
