/*
 * Checks the level clocks: the main countdown, a slider version, a counter that starts over and a
 * delayed hide. The smaller tests build a bare engine with one component, while the TimerTest
 * cases start a whole level and move it on with run, in seconds, and frames. They write myTime
 * directly to land near the moment of interest instead of playing out the full limit.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "game/level/Timer.h"
#include "game/level/hidetimer.h"
#include "game/level/timehandler.h"
#include "tests/support/GamePlayFixture.h"

using mstest::GamePlayFixture;

TEST(TimerUIClock, ShowsWholeMinutesAndSecondsFromTheStartOfTheFrame) {
    // Fractions are dropped, not rounded, so 59.5 shows 59. Minutes do not roll over into hours,
    // so 3600 shows 60 : 00.
    const std::vector<std::pair<float, std::string>> cases = {
        {125.7f, "02 : 05"}, {59.5f, "00 : 59"}, {600, "10 : 00"}, {0.4f, "00 : 00"},
        {45, "00 : 45"},     {9.99f, "00 : 09"}, {3600, "60 : 00"}};
    for (auto& [start, text] : cases) {
        ms::Engine engine;
        auto* go = engine.createObject("Timer");
        auto* t = go->addComponent<TimerUI>();
        t->timertxt = engine.createObject("Clock")->addComponent<ms::Text>();
        t->myTime = start;
        // Subtracting this 1/60 s frame before formatting would turn 600 into 09 : 59, so the
        // expected 10 : 00 ties the text to the value the frame began with.
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(t->timertxt->text, text) << start;
    }
}

namespace {
struct TimerTest : GamePlayFixture {};
}  // namespace

TEST_F(TimerTest, TheClockHoldsWhileTheObjectiveBoxWaitsForStart) {
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        startLevel(level);
        const float limit = timer()->myTime;
        ASSERT_GT(limit, 0);
        ASSERT_TRUE(shown(gm()->Levelinfopanel));
        run(10);
        EXPECT_EQ(timer()->myTime, limit);
        EXPECT_EQ(timer()->timertxt->text, TimerUI::clockText(static_cast<int>(limit)));
        gm()->StartingGame();
        run(2);
        EXPECT_NEAR(timer()->myTime, limit - 2, 0.05);
    }
}

TEST_F(TimerTest, LastThirtySecondsAreCountedInThePanel) {
    startLevel(0);
    gm()->StartingGame();
    timer()->myTime = 45;
    frames(1);
    EXPECT_EQ(timer()->timertxt->text, "00 : 45");
    EXPECT_FALSE(shown(timer()->timerleftpanel));
    // One frame plus 15 s takes 45 to just under 30, which opens the panel. The text is cut to
    // whole seconds and so reads 29.
    run(15);
    EXPECT_TRUE(shown(timer()->timerleftpanel));
    EXPECT_EQ(timer()->timelefttxt->text, "29");
    run(1);
    EXPECT_EQ(timer()->timelefttxt->text, "28");
    run(0.5);
    EXPECT_EQ(timer()->timertxt->text, "00 : 28");
}

TEST_F(TimerTest, TimeOverStopsTheGameAndAsksForItsScreenOnce) {
    startLevel(0);
    gm()->StartingGame();
    timer()->myTime = 0.5f;
    run(0.6);
    EXPECT_EQ(timer()->timertxt->text, "00 : 00");
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(ms::AudioListener::volume(), 0);
    EXPECT_TRUE(timer()->addd);
    EXPECT_TRUE(shown(ui()->LoseDialouge));
    EXPECT_FALSE(shown(timer()->timerleftpanel));

    // Hidden by hand so that a second request for the screen would show up in the check further
    // down.
    ui()->LoseDialouge->setActive(false);
    ui()->resuume();  // a resume is undone on the next frame
    frames(1);
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(ms::AudioListener::volume(), 0);
    run(1);
    EXPECT_FALSE(shown(ui()->LoseDialouge));  // requested once only
    EXPECT_FALSE(shown(timer()->timerleftpanel));
}

TEST_F(TimerTest, LevelTimeLimitReachesTheClock) {
    startLevel(3);
    stats()->TimeToComplete = 90;
    // The limit was changed after the level had started, so StartLevel has to run again to carry
    // it to the clock.
    gm()->StartLevel();
    frames(1);
    EXPECT_EQ(timer()->timertxt->text, "01 : 30");
}

TEST_F(TimerTest, PauseFreezesTheClock) {
    startLevel(0);
    timer()->myTime = 100;
    ui()->Pause();
    run(5);
    EXPECT_FLOAT_EQ(timer()->myTime, 100);
}

TEST_F(TimerTest, SliderTimerWaitsForItsStartThenEndsTheLevelAsLost) {
    startLevel(0);
    auto* go = engine->createObject("SliderTimer");
    auto* t = go->addComponent<Timer>();
    t->timeSlider = engine->createObject("Slider")->addComponent<ms::Slider>();
    t->timerleftpanel = engine->createObject("Panel");
    t->timelefttxt = engine->createObject("PanelText")->addComponent<ms::Text>();
    frames(1);
    EXPECT_FALSE(t->timerleftpanel->activeSelf());
    run(3);
    EXPECT_FLOAT_EQ(t->timeLeft, 1000);  // never started
    EXPECT_TRUE(t->stop);

    // From 31, two seconds leave 29, which is inside the panel's last thirty seconds.
    t->StartTimer(31);
    EXPECT_FLOAT_EQ(t->timeSlider->maxValue(), 31);
    run(2);
    EXPECT_TRUE(t->timerleftpanel->activeSelf());
    EXPECT_EQ(t->timelefttxt->text, "29");
    EXPECT_EQ(t->minuteText, "00");
    EXPECT_EQ(t->secondsText, "29");
    EXPECT_NEAR(t->timeSlider->value(), 29, 0.05);
    EXPECT_GT(logCount("timeleft"), 0);
    EXPECT_FALSE(shown(ui()->LoseDialouge));
    // Longer than the 29 s that remain, so the timer ends within this run.
    run(29.5);
    EXPECT_TRUE(t->stop);
    EXPECT_EQ(t->minuteText, "00");
    EXPECT_EQ(t->secondsText, "00");
    EXPECT_TRUE(shown(ui()->LoseDialouge));
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(results(), (std::vector<std::string>{"time"}));
}

TEST(TimeHandler, StartsOverAtFiveSeconds) {
    ms::Engine engine;
    auto* h = engine.createObject("Handler")->addComponent<timehandler>();
    // Frames of 0.02 give 0.03, 0.01, then below zero, where the value goes back to exactly 5 and
    // the overshoot is lost. The last two frames take off 0.04.
    h->timeLeft = 0.05f;
    for (int i = 0; i < 5; ++i) engine.runFrame(0.02);
    EXPECT_NEAR(h->timeLeft, 5 - 0.04f, 1e-4);
}

TEST(HideTimer, HidesItsObjectTwoSecondsAfterItStarts) {
    ms::Engine engine;
    auto* go = engine.createObject("Hint");
    go->addComponent<hidetimer>();
    // 99 frames are 1.98 s, just short of the limit, and two more make 2.02 s.
    for (int i = 0; i < 99; ++i) engine.runFrame(0.02);
    EXPECT_TRUE(go->activeSelf());
    for (int i = 0; i < 2; ++i) engine.runFrame(0.02);
    EXPECT_FALSE(go->activeSelf());
}
