/*
 * Checks that both float conversions, direct and by search, give the double named by the shortest
 * decimal text that reads back as the same float. A table of hand-picked values tests the two
 * against literals, then a pseudo-random sweep compares the search with viaToChars, which goes
 * through text and back.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/core/Decimal.h"

using namespace ms;

namespace {

double viaToChars(float f) {
    char buf[32];
    // std::to_chars writes no terminator, so one byte of the buffer is held back for the one
    // strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

TEST(Decimal, WritesTheShortestDecimalThatReadsBack) {
    struct Case {
        float f;
        double want;
    } cases[] = {{0.1f, 0.1},
                 {1.f, 1.0},
                 {-2.5f, -2.5},
                 {1e-7f, 1e-7},
                 {3.4028235e38f, 3.4028235e38},
                 {0.f, 0.0},
                 {1.0e-45f, 1e-45},
                 {16777216.f, 16777216.0},
                 {0.3f, 0.3},
                 {123.456f, 123.456}};
    for (const Case& c : cases) {
        EXPECT_EQ(shortestDecimal(c.f), c.want) << c.f;
        EXPECT_EQ(shortestDecimalBySearch(c.f), c.want) << c.f;
    }
    // Compared by sign bit, because -0.0 == 0.0 would let a lost sign pass.
    EXPECT_TRUE(std::signbit(shortestDecimalBySearch(-0.f)));
    EXPECT_EQ(shortestDecimalBySearch(std::numeric_limits<float>::infinity()), HUGE_VAL);
    EXPECT_TRUE(std::isnan(shortestDecimalBySearch(std::numeric_limits<float>::quiet_NaN())));
}

// The search (the browser build's way) agrees with std::to_chars on floats of every magnitude,
// subnormals and the neighbours of round numbers included.
TEST(Decimal, SearchAgreesWithToChars) {
    uint32_t bits = 1;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;  // a spread over every exponent and sign
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Patterns for infinity and NaN are skipped; a NaN would fail ASSERT_EQ even against
        // itself.
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(shortestDecimalBySearch(f), viaToChars(f)) << f;
        const float next = std::nextafter(f, 0.f);
        ASSERT_EQ(shortestDecimalBySearch(next), viaToChars(next)) << next;
    }
}

}  // namespace
