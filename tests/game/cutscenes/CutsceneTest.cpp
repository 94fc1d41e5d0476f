// The "CutScene" scene as shipped: which sequence a stored level opens, the shots and their lines
// on scaled time, pausing, skipping, and the one load of the level that ends them.
#include <gtest/gtest.h>

#include <numeric>

#include "app/ControlKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/cutscenes/Cutscenecontroller.h"
#include "game/cutscenes/Cutscenecontroller_Level1.h"
#include "game/cutscenes/Cutscenecontroller_ShipLevel.h"
#include "game/cutscenes/cutscene1.h"
#include "tests/support/GamePlayFixture.h"

namespace {

class CutsceneScene : public mstest::GamePlayFixture {
protected:
    void open(int level) {
        store().setInt("CurrentLevel", level);
        ASSERT_TRUE(engine->loadScene("CutScene"));
        frames(1);
        ASSERT_FALSE(engine->sceneFailed());
        opened_ = engine->time();
    }
    template <class T> T* sequencer(const std::string& root) {
        auto* o = at(root);
        return o ? o->getComponent<T>() : nullptr;
    }
    int gamePlayLoads() const {
        int n = 0;
        for (auto& e : events)
            if (e["type"] == "scene" && e["name"] == "GamePlay") ++n;
        return n;
    }
    std::string activeScene() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    // The index of the one shot on, or -1 when none or several are.
    static int shotOn(const StoryCutscene& s) {
        int on = -1;
        for (size_t i = 0; i < s.cutscene.size(); ++i)
            if (shown(s.cutscene[i])) {
                if (on >= 0) return -2;
                on = static_cast<int>(i);
            }
        return on;
    }
    // Runs until `t` seconds of game time after the scene opened.
    void runTo(double t) {
        while (engine->time() - opened_ < t && activeScene() == "CutScene") frames(1);
    }
    double opened_ = 0;
};

TEST_F(CutsceneScene, FirstLevelPlaysItsFourShotsWithTheirLinesThenLoadsTheLevelOnce) {
    open(0);
    auto* s = sequencer<Cutscenecontroller_Level1>("Level1Story");
    ASSERT_TRUE(s && s->isActiveAndEnabled());
    EXPECT_FALSE(shown("ShipStory"));
    ASSERT_EQ(s->cutscene.size(), 4u);
    ASSERT_EQ(s->time.size(), 4u);
    ASSERT_EQ(s->cutscenedialogue.size(), 4u);
    EXPECT_TRUE(shown(s->footerbar));
    double start = 0;
    for (int i = 0; i < 4; ++i) {
        runTo(start + s->time[i] * 0.5);
        EXPECT_EQ(shotOn(*s), i) << "at " << engine->time();
        EXPECT_EQ(s->cutscenetext->text, s->cutscenedialogue[i]);
        EXPECT_FALSE(s->cutscenedialogue[i].empty());
        start += s->time[i];
    }
    const double total = std::accumulate(s->time.begin(), s->time.end(), 0.0);
    runTo(total - 0.05);
    EXPECT_EQ(activeScene(), "CutScene");
    EXPECT_EQ(gamePlayLoads(), 0);
    run(1.0);
    EXPECT_EQ(activeScene(), "GamePlay");
    EXPECT_EQ(gamePlayLoads(), 1);
}

TEST_F(CutsceneScene, EighthLevelOpensTheShipStoryAndItsSoundHalfASecondLater) {
    open(7);
    auto* s = sequencer<Cutscenecontroller_ShipLevel>("ShipStory");
    ASSERT_TRUE(s && s->isActiveAndEnabled());
    EXPECT_FALSE(shown("Level1Story"));
    EXPECT_EQ(shotOn(*s), 0);
    runTo(0.45);
    EXPECT_FALSE(shown("ShipSound"));
    runTo(0.55);
    EXPECT_TRUE(shown("ShipSound"));
    runTo(s->time[0] + s->time[1] + 0.5);
    EXPECT_EQ(shotOn(*s), 2);
    EXPECT_EQ(s->cutscenetext->text, s->cutscenedialogue[2]);
    run(s->time[2]);
    EXPECT_EQ(activeScene(), "GamePlay");
    EXPECT_EQ(gamePlayLoads(), 1);
}

TEST_F(CutsceneScene, OtherLevelsShowNoSequence) {
    open(3);
    EXPECT_FALSE(shown("Level1Story"));
    EXPECT_FALSE(shown("ShipStory"));
    run(40);
    EXPECT_EQ(activeScene(), "CutScene");
}

TEST_F(CutsceneScene, PauseFreezesTheSequence) {
    open(0);
    auto* s = sequencer<Cutscenecontroller_Level1>("Level1Story");
    runTo(s->time[0] + 1);
    ASSERT_EQ(shotOn(*s), 1);
    engine->setTimeScale(0);
    run(60);
    EXPECT_EQ(shotOn(*s), 1);
    EXPECT_EQ(activeScene(), "CutScene");
    engine->setTimeScale(1);
    runTo(s->time[0] + s->time[1] + 0.5);
    EXPECT_EQ(shotOn(*s), 2);
}

// Skipping starts the load at once; the shots go on until the level replaces the scene, and a
// story that ends while the level is still loading does not start a second load.
TEST_F(CutsceneScene, SkipLoadsTheLevelOnceEvenWhenTheStoryEndsWhileItLoads) {
    struct Case {
        int level;
        const char* root;
        double at;
    };  // at: seconds before the story ends
    for (Case c : {Case{0, "Level1Story", 17.0}, Case{0, "Level1Story", 0.03}, Case{7, "ShipStory", 0.03}}) {
        SCOPED_TRACE(c.at);
        events.clear();
        open(c.level);
        auto* s = sequencer<StoryCutscene>(c.root);
        ASSERT_TRUE(s);
        const double total = std::accumulate(s->time.begin(), s->time.end(), 0.0);
        runTo(total - c.at);
        ASSERT_EQ(activeScene(), "CutScene");
        ASSERT_TRUE(s->cutscenetext);
        // The skip button, while the footer shows; the story may have ended this very frame.
        auto* button = at(std::string(c.root) + "/Overlay/Footer/Skip")->getComponent<ms::Button>();
        if (!button->click()) {
            if (c.level == 0) sequencer<Cutscenecontroller_Level1>(c.root)->SkipCutscene();
            else sequencer<Cutscenecontroller_ShipLevel>(c.root)->SkipCutscene();
        }
        EXPECT_TRUE(shown(s->loadingbar));
        if (c.level == 7) { EXPECT_EQ(shotOn(*s), -1) << "the ship's skip hides every shot"; }
        run(2);
        EXPECT_EQ(activeScene(), "GamePlay");
        EXPECT_EQ(gamePlayLoads(), 1);
        run(30);
        EXPECT_EQ(gamePlayLoads(), 1);
    }
}

TEST_F(CutsceneScene, LoadingBarFollowsTheLoad) {
    open(0);
    auto* s = sequencer<Cutscenecontroller_Level1>("Level1Story");
    ASSERT_TRUE(s->LoadingFiller);
    s->SkipCutscene();
    float seen = -1;
    for (int i = 0; i < 10 && activeScene() == "CutScene"; ++i) {
        frames(1);
        if (activeScene() == "CutScene") seen = s->LoadingFiller->fillAmount();
    }
    EXPECT_GT(seen, 0.0f);
    EXPECT_EQ(logCount("Async not loaded!"), 0);
}

// The robot intro is the last shot of the first level's story: three camera shots with their
// captions, the jump its animator calls for, and the closing panel whose button starts the level.
TEST_F(CutsceneScene, RobotIntroRunsItsCamerasJumpAndClosingPanel) {
    open(0);
    auto* s = sequencer<Cutscenecontroller_Level1>("Level1Story");
    const double introStart = s->time[0] + s->time[1] + s->time[2];
    runTo(introStart + 0.1);
    auto intro = cutscene1::instance;
    ASSERT_TRUE(intro);
    ASSERT_EQ(intro->cam1.size(), 4u);
    ASSERT_EQ(intro->panel.size(), 4u);
    auto only = [&](const std::vector<ms::Ref<ms::GameObject>>& list) {
        int on = -1;
        for (size_t i = 0; i < list.size(); ++i)
            if (shown(list[i])) on = on == -1 ? static_cast<int>(i) : -2;
        return on;
    };
    EXPECT_EQ(only(intro->cam1), 0);
    EXPECT_EQ(only(intro->panel), 0);
    runTo(introStart + 3);
    EXPECT_EQ(only(intro->cam1), 1);
    EXPECT_EQ(only(intro->panel), 1);
    runTo(introStart + 4.6);
    EXPECT_EQ(only(intro->cam1), 2);
    EXPECT_EQ(only(intro->panel), 2);
    runTo(introStart + 5.6);  // the intro's animator calls Jump at 5.5 s
    EXPECT_EQ(only(intro->cam1), 3);
    EXPECT_FALSE(shown(intro->panel[3]));
    runTo(introStart + 8.1);
    EXPECT_TRUE(shown(intro->panel[3]));
    ASSERT_TRUE(at("Level1Story/Intro/Captions/Panel4/Start")->getComponent<ms::Button>()->click());
    frames(1);
    EXPECT_EQ(activeScene(), "GamePlay");
}

// The keyboard and the pad reach the cutscene's buttons as they reach a menu's: Escape skips a
// story, Return or the pad's A (Space) presses the intro's START, and the arrows ring the buttons.
TEST_F(CutsceneScene, KeysAndThePadSkipTheStoryAndStartTheLevel) {
    struct Case {
        const char* name;
        int level;
        bool toIntroEnd;
        std::vector<std::string> keys;
    };
    for (const Case& c : {Case{"story, Escape", 0, false, {"Escape"}}, Case{"ship, Escape", 7, false, {"Escape"}},
                          Case{"story, ringed SKIP", 0, false, {"DownArrow", "Return"}},
                          Case{"intro, Return", 0, true, {"Return"}}, Case{"intro, pad A", 0, true, {"Space"}}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        open(c.level);
        if (c.toIntroEnd) {
            auto* s = sequencer<Cutscenecontroller_Level1>("Level1Story");
            runTo(s->time[0] + s->time[1] + s->time[2] + 8.1);
            ASSERT_TRUE(shown("Level1Story/Intro/Captions/Panel4/Start"));
        } else {
            runTo(1);
        }
        const double pressed = engine->time() - opened_;
        ms::app::ControlPresser keys(*engine);
        for (const std::string& k : c.keys) {
            keys.keyDown(k);
            frames(1);
            keys.keyUp(k);
            frames(1);
        }
        runTo(pressed + 1);
        EXPECT_EQ(activeScene(), "GamePlay");
        EXPECT_EQ(gamePlayLoads(), 1);
    }
}

// The advert banner (60 units high at the foot of the screen, more on big screens) never covers
// the story's lines or SKIP, and the intro's captions fit a phone held upright.
TEST_F(CutsceneScene, SubtitlesSitAboveTheBannerAtPhoneSizes) {
    open(0);
    frames(1);
    for (ms::Vec2 screen : {ms::Vec2(1280, 720), ms::Vec2(1080, 2400), ms::Vec2(2400, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        const float banner = 60 * std::max(1.f, std::min(screen.x, screen.y) / 720.f);
        for (const char* path : {"Level1Story/Overlay/Footer", "Level1Story/Overlay/Footer/Skip"}) {
            const ms::Rect r = at(path)->getComponent<ms::RectTransform>()->screenRect(screen);
            EXPECT_GE(r.y, banner) << path;  // y counts up from the foot of the screen
        }
        for (int i = 1; i <= 4; ++i) {
            auto* o = at("Level1Story/Intro/Captions/Panel" + std::to_string(i));
            const ms::Rect r = o->getComponent<ms::RectTransform>()->screenRect(screen);
            EXPECT_GE(r.x, 0) << i;
            EXPECT_LE(r.x + r.width, screen.x) << i;
        }
    }
}

// A looping backdrop starts from its first shot each time it is switched on.
TEST_F(CutsceneScene, LoopingSequenceRepeatsAndRestartsFromTheFirstShot) {
    open(3);
    auto* root = engine->createObject("Backdrop");
    std::vector<ms::Ref<ms::GameObject>> shots;
    for (int i = 0; i < 3; ++i) {
        auto* shot = engine->createObject("Shot" + std::to_string(i), root->transform());
        shots.emplace_back(shot);
    }
    root->setActive(false);
    auto* loop = root->addComponent<Cutscenecontroller>();
    loop->cutscene = shots;
    loop->time = {1, 2, 3};
    auto on = [&] {
        for (int i = 0; i < 3; ++i)
            if (shown(shots[i])) return i;
        return -1;
    };
    root->setActive(true);
    const double t0 = engine->time() - opened_;
    struct Step {
        double at;
        int shot;
    };
    for (Step st : {Step{0.5, 0}, Step{1.5, 1}, Step{3.5, 2}, Step{6.5, 0}, Step{7.5, 1}}) {
        runTo(t0 + st.at);
        EXPECT_EQ(on(), st.shot) << "at " << st.at;
    }
    root->setActive(false);
    root->setActive(true);
    frames(1);
    EXPECT_EQ(on(), 0);
}

}  // namespace
