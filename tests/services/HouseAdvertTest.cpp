/*
 * Feeds inline JSON to HouseAdvert::fromJson and checks its two outcomes: a filled card, or an
 * empty result with a message in the caller's error list. One test reads a card that uses four
 * kinds of shape and checks a few parsed values. The other runs a table of bad cards and looks in
 * the first error for the place of the mistake and the start of the reason.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/HouseAdvert.h"

using namespace ms;

TEST(HouseAdvert, ReadsACardWithItsPicture) {
    std::vector<std::string> errors;
    auto card = HouseAdvert::fromJson(nlohmann::json::parse(R"({
        "title": "NINE ROBOTS", "line": "Win coins.", "background": "#102040", "accent": [1, 0.5, 0],
        "picture": [{"rect": [0.6, 0.6, 0.2, 0.2], "color": "#ff0000", "round": 0.05},
                    {"circle": [0.5, 0.5, 0.1]},
                    {"poly": [[0.1, 0.1], [0.9, 0.1], [0.5, 0.9]], "color": [0, 1, 0]},
                    {"line": [[0, 0], [1, 1]], "width": 0.1}]})"),
                                      errors);
    // A failed parse must end the test here, because the lines below dereference the card. The
    // empty check keeps front() off an empty list when the parser gives no reason.
    ASSERT_TRUE(card) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(card->title, "NINE ROBOTS");
    EXPECT_FLOAT_EQ(card->accent.g, 0.5f);
    ASSERT_EQ(card->picture.size(), 4u);
    EXPECT_EQ(card->picture[0].kind, AdvertShape::Kind::Rect);
    EXPECT_FLOAT_EQ(card->picture[0].round, 0.05f);
    EXPECT_FLOAT_EQ(card->picture[1].radius, 0.1f);
    EXPECT_EQ(card->picture[2].points.size(), 3u);
    EXPECT_FLOAT_EQ(card->picture[3].width, 0.1f);
}

TEST(HouseAdvert, BadCardsNameThePlaceAndWhatWasExpected) {
    // The second text is a fragment of the message, with the place written as a path from the
    // root: /picture/0/rect is the rect of the first shape. The root itself has no path, so the
    // first fragment starts at the colon.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", ": expected an object"},
        {R"({"line": "no title"})", "/title: missing"},
        {R"({"title": ""})", "/title: expected a text"},
        {R"({"title": "T", "colour": "#fff"})", "/colour: unknown key"},
        {R"({"title": "T", "picture": {}})", "/picture: expected a list"},
        {R"({"title": "T", "picture": [{"rect": [0, 0, 2, 1]}]})", "/picture/0/rect: expected [x0, y0, x1, y1]"},
        {R"({"title": "T", "picture": [{"circle": [0.5, 0.5, 0]}]})", "/picture/0/circle: expected"},
        {R"({"title": "T", "picture": [{"poly": [[0, 0], [1, 1]]}]})", "/picture/0/poly: expected three or more"},
        // a bow tie: drawn as a fan it would fill the wrong parts
        {R"({"title": "T", "picture": [{"poly": [[0, 0], [1, 1], [1, 0], [0, 1]]}]})",
         "/picture/0/poly: expected a convex"},
        {R"({"title": "T", "picture": [{"line": [[0, 0], [1, 1], [0, 1]]}]})", "/picture/0/line: expected two"},
        {R"({"title": "T", "picture": [{"rect": [0, 0, 1, 1], "circle": [0.5, 0.5, 0.1]}]})",
         "/picture/0: expected exactly one"},
        {R"({"title": "T", "picture": [{"color": "#ffffff"}]})", "/picture/0: expected exactly one"},
        {R"({"title": "T", "picture": [{"circle": [0.5, 0.5, 0.1], "color": "red"}]})",
         "/picture/0/color: expected a colour"},
        {R"({"title": "T", "picture": [{"line": [[0, 0], [1, 1]], "width": -1}]})",
         "/picture/0/width: expected a number"},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        // A fresh list per card, so a message from an earlier card cannot satisfy this one.
        std::vector<std::string> errors;
        EXPECT_FALSE(HouseAdvert::fromJson(nlohmann::json::parse(text), errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
    }
}
