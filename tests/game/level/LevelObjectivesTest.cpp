/*
 * Checks how a level's objectives are counted and what they open. Each call of UpdateKillCount
 * brings the current stage closer to its end, and closing the last stage schedules the win signal,
 * which pays the player and starts the win sequence 2.5 s later. Collect points and rings feed the
 * same count. The counting tests first load a level and then put in their own stages with
 * setStages, because it changes the statistics of the level that is loaded. The rest covers the
 * locks on powers and forms, their notices, the voice cues, the time switches and the objects a
 * level hides or shows.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/level/CollectPoint.h"
#include "game/level/CurrentLevelHideandSeek.h"
#include "game/level/DonutCollision.h"
#include "tests/support/GamePlayFixture.h"

using mstest::GamePlayFixture;

namespace {

// setStages takes the counts and the number of stage objects separately. It empties the list of
// stage objects but does not destroy the level's own, and it puts the new ones under the level
// with only the first switched on.
struct ObjectivesTest : GamePlayFixture {
    // A level with its own stage counts and stage objects.
    void setStages(std::vector<int> counts, int stageObjects) {
        auto* s = stats();
        s->NumberOfEnemies = std::move(counts);
        // Kept equal to the number of counts, so that the last count in the list is also the last
        // stage.
        s->NumberOfCheckpoints = static_cast<int>(s->NumberOfEnemies.size());
        s->Checkpoints.clear();
        for (int i = 0; i < stageObjects; ++i) {
            auto* o = engine->createObject("TestStage" + std::to_string(i), s->transform());
            o->setActive(i == 0);
            s->Checkpoints.push_back(o);
        }
    }
    std::vector<bool> stagesShown() {
        std::vector<bool> out;
        for (auto& o : stats()->Checkpoints) out.push_back(o->activeSelf());
        return out;
    }
    ms::Collider* playerCollider(const char* tag = "Player") {
        auto* go = engine->createObject(std::string("Toucher") + tag);
        go->setTag(tag);
        return go->addComponent<ms::SphereCollider>();
    }
};

}  // namespace

TEST_F(ObjectivesTest, StagesCloseByTheirCountsThenTheWinFollows) {
    startLevel(0);
    setStages({3, 2}, 2);
    struct Step {
        int count;
        std::vector<bool> stages;
        int checkpoint;
        bool winScheduled;
    };
    // With counts of 3 and 2 the third call closes the first stage, and the fifth (3 + 2) closes
    // the second and schedules the win. The second stage object stays on after that, and a sixth
    // call must change nothing.
    const std::vector<Step> steps = {
        {1, {true, false}, 0, false}, {2, {true, false}, 0, false}, {3, {false, true}, 1, false},
        {4, {false, true}, 1, false}, {5, {false, true}, 2, true},  {6, {false, true}, 2, true},
    };
    for (const Step& s : steps) {
        stats()->UpdateKillCount();
        EXPECT_EQ(stagesShown(), s.stages) << "count " << s.count;
        EXPECT_EQ(stats()->CurrentCheckpoint, s.checkpoint) << "count " << s.count;
        EXPECT_EQ(stats()->isInvoking(&LevelStatistics::SendWinSignal), s.winScheduled) << "count " << s.count;
    }
    EXPECT_EQ(stats()->CurrentEnemyArrayIterator, 2);
    EXPECT_EQ(stats()->EnemyKillCountIterator, 0);  // the sixth count changed nothing
}

TEST_F(ObjectivesTest, WinSignalPaysAndStartsTheWinSequenceTwoAndAHalfSecondsLater) {
    startLevel(0);
    setStages({1}, 1);
    const int golds = store().getInt("totalGolds");
    // With a single stage that needs one count, this call finishes the level and starts the wait
    // for the win signal.
    stats()->UpdateKillCount();
    EXPECT_TRUE(stats()->Checkpoints[0]->activeSelf());  // the last stage object stays
    // 2.4 s, and then 2.6 s in all, lie on either side of the signal. Nothing may be stored before
    // it arrives.
    run(2.4);
    EXPECT_EQ(store().getInt("totalLevel"), 0);
    run(0.2);
    EXPECT_EQ(store().getInt("totalLevel"), 1);
    EXPECT_EQ(store().getInt("totalGolds"), golds + 500);
    EXPECT_TRUE(shown(ui()->fireworks[0]));
    EXPECT_FALSE(shown(gm()->canvas[0]));
    EXPECT_FALSE(shown(gm()->canvas[1]));
}

TEST_F(ObjectivesTest, ACountOfZeroIsPassedByTheNextCount) {
    startLevel(0);
    // A stage that needs nothing does not close by itself. The first call closes it, although the
    // count of 1 is already above 0, so a test for an exact match would miss it.
    setStages({0, 2}, 2);
    stats()->UpdateKillCount();
    EXPECT_EQ(stats()->CurrentCheckpoint, 1);
    EXPECT_EQ(stagesShown(), (std::vector<bool>{false, true}));
}

TEST_F(ObjectivesTest, StartCheckpointShowsTheCurrentStage) {
    startLevel(0);
    setStages({1, 1}, 2);
    // Switched off by hand, since setStages leaves the first stage on and the check below would
    // prove nothing.
    stats()->Checkpoints[0]->setActive(false);
    stats()->StartCheckpoint();
    EXPECT_TRUE(stats()->Checkpoints[0]->activeSelf());
}

TEST_F(ObjectivesTest, CollectPointCountsEachPlayerColliderAndGoesAfterHalfASecond) {
    startLevel(0);
    // Five counts are needed, so the two below do not close the stage. Closing it would put the
    // count back to 0.
    setStages({5}, 1);
    auto* point = engine->createObject("CollectPoint");
    auto* cp = point->addComponent<CollectPoint>();
    auto* src = point->addComponent<ms::AudioSource>();
    // Without automatic play, the voices counted below come from collecting alone.
    src->playOnAwake = false;
    cp->audio = ms::AudioClip::tone("collect", 5);
    ms::Ref<ms::GameObject> handle = point;

    cp->onTriggerEnter(playerCollider("Enemy"));  // only the player collects
    EXPECT_EQ(stats()->EnemyKillCountIterator, 0);
    cp->onTriggerEnter(playerCollider());
    run(0.2);
    cp->onTriggerEnter(playerCollider());
    EXPECT_EQ(stats()->EnemyKillCountIterator, 2);
    EXPECT_EQ(gm()->robotdestroycounter, 2);
    EXPECT_EQ(gm()->enemydestroyer->text, "2");
    EXPECT_EQ(ms::AudioSystem::of(*engine).voicesOf("collect").size(), 2u);
    // The point is still there at 0.4 s and gone at 0.6 s. The half second runs from the first
    // touch, as the second one at 0.2 s would put the end at 0.7 s.
    run(0.2);
    EXPECT_TRUE(handle);
    run(0.2);
    EXPECT_FALSE(handle);
}

TEST_F(ObjectivesTest, DonutCountsOnceTheStaysAddUpToMoreThanASecond) {
    startLevel(0);
    setStages({5}, 1);
    auto* ring = engine->createObject("Donut");
    auto* donut = ring->addComponent<DonutCollision>();
    ms::Ref<ms::GameObject> handle = ring;
    auto* player = playerCollider();
    // Each direct call stands for one physics step of 0.02 s, so 30 calls are 0.6 s of contact
    // without the engine running.
    auto stay = [&](int steps) {
        for (int i = 0; i < steps; ++i) donut->onTriggerStay(player);
    };
    stay(30);  // 0.6 s, then the player leaves
    frames(5);
    EXPECT_EQ(stats()->EnemyKillCountIterator, 0);
    // The 0.6 s from before the break still counts: 30 + 20 steps are 50 x 0.02 = 1.0 s.
    stay(20);  // 1.0 s in all: not more than a second yet
    EXPECT_EQ(stats()->EnemyKillCountIterator, 0);
    stay(5);  // 1.1 s
    stay(5);  // the ring waits for the end of the frame to go; it counts once
    EXPECT_EQ(stats()->EnemyKillCountIterator, 1);
    frames(1);
    EXPECT_FALSE(handle);
}

TEST_F(ObjectivesTest, PowersOpenForGoodOnceTheirLevelHasBeenLoaded) {
    // Covers of the four powers, then of the car and the jet change (open from the car level and
    // the jet level on).
    struct Case {
        int level;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<bool> covers;
    };
    // True means that the cover is on and the feature is locked. Level 5 opens the first power,
    // level 6 the second and level 9 the fourth, while a stored key opens its power at any level:
    // p2 uncovers the third one in level 5. The car is open in levels 5, 6, 7 and 9, and the jet
    // in 7 and 9.
    for (const Case& c :
         {Case{6, {}, {true, false, true, true, false, true}},
          Case{0, {{"p1", 1}, {"p3", 1}}, {true, false, true, false, true, true}},
          Case{3, {}, {true, true, true, true, true, true}},
          Case{5, {{"p2", 1}}, {false, true, false, true, false, true}},
          Case{7, {}, {true, true, true, true, false, false}}, Case{9, {}, {true, true, true, false, false, false}}}) {
        SCOPED_TRACE(c.level);
        TearDown();  // a fresh install for each case
        SetUp();
        for (auto& [k, v] : c.stored) store().setInt(k, v);
        startLevel(c.level);
        auto* lt = LevelTriggers::Instance.get();
        std::vector<bool> covers;
        for (auto& p : lt->powers) covers.push_back(p->activeSelf());
        covers.push_back(lt->carTransformation->activeSelf());
        covers.push_back(lt->jetTransformation->activeSelf());
        EXPECT_EQ(covers, c.covers);
    }
    // Starts from an empty store once more, so the key found below was written by loading level 6.
    TearDown();
    SetUp();
    startLevel(6);
    EXPECT_EQ(store().getInt("p1"), 1);
    EXPECT_FALSE(store().hasKey("p"));
}

TEST_F(ObjectivesTest, PressingACoverShowsItsNotice) {
    startLevel(0);
    auto* lt = LevelTriggers::Instance.get();
    auto& uiSystem = ms::UISystem::of(*engine);
    const std::vector<std::pair<ms::Ref<ms::GameObject>, std::string>> cases = {
        {lt->powers[0], "Fireball Power will be Unlocked at level 5"},
        {lt->powers[1], "Stomp Power will be Unlocked at level 6"},
        {lt->powers[2], "Laser Power will be Unlocked at level 9"},
        {lt->powers[3], "Kick Power will be Unlocked at level 10"},
        {lt->carTransformation, "Car Transformation will be Unlocked at level 4"},
        {lt->jetTransformation, "Jet Transformation will be Unlocked at level 8"}};
    for (auto& [cover, text] : cases) {
        ASSERT_TRUE(shown(cover)) << text;
        // Hidden before each press, so the notice has to be shown again by this cover and not left
        // over from the last one.
        lt->unlockinfobtn->setActive(false);
        // Where a finger would press, so the cover has to be the front-most thing there.
        ms::Vec2 centre = cover->getComponent<ms::RectTransform>()->screenRect(uiSystem.screenSize()).center();
        // Pressing and releasing at the same point makes a click. This goes through the UI system,
        // so a cover that is not wired to its notice fails here even if UnlockBtn works.
        uiSystem.pointerDown(centre);
        uiSystem.pointerUp(centre);
        frames(1);
        EXPECT_TRUE(shown(lt->unlockinfobtn)) << text;
        EXPECT_EQ(lt->unlockinfobtntext->text, text);
    }
}

TEST_F(ObjectivesTest, LockedFeatureNotices) {
    startLevel(0);
    auto* lt = LevelTriggers::Instance.get();
    // Numbers 1 to 4 are the powers, 5 is the car and 6 the jet. The order matters: 7 and 0 leave
    // the text alone, so they expect what 6 wrote just before. The notice itself is shown even for
    // them.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "Fireball Power will be Unlocked at level 5"},     {2, "Stomp Power will be Unlocked at level 6"},
        {3, "Laser Power will be Unlocked at level 9"},        {4, "Kick Power will be Unlocked at level 10"},
        {5, "Car Transformation will be Unlocked at level 4"}, {6, "Jet Transformation will be Unlocked at level 8"},
        {7, "Jet Transformation will be Unlocked at level 8"},  // unknown: the text stays
        {0, "Jet Transformation will be Unlocked at level 8"}};
    for (auto& [num, text] : cases) {
        lt->unlockinfobtn->setActive(false);
        lt->UnlockBtn(num);
        EXPECT_TRUE(shown(lt->unlockinfobtn)) << num;
        EXPECT_EQ(lt->unlockinfobtntext->text, text) << num;
    }
}

TEST_F(ObjectivesTest, VoiceOverPlaysOneCueSixTenthsOfASecondAfterAKill) {
    startLevel(0);
    auto* lt = LevelTriggers::Instance.get();
    // Two cues with different names. The sum in voices accepts either of them, because the test
    // does not fix which one is played.
    lt->RobotvoiceoverSOunds = {ms::AudioClip::tone("vo0", 1), ms::AudioClip::tone("vo1", 1)};
    auto voices = [&] {
        auto& audio = ms::AudioSystem::of(*engine);
        return audio.voicesOf("vo0").size() + audio.voicesOf("vo1").size();
    };
    lt->playsound();
    // Silent at 0.5 s and one voice at 0.7 s, on either side of the 0.6 s delay.
    run(0.5);
    EXPECT_EQ(voices(), 0u);
    run(0.2);
    EXPECT_EQ(voices(), 1u);
}

TEST_F(ObjectivesTest, TimeSwitches) {
    startLevel(0);
    auto* lt = LevelTriggers::Instance.get();
    // Each call starts from the state the one before left behind, so stopping time first is what
    // makes the return to 1 visible. A failed level stops time again and also mutes the sound.
    lt->Stoptime();
    EXPECT_EQ(engine->timeScale(), 0);
    lt->CancelVideo();
    EXPECT_EQ(engine->timeScale(), 1);
    lt->LevelFailed();
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(ms::AudioListener::volume(), 0);
}

TEST(LevelDressing, EachSwitchOnHidesShowsAndWritesCaptions) {
    ms::Engine engine;
    auto* a = engine.createObject("A");
    auto* b = engine.createObject("B");
    b->setActive(false);
    auto* caption = engine.createObject("Caption")->addComponent<ms::Text>();
    auto* level = engine.createObject("Level");
    // Off while the lists are filled, because the work is done at the moment the level is switched
    // on.
    level->setActive(false);
    auto* d = level->addComponent<CurrentLevelHideandSeek>();
    d->hide = {a};
    d->show = {b};
    d->enemyname = caption;
    d->name = "Dragon";
    level->setActive(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(caption->text, "");  // captions only with showdescription
    level->setActive(false);
    // Shown again by hand, so that the second switch-on has to hide it anew. This proves that the
    // work is repeated each time and not done once.
    a->setActive(true);
    d->showdescription = true;
    level->setActive(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(caption->text, "Dragon");
}
