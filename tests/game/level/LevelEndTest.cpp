// The win screen's decoration on the shipped level scene: the reward of the level, the kill
// target, the coin effect and the celebration picked at random.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/level/LevelEndEffects.h"
#include "tests/support/GamePlayFixture.h"

namespace {

class LevelEnd : public mstest::GamePlayFixture {
protected:
    // Switches the dialog on without winning, so the tests see what the screen sets up by itself
    // when it is shown.
    void showWinScreen() { ui()->WinDialouge->setActive(true); }
    // Gives one flag for each of the six reward pictures, in order, so that a second picture left
    // on shows up as well as a wrong one.
    std::vector<bool> rewardsShown() const {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i)
            out.push_back(shown("DialogCanvas/WinDialog/RewardPanel/Reward" + std::to_string(i)));
        return out;
    }
};

}  // namespace

TEST_F(LevelEnd, TheWinScreenFramesTheRewardOfTheFinishedLevel) {
    struct Case {
        int level;
        int reward;
    };
    // Level 2 gives reward 0 and levels 4 to 8 give rewards 1 to 5, which is the level less 3.
    // Levels 0 and 3 have no reward, written as -1, and then the whole panel must be hidden.
    for (const Case c :
         {Case{2, 0}, Case{3, -1}, Case{4, 1}, Case{5, 2}, Case{6, 3}, Case{7, 4}, Case{8, 5}, Case{0, -1}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        startLevel(c.level);
        showWinScreen();
        std::vector<bool> want(6, false);
        if (c.reward >= 0) want[c.reward] = true;
        EXPECT_EQ(rewardsShown(), want);
        EXPECT_EQ(shown("DialogCanvas/WinDialog/RewardPanel"), c.reward >= 0);
        EXPECT_EQ(logCount("Level " + std::to_string(c.level)), 1);
    }
}

TEST_F(LevelEnd, TheKillTargetPictureFollowsTheStoredLevelAndOtherLevelsKeepIt) {
    struct Case {
        int level;
        const char* sprite;
    };
    for (const Case c :
         {Case{0, "KillRobots"}, Case{3, "KillTurrets"}, Case{6, "KillTanks"}, Case{7, "KillCars"}, Case{9, nullptr}}) {
        // The picture follows the stored number, not the level being played, which is 0 in each
        // case.
        store().setInt("Level", c.level);
        startLevel(0);
        showWinScreen();
        frames(1);
        auto* image = at("DialogCanvas/WinDialog/KillTarget")->getComponent<ms::Image>();
        // Level 9 has no picture of its own, and the image must be left as the scene set it, here
        // without a sprite.
        if (!c.sprite) {
            EXPECT_FALSE(image->sprite) << "level " << c.level << " keeps the scene's picture";
            continue;
        }
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->assetName(), c.sprite) << c.level;
    }
}

TEST_F(LevelEnd, TheCoinEffectShowsItsTextAndHidesItselfAfterItsAnimation) {
    startLevel(0);
    showWinScreen();
    frames(1);
    EXPECT_TRUE(shown("DialogCanvas/WinDialog/CoinEffect/CoinText"));
    run(2.8);
    EXPECT_TRUE(shown("DialogCanvas/WinDialog/CoinEffect"));
    // The effect is still up after 2.8 s and must be gone by 3.2 s.
    run(0.4);
    EXPECT_FALSE(shown("DialogCanvas/WinDialog/CoinEffect"));
}

TEST_F(LevelEnd, OneCelebrationIsPickedPerLoadAndTheBannerFollows) {
    startLevel(1);
    finishStages();
    run(2.6);  // the win signal shows the fireworks
    auto fx = LevelCompletedEffects::instance;
    ASSERT_TRUE(fx) << "the effects take the instance when the fireworks first show";
    run(0.2);
    int on = 0;
    // Each effect that is shown adds 1, so a sum of 1 rules out both none and two.
    for (auto& e : fx->GoodEffect) on += shown(e);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(shown(fx->GoodEffect[fx->ran]));
    fx->showEffect();
    on = 0;
    for (auto& e : fx->GoodEffect) on += shown(e);
    EXPECT_EQ(on, 1) << "showing it again shows the same one";
    // One line from the first showing and one from the call above. Both carry the same number, so
    // no new pick was made.
    EXPECT_EQ(logCount("Random " + std::to_string(fx->ran)), 2);
    EXPECT_FALSE(shown(fx->LevelCompleted));
    // The banner is still hidden shortly after the fireworks start and must be up after this
    // further wait.
    run(2.5);
    EXPECT_TRUE(shown(fx->LevelCompleted));
}

TEST(LevelCompletedEffects, TheFirstEffectsObjectKeepsTheInstanceUntilItIsGone) {
    ms::Engine engine;
    auto* first = engine.createObject("Effects")->addComponent<LevelCompletedEffects>();
    auto* second = engine.createObject("Effects")->addComponent<LevelCompletedEffects>();
    EXPECT_EQ(LevelCompletedEffects::instance.get(), first);
    // The object goes when the frame below runs, and the instance then reads as empty. The second
    // object does not take over, although it is still there; the third takes the free place when
    // it is created.
    ms::destroy(first->gameObject());
    engine.runFrame(0.02);
    EXPECT_FALSE(LevelCompletedEffects::instance);
    auto* third = engine.createObject("Effects")->addComponent<LevelCompletedEffects>();
    EXPECT_EQ(LevelCompletedEffects::instance.get(), third);
    (void)second;
}
