/*
 * Feeds JSON text to parseScript and checks what comes back: a filled script for good input, or a
 * false result plus a message for bad input. Two tests read accepted scripts, covering step order,
 * store value types and advert settings. The other two run tables of refused texts, where the
 * error must name the JSON path or the limit that was hit. No state is shared, since each call
 * gets its own error string.
 */
#include <gtest/gtest.h>

#include "app/Script.h"
#include "engine/services/Ads.h"

using ms::app::parseScript;

// The steps are written out of time order on purpose. Sorted by t, the call at 0.5 comes first,
// then the three steps at 1 in their written order, then the probe at 2 and the click at 3.
TEST(Script, ParsesEveryStepKind) {
    std::string err;
    auto s = parseScript(R"({"store": {"totalGolds": 5, "MusicSensitivity": 0.5, "Big": 1e3}, "level": 2, "seed": 9,
        "steps": [{"t": 2, "probe": "GameManager.LevelMg.NumberOfEnemies"},
                  {"t": 0.5, "call": "GameManager.Transformation", "arg": 0},
                  {"t": 1, "axis": {"Horizontal": 0.5}}, {"t": 1, "hold": "FireBullets"},
                  {"t": 1, "set": "Canvas/x:Image.fillAmount", "value": 0.3}, {"t": 3, "click": "Canvas/Fire"}]})",
                         err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->level, 2);
    EXPECT_EQ(s->seed, 9u);
    ASSERT_EQ(s->store.size(), 3u);
    // Looks a preset up by key. Both returns must deduce to one type, which ties the stored values
    // to std::variant<int, float>. A missing key yields an int 0, so the int check alone would
    // still pass; ADD_FAILURE is what fails the test.
    auto preset = [&](const std::string& k) {
        for (auto& [key, v] : s->store)
            if (key == k) return v;
        ADD_FAILURE() << k;
        return std::variant<int, float>{};
    };
    // The type follows how the number is spelled, not its value: 5 stays an int, while 1e3 becomes
    // a float although it is a whole number.
    EXPECT_TRUE(std::holds_alternative<int>(preset("totalGolds")));
    EXPECT_TRUE(std::holds_alternative<float>(preset("MusicSensitivity")));
    EXPECT_TRUE(std::holds_alternative<float>(preset("Big"))) << "an exponent makes a float";
    ASSERT_EQ(s->steps.size(), 6u);
    EXPECT_EQ(s->steps[0].target, "GameManager.Transformation");  // sorted by time, stable
    EXPECT_EQ(s->steps[1].kind, ms::app::ScriptStep::Kind::Axis);
    EXPECT_EQ(s->steps[2].kind, ms::app::ScriptStep::Kind::Hold);
}

// The words in the file map onto AdReadiness values, with "ready" becoming Always. initDelay is
// left out of the JSON, so it must test false while the given settings carry values.
TEST(Script, AdvertOutcomesAreChosenPerRun) {
    std::string err;
    auto s = parseScript(
        R"({"ads": {"interstitial": "never", "rewarded": "ready", "closeAfter": 2, "closeEarly": true}})", err);
    ASSERT_TRUE(s && s->ads) << err;
    EXPECT_EQ(s->ads->interstitial, static_cast<int>(ms::AdReadiness::Never));
    EXPECT_EQ(s->ads->rewarded, static_cast<int>(ms::AdReadiness::Always));
    EXPECT_EQ(s->ads->closeAfter, 2.0);
    EXPECT_EQ(s->ads->closeEarly, true);
    EXPECT_FALSE(s->ads->initDelay);
}

// Each expected text is matched as a substring of the error, so a case fixes the path and the
// start of the reason and leaves the remaining wording free.
TEST(Script, MalformedScriptsNameThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The number cases fail at different depths. 1e400 overflows even a double, so the JSON reader
    // refuses it; 1e300 and -3.5e38 fit a double but pass the float limit of about 3.4e38, so they
    // are refused with a path. 9999999999 is above 2147483647, the largest 32-bit int.
    for (const Case& c : {
             Case{"{", "not valid JSON"},
             Case{R"({"seed": 1e400})", "not valid JSON"},
             Case{"[]", "expected a JSON object"},
             Case{R"({"steps": [{"call": "A.B"}]})", "/steps/0: missing \"t\""},
             Case{R"({"steps": [{"t": -1, "call": "A.B"}]})", "/steps/0/t:"},
             Case{R"({"steps": [{"t": 1}]})", "/steps/0: expected one action"},
             Case{R"({"steps": [{"t": 1, "call": "A.B", "probe": "A.c"}]})", "/steps/0: expected only one action"},
             Case{R"({"steps": [{"t": 1, "set": "A.b"}]})", "/steps/0: a set needs"},
             Case{R"({"steps": [{"t": 1, "call": "A.B", "args": [1, 2, 3]}]})", "/steps/0/args:"},
             Case{R"({"steps": [{"t": 1, "axis": {"Horizontal": "x"}}]})", "/steps/0/axis/Horizontal:"},
             Case{R"({"store": {"k": "text"}})", "/store/k: expected a number"},
             Case{R"({"store": {"k": 9999999999}})", "/store/k: expected a 32-bit integer"},
             Case{R"({"store": {"k": 1e300}})", "/store/k: expected a number within the float range"},
             Case{R"({"store": {"k": -3.5e38}})", "/store/k: expected a number within the float range"},
             Case{R"({"steps": [{"t": 1, "axis": {"Horizontal": 1e300}}]})", "/steps/0/axis/Horizontal:"},
             Case{R"({"level": 0})", "/level:"},
             Case{R"({"level": 1, "scene": "MainMenu"})", "not both"},
             Case{R"({"bogus": 1})", "/bogus: unknown key"},
             Case{R"({"ads": {"rewarded": "sometimes"}})", "/ads/rewarded: expected \"ready\""},
             Case{R"({"ads": {"closeAfter": -1}})", "/ads/closeAfter: expected seconds"},
             Case{R"({"ads": {"closeEarly": 1}})", "/ads/closeEarly: expected true or false"},
             Case{R"({"ads": {"banner": "ready"}})", "/ads/banner: unknown key"},
         }) {
        std::string err;
        EXPECT_FALSE(parseScript(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.text << " gave: " << err;
    }
}

TEST(Script, SizesAreCapped) {
    // One byte over the limit, to test the boundary itself. The expected messages spell out 1024,
    // so changing kMaxNameBytes means changing them too.
    const std::string longPath(ms::app::ScriptLimits::kMaxNameBytes + 1, 'a');
    const std::string manySteps = [] {
        std::string s = R"({"steps": [)";
        // The <= writes one step more than kMaxSteps. The last step leaves a trailing comma, which
        // is then overwritten by the closing bracket to keep the JSON valid.
        for (size_t i = 0; i <= ms::app::ScriptLimits::kMaxSteps; ++i) s += R"({"t":0,"key":"A"},)";
        s.back() = ']';
        return s + "}";
    }();
    struct Case {
        // Owns its text, unlike the table in the test above: these cases are joined at run time,
        // and a plain pointer would outlive the temporary it points into.
        std::string text;
        const char* expected;
    };
    for (const Case& c : {
             Case{R"({"steps": [{"t": 1, "click": ")" + longPath + R"("}]})", "/steps/0/click: longer than 1024"},
             Case{R"({"store": {")" + longPath + R"(": 1}})", "/store: a key longer than 1024"},
             Case{R"({"steps": [{"t": 1, "axis": {")" + longPath + R"(": 1}}]})", "/steps/0/axis: expected axis"},
             Case{manySteps, "/steps: more than 100000 steps"},
             Case{R"({"scene": ")" + std::string(ms::app::ScriptLimits::kMaxFileBytes, 'S') + R"("})", "too large"},
         }) {
        std::string err;
        // The text isn't printed on failure because it can be huge, and the error is cut to 200
        // characters for the same reason.
        EXPECT_FALSE(parseScript(c.text, err));
        EXPECT_NE(err.find(c.expected), std::string::npos) << err.substr(0, 200);
    }
}
