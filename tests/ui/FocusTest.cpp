// Keyboard and gamepad focus on a menu: which buttons can take it and where the arrows lead.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/ui/UiFixture.h"

namespace {

struct Menu : mstest::UiScreen {
    // Two rows of two buttons, and a slider below them:
    //   A B
    //   C D
    //    S
    ms::GameObject *a, *b, *c, *d, *s;
    Menu() {
        // Focus stays off the widgets of a canvas without this flag: `focusables` is then empty
        // and `moveFocus` returns false.
        canvas->getComponent<ms::Canvas>()->navigation = true;
        a = buttonAt("A", {300, 400});
        b = buttonAt("B", {500, 400});
        c = buttonAt("C", {300, 300});
        d = buttonAt("D", {500, 300});
        s = widget("S", {400, 200}, {300, 40});
        s->addComponent<ms::Slider>();
        frame();
    }
    ms::GameObject* buttonAt(const std::string& name, ms::Vec2 at) {
        auto* go = widget(name, at, {150, 60});
        go->addComponent<ms::Button>();
        return go;
    }
    std::string focusName() const {
        auto* f = ui->focused();
        return f ? f->gameObject()->name() : "";
    }
};

TEST(Focus, ArrowsMoveToTheNearestButtonThatWay) {
    Menu m;
    EXPECT_EQ(m.focusName(), "") << "nothing is focused until a key asks";
    struct Step {
        ms::Vec2 dir;
        const char* lands;
    };
    // Screen y grows upwards, so {0, -1} means down. With nothing focused, the first move lands on
    // A whatever its direction. Down from S and left from C have no neighbour: the focus stays put
    // and `moveFocus` still returns true. Up from S finds C and D equally far (100 across, 100
    // up), and C is expected.
    const Step path[] = {{{0, -1}, "A"}, {{1, 0}, "B"},  {{0, -1}, "D"}, {{-1, 0}, "C"},
                         {{0, -1}, "S"}, {{0, -1}, "S"}, {{0, 1}, "C"},  {{-1, 0}, "C"}};
    for (const Step& s : path) {
        EXPECT_TRUE(m.ui->moveFocus(s.dir));
        EXPECT_EQ(m.focusName(), s.lands);
    }
}

TEST(Focus, TabGoesInReadingOrderAndWraps) {
    Menu m;
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        m.ui->focusNext();
        seen.push_back(m.focusName());
    }
    std::vector<std::string> want{"A", "B", "C", "D", "S", "A"};
    EXPECT_EQ(seen, want);
    // `true` steps backwards, so from A the order wraps to the last entry, S.
    m.ui->focusNext(true);
    EXPECT_EQ(m.focusName(), "S");
}

TEST(Focus, OnlyWhatAPointerCouldReachTakesTheFocus) {
    Menu m;
    m.ui->moveFocus({0, 1});
    ASSERT_EQ(m.focusName(), "A");
    m.b->getComponent<ms::Button>()->interactable = false;
    m.d->setActive(false);
    // a dialog over the bottom row hides C and the slider
    m.widget("Shade", {400, 200}, {800, 250});
    m.frame();
    // Shade covers y 75 to 325. S (180 to 220) is hidden, and C (270 to 330) drops out too
    // although its top 5 pixels stick out; A (370 to 430) is clear. B is not interactable and D is
    // inactive, which leaves A alone.
    std::vector<ms::PointerHandler*> want{m.a->getComponent<ms::Button>()};
    EXPECT_EQ(m.ui->focusables(), want);
    m.a->setActive(false);
    EXPECT_EQ(m.ui->focused(), nullptr) << "a focus that went away is none";
    EXPECT_FALSE(m.ui->moveFocus({0, -1}));
}

TEST(Focus, ACanvasWithoutNavigationIsLeftToThePointer) {
    Menu m;
    m.canvas->getComponent<ms::Canvas>()->navigation = false;
    EXPECT_TRUE(m.ui->focusables().empty());
    EXPECT_FALSE(m.ui->moveFocus({0, -1}));
}

}  // namespace
