// Cameras and sine motion: edge pinning, stretching, sine curves, orbit and border scrolling.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"
#include "game/level/CameraController.h"
#include "game/level/CameraHolder.h"
#include "game/level/CameraSideScriptAndExpansion.h"
#include "game/level/OrbitcameraRotation.h"
#include "game/level/SmoothSineMovement.h"

namespace {

// Exercises camera and motion components on bare engines, without a scene file. The rig makes one
// orthographic camera with fixed size and aspect, so the expected positions can be worked out by
// hand, and it advances time in fixed steps. Input is fed to the input system first and takes
// effect in the next frame, which is why presses and moves are each followed by one. The sine
// tests use their own engines or call the curve directly.
struct CameraRig : ::testing::Test {
    ms::Engine engine;
    ms::Camera* cam = nullptr;
    void SetUp() override {
        ms::addPresentationModules(engine);
        auto* go = engine.createObject("Main Camera");
        go->setTag("MainCamera");
        cam = go->addComponent<ms::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
        cam->aspect = 16.0f / 9.0f;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    ms::InputSystem& input() { return ms::InputSystem::of(engine); }
};

}  // namespace

TEST_F(CameraRig, EdgesAndCornersPinTheObjectToTheOrthographicView) {
    // Half the view's width and height: 16 / 9 * 5 is about 8.889, and orthographicSize is already
    // the half height.
    const float w = 16.0f / 9.0f * 5, h = 5;
    struct Case {
        ScreenEdge edge;
        ExpansionMode mode;
        float x, y;
    };
    const float x0 = 3, y0 = 2, xo = 0.5f, yo = -0.25f;
    // An edge fixes one axis and a corner both. LEFT gives x = 0.5 - 8.889 = -8.389 and keeps y at
    // 2. TOP gives y = 4.75 and leaves x at 3, while BOTTOM gives y = -5.25 and also shifts x to
    // 3.5. The last two rows use modes in which the object stays at its start.
    const Case cases[] = {
        {ScreenEdge::LEFT, ExpansionMode::All, xo - w, y0},
        {ScreenEdge::RIGHT, ExpansionMode::All, w + xo, y0},
        {ScreenEdge::TOP, ExpansionMode::All, x0, h + yo},
        {ScreenEdge::BOTTOM, ExpansionMode::All, x0 + xo, yo - h},
        {ScreenEdge::TOPLEFT, ExpansionMode::All, xo - w, h + yo},
        {ScreenEdge::TOPRIGHT, ExpansionMode::All, w + xo, h + yo},
        {ScreenEdge::BOTTOMLEFT, ExpansionMode::All, xo - w, yo - h},
        {ScreenEdge::BOTTOMRIGHT, ExpansionMode::All, w + xo, yo - h},
        {ScreenEdge::LEFT, ExpansionMode::EXPAND, x0, y0},
        {ScreenEdge::BOTTOMRIGHT, ExpansionMode::SETPOSITION, x0, y0},
    };
    for (const Case& c : cases) {
        // Packs edge and mode into one number, with the mode as the last digit.
        SCOPED_TRACE(static_cast<int>(c.edge) * 10 + static_cast<int>(c.mode));
        auto* go = engine.createObject("Backdrop");
        go->transform()->setPosition({x0, y0, 7});
        auto* s = go->addComponent<CameraSideScriptAndExpansion>();
        s->screenEdge = c.edge;
        s->Mode = c.mode;
        s->xOffset = xo;
        s->yOffset = yo;
        frames(1);
        EXPECT_NEAR(go->transform()->position().x, c.x, 1e-4);
        EXPECT_NEAR(go->transform()->position().y, c.y, 1e-4);
        // Pinning must not touch the depth, whichever edge is used.
        EXPECT_FLOAT_EQ(go->transform()->position().z, 7);
    }
    EXPECT_NEAR(0.5f - w, -8.39f, 0.01f);
}

TEST_F(CameraRig, StretchingWaitsATenthOfASecondAndUsesTheRightMargin) {
    auto* top = engine.createObject("Top");
    auto* bottom = engine.createObject("Bottom");
    top->transform()->setPosition({0, 4, 0});
    bottom->transform()->setPosition({0, -2, 0});
    struct Case {
        ExpansionState how;
        bool shadow;
        ms::Vec3 scale;
    };
    // The walls are 6 apart, along y only, yet both directions stretch by that distance. The
    // margins are 0.85 for horizontal and none for vertical, and 1.5 for either with a shadow: 6 +
    // 0.85 = 6.85, 6 + 1.5 = 7.5. Only the stretched axis changes, and NONE keeps the scale.
    const Case cases[] = {
        {ExpansionState::HORIZONTAL, false, {6.85f, 2, 3}},
        {ExpansionState::HORIZONTAL, true, {7.5f, 2, 3}},
        {ExpansionState::VERTICAL, false, {1, 6, 3}},
        {ExpansionState::VERTICAL, true, {1, 7.5f, 3}},
        {ExpansionState::NONE, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto* go = engine.createObject("Panel");
        go->transform()->setLocalScale({1, 2, 3});
        auto* s = go->addComponent<CameraSideScriptAndExpansion>();
        s->Mode = ExpansionMode::EXPAND;
        s->myExpansion = c.how;
        s->isShadow = c.shadow;
        s->walltoporright = top->transform();
        s->wallbottomorleft = bottom->transform();
        // Three frames of 1/60 s make 0.05 s, before the delay ends; six more make 0.15 s, after
        // it.
        frames(3);
        EXPECT_EQ(go->transform()->localScale(), ms::Vec3(1, 2, 3)) << "not before 0.1 s";
        frames(6);
        const ms::Vec3 got = go->transform()->localScale();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.scale[i], 1e-4) << static_cast<int>(c.how) << c.shadow;
    }
}

TEST(SineMovement, CurvesWithTheirFoldAndFloor) {
    const float tau = 6.2831855f;
    struct Case {
        bool infinite;
        float min;
        float low, high;
    };
    // The plain curve runs from -1 to 1, infinite folds the negative half up so that the low is 0,
    // and a min of 0.5 cuts off whatever lies below it.
    const Case cases[] = {
        {false, std::numeric_limits<float>::lowest(), -1, 1},
        {true, std::numeric_limits<float>::lowest(), 0, 1},
        {false, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SineMovement m;
        m.axis = SineAxis::POSITION_Y;
        m.amplitude = 1;
        // The field acts as a period: a value of 2 pi gives an angular speed of 1, so one turn of
        // the loop below covers the whole curve.
        m.frequency = tau;  // omega 1
        m.infinite = c.infinite;
        m.min = c.min;
        float lo = 1e9f, hi = -1e9f;
        for (float t = 0; t < tau; t += 0.01f) {
            lo = std::min(lo, m.valueAt(t));
            hi = std::max(hi, m.valueAt(t));
        }
        EXPECT_NEAR(lo, c.low, 1e-3) << c.infinite << " " << c.min;
        EXPECT_NEAR(hi, c.high, 1e-3) << c.infinite << " " << c.min;
    }
    SineMovement flat;
    flat.frequency = 0;
    flat.amplitude = 1;
    EXPECT_FALSE(std::isnan(flat.valueAt(1))) << "a zero period leaves the pose alone";
}

TEST(SineMovement, AbsoluteEntriesRideOnTheStartPoseAndRelativeOnesGoFasterAtHigherFrameRates) {
    ms::Engine engine;
    auto* go = engine.createObject("Bobber");
    go->transform()->setPosition({1, 2, 3});
    auto* s = go->addComponent<SmoothSineMovement>();
    SineMovement m;
    m.axis = SineAxis::POSITION_Y;
    m.amplitude = 1;
    m.frequency = 6.2831855f;
    m.absolute = true;
    s->movements = {m};
    engine.runFrame(0.02);  // records the pose and starts the curve
    const double t0 = engine.time();
    go->transform()->setPosition({1, 50, 3});  // the entry owns y from now on
    float lo = 1e9f, hi = -1e9f;
    // 400 steps of 0.02 s make 8 s, longer than the period of about 6.28 s, so both extremes are
    // reached: 2 - 1 = 1 and 2 + 1 = 3.
    for (int i = 0; i < 400; ++i) {
        engine.runFrame(0.02);
        const ms::Vec3 p = go->transform()->position();
        EXPECT_FLOAT_EQ(p.x, 1);
        // The offset is added to the recorded start height of 2; the 50 written above is
        // overwritten.
        EXPECT_NEAR(p.y - 2, std::sin(engine.time() - t0), 1e-3);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    EXPECT_NEAR(lo, 1, 0.01);
    EXPECT_NEAR(hi, 3, 0.01);

    auto travelled = [](double fps) {
        ms::Engine e;
        auto* o = e.createObject("Drifter");
        auto* d = o->addComponent<SmoothSineMovement>();
        SineMovement r;
        r.axis = SineAxis::POSITION_X;
        r.amplitude = 1;
        r.frequency = 40;  // a slow curve: nearly constant over a second
        // A quarter of the period of 40, where the sine is 1.
        r.x = 10;          // at its peak
        d->movements = {r};
        for (int i = 0; i < static_cast<int>(fps); ++i) e.runFrame(1.0 / fps);
        return o->transform()->position().x;
    };
    // Both runs last one second, but a relative entry adds its value once per frame without
    // scaling by the frame time. Sixty frames therefore carry it about twice as far as thirty; the
    // 1.9 leaves room for the slight fall from the peak.
    EXPECT_GT(travelled(60), 1.9 * travelled(30));
}

TEST_F(CameraRig, OrbitTurnsAboutTheTargetOnlyWhileDragging) {
    auto* target = engine.createObject("Robot");
    target->transform()->setPosition({0, 0, 5});
    cam->transform()->setPosition({0, 0, 0});
    auto* orbit = cam->gameObject()->addComponent<OrbitcameraRotation>();
    orbit->cameraObj = cam;
    orbit->target = target;
    frames(1);
    input().pointerMove(100, 100);
    frames(1);
    input().pointerMove(130, 100);  // moves without a press: no turn
    frames(1);
    EXPECT_NEAR(cam->transform()->position().x, 0, 1e-4);
    // The press gets a frame of its own at the current position, so the drag that follows is the
    // 30 units from 130 to 160.
    input().pointerDown(130, 100);
    frames(1);
    input().pointerMove(160, 100);
    frames(1);
    const ms::Vec3 p = cam->transform()->position();
    // The camera starts 5 units from the target, and turning may not change that distance. The
    // next check makes sure that it moved at all.
    EXPECT_NEAR(glm::distance(p, ms::Vec3(0, 0, 5)), 5, 1e-3) << "it stays on its circle";
    EXPECT_GT(std::fabs(p.x), 0.01f);
}

TEST_F(CameraRig, HolderClampsItsAngleZoomsAndKeepsTheTopLeftCornerFree) {
    // Whole turns are removed before clamping: -370 becomes -10 and 400 becomes 40, both inside
    // the range. 120 needs no turn and is cut to 80.
    EXPECT_FLOAT_EQ(CameraHolder::ClampAngle(-370, -90, 90), -10);
    EXPECT_FLOAT_EQ(CameraHolder::ClampAngle(400, -90, 90), 40);
    EXPECT_FLOAT_EQ(CameraHolder::ClampAngle(120, -20, 80), 80);

    auto* holder = engine.createObject("Holder");
    holder->transform()->setPosition({0, 1, 0});
    auto* h = cam->gameObject()->addComponent<CameraHolder>();
    h->Holder = holder->transform();
    h->currDistance = 1;  // lifted to the 2 m minimum
    h->xRotate = h->yRotate = 100;
    h->yMinLimit = -10;
    h->yMaxLimit = 60;
    frames(2);
    EXPECT_FLOAT_EQ(h->currDistance, 2);
    EXPECT_NEAR(glm::distance(cam->transform()->position(), ms::Vec3(0, 1, 0)), 2, 1e-4);

    input().scroll(-1);  // one notch towards the user zooms out
    frames(1);
    // The axis is negative for this notch, so subtracting it lengthens the distance. It is read in
    // the same frame state that the holder used.
    EXPECT_NEAR(h->currDistance, 2 - ms::Input::getAxis("Mouse ScrollWheel") * 20, 1e-4);
    EXPECT_GT(h->currDistance, 2);

    const float yaw = h->x;
    const float screenH = static_cast<float>(ms::Screen::height());
    // Pointer y grows upwards, so a height just below screenH is near the top. A drag that starts
    // here must leave the yaw alone and the cursor visible.
    input().pointerDown(100, screenH - 100);  // inside the top-left corner
    frames(1);
    input().pointerMove(200, screenH - 100);
    frames(1);
    EXPECT_FLOAT_EQ(h->x, yaw);
    // Ends the first drag, so that the next press counts as a new one that starts outside the
    // corner.
    input().pointerUp(200, screenH - 100);
    frames(1);
    EXPECT_TRUE(ms::Cursor::visible());
    input().pointerDown(640, 300);
    frames(1);
    input().pointerMove(700, 200);
    frames(1);
    EXPECT_NE(h->x, yaw);
    // The drag may turn the view freely sideways, but the pitch has to stay within the limits set
    // above.
    EXPECT_GE(h->y, -10);
    EXPECT_LE(h->y, 60);
    EXPECT_FALSE(ms::Cursor::visible());
    EXPECT_TRUE(ms::Cursor::locked());
}

TEST_F(CameraRig, BordersAndAxesScrollTheCameraAndTheWheelLiftsIt) {
    auto* c = cam->gameObject()->addComponent<CameraController>();
    struct Case {
        ms::Vec2 pointer;
        float h;
        bool combined;
        ms::Vec3 perSecond;
    };
    const float W = static_cast<float>(ms::Screen::width());
    // When combined, border and axis add up: the left border gives -10 and a full axis +10, so the
    // camera stands still. When not combined, the border is ignored and half an axis gives 5.
    const Case cases[] = {
        {{5, 300}, 0, true, {-10, 0, 0}},   {{W - 10, 300}, 0, true, {10, 0, 0}},
        {{600, 5}, 0, true, {0, 0, -10}},   {{5, 300}, 1, true, {0, 0, 0}},  // the axis and the border cancel out
        {{5, 300}, 0.5f, false, {5, 0, 0}},                                  // the axis alone
    };
    for (const Case& k : cases) {
        c->CombinedMovement = k.combined;
        input().pointerMove(k.pointer.x, k.pointer.y);
        input().analogAxis("Horizontal", k.h);
        // Lets the new pointer and axis values take hold before the start position is recorded.
        frames(1);
        const ms::Vec3 before = cam->transform()->position();
        // Six steps of 0.05 s make 0.3 s, the divisor that turns the distance into a speed.
        frames(6, 0.05);
        const ms::Vec3 moved = (cam->transform()->position() - before) / 0.3f;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved[i], k.perSecond[i], 1e-3) << k.pointer.x << " " << k.h;
    }
    // Axis at rest and pointer away from the borders, so the wheel is the only input left.
    input().analogAxis("Horizontal", 0);
    input().pointerMove(600, 300);
    input().scroll(-1);
    frames(1);
    EXPECT_FLOAT_EQ(c->_yMove, 1);
    c->EnableControls(false);
    EXPECT_FALSE(c->ZoomEnabled || c->MoveEnabled || c->CombinedMovement);
    // The movement values are refreshed in a frame, so one has to run after the controls are
    // switched off before they can be checked for zero.
    frames(1);
    EXPECT_EQ(c->_xMove, 0);
    EXPECT_EQ(c->_zMove, 0);
}
