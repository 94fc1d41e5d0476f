/*
 * Plays levels to their endings and checks what the player sees and what is kept: dialogs, sound,
 * time scale, stored values, analytics and advert requests. The staged win is started by closing
 * the last stage, and its steps are timed from that moment. Tests that call GameOverUI(true) skip
 * those steps and go straight to the win screen. Restart, NextLevel and Menu replace the scene, so
 * those tests run a few frames before they look at the new one.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/kits/Projectile.h"
#include "engine/kits/ProjectileLauncher.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/GamePlayFixture.h"
#include "tests/support/LevelRig.h"

using mstest::GamePlayFixture;

namespace {

// Times are taken from the unscaled clock because pauses and ending screens set the time scale to
// 0, and a wait on game time would never finish there.
struct UIManagerTest : GamePlayFixture {
    // Closes the level's last stage now and returns the (unscaled) time of that count.
    double lastCount() {
        finishStages();
        return engine->unscaledTime();
    }
    // Runs until `t` seconds of unscaled time have passed since `from`.
    void runUntil(double from, double t) {
        while (engine->unscaledTime() < from + t - 1e-6) frames(1);
    }
    // Gives -1 for a key that was never written, so the timing checks fail with a plain number
    // instead of reading from an empty list.
    double firstWrite(const std::string& key) {
        auto w = writes(key);
        return w.empty() ? -1 : w.front().first;
    }
    ms::AudioSource* robotAudio() { return gm()->robotPlayer->getComponent<ms::AudioSource>(); }
    ms::AudioSource* musicAudio() { return ui()->stopAudios[0].get(); }
};

}  // namespace

TEST_F(UIManagerTest, RobotWinTakesTenSecondsFromTheLastCount) {
    startLevel(0);
    // The robot needs a controller with a victory state, or the pose step would have nothing to
    // enter and could not be observed.
    auto* anim = mstest::rigAnimator(gm()->robotPlayer.get(), mstest::controllerWith({"victory"}));
    ui()->AddToReward(40);
    // Read after AddToReward has paid its own coins, so the differences below belong to the win
    // alone: 500 at 2.5 s, then 200 more by the win screen, 700 in all.
    const int golds = store().getInt("totalGolds");
    const double t0 = lastCount();

    // Looking 0.05 s before and 0.05 s after pins the fireworks to 2.5 s. The win dialog is
    // bracketed the same way around 10 s.
    runUntil(t0, 2.45);
    EXPECT_FALSE(shown(ui()->fireworks[0]));
    runUntil(t0, 2.55);
    EXPECT_TRUE(shown(ui()->fireworks[0]));
    EXPECT_NEAR(firstWrite("totalLevel") - t0, 2.5, 0.02);
    EXPECT_EQ(store().getInt("totalGolds"), golds + 500);
    EXPECT_FALSE(shown(ui()->hidecontrol[0]));

    runUntil(t0, 5.05);
    EXPECT_TRUE(ui()->iscomplete);
    EXPECT_TRUE(shown(ui()->victorycam));
    EXPECT_EQ(ms::AudioListener::volume(), 0);
    // The camera change comes before the pose: at 5.05 s the robot is not yet in its victory
    // state, and by 6.55 s it is, with layer 8 at full weight.
    EXPECT_FALSE(anim->isInState("victory"));
    runUntil(t0, 6.55);
    EXPECT_TRUE(anim->isInState("victory"));
    EXPECT_FLOAT_EQ(anim->getLayerWeight(8), 1);
    EXPECT_FALSE(shown(ui()->levelcompleteimg));
    runUntil(t0, 8.05);
    EXPECT_TRUE(shown(ui()->levelcompleteimg));
    runUntil(t0, 9.95);
    EXPECT_FALSE(shown(ui()->WinDialouge));
    runUntil(t0, 10.05);

    EXPECT_TRUE(shown(ui()->WinDialouge));
    EXPECT_FALSE(shown(ui()->levelcompleteimg));
    EXPECT_FALSE(shown("DialogCanvas/CompletedBanner")) << "the win sequence's banner leaves the buttons clear";
    // the win screen's figures say what they are
    EXPECT_EQ(at("DialogCanvas/WinDialog/CashLabel")->getComponent<ms::Text>()->text, "YOUR COINS");
    EXPECT_EQ(at("DialogCanvas/WinDialog/CoinEffect/Label")->getComponent<ms::Text>()->text, "WIN BONUS");
    EXPECT_TRUE(shown(gm()->levelcompletesound));
    EXPECT_EQ(store().getInt("totalGolds"), golds + 700);
    EXPECT_EQ(ui()->cashEarned->text, std::to_string(golds + 700));
    // The 40 points stay in the UI during the sequence and are first written together with the win
    // screen, so a win that is cut short stores none.
    EXPECT_NEAR(firstWrite("LevelPoints") - t0, 10, 0.02);
    EXPECT_EQ(store().getInt("LevelPoints"), 40);
    EXPECT_EQ(store().getInt("UnlockedLevels"), 1);
    EXPECT_EQ(analyticsTexts().back(), "Level 0 Won");
    EXPECT_EQ(results(), (std::vector<std::string>{"won"}));
    // The placement number tells the occasions apart: 4 for this win, 5 after a death and 6 on
    // pause.
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{4}));
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_TRUE(musicAudio()->mute);
    EXPECT_TRUE(robotAudio()->mute);
}

TEST_F(UIManagerTest, OtherFormsWinEightSecondsFromTheLastCount) {
    startLevel(7);
    const double t0 = lastCount();
    // There is no victory camera in this form, so the banner is already up at 5 s and the dialog
    // follows at 8 s instead of 10.
    runUntil(t0, 5.05);
    EXPECT_TRUE(shown(ui()->levelcompleteimg));
    EXPECT_FALSE(shown(ui()->victorycam));
    runUntil(t0, 7.95);
    EXPECT_FALSE(shown(ui()->WinDialouge));
    runUntil(t0, 8.05);
    EXPECT_TRUE(shown(ui()->WinDialouge));
    EXPECT_EQ(analyticsTexts().back(), "Level 7 Won");
}

TEST_F(UIManagerTest, WinUnlocksTheNextLevelOnlyFromTheFrontier) {
    // Here unlocked is the stored value before the win, after is the value expected once it is
    // recorded, and next says whether the Next button is offered.
    struct Case {
        int level;
        int unlocked;
        int after;
        bool next;
    };
    // Winning level 5 with 5 unlocked moves the store to 6, but with 23 unlocked it must not pull
    // the value back to 6. Level 23 is the last one, so winning it unlocks nothing further and
    // hides the Next button.
    for (Case c : {Case{0, 0, 1, true}, Case{5, 23, 23, true}, Case{5, 5, 6, true}, Case{23, 23, 23, false}}) {
        SCOPED_TRACE(c.level);
        store().setInt("UnlockedLevels", c.unlocked);
        startLevel(c.level);
        ui()->GameOverUI(true);
        EXPECT_EQ(store().getInt("UnlockedLevels"), c.after);
        EXPECT_EQ(shown(ui()->Next), c.next);
    }
}

TEST_F(UIManagerTest, TimeRunningOutDuringTheWinSequenceEndsTheLevelThere) {
    startLevel(0);
    gm()->StartingGame();
    const double t0 = lastCount();
    // The level clock keeps running during the win sequence. Six seconds fall after the 2.5 s step
    // and before the dialog at 10 s, so totalLevel is written while LevelPoints is not, and the
    // level counts as lost on time.
    timer()->myTime = 6;
    // Runs past the 10 s mark, where the win dialog would have opened if the sequence had gone on.
    run(12);
    EXPECT_TRUE(shown(ui()->LoseDialouge));
    EXPECT_FALSE(shown(ui()->WinDialouge));
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_TRUE(writes("LevelPoints").empty());
    EXPECT_NEAR(firstWrite("totalLevel") - t0, 2.5, 0.02);
    EXPECT_EQ(results(), (std::vector<std::string>{"time"}));
}

TEST_F(UIManagerTest, PausingDuringTheWinSequenceDelaysItByThePause) {
    startLevel(0);
    lastCount();
    const double unscaled0 = engine->unscaledTime();
    run(3);
    ui()->Pause();
    // Unscaled time goes on while the game is paused. With 3 s played, 5 s paused and 7 s still to
    // play, the dialog is due 15 s after the last count.
    run(5);
    ui()->Resume();
    while (engine->unscaledTime() < unscaled0 + 14.9) frames(1);
    EXPECT_FALSE(shown(ui()->WinDialouge));
    while (engine->unscaledTime() < unscaled0 + 15.1) frames(1);
    EXPECT_TRUE(shown(ui()->WinDialouge));
}

TEST_F(UIManagerTest, PauseSilencesFreezesAndAsksForThePauseAdvert) {
    startLevel(0);
    auto* launcher = engine->createObject("Launcher")->addComponent<ms::ProjectileLauncher>();
    // Pause and Resume switch homing on the launchers held in this list, so the new one has to be
    // entered here to be reached.
    ui()->missile = {launcher->gameObject()};
    // Hidden first, so that the check after the next frame shows the level itself turning the
    // cursor back on.
    ms::Cursor::setVisible(false);
    frames(1);
    EXPECT_TRUE(ms::Cursor::visible());

    ui()->Pause();
    EXPECT_TRUE(shown(ui()->PauseDialouge));
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(ms::AudioListener::volume(), 0);
    EXPECT_FALSE(launcher->homing);
    EXPECT_TRUE(musicAudio()->mute);
    EXPECT_TRUE(robotAudio()->mute);
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{6}));

    ui()->Resume();
    EXPECT_FALSE(shown(ui()->PauseDialouge));
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_EQ(ms::AudioListener::volume(), 1);
    EXPECT_TRUE(launcher->homing);
    EXPECT_FALSE(musicAudio()->mute);
    EXPECT_FALSE(robotAudio()->mute);
    // Counted over the start, the pause and the resume together, so logging it at both ends of a
    // pause would fail here.
    EXPECT_EQ(logCount("NativeAddLoadedd Event"), 1);
}

TEST_F(UIManagerTest, LossScreenAfterDeathLeavesThePlayerSoundsOn) {
    startLevel(0);
    // The clip is named so that its voices can be counted below; exactly one shows that the sound
    // was not started twice.
    ui()->loseAud = ms::AudioClip::tone("lose", 2);
    gm()->ReducePlayerHealth(500);
    run(2.6);
    EXPECT_TRUE(shown(ui()->LoseDialouge));
    EXPECT_TRUE(shown(gm()->levelfailedsound));
    EXPECT_TRUE(musicAudio()->mute);
    // This differs from the win and pause screens, which mute the robot's source as well as the
    // music.
    EXPECT_FALSE(robotAudio()->mute);
    EXPECT_EQ(ms::AudioSystem::of(*engine).voicesOf("lose").size(), 1u);
    EXPECT_EQ(analyticsTexts().back(), "Level 0 Lost");
    EXPECT_EQ(results(), (std::vector<std::string>{"death"}));
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{5}));
    EXPECT_EQ(engine->timeScale(), 0);
}

TEST_F(UIManagerTest, LossScreenSaysWhetherTheRobotWasDestroyedOrTheClockRanOut) {
    struct Case {
        const char* name;
        bool die;
        float clock;
        bool destroyed;
    };
    // In the third row the clock runs out after 1 s, while the screen for the death is still
    // waiting for its delay. The screen must still name the death as the cause. A clock of 100
    // cannot run out within the 3 s played.
    for (Case c : {Case{"destroyed", true, 100, true}, Case{"clock", false, 1, false},
                   Case{"clock overtakes the death's delay", true, 1, true}}) {
        SCOPED_TRACE(c.name);
        // Level 3 is not a gift level, so running out of time opens the ordinary loss screen.
        startLevel(3);
        gm()->StartingGame();
        timer()->myTime = c.clock;
        if (c.die) gm()->ReducePlayerHealth(500);
        run(3);
        ASSERT_TRUE(shown(ui()->LoseDialouge));
        EXPECT_EQ(shown("DialogCanvas/LoseDialog/Destroyed"), c.destroyed);
        EXPECT_EQ(shown("DialogCanvas/LoseDialog/TimeOver"), !c.destroyed);
    }
}

TEST_F(UIManagerTest, LoadingBarFillsAsTheSceneLoads) {
    startLevel(0);
    ui()->Pause();  // leaving from the pause screen, with time stopped
    ui()->Restart();
    auto* bar = at("DialogCanvas/LoadingDialog/Bar/Fill")->getComponent<ms::Image>();
    std::vector<float> fills{bar->fillAmount()};
    ms::Scene* before = engine->activeScene();
    // The limit of ten frames keeps the test from hanging if the level never reloads; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 10 && engine->activeScene() == before; ++i) {
        frames(1);
        // Once the active scene has changed, bar belongs to the scene that was left, so it is read
        // only while the old scene is still active.
        if (engine->activeScene() == before) fills.push_back(bar->fillAmount());
    }
    ASSERT_NE(engine->activeScene(), before) << "the level never reloaded";
    // The starting value plus at least two later ones, since with fewer the check for a rising bar
    // would prove next to nothing.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills.front(), 0);
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GT(fills[i], fills[i - 1]) << "frame " << i;
}

TEST_F(UIManagerTest, RewardsPayCoinsAndPoints) {
    startLevel(0);
    const int g0 = store().getInt("totalGolds");
    // The form with two arguments pays 30 coins and the form with one pays 10. Both add their
    // first argument to the points and raise count by one.
    ui()->AddToReward(7, 3);
    EXPECT_EQ(store().getInt("totalGolds"), g0 + 30);
    EXPECT_EQ(ui()->currentPoints, 7);
    EXPECT_EQ(ui()->count, 1);
    ui()->AddToReward(7);
    EXPECT_EQ(store().getInt("totalGolds"), g0 + 40);
    EXPECT_EQ(ui()->currentPoints, 14);
    EXPECT_EQ(ui()->count, 2);
    // A bonus pays as many coins as points, here 7, and leaves count alone. The coins therefore go
    // 30, 40, 47 while the points go 7, 14, 21.
    ui()->BonusAddToReward(7);
    EXPECT_EQ(store().getInt("totalGolds"), g0 + 47);
    EXPECT_EQ(ui()->currentPoints, 21);
    EXPECT_EQ(ui()->count, 2);
    EXPECT_EQ(ui()->gainedPTS->text, "21");
    EXPECT_TRUE(writes("LevelPoints").empty());  // points reach the store only on a win
}

TEST_F(UIManagerTest, RewardOverloadsAreReachableByName) {
    startLevel(0);
    const int g0 = store().getInt("totalGolds");
    // The number of arguments picks the overload. The second argument does not scale the payment:
    // 1 brings 30 coins here just as 3 does in the test above, and the call with one argument adds
    // 10, which makes 40.
    ms::callOp(*ui(), "AddToReward", {ms::Value(5), ms::Value(1)});
    ms::callOp(*ui(), "AddToReward", {ms::Value(5)});
    EXPECT_EQ(store().getInt("totalGolds"), g0 + 40);
}

TEST_F(UIManagerTest, TimeOverInAGiftLevelShowsTheGiftsCollected) {
    struct Case {
        int level;
        bool gift;
    };
    for (Case c : {Case{12, true}, Case{4, true}, Case{3, false}}) {
        SCOPED_TRACE(c.level);
        // Setting the store to the level being played puts it at the frontier, so a gift level
        // that counts as won must raise the value by one.
        store().setInt("UnlockedLevels", c.level);
        startLevel(c.level);
        gm()->StartingGame();
        ui()->collectcoin = 100;
        ui()->giftcount = 2;
        const int golds = store().getInt("totalGolds");
        const size_t analyticsBefore = analyticsTexts().size();
        timer()->myTime = 0.1f;
        run(0.2);
        EXPECT_EQ(shown(ui()->gifttimeoverDialouge), c.gift);
        EXPECT_EQ(shown(ui()->LoseDialouge), !c.gift);
        if (c.gift) { EXPECT_EQ(ui()->collectgift->text, "100"); }
        EXPECT_EQ(shown(gm()->levelcompletesound), c.gift);
        EXPECT_EQ(store().getInt("UnlockedLevels"), c.level + (c.gift ? 1 : 0));
        // Although a gift level is recorded as won, this ending pays no coins and sends no
        // analytics text, unlike the staged win.
        EXPECT_EQ(store().getInt("totalGolds"), golds);
        EXPECT_EQ(analyticsTexts().size(), analyticsBefore);
        EXPECT_EQ(engine->timeScale(), 0);
        // Three levels are played in one test, so only the newest result is compared.
        EXPECT_EQ(results().back(), c.gift ? "won" : "time");
    }
    EXPECT_TRUE(interstitialPlacements().empty());
}

TEST_F(UIManagerTest, NextLevelStoresTheNextIndexAndReloadsTheLevel) {
    startLevel(2);
    ui()->GameOverUI(true);
    ui()->NextLevel();
    EXPECT_TRUE(shown(ui()->LoadingDialouge));
    EXPECT_EQ(store().getInt("CurrentLevel"), 3);
    EXPECT_EQ(store().getInt("Next"), 1);
    frames(5);
    ASSERT_TRUE(gm());
    EXPECT_EQ(gm()->levelNo, 3);
    // The win screen had stopped time, so the new level has to set the scale back to 1 or it would
    // start frozen.
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_FALSE(shown(ui()->WinDialouge));
}

TEST_F(UIManagerTest, WithTheSoundOffNothingTurnsTheVolumeUpEvenForAFrame) {
    store().setInt("SoundMuted", 1);
    startLevel(2);
    EXPECT_EQ(ms::AudioListener::volume(), 0);
    gm()->StartingGame();
    ui()->Pause();
    ui()->Resume();
    EXPECT_EQ(ms::AudioListener::volume(), 0) << "on resume";
    ui()->Restart();
    // Looked at after every frame, because a volume raised while the scene loads and lowered again
    // would escape a single check at the end.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        EXPECT_EQ(ms::AudioListener::volume(), 0) << "frame " << i << " after the restart";
    }
    // with the sound on, resume and restart turn it up as before
    store().setInt("SoundMuted", 0);
    ui()->Pause();
    ui()->Resume();
    EXPECT_EQ(ms::AudioListener::volume(), 1);
}

TEST_F(UIManagerTest, RestartAndMenuLeaveTheLevel) {
    startLevel(6);
    gm()->ReducePlayerHealth(100);
    run(3);
    ui()->Restart();
    frames(5);
    ASSERT_TRUE(gm());
    // The same level must come back with gameOver clear, so the damage dealt before the restart
    // leaves no trace in the new round.
    EXPECT_EQ(gm()->levelNo, 6);
    EXPECT_FALSE(gm()->gameOver);
    EXPECT_EQ(engine->activeScene()->name(), "GamePlay");
    ui()->Menu();
    frames(5);
    EXPECT_EQ(engine->activeScene()->name(), "MainMenu");
    EXPECT_FALSE(gm());
}

TEST_F(UIManagerTest, ControlSets) {
    startLevel(0);
    // Starting with both sets hidden means that each one seen afterwards was shown by its own
    // call.
    ui()->DisableAllControls();
    EXPECT_FALSE(shown(ui()->Controls[0]));
    EXPECT_FALSE(shown(ui()->Controls[1]));
    ui()->EnableCrocControls();
    EXPECT_TRUE(shown(ui()->Controls[1]));
    ui()->EnableRobotControls();
    EXPECT_TRUE(shown(ui()->Controls[0]));
}

TEST_F(UIManagerTest, SceneButtonsReachTheirOperations) {
    startLevel(0);
    auto& uiSystem = ms::UISystem::of(*engine);
    std::string error;
    // Reports the path and the UI system's own reason when a click fails, then runs one frame so
    // that the effects can be checked straight away.
    auto click = [&](const std::string& path) {
        EXPECT_TRUE(uiSystem.click(path, error)) << path << ": " << error;
        frames(1);
    };
    click("DialogCanvas/LevelInfoPanel/StartButton");
    EXPECT_FALSE(shown(gm()->Levelinfopanel));
    EXPECT_TRUE(shown(stats()->Checkpoints[0]));
    click("HudCanvas/GeneralUI/PauseButton");
    EXPECT_TRUE(shown(ui()->PauseDialouge));
    click("DialogCanvas/PauseDialog/ResumeButton");
    EXPECT_FALSE(shown(ui()->PauseDialouge));
    EXPECT_EQ(engine->timeScale(), 1);
    click("HudCanvas/GeneralUI/PotionButton");
    EXPECT_TRUE(shown(gm()->healthinfo));
    click("RobotCanvas/RobotControls/JetTransformation");
    EXPECT_EQ(gm()->activePlayer, gm()->JetPlayer);
    // The active form has already changed one frame after the click; this run puts 3.1 s between
    // one transformation and the next.
    run(3.1);
    click("HudCanvas/JetControls/RobotTransformation");
    EXPECT_EQ(gm()->activePlayer, gm()->robotPlayer);
    run(3.1);
    click("RobotCanvas/RobotControls/CarTransformation");
    EXPECT_EQ(gm()->activePlayer, gm()->carPlayer);
    run(3.1);
    click("CarCanvas/CarRobotTransformation");
    EXPECT_EQ(gm()->activePlayer, gm()->robotPlayer);

    ui()->GameOverUI(true);  // buttons work while time is stopped
    click("DialogCanvas/WinDialog/NextButton");
    frames(4);
    ASSERT_TRUE(gm());
    EXPECT_EQ(gm()->levelNo, 1);
}
