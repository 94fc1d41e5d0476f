/*
 * Checks when delayed calls and routines run, and what ends them. A Timed behaviour writes each
 * event with its frame number into a CallLog, and the tests step the engine by fixed amounts and
 * compare the log with frames worked out by hand. With the default step of 0.02 s, game time after
 * frame n is n * 0.02 while the time scale stays 1. The last tests keep a second engine alive
 * beside the first to show that work stays with the engine owning the object.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/Recorder.h"

using namespace ms;
using mstest::CallLog;

namespace {

// Records the frame and game time at which each of its delayed calls and routine steps runs.
class Timed : public Behaviour {
public:
    CallLog* log = nullptr;
    // The frame number comes from the current engine, so entries read like "ping@6".
    void note(const std::string& what) { log->add(what + "@" + std::to_string(Engine::current().frameCount())); }
    void Ping() { note("ping"); }
    void Tick() { note("tick"); }
    // Stops its own routine along with the others: it still runs on to the next co_await, but is
    // not resumed from there, so "after stop" must not appear in the log.
    Routine stopsAll(float wait) {
        co_await seconds(wait);
        note("stopping");
        stopAllRoutines();
        co_await nextFrame();
        note("after stop");
    }
    Routine later(float wait) {
        co_await seconds(wait);
        note("waited");
    }
    // Passes through each kind of wait in turn, so the last log entry shows how far the routine
    // got before something ended it.
    Routine steps(float wait) {
        note("begin");
        co_await seconds(wait);
        note("waited");
        co_await nextFrame();
        note("next");
        co_await nextPhysicsStep();
        note("physics");
    }
};

struct DelayFixture : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and the behaviour's pointer stays
    // valid during engine teardown.
    CallLog log;
    Engine engine;
    Timed* t = nullptr;
    void SetUp() override {
        t = engine.createObject("t")->addComponent<Timed>();
        t->log = &log;
    }
    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

}  // namespace

TEST_F(DelayFixture, InvokeRunsWhenDueOnScaledTime) {
    frames(1);                      // frame 1, t = 0.02
    t->invoke(&Timed::Ping, 0.1f);  // due at 0.12: frame 6
    frames(10);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ping@6"}));
}

TEST_F(DelayFixture, PauseFreezesInvokesAndRoutines) {
    frames(1);
    t->invoke(&Timed::Ping, 0.1f);
    t->startRoutine(t->steps(0.1f));
    // Game time stands at 0.02 through frame 51. Both delays are due at 0.12, five running frames
    // later, hence frame 56.
    engine.setTimeScale(0);
    frames(50);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin@1"}));
    engine.setTimeScale(1);
    frames(10);
    EXPECT_TRUE(log.has("ping@56"));
    EXPECT_TRUE(log.has("waited@56"));
    EXPECT_TRUE(log.has("next@57"));
    // The next physics step after frame 57's due work is frame 58's.
    EXPECT_TRUE(log.has("physics@58"));
}

TEST_F(DelayFixture, CancelByOperationLeavesOthers) {
    frames(1);
    // Both are due at 0.07, which frame 3 (0.06) has not reached and frame 4 (0.08) has passed.
    t->invoke(&Timed::Ping, 0.05f);
    t->invoke(&Timed::Tick, 0.05f);
    EXPECT_TRUE(t->isInvoking(&Timed::Ping));
    t->cancelInvoke(&Timed::Ping);
    EXPECT_FALSE(t->isInvoking(&Timed::Ping));
    frames(5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tick@4"}));
}

TEST_F(DelayFixture, RepeatingInvokeAndCancelAll) {
    frames(1);
    t->invokeRepeating(&Timed::Tick, 0.02f, 0.04f);  // 0.04, 0.08, 0.12 ...
    frames(6);                                       // up to t = 0.14
    EXPECT_EQ(log.count("tick@2"), 1);
    EXPECT_EQ(log.count("tick@4"), 1);
    EXPECT_EQ(log.count("tick@6"), 1);
    t->cancelInvoke();
    // A fourth tick would fall due at 0.16, on frame 8, so these frames would show it if the
    // cancel had missed it.
    frames(6);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(DelayFixture, DeactivationEndsRoutinesButNotInvokes) {
    frames(1);
    t->invoke(&Timed::Ping, 0.1f);
    t->startRoutine(t->steps(0.1f));
    t->gameObject()->setActive(false);
    frames(10);
    // The routine's wait was due on frame 6 as well; the missing "waited@6" shows that the
    // deactivation ended it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin@1", "ping@6"}));
}

TEST_F(DelayFixture, RemovalEndsEverything) {
    frames(1);
    t->invoke(&Timed::Ping, 0.1f);
    t->startRoutine(t->steps(0.1f));
    engine.destroy(t->gameObject());
    frames(10);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin@1"}));
}

TEST_F(DelayFixture, SeveralRoutinesRunSideBySide) {
    frames(1);
    // Due at 0.06 (frame 3), while the routine started after it is due at 0.04 (frame 2), so the
    // waits end in the opposite order to the starts.
    t->startRoutine(t->steps(0.04f));
    t->startRoutine(t->steps(0.02f));
    frames(4);
    EXPECT_EQ(log.count("begin@1"), 2);
    EXPECT_TRUE(log.has("waited@2"));
    EXPECT_TRUE(log.has("waited@3"));
}

// A behaviour's routines end in any order: one finishing between others leaves them running,
// and stopping them all (from outside or from one of them) ends every one still alive.
TEST_F(DelayFixture, RoutinesEndInAnyOrder) {
    frames(1);
    t->startRoutine(t->steps(0.2f));
    t->startRoutine(t->steps(0.02f));  // done by frame 4, while the others wait
    t->startRoutine(t->steps(0.2f));
    frames(5);
    EXPECT_EQ(log.count("physics@4"), 1);
    // Switching the object back on does not revive its routines; the long waits would have ended
    // at 0.22, on frame 11.
    t->gameObject()->setActive(false);
    t->gameObject()->setActive(true);
    frames(20);
    EXPECT_EQ(log.count("waited@11"), 0) << "the two long ones ended with the deactivation";
    EXPECT_EQ(log.count("begin@1"), 3);

    log.lines.clear();
    t->startRoutine(t->steps(0.2f));
    t->startRoutine(t->stopsAll(0.04f));
    t->startRoutine(t->steps(0.2f));
    frames(20);
    // The wait of 0.04 from frame 26 ends on frame 28. The long waits would have ended on frame
    // 36, inside the 20 frames run, so their absence shows that routines started before and after
    // the stopping one both ended.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin@26", "begin@26", "stopping@28"}));
}

TEST(Random, SeedGivesSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is exclusive. Integer and vector draws alternate, so both generators
        // must also stay in step across the two kinds.
        int x = a.range(0, 10);
        EXPECT_EQ(x, b.range(0, 10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        Vec2 p = a.insideUnitCircle();
        EXPECT_EQ(p, b.insideUnitCircle());
        EXPECT_LE(glm::length(p), 1.0f);
    }
}

TEST_F(DelayFixture, CancelledLongDelaysDoNotPileUp) {
    frames(1);
    for (int i = 0; i < 10000; ++i) {
        // Due at 1000.02 s, far past the frames run here, so only the cancel can remove it.
        t->invoke(&Timed::Ping, 1000.0f);
        t->cancelInvoke(&Timed::Ping);
    }
    t->invoke(&Timed::Tick, 0.02f);
    EXPECT_FALSE(t->isInvoking(&Timed::Ping));
    EXPECT_TRUE(t->isInvoking(&Timed::Tick));
    frames(2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tick@2"}));
}

// A second engine made while the first still runs (as when levels are played one engine each):
// an object's behaviours keep scheduling in, and being removed by, the engine that owns them.
TEST_F(DelayFixture, SchedulingStaysWithTheObjectsEngine) {
    frames(1);  // t = 0.02
    {
        Engine other;  // now the current engine
        t->invoke(&Timed::Ping, 0.1f);
        t->invokeRepeating(&Timed::Tick, 0.02f, 0.02f);
        t->startRoutine(t->later(0.04f));
        t->cancelInvoke(&Timed::Tick);
        EXPECT_TRUE(t->isInvoking(&Timed::Ping));
        EXPECT_FALSE(t->isInvoking(&Timed::Tick));
        // Takes the other engine's clock to 0.2 s, longer than either delay, so anything scheduled
        // there by mistake would run and be logged.
        for (int i = 0; i < 10; ++i) other.runFrame(0.02);
        EXPECT_TRUE(log.lines.empty()) << "the other engine ran " << log.lines.front();
    }
    // The first engine's clock stood still at 0.02 meanwhile: the routine is due at 0.06 (frame 3)
    // and the ping at 0.12 (frame 6).
    frames(10);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"waited@3", "ping@6"}));
}

TEST_F(DelayFixture, RemovalGoesToTheObjectsEngine) {
    GameObject* go = t->gameObject();
    {
        Engine other;
        // Called while the other engine is current, yet the removal waits for a frame of the
        // engine that owns the object, so the object is still found after the other engine's
        // frame.
        destroy(go);
        other.runFrame(0.02);
    }
    ASSERT_EQ(engine.find("t"), go);
    frames(1);
    EXPECT_EQ(engine.find("t"), nullptr);
}
