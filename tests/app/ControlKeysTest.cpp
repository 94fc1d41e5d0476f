// The one key map: keys press on-screen controls by name and work a menu's focus ring, the
// same for the desktop and for a script's key steps.
#include <gtest/gtest.h>

#include "app/ControlKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/ui/UiFixture.h"

namespace {

struct KeyScreen : mstest::UiScreen {
    ms::app::ControlPresser keys{engine};
    std::vector<std::string> clicks;
    ms::GameObject* buttonAt(const std::string& name, ms::Vec2 at) {
        auto* go = widget(name, at, {150, 60});
        // The name is copied into the listener, as the parameter is gone by the time a click
        // comes.
        go->addComponent<ms::Button>()->clickListeners.add([this, name] { clicks.push_back(name); });
        return go;
    }
    // A frame runs between press and release, so the interface sees the key held before it sees it
    // let go.
    void tap(const std::string& key) {
        keys.keyDown(key);
        frame();
        keys.keyUp(key);
        frame();
    }
};

TEST(ControlKeys, OnAMenuArrowsAndReturnPressTheFocusedButton) {
    KeyScreen s;
    s.canvas->getComponent<ms::Canvas>()->navigation = true;
    s.buttonAt("PlayButton", {400, 400});
    s.buttonAt("Settings", {400, 300});
    s.frame();
    s.tap("DownArrow");  // focuses the first button
    // The second press moves on to Settings, which Return then clicks; UpArrow goes back to
    // PlayButton for Space.
    s.tap("DownArrow");
    s.tap("Return");
    s.tap("UpArrow");
    s.tap("Space");
    std::vector<std::string> want{"Settings", "PlayButton"};
    EXPECT_EQ(s.clicks, want);
}

TEST(ControlKeys, WithoutAFocusReturnPressesItsNamedControl) {
    KeyScreen s;
    s.buttonAt("StartButton", {400, 400});
    s.buttonAt("Other", {400, 300});
    s.frame();
    // Without navigation on the canvas keyDown returns false, which tells the caller that the key
    // was not taken.
    EXPECT_FALSE(s.keys.keyDown("DownArrow")) << "no menu here: the arrows stay the game's";
    s.tap("Return");
    std::vector<std::string> want{"StartButton"};
    EXPECT_EQ(s.clicks, want);
}

TEST(ControlKeys, LeftAndRightStepAFocusedSlider) {
    KeyScreen s;
    s.canvas->getComponent<ms::Canvas>()->navigation = true;
    auto* go = s.widget("Music", {400, 300}, {300, 40});
    auto* slider = go->addComponent<ms::Slider>();
    slider->setValue(0.5f);
    s.frame();
    s.tap("DownArrow");
    s.tap("RightArrow");
    s.tap("RightArrow");
    // Two steps of 0.1 take 0.5 to 0.7.
    EXPECT_NEAR(slider->value(), 0.7f, 1e-5);
    // Seven steps reach 0 from 0.7; the other five must leave it there, and exactly 0.
    for (int i = 0; i < 12; ++i) s.tap("LeftArrow");
    EXPECT_EQ(slider->value(), 0.f);
}

}  // namespace
