/*
 * These tests start tweens on an object, advance the engine by a known number of frames, and
 * compare the value with the one worked out for that time. Most use steps of 0.1 s, so a tween of
 * 0.5 s takes five frames, and checks on finished tweens allow a few more. Apart from the values
 * they cover when completion runs: once after the last leg, not after a cancel, and by a callback
 * or a reflected operation name.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/kits/Tween.h"
#include "engine/reflect/Reflect.h"

using namespace ms;

namespace {

struct TweenFixture : ::testing::Test {
    Engine engine;
    GameObject* go = nullptr;
    void SetUp() override { go = engine.createObject("panel"); }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

// Its close operation hides the very object that carries the tween, so completion is tested while
// its owner goes inactive.
class Closer : public Behaviour {
public:
    int closes = 0;
    void close() {
        ++closes;
        gameObject()->setActive(false);
    }
};
MS_REFLECT(Closer, Behaviour) { t.op("close", &Closer::close); }

}  // namespace

TEST(Ease, CurvesAtAFewPoints) {
    struct Case {
        Ease e;
        float t;
        float v;
    };
    // The quadratic and cubic values can be worked by hand: OutQuad at 0.5 is 1 - 0.5² = 0.75,
    // InOutQuad at 0.25 is 2 * 0.25² = 0.125, and OutCubic at 0.5 is 1 - 0.5³ = 0.875. Punch
    // starts and ends at 0 because it is an offset from rest, not a way to a target.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutElastic, 0.0f, 0.0f},
        {Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 sin(4.25 * 2π/3) + 1: past the target
        {Ease::OutElastic, 0.1f, 1.25f},      // 2^-1 sin(0.25 * 2π/3) + 1: the first overshoot
        {Ease::OutElastic, 1.0f, 1.0f},      {Ease::OutBounce, 1.0f, 1.0f}, {Ease::Punch, 0.0f, 0.0f},
        {Ease::Punch, 0.1f, 0.9f},           {Ease::Punch, 1.0f, 0.0f},
    };
    for (auto& c : cases) EXPECT_NEAR(evaluateEase(c.e, c.t), c.v, 1e-4) << static_cast<int>(c.e) << " at " << c.t;
    // Outside 0..1 the curve holds its ends.
    EXPECT_EQ(evaluateEase(Ease::OutElastic, 2.0f), 1.0f);
    EXPECT_EQ(evaluateEase(Ease::Linear, -1.0f), 0.0f);
}

TEST_F(TweenFixture, ScaleReachesTargetAndCompletesOnce) {
    int done = 0;
    Tween::scale(*go, Vec3(0), 0.5f).setOnComplete([&] { ++done; });
    frames(2);
    EXPECT_NEAR(go->transform()->localScale().x, 0.6f, 1e-4);  // 0.2 of 0.5 s gone
    // Seven frames make 0.7 s, past the 0.5 s duration. The value must stop exactly on the target
    // and the callback must not run again in the extra frames.
    frames(5);
    EXPECT_EQ(go->transform()->localScale(), Vec3(0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tween::isTweening(*go));
}

TEST_F(TweenFixture, PingPongGoesThereAndBackForEver) {
    go->transform()->setLocalScale(Vec3(1));
    int done = 0;
    Tween::scale(*go, Vec3(2), 1.0f).setLoopPingPong().setOnComplete([&] { ++done; });
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        // A leg lasts 1 s, so the samples fall in turn on the middle and the end of a leg, giving
        // 1.5, 2, 1.5, 1 and then the same again.
        frames(5);  // half a second
        xs.push_back(go->transform()->localScale().x);
    }
    const float want[] = {1.5f, 2.0f, 1.5f, 1.0f, 1.5f, 2.0f, 1.5f, 1.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(xs[i], want[i], 1e-3) << i;
    EXPECT_EQ(done, 0);  // a loop without end never completes
    EXPECT_TRUE(Tween::isTweening(*go));
}

TEST_F(TweenFixture, CountedPingPongEndsAtTheStart) {
    int done = 0;
    // The count is in round trips, so 2 means four legs of 0.5 s, or 2 s in all. Frame 19 is just
    // short of that and frame 21 just past it.
    Tween::moveLocal(*go, Vec3(0, 4, 0), 0.5f).setLoopPingPong(2).setOnComplete([&] { ++done; });
    frames(19);  // 1.9 s: still on the second trip back
    EXPECT_EQ(done, 0);
    frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-4);
}

TEST_F(TweenFixture, RotateZAtASpeedRocksBothWays) {
    // A button turned to +2 degrees that rocks to -2 at 35 degrees a second.
    go->transform()->setLocalEulerAngles(Vec3(0, 0, 2));
    // setSpeed replaces the duration of 1: the 4 degrees between 2 and -2 at 35 a second take
    // about 0.114 s.
    auto h = Tween::rotateZ(*go, -2, 1).setSpeed(35).setLoopPingPong();
    // The step is a quarter of a leg, so the fourth frame lands on the turning point, where the
    // angle is known.
    frames(4, 4.0 / 35 / 4);  // one leg
    EXPECT_NEAR(deltaAngle(go->transform()->localEulerAngles().z, -2), 0, 1e-2);
    frames(4, 4.0 / 35 / 4);  // and back
    EXPECT_NEAR(deltaAngle(go->transform()->localEulerAngles().z, 2), 0, 1e-2);
    EXPECT_TRUE(h.active());
}

TEST_F(TweenFixture, PausedTimeFreezesUnlessUnscaled) {
    GameObject* other = engine.createObject("unscaled");
    Tween::moveLocal(*go, Vec3(1, 0, 0), 1.0f);
    Tween::moveLocal(*other, Vec3(1, 0, 0), 1.0f).setUnscaled();
    engine.setTimeScale(0);
    // The engine still gets 0.6 s of real time, but scaled time stands still, so only the unscaled
    // tween moves. This is what lets a pause menu animate.
    frames(6);
    EXPECT_EQ(go->transform()->localPosition().x, 0.0f);
    EXPECT_NEAR(other->transform()->localPosition().x, 0.6f, 1e-4);
}

TEST_F(TweenFixture, CompletionByOperationNameAndCancel) {
    // The class has to be registered before "close" can be found by its name.
    MS_REGISTER_HERE(Closer);
    auto* closer = go->addComponent<Closer>();
    Tween::scale(*go, Vec3(0), 0.2f).setOnComplete(*closer, "close");
    frames(4);
    EXPECT_EQ(closer->closes, 1);
    EXPECT_FALSE(go->activeSelf());

    GameObject* b = engine.createObject("b");
    int done = 0;
    Tween::scale(*b, Vec3(3), 1).setOnComplete([&] { ++done; });
    Tween::rotate(*b, Vec3(0, 90, 0), 1);
    frames(2);
    // The result is the number of tweens stopped, here the scale and the rotation. The object
    // stays as it was at that moment, neither going back nor jumping to the target.
    EXPECT_EQ(Tween::cancel(*b), 2);
    Vec3 held = b->transform()->localScale();
    frames(20);
    EXPECT_EQ(b->transform()->localScale(), held);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenFixture, CompletionMayStartTheNextTweenOnTheSameObject) {
    // Shrink, then grow again from the completion (as an exit panel closing and reopening).
    int grown = 0;
    // The inner tween is added while the outer one is still being completed, so finishing a tween
    // must not disturb one that its callback has just added to the same object. Two legs of 0.2 s
    // need four frames, and eight leave room.
    Tween::scale(*go, Vec3(0), 0.2f).setOnComplete([&] {
        Tween::scale(*go, Vec3(1), 0.2f).setOnComplete([&] { ++grown; });
    });
    frames(8);
    EXPECT_EQ(grown, 1);
    EXPECT_EQ(go->transform()->localScale(), Vec3(1));
}

TEST_F(TweenFixture, PunchReturnsToRest) {
    go->transform()->setLocalScale(Vec3(1));
    Tween::punchScale(*go, Vec3(0.5f), 1.0f);
    frames(2);
    EXPECT_NE(go->transform()->localScale().x, 1.0f);
    // That makes 1.4 s in all, past the 1 s duration, so the scale has to be back at 1 with no
    // rest of the punch left on it.
    frames(12);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-5);
}
