/*
 * These tests feed raw key, pointer and scroll events into a test screen, run frames, and read the
 * result through the static queries of Input and VirtualInput. Events wait until s.frame() takes
 * them in, so the number of frames between an event and its check is part of what is tested. The
 * key and touch tests follow an edge or phase from frame to frame, and the axis tests check how
 * several sources add up and are limited. The joystick and button tests go one layer up, where
 * widgets turn pointer events into named axes and buttons.
 */
#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/ui/HeldButton.h"
#include "engine/ui/Joystick.h"
#include "tests/ui/UiFixture.h"

namespace {

TEST(InputKeys, EdgesLastOneFrameAndTapsAreNotLost) {
    mstest::UiScreen s;
    s.input->keyDown("Escape");
    s.frame();
    EXPECT_TRUE(ms::Input::getKeyDown("Escape"));
    EXPECT_TRUE(ms::Input::getKey("Escape"));
    // With no new event the key stays held but its down edge is gone, so code that acts on
    // getKeyDown acts once per press.
    s.frame();
    EXPECT_FALSE(ms::Input::getKeyDown("Escape"));
    EXPECT_TRUE(ms::Input::getKey("Escape"));
    s.input->keyUp("Escape");
    s.frame();
    EXPECT_TRUE(ms::Input::getKeyUp("Escape"));
    EXPECT_FALSE(ms::Input::getKey("Escape"));

    // Down and up between two frames: held for one frame, released at the next.
    s.input->pressKey("Space");
    // The press must stretch to a whole frame here, or code that polls getKey once per frame would
    // miss a fast tap.
    s.frame();
    EXPECT_TRUE(ms::Input::getKeyDown("Space"));
    EXPECT_TRUE(ms::Input::getKey("Space"));
    s.frame();
    EXPECT_TRUE(ms::Input::getKeyUp("Space"));
    EXPECT_FALSE(ms::Input::getKey("Space"));
}

TEST(InputAxes, KeysAnalogueAndPointerMotion) {
    mstest::UiScreen s;
    s.input->keyDown("D");
    s.input->keyDown("LeftArrow");  // both ways at once cancel out
    s.input->analogAxis("Vertical", 0.4f);
    s.frame();
    EXPECT_EQ(ms::Input::getAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(ms::Input::getAxis("Vertical"), 0.4f);
    s.input->keyUp("LeftArrow");
    s.input->keyDown("W");
    // The analogue 0.4 is still set and W adds 1, so Vertical would be 1.4 without the limit.
    // Horizontal becomes 1 because D alone is left.
    s.frame();
    EXPECT_EQ(ms::Input::getAxis("Horizontal"), 1);
    EXPECT_EQ(ms::Input::getAxis("Vertical"), 1);  // held within -1..1

    // This first move only gives the pointer a known place, so that the next one has a delta to
    // measure from.
    s.input->pointerMove(100, 100);
    s.frame();
    s.input->pointerMove(130, 90);
    s.input->scroll(2);
    // The pointer moved by (30, -10) and the axes read 3 and -1, a tenth of the distance. Two
    // scroll steps read 0.2 by the same factor.
    s.frame();
    EXPECT_FLOAT_EQ(ms::Input::getAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(ms::Input::getAxis("Mouse Y"), -1);
    EXPECT_FLOAT_EQ(ms::Input::getAxis("Mouse ScrollWheel"), 0.2f);
    // Motion axes tell what happened in one frame, so a frame without movement must bring them
    // back to 0, unlike a held key.
    s.frame();
    EXPECT_EQ(ms::Input::getAxis("Mouse X"), 0);
    EXPECT_EQ(ms::Input::getAxis("Mouse ScrollWheel"), 0);
}

TEST(InputTouches, PhasesFollowThePointer) {
    mstest::UiScreen s;
    s.input->pointerDown(10, 10, 3);
    s.frame();
    ASSERT_EQ(ms::Input::touchCount(), 1);
    EXPECT_EQ(ms::Input::getTouch(0).phase, ms::TouchPhase::Began);
    s.input->pointerMove(20, 10, 3);
    s.frame();
    EXPECT_EQ(ms::Input::getTouch(0).phase, ms::TouchPhase::Moved);
    EXPECT_EQ(ms::Input::getTouch(0).deltaPosition, ms::Vec2(10, 0));
    s.input->pointerUp(20, 10, 3);
    // The lifted touch is still listed for this one frame so that its Ended phase can be read. The
    // next frame drops it.
    s.frame();
    EXPECT_EQ(ms::Input::getTouch(0).phase, ms::TouchPhase::Ended);
    s.frame();
    EXPECT_EQ(ms::Input::touchCount(), 0);
    EXPECT_FALSE(ms::Input::getMouseButton(0));  // only pointer 0 is the mouse
}

TEST(VirtualJoystick, DragSetsAxesWithinRange) {
    mstest::UiScreen s;
    auto* go = s.widget("Joystick", {100, 100}, {80, 80});
    auto* stick = go->addComponent<ms::Joystick>();
    // The offset from the press point is divided by this range: (50, -25) over 100 gives 0.5 and
    // -0.25.
    stick->movementRange = 100;
    auto* rt = go->getComponent<ms::RectTransform>();
    s.input->pointerDown(100, 100, 1);
    s.input->pointerMove(150, 75, 1);
    s.frame();
    EXPECT_FLOAT_EQ(ms::VirtualInput::getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(ms::VirtualInput::getAxis("Vertical"), -0.25f);
    EXPECT_EQ(rt->anchoredPosition, ms::Vec2(150, 75));

    s.input->pointerMove(400, 400, 1);  // far past the range
    // The offset is 300 on both axes, which would be 3. Each axis is limited to 1 by itself, so a
    // diagonal pull gives (1, 1) and is not shortened to a circle.
    s.frame();
    EXPECT_EQ(ms::VirtualInput::getAxis("Horizontal"), 1);
    EXPECT_EQ(ms::VirtualInput::getAxis("Vertical"), 1);

    // A second finger elsewhere does not disturb the stick.
    s.tap({700, 500}, {700, 500}, 2);
    EXPECT_EQ(ms::VirtualInput::getAxis("Horizontal"), 1);

    s.input->pointerUp(400, 400, 1);
    s.frame();
    EXPECT_EQ(ms::VirtualInput::getAxis("Horizontal"), 0);
    EXPECT_EQ(ms::VirtualInput::getAxis("Vertical"), 0);
    EXPECT_EQ(rt->anchoredPosition, ms::Vec2(100, 100));

    stick->axesToUse = ms::JoystickAxes::OnlyHorizontal;
    s.input->pointerDown(100, 100, 1);
    s.input->pointerMove(120, 180, 1);
    // The offset is (20, 80), so Horizontal is 20 / 100 = 0.2, and the 0.8 of the other axis is
    // dropped.
    s.frame();
    EXPECT_FLOAT_EQ(ms::VirtualInput::getAxis("Horizontal"), 0.2f);
    EXPECT_EQ(ms::VirtualInput::getAxis("Vertical"), 0);
    // No frame runs before the check, so hiding the stick must itself reset the axis. Otherwise a
    // player could go on moving with no stick to let go of.
    go->setActive(false);  // hidden while held: lets go
    EXPECT_EQ(ms::VirtualInput::getAxis("Horizontal"), 0);
}

TEST(VirtualButtons, HeldButtonScriptsAndKeyMapping) {
    mstest::UiScreen s;
    auto* go = s.widget("Fire", {700, 100}, {80, 80});
    go->addComponent<ms::HeldButton>()->buttonName = "FireBullets";
    auto& vi = ms::VirtualInput::state();
    s.input->pointerDown(700, 100);
    s.frame();
    EXPECT_TRUE(vi.getButton("FireBullets"));
    EXPECT_TRUE(vi.getButtonDown("FireBullets"));
    s.frame();
    EXPECT_TRUE(vi.getButton("FireBullets"));
    EXPECT_FALSE(vi.getButtonDown("FireBullets"));
    s.input->pointerUp(700, 100);
    s.frame();
    EXPECT_FALSE(vi.getButton("FireBullets"));
    EXPECT_TRUE(vi.getButtonUp("FireBullets"));

    // A script's press and release between two frames still shows both edges.
    vi.press("FireMissile");
    vi.release("FireMissile");
    // Both edges show in the same frame while getButton is already false. A key tapped between
    // frames differs: it counts as held for one frame and is released in the next.
    s.frame();
    EXPECT_TRUE(vi.getButtonDown("FireMissile"));
    EXPECT_TRUE(vi.getButtonUp("FireMissile"));
    EXPECT_FALSE(vi.getButton("FireMissile"));

    vi.mapKey("FireMissile", "G");
    s.input->keyDown("G");
    s.frame();
    EXPECT_TRUE(vi.getButtonDown("FireMissile"));
    EXPECT_TRUE(vi.getButton("FireMissile"));
    vi.setAxis("Horizontal", 0.7f);
    s.input->keyDown("D");
    // The script's 0.7 and the 1 from D make 1.7, limited to 1. virtualAxis leaves the keyboard
    // out and still gives 0.7.
    s.frame();
    EXPECT_EQ(vi.getAxis("Horizontal"), 1);  // virtual plus keyboard, held within range
    EXPECT_FLOAT_EQ(vi.virtualAxis("Horizontal"), 0.7f);
}

}  // namespace
