// The menu scenes as shipped: splash, the menu with its panels and level list, the main menu,
// the second-generation menu, run headless on an in-memory store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/LevelSelectionCustom.h"
#include "game/frontend/MianmenuUimanager.h"
#include "game/frontend/SceneSelection.h"
#include "game/frontend/UIManagerCustom.h"
#include "tests/support/GamePlayFixture.h"

namespace {

// Tests here open a scene by name, press its buttons by their path in the scene, and read the
// outcome from the store, the shown objects and the active scene's name. The store keeps its
// values from one open() to the next within a test, so the looped tests write their keys again
// before each case.
class MenuScenes : public mstest::GamePlayFixture {
protected:
    // The failure flag is read after two frames, so an error raised while the scene starts up
    // counts as well. A failed ASSERT leaves only this helper; the calling test goes on.
    void open(const std::string& scene) {
        ASSERT_TRUE(engine->loadScene(scene));
        frames(2);
        ASSERT_FALSE(engine->sceneFailed());
    }
    // Gives an empty name when no scene is active, so a comparison fails cleanly instead of
    // reading through null.
    std::string sceneName() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    // The result says whether the press could be made, not whether the button reacted: the locked
    // Level4 button below is pressed through here too, and only the store shows that nothing was
    // chosen.
    void click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(ms::UISystem::of(*engine).click(path, error)) << error;
    }
    // Null both when nothing is at the path and when the object there has no Button, which is why
    // the level loop asserts on it before reading interactable.
    ms::Button* button(const std::string& path) const {
        auto* o = at(path);
        return o ? o->getComponent<ms::Button>() : nullptr;
    }
    static constexpr const char* kLevels = "MenuCanvas/LevelPanel/";
};

TEST_F(MenuScenes, TheSplashOpensTheMenuSceneThreeSecondsAfterItStarts) {
    open("Splash");
    EXPECT_TRUE(shown("SplashCanvas/LoadingScreen"));
    EXPECT_EQ(logCount("Hello.........."), 1);
    // The two checks bracket the three seconds: at about 2.9 the splash must still be active, and
    // at about 3.1 the menu must have replaced it.
    run(2.9);
    EXPECT_EQ(sceneName(), "Splash");
    run(0.2);
    EXPECT_EQ(sceneName(), "LevelSelection");
}

TEST_F(MenuScenes, ALevelButtonStoresItsLevelAndLoadsTheCutsceneOnlyForTheFirstAndEighth) {
    struct Case {
        int levelNo;
        const char* scene;
    };
    // Buttons count from 1 while the store counts from 0, so Level1 and Level8 are stored as 0 and
    // 7. Levels 2, 7 and 9 sit next to those two and catch a cutscene that is off by one; 24 is
    // the last button.
    for (Case c : {Case{1, "CutScene"}, Case{2, "GamePlay"}, Case{7, "GamePlay"}, Case{8, "CutScene"},
                   Case{9, "GamePlay"}, Case{24, "GamePlay"}}) {
        SCOPED_TRACE(c.levelNo);
        store().setInt("IsFirstTime", 1);
        // The value is the zero-based index of the furthest open level, so 23 opens all 24
        // buttons.
        store().setInt("UnlockedLevels", 23);
        open("LevelSelection");
        click("MenuCanvas/MainmenuPanel/PlayButton");
        frames(1);
        click(std::string(kLevels) + "Level" + std::to_string(c.levelNo));
        // The dialog has to be checked before the frames below run, because by their end the next
        // scene has replaced the menu.
        EXPECT_TRUE(shown(std::string(kLevels) + "LoadingDialog"));
        EXPECT_EQ(store().getInt("CurrentLevel", -1), c.levelNo - 1);
        frames(5);
        EXPECT_EQ(sceneName(), c.scene);
    }
}

TEST_F(MenuScenes, LevelsBeyondTheStoredProgressAreLockedAndTheFrontierIsFramed) {
    // A stored 2 opens Level1 to Level3 and puts the frame on Level3, the furthest one open.
    store().setInt("UnlockedLevels", 2);
    // Level 9 is a marker: had the press on the locked Level4 below gone through, it would have
    // become 3.
    store().setInt("CurrentLevel", 9);
    open("LevelSelection");
    click("MenuCanvas/MainmenuPanel/PlayButton");
    frames(1);
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        const std::string b = std::string(kLevels) + "Level" + std::to_string(n);
        ASSERT_TRUE(button(b));
        EXPECT_EQ(button(b)->interactable, n <= 3);
        EXPECT_EQ(shown(b + "/Open"), n <= 3);
        EXPECT_EQ(shown(b + "/Frame"), n == 3);
        EXPECT_EQ(shown(b + "/Locked"), n > 3) << "a locked level carries a padlock";
    }
    click(std::string(kLevels) + "Level4");
    frames(5);
    EXPECT_EQ(store().getInt("CurrentLevel", -1), 9) << "a locked level cannot be chosen";
    EXPECT_EQ(sceneName(), "LevelSelection");
    EXPECT_EQ(store().getInt("UnlockedLevels", -1), 2) << "this panel opens levels by progress";
}

TEST_F(MenuScenes, OpeningEveryLevelOnAFreshInstallFramesTheFirst) {
    open("LevelSelection");
    auto* list = at("MenuCanvas/LevelPanel")->getComponent<LevelSelection>();
    ASSERT_TRUE(list);
    // This test never opens the level panel, so it reads the frame's own active flag instead of
    // asking whether the frame is shown.
    auto frame = [&] { return at(std::string(kLevels) + "Level1/Frame")->activeSelf(); };
    list->UnlockLevels();
    EXPECT_TRUE(frame());
    // Opening everything stores 23 but does not move the frame. It stays on Level1, where
    // UnlockLevels put it for a store without progress.
    list->UnlockAllLevels();
    EXPECT_EQ(store().getInt("UnlockedLevels", 0), 23);
    for (int n = 1; n <= 24; ++n)
        EXPECT_TRUE(button(std::string(kLevels) + "Level" + std::to_string(n))->interactable) << n;
    EXPECT_TRUE(frame()) << "the frame stays where it was";
}

TEST_F(MenuScenes, TheMenuReportsItselfAndClearsTheNextLevelFlag) {
    store().setInt("Next", 1);
    open("LevelSelection");
    auto* m = MianmenuUimanager::instance.get();
    ASSERT_TRUE(m);
    // The menu copies the stored flag into its own field before clearing the key, so the choice
    // can still be read from the component after the store is back at 0.
    EXPECT_EQ(m->next, 1);
    // With -1 as the default, a missing key would fail here, so the flag must really have been
    // written as 0.
    EXPECT_EQ(store().getInt("Next", -1), 0);
    EXPECT_TRUE(shown("MenuCanvas/MainmenuPanel")) << "the first-generation menu does not use the flag";
    auto texts = analyticsTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "MainMenu"), texts.end());
}

TEST_F(MenuScenes, TheSecondMenuOpensOnItsLevelListAfterANextLevelChoice) {
    // Just the exact value 1 leads to the level list; 0 and 5 both give the main panel. The flag
    // is reset in all three cases, so a choice counts for one opening.
    for (int next : {1, 0, 5}) {
        SCOPED_TRACE(next);
        store().setInt("Next", next);
        open("ArenaMenu");
        EXPECT_EQ(shown("MenuCanvas/LevelPanel"), next == 1);
        EXPECT_EQ(shown("MenuCanvas/MainMenuPanel"), next != 1);
        EXPECT_EQ(store().getInt("Next", -1), 0);
    }
}

TEST_F(MenuScenes, PanelsSwitchAndOnlyTheMainMenuBringsBackTheBackdrop) {
    store().setInt("IsFirstTime", 1);
    open("LevelSelection");
    auto* m = MianmenuUimanager::instance.get();
    EXPECT_TRUE(shown("MenuBackdrop"));
    click("MenuCanvas/MainmenuPanel/RobotsButton");
    EXPECT_TRUE(shown("MenuCanvas/RobotPanel"));
    EXPECT_FALSE(shown("MenuBackdrop"));
    EXPECT_FALSE(shown("MenuCanvas/MainmenuPanel/IconAd1"));
    // This way back restores the main panel and its advert icon but leaves the backdrop off;
    // Main_Menu below is the call that turns it on again.
    m->Level_Selection_2();
    EXPECT_TRUE(shown("MenuCanvas/MainmenuPanel"));
    EXPECT_TRUE(shown("MenuCanvas/MainmenuPanel/IconAd1"));
    EXPECT_FALSE(shown("MenuBackdrop"));
    m->Level_Selection();
    m->Main_Menu();
    EXPECT_TRUE(shown("MenuBackdrop"));
    EXPECT_FALSE(shown("MenuCanvas/LevelPanel"));
    // The list is compared whole and in order: 2 comes from opening the robot panel, and the three
    // calls made after it may add a single 1 between them.
    std::vector<int> want{2, 1};
    EXPECT_EQ(interstitialPlacements(), want);
}

TEST_F(MenuScenes, TheExitPanelShrinksAwayAndGrowsBackFromNothing) {
    store().setInt("IsFirstTime", 1);
    open("LevelSelection");
    auto* m = MianmenuUimanager::instance.get();
    auto* panel = at("MenuCanvas/ExitPanel");
    m->ExitGame();
    // Long enough for the scale animation to finish, so the checks after each such run see its end
    // value exactly.
    run(0.6);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1);
    m->ExitNo();
    run(0.6);
    EXPECT_FALSE(panel->activeSelf()) << "hidden when the shrink ends";
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0);
    m->ExitGame();
    // Two frames land early in the growth. A panel that came back at full size and skipped the
    // animation would already be at 1 and fail the check below 0.5.
    frames(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(panel->transform()->localScale().x, 0.5f) << "it grows from nothing";
    run(0.6);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1);
    EXPECT_FALSE(shown("MenuCanvas/MainmenuPanel/IconAd1"));
}

TEST_F(MenuScenes, TheSecondSceneSetCostsTwentyThousandCoins) {
    struct Case {
        int coins;
        bool canBuy;
    };
    // The first two cases sit on either side of the price: 20000 coins buy and leave 0, 19999 are
    // refused. With 25000 the price is subtracted and 5000 remain, so the purse is not simply
    // emptied.
    for (Case c : {Case{20000, true}, Case{19999, false}, Case{25000, true}}) {
        SCOPED_TRACE(c.coins);
        // The purchase of an earlier case is still in the store, and without this reset the next
        // one would find the set already open.
        store().setInt("unlockScenes", 0);
        store().setInt("totalGolds", c.coins);
        open("ArenaMenu");
        click("MenuCanvas/MainMenuPanel/ModesButton");
        const std::string p = "MenuCanvas/ModeSelection/";
        EXPECT_FALSE(button(p + "Scene2")->interactable);
        EXPECT_TRUE(shown(p + "PriceButton"));
        click(p + "PriceButton");
        EXPECT_EQ(shown(p + "UnlockDialog"), c.canBuy);
        EXPECT_EQ(shown(p + "NoCoinsDialog"), !c.canBuy);
        if (!c.canBuy) continue;
        click(p + "UnlockDialog/Box/YesButton");
        EXPECT_EQ(store().getInt("totalGolds", -1), c.coins - 20000);
        EXPECT_EQ(store().getInt("unlockScenes", -1), 1);
        EXPECT_FALSE(shown(p + "PriceButton"));
        EXPECT_FALSE(shown(p + "UnlockDialog"));
        EXPECT_TRUE(button(p + "Scene2")->interactable);
    }
}

TEST_F(MenuScenes, TheSceneListsFreeCoinsPayTwoHundredEachTime) {
    store().setInt("totalGolds", 1000);
    open("ArenaMenu");
    click("MenuCanvas/MainMenuPanel/ModesButton");
    auto* s = SceneSelection::instance.get();
    ASSERT_TRUE(s);
    // The payout method is called directly, with no video involved, and pays on each call: 1000 +
    // 200 + 200 = 1400.
    s->RewardedVideo();
    s->RewardedVideo();
    EXPECT_EQ(store().getInt("totalGolds", 0), 1400);
}

TEST_F(MenuScenes, TheArenaMenusVideoOffersPayOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        const char* name;
        ms::AdReadiness readiness;
        bool closedEarly;
        int gained;
    };
    struct Offer {
        const char* opener;  // buttons that open the offer, in order
        const char* panel;
        const char* paidPanel;  // shown once the coins are paid
    };
    const Offer offers[] = {
        {"MenuCanvas/MainMenuPanel/FreeCoinsButton", "MenuCanvas/WatchVideoPanel", "MenuCanvas/WatchedPanel"},
        {"MenuCanvas/ModeSelection/FreeCoinsButton", "MenuCanvas/ModeSelection/WatchVideo", nullptr},
    };
    for (const Offer& offer : offers) {
        for (Case c : {Case{"watched", ms::AdReadiness::Always, false, 200},
                       Case{"closed early", ms::AdReadiness::Always, true, 0},
                       Case{"no video", ms::AdReadiness::Never, false, 0}}) {
            SCOPED_TRACE(testing::Message() << offer.panel << ", " << c.name);
            ms::AdConfig config = ads->config();
            // The readiness is set before the scene opens, so the offer finds it in place when it
            // chooses between its two buttons. The video's end is left to the loop below, which
            // closes or completes the overlay itself.
            config.rewardedReadiness = c.readiness;
            config.autoCloseSeconds = -1;
            ads->setConfig(config);
            store().setInt("totalGolds", 1000);
            open("ArenaMenu");
            // The second offer lies inside the mode panel, which has to be opened before its
            // button is pressed.
            if (std::string(offer.opener).find("ModeSelection") != std::string::npos)
                click("MenuCanvas/MainMenuPanel/ModesButton");
            click(offer.opener);
            frames(1);
            const std::string box = std::string(offer.panel) + "/Box/";
            const bool ready = c.readiness == ms::AdReadiness::Always;
            EXPECT_EQ(shown(box + "WatchButton"), ready);
            EXPECT_EQ(shown(box + "NoVideoButton"), !ready);
            // A completed video hides the offer and ends the loop after one press. A video closed
            // early leaves it open, so it is started and closed three times, and without a video
            // no overlay comes up at all; both must still total 0.
            for (int press = 0; press < 3; ++press) {  // pressing again and again pays nothing by itself
                click(box + (ready ? "WatchButton" : "NoVideoButton"));
                frames(1);
                if (!ads->overlayActive()) continue;
                EXPECT_EQ(store().getInt("totalGolds", 0), 1000) << "nothing before the video ends";
                if (c.closedEarly) ads->closeOverlay();
                else ads->completeOverlay();
                frames(1);
                if (!shown(offer.panel)) break;
            }
            EXPECT_EQ(store().getInt("totalGolds", 0) - 1000, c.gained);
            if (c.gained) {
                EXPECT_FALSE(shown(offer.panel)) << "a paid video closes the offer";
                if (offer.paidPanel) { EXPECT_TRUE(shown(offer.paidPanel)); }
            }
        }
    }
}

TEST_F(MenuScenes, ASecondMenuLevelIsStoredAndTheArenaLoadsTwoAndAHalfSecondsLater) {
    store().setInt("Level", 3);
    open("ArenaMenu");
    click("MenuCanvas/MainMenuPanel/LevelsButton");
    auto* list = at("MenuCanvas/LevelPanel")->getComponent<LevelSelectionCustom>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(button("MenuCanvas/LevelPanel/View/Strip/Arena1")->interactable);
    EXPECT_FALSE(button("MenuCanvas/LevelPanel/View/Strip/Arena2")->interactable)
        << "a fresh install opens the first fight only";
    list->ClickEvents(20);  // out of range: the stored level stays
    // 2.4 seconds fall short of the delay and the next 0.2 pass it. The arena loads even though
    // the requested level was refused, and the stored 3 is kept.
    run(2.4);
    EXPECT_EQ(sceneName(), "ArenaMenu");
    run(0.2);
    EXPECT_EQ(sceneName(), "GameScene");
    EXPECT_EQ(store().getInt("Level", -1), 3);
}

TEST_F(MenuScenes, TheQualityChosenIsKeptAndMarkedOnItsButton) {
    const std::string box = "MenuCanvas/SettingsPanel/Shade/Box/";
    // Collects the index of each marked button, so the comparisons also fail when two buttons are
    // marked or none is.
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 6; ++i)
            if (shown(box + "Quality" + std::to_string(i) + "/Current")) on.push_back(i);
        return on;
    };
    store().setInt("IsFirstTime", 1);
    open("LevelSelection");
    click("MenuCanvas/MainmenuPanel/SettingsButton");
    EXPECT_EQ(marked(), std::vector<int>{ms::Quality::level()});
    click(box + "Quality1");
    EXPECT_EQ(ms::Quality::level(), 1);
    EXPECT_EQ(store().getInt("QualityLevel", -1), 1);
    EXPECT_EQ(marked(), std::vector<int>{1});
    // the next start of the game (here: of a scene with the settings, at another level) takes it back
    ms::Quality::setLevel(4);
    open("MainMenu");
    EXPECT_EQ(ms::Quality::level(), 1);
    // a stored level the machine does not offer changes nothing
    store().setInt("QualityLevel", 40);
    // The 40 in the store must be ignored, so the level set here has to survive the scene load; a
    // value clamped to the top level would show up as something other than 2.
    ms::Quality::setLevel(2);
    open("MainMenu");
    EXPECT_EQ(ms::Quality::level(), 2);
}

TEST_F(MenuScenes, TheMusicSliderStoresItsValueAndSetsTheMusic) {
    store().setFloat("MusicSensitivity", 0.25f);
    store().setInt("IsFirstTime", 1);
    open("LevelSelection");
    auto* music = at("MenuMusic")->getComponent<ms::AudioSource>();
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    click("MenuCanvas/MainmenuPanel/SettingsButton");
    auto* slider = at("MenuCanvas/SettingsPanel/Shade/Box/MusicSlider")->getComponent<ms::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // Setting the slider from code must reach both the store and the playing music, with no scene
    // reload in between.
    slider->setValue(0.8f);
    EXPECT_FLOAT_EQ(store().getFloat("MusicSensitivity", 0), 0.8f);
    EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

}  // namespace

namespace {

// The menu scenes are written by tools/gen_menus.py; a hand edit of the files would be lost the
// next time it runs, so the files and the generator must agree.
TEST(MenuSceneFiles, AreWhatTheirGeneratorWrites) {
    if (std::system("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
    // Error output is folded into the pipe, so whatever the generator complains about ends up in
    // the failure message. The quotes keep a source path with spaces in one piece.
    const std::string cmd = std::string("python3 '") + MECHSHIFT_SOURCE_DIR + "/tools/gen_menus.py' --check 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The pipe is read to its end first, so the script cannot block on a full pipe. The status is
    // 0 only when it exited normally with code 0.
    EXPECT_EQ(pclose(p), 0) << out;
}

}  // namespace
