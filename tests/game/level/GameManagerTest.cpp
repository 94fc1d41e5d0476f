/*
 * Drives a running level through the game manager's own methods and reads the outcome from its
 * fields, the scene objects, the store and the recorded analytics. Each test first calls
 * startLevel, after storing whatever the level must find at its start, such as a skin or a potion
 * count. Delayed effects are reached by running frames, 60 to the second unless a test steps the
 * engine itself, and are checked shortly before and after they are due. Some tests swap in named
 * templates, materials or animator controllers after the start, so that the manager's use of them
 * can be recognised.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyCarAI.h"
#include "tests/support/GamePlayFixture.h"
#include "tests/support/LevelRig.h"

using mstest::GamePlayFixture;

namespace {

struct GameManagerTest : GamePlayFixture {
    ms::Image* warning() { return gm()->warning.get(); }
    // activeSelf is the object's own flag, so the answer does not depend on whether a parent is
    // hidden.
    bool warningShown() { return warning()->gameObject()->activeSelf(); }
    int objectsNamed(const std::string& name) {
        int n = 0;
        // The comparison adds 0 or 1 for each object, and returning true keeps the walk going to
        // the end.
        engine->forEachObject([&](ms::GameObject& g) {
            n += g.name() == name;
            return true;
        });
        return n;
    }
};

}  // namespace

TEST_F(GameManagerTest, LevelStartsInItsForm) {
    struct Case {
        int level;
        const char* form;
        const char* camera;
        const char* canvas;
    };
    // One level for each starting form: 0 as the robot, 4 as the car, 7 as the jet.
    for (Case c : {Case{0, "ArmaturePilot_Robot Instance", "Main Camera", "RobotCanvas"},
                   Case{4, "FormulaCar", "CarCamera", "CarCanvas"}, Case{7, "JetModel", "JetCamera", "JetCanvas"}}) {
        SCOPED_TRACE(c.level);
        startLevel(c.level);
        ASSERT_TRUE(gm()->activePlayer);
        EXPECT_EQ(gm()->activePlayer->name(), c.form);
        EXPECT_TRUE(shown(c.form));
        EXPECT_TRUE(shown(c.camera));
        EXPECT_TRUE(shown(c.canvas));
        // The robot's body, camera and canvas must be off in the other two levels, or two forms
        // would be on screen together.
        EXPECT_EQ(shown("ArmaturePilot_Robot Instance"), c.level == 0);
        EXPECT_EQ(shown("Main Camera"), c.level == 0);
        EXPECT_EQ(shown("RobotCanvas"), c.level == 0);
        // Only the form's own controls: the robot's buttons are not there to press as a car or a jet.
        EXPECT_EQ(shown(ui()->Controls[0]), c.level == 0);
        // In the car level both control sets are off, because the car is driven from its own
        // canvas.
        EXPECT_EQ(shown(ui()->Controls[1]), c.level == 7);
        // Levels count from zero in the scene and the analytics but from one on screen: level 4
        // reads "LEVEL: 5" and reports "Level 4 Start".
        EXPECT_EQ(gm()->levelnotext->text, "LEVEL: " + std::to_string(c.level + 1));
        EXPECT_TRUE(shown("Levels/Level" + std::to_string(c.level)));
        EXPECT_FALSE(shown("Levels/Level" + std::to_string(c.level + 1)));
        // Levels not played are never built.
        EXPECT_EQ(at("Levels/Level" + std::to_string(c.level + 1))->transform()->childCount(), 0);
        ASSERT_TRUE(stats());
        EXPECT_EQ(stats()->gameObject()->name(), "Level" + std::to_string(c.level));
        // the clock holds while the objective box waits for START
        EXPECT_FLOAT_EQ(timer()->myTime, stats()->TimeToComplete);
        EXPECT_EQ(analyticsTexts().back(), "Level " + std::to_string(c.level) + " Start");
    }
}

TEST_F(GameManagerTest, RobotIsPlacedAtTheLevelStart) {
    startLevel(2);
    frames(1);
    // The start point is moved after the level has begun, so the robot can only get there through
    // the call below and not by its placement at the start.
    stats()->playerposition->setPosition({4, 0, 9});
    gm()->SP_Player();
    EXPECT_EQ(gm()->robotPlayer->transform()->position(), ms::Vec3(4, 0, 9));
}

TEST_F(GameManagerTest, StartingGameShowsTheFirstStageExceptInTheCarLevel) {
    // Level 0 stands for the ordinary case and level 4, the car level, for the exception.
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        startLevel(level);
        // Time is stopped first, so the later check for 1 proves that StartingGame sets it going.
        engine->setTimeScale(0);
        // Hidden whatever the level's layout (the shipped car level has its first stage up from
        // the start): what is asked is whether the game manager shows it.
        stats()->Checkpoints[0]->setActive(false);
        gm()->StartingGame();
        EXPECT_EQ(shown(stats()->Checkpoints[0]), level != 4);
        EXPECT_FALSE(shown(gm()->Levelinfopanel));
        EXPECT_EQ(engine->timeScale(), 1);
        EXPECT_EQ(gm()->totalenemy->text, std::to_string(stats()->NumberOfenemies));
    }
}

TEST_F(GameManagerTest, EachHitSchedulesItsOwnWarningHide) {
    startLevel(0);
    // Hits at 0, 0.5, 1.0 and 2.2 s, then a lone one at 5 s. Hides are due 2 s after each hit and
    // none is cancelled, so the 2.2 s flash goes with the 0.5 s hit's hide at 2.5 s.
    const std::vector<int> hits = {0, 30, 60, 132, 300};
    // Each look falls just before or after a change. The hides are due at frames 120, 150, 180,
    // 252 and 420, so the warning is gone at 125, back at 133 after the fourth hit, gone again at
    // 155, and the lone hit's warning lasts from 300 to 420.
    const std::vector<std::pair<int, bool>> expected = {{0, true},    {110, true}, {125, false}, {133, true},
                                                        {155, false}, {301, true}, {410, true},  {425, false}};
    size_t next = 0;
    for (int f = 0; f <= 425; ++f) {
        // The hit comes before the look and the frame after both, so a hit must show the warning
        // at once and not a frame later.
        if (std::find(hits.begin(), hits.end(), f) != hits.end()) gm()->ReducePlayerHealth(1);
        if (next < expected.size() && expected[next].first == f) {
            EXPECT_EQ(warningShown(), expected[next].second) << "frame " << f;
            ++next;
        }
        frames(1);
    }
    // Five hits of 1 from a full 100 leave 95, and the bar shows that as a share of 100.
    EXPECT_FLOAT_EQ(gm()->playerHealth, 95);
    EXPECT_FLOAT_EQ(gm()->healthbar->fillAmount(), 0.95f);
}

TEST_F(GameManagerTest, DeathIsHandledOnceWhenHealthReachesZero) {
    struct Case {
        std::vector<float> hits;
        bool dead;
    };
    // Exactly 100 kills, and 99.5 leaves half a point and a living player. In the last row the
    // second hit already takes health below zero, so the third lands on a dead player and must not
    // start a second death.
    for (const Case& c : {Case{{100}, true}, Case{{99.5f}, false}, Case{{60, 60, 30}, true}}) {
        startLevel(0);
        auto* robot = gm()->robotPlayer.get();
        // The robot gets a controller that has a "Death" state, so that the animator can be asked
        // whether it is in it.
        auto* anim = mstest::rigAnimator(robot, mstest::controllerWith({"Death"}));
        gm()->blast = mstest::templateNamed("Blast");
        // The log can already hold texts from earlier rows, so only those added after this point
        // are counted.
        const size_t lostBefore = analyticsTexts().size();
        for (float h : c.hits) gm()->ReducePlayerHealth(h);
        frames(1);
        EXPECT_EQ(gm()->gameOver, c.dead);
        // The robot either plays "Death" or is already replaced by its wreck (its own physics step).
        EXPECT_EQ(anim->isInState("Death") || !robot->activeSelf(), c.dead);
        EXPECT_EQ(objectsNamed("Blast"), c.dead ? 1 : 0);
        if (c.dead) {
            EXPECT_FALSE(shown(ui()->Controls[0]));
            EXPECT_FALSE(shown(ui()->Controls[1]));
        }
        // At about 2.3 s the blast, which lasts 2 s, is gone, while the loss screen, due at 2.5 s,
        // is not up yet; the 0.3 s run below passes that moment.
        run(2.3);
        EXPECT_EQ(objectsNamed("Blast"), 0);  // removed after 2 s
        EXPECT_FALSE(shown(ui()->LoseDialouge));
        run(0.3);
        EXPECT_EQ(shown(ui()->LoseDialouge), c.dead);
        // Waits well past the loss screen so that a repeated report would have time to appear.
        run(3);
        // One list is kept, so that begin and end in the count belong to the same container.
        auto texts = analyticsTexts();
        EXPECT_EQ(static_cast<int>(std::count(texts.begin() + lostBefore, texts.end(), "Level 0 Lost")),
                  c.dead ? 1 : 0);
    }
}

TEST_F(GameManagerTest, HitsAfterDeathLowerHealthButDoNotDieAgain) {
    startLevel(0);
    auto* anim = mstest::rigAnimator(gm()->robotPlayer.get(), mstest::controllerWith({"Death"}));
    gm()->ReducePlayerHealth(100);
    frames(1);
    // Takes the animator out of "Death", so that a second death would be seen to put it back.
    anim->play("Idle");
    gm()->ReducePlayerHealth(10);
    frames(1);
    // Health is not held at zero: 100 less 110 gives -10.
    EXPECT_FLOAT_EQ(gm()->playerHealth, -10);
    EXPECT_FALSE(anim->isInState("Death"));
    run(3);
    // After three seconds exactly one interstitial has been asked for, so the second hit did not
    // schedule another loss.
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{5}));
}

TEST_F(GameManagerTest, OnlyTheRobotAndTheJetExplode) {
    struct Case {
        int level;
        int blasts;
    };
    // The car dies without a blast and the jet with one; the robot's blast is covered by the death
    // test above.
    for (Case c : {Case{4, 0}, Case{7, 1}}) {
        SCOPED_TRACE(c.level);
        startLevel(c.level);
        gm()->blast = mstest::templateNamed("Blast");
        gm()->ReducePlayerHealth(200);
        EXPECT_TRUE(gm()->gameOver);
        // Counted with no frame in between, as the blast is made inside the call that kills.
        EXPECT_EQ(objectsNamed("Blast"), c.blasts);
    }
}

TEST_F(GameManagerTest, PotionsAddTwentyFiveHealthWithoutALimit) {
    // Stored before the level starts, because the count on screen is filled in from the store.
    store().setInt("totalHealth", 2);
    startLevel(0);
    auto* anim = mstest::rigAnimator(gm()->robotPlayer.get(), mstest::controllerWith({}, {"health"}));
    frames(1);
    EXPECT_EQ(gm()->playertotalHealth->text, "2");
    // 90 plus 25 gives 115, which passes 100 on purpose: health keeps the surplus while the bar
    // stops at full.
    gm()->playerHealth = 90;
    gm()->UseHealth();
    EXPECT_FLOAT_EQ(gm()->playerHealth, 115);
    EXPECT_FLOAT_EQ(gm()->healthbar->fillAmount(), 1);
    EXPECT_EQ(store().getInt("totalHealth"), 1);
    EXPECT_EQ(gm()->playertotalHealth->text, "1");
    EXPECT_TRUE(shown(gm()->healthEffect[0]));
    // The robot form strikes its health pose on its power layer.
    EXPECT_TRUE(anim->getBool("health"));
    EXPECT_FLOAT_EQ(anim->getLayerWeight(8), 1);
    run(2.1);
    EXPECT_FALSE(shown(gm()->healthEffect[0]));
}

TEST_F(GameManagerTest, NoStoredPotionOnlyShowsTheNotice) {
    startLevel(0);
    gm()->playerHealth = 40;
    gm()->UseHealth();
    EXPECT_TRUE(shown(gm()->healthinfo));
    EXPECT_FLOAT_EQ(gm()->playerHealth, 40);
    EXPECT_FALSE(shown(gm()->healthEffect[0]));
    // The key must still be absent. Writing a count of 0 or -1 for a potion that was never there
    // would show here.
    EXPECT_FALSE(store().hasKey("totalHealth"));
}

TEST_F(GameManagerTest, PotionPickupAddsOneStoredPotion) {
    startLevel(0);
    // No count is stored yet, so the first pickup must treat the missing key as 0; two pickups
    // then give 2.
    gm()->AddHealth();
    gm()->AddHealth();
    EXPECT_EQ(store().getInt("totalHealth"), 2);
    EXPECT_EQ(gm()->playertotalHealth->text, "2");
}

TEST_F(GameManagerTest, SkinPaintsTheFormsAndPicksTheCarBody) {
    // car is the body the skin selects, painted the object whose renderer is looked at, slot the
    // place in its material list and material the name expected there.
    struct Case {
        int skin;
        const char* car;
        const char* painted;
        int slot;
        const char* material;
    };
    // Nine skins share three cars, three to each, and the material is the skin's place within its
    // group: skin 4 is the second of the ramp car's, so "rampcar1", and skin 8 the third of the
    // buggy's, so "buggy2".
    for (Case c : {Case{1, "FormulaCar", "FormulaCar/Body", 0, "ferrari1"},
                   Case{4, "FormulaCar 2", "FormulaCar 2/Body", 0, "rampcar1"},
                   Case{8, "Buggy", "Buggy/BuggyBody", 1, "buggy2"}}) {
        SCOPED_TRACE(c.skin);
        store().setInt("VehicleIndex", c.skin);
        store().setInt("v" + std::to_string(c.skin), 1);  // a level plays an owned skin only
        startLevel(0);
        ASSERT_TRUE(gm()->carPlayer);
        EXPECT_EQ(gm()->carPlayer->name(), c.car);
        // The lists are replaced by materials with known names, and RobotMatselection is called
        // again to paint from them, since the start of the level already painted from the old
        // ones.
        gm()->_RobotBodyMat = mstest::materials("robot", 9);
        gm()->_JetBodyMat = mstest::materials("jet", 9);
        gm()->_FerrariMat = mstest::materials("ferrari", 3);
        gm()->__rampcarMat = mstest::materials("rampcar", 3);
        gm()->__buggyMat = mstest::materials("buggy", 3);
        gm()->RobotMatselection();
        auto* r = at(c.painted)->getComponent<ms::MeshRenderer>();
        // Checks the length before indexing; the buggy's paint sits in slot 1, so a mesh with a
        // single material would be too short.
        ASSERT_GT(static_cast<int>(r->materials.size()), c.slot);
        ASSERT_TRUE(r->materials[c.slot]);
        EXPECT_EQ(r->materials[c.slot]->assetName(), c.material);
        // The jet has a material for each of the nine skins, so the skin number indexes its list
        // directly: skin 8 gives "jet8".
        EXPECT_EQ(at("JetModel/JetBody")->getComponent<ms::MeshRenderer>()->material()->assetName(),
                  "jet" + std::to_string(c.skin));
    }
}

TEST_F(GameManagerTest, ObjectiveTypesOneLetterEveryFortyMilliseconds) {
    startLevel(0);
    gm()->ActivateObjectiveBox("Hello");
    EXPECT_TRUE(shown(gm()->Levelinfopanel));
    // Nothing is typed at the call itself; the first letter has to wait its 40 ms like the others.
    EXPECT_EQ(gm()->Levelinfopaneltext->text, "");
    // Frames of 10 ms, so that every wait of 40 ms ends on a frame.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(0.01);
    };
    step(19);  // 0.19 s: letters at 0.04, 0.08, 0.12 and 0.16 s
    EXPECT_EQ(gm()->Levelinfopaneltext->text, "Hell");
    engine->setTimeScale(0);  // paused typing waits
    // 0.3 s of frames would be enough to finish the word if typing ran on real time.
    step(30);
    EXPECT_EQ(gm()->Levelinfopaneltext->text, "Hell");
    engine->setTimeScale(1);
    step(5);  // (5 + 1) x 0.04 s of unpaused time
    EXPECT_EQ(gm()->Levelinfopaneltext->text, "Hello");
}

TEST_F(GameManagerTest, PromptHidesTwoAndAHalfSecondsAfterEachMessage) {
    startLevel(0);
    gm()->Promptmessage("Go left");
    EXPECT_EQ(gm()->messagetext->text, "Go left");
    // Looks at 2.4 s and again at 2.6 s, one on each side of the 2.5 s limit.
    run(2.4);
    EXPECT_TRUE(shown(gm()->messageprompt));
    run(0.2);
    EXPECT_FALSE(shown(gm()->messageprompt));
}

TEST_F(GameManagerTest, KillCounterCountsForTheScreenOnly) {
    startLevel(0);
    gm()->EnemyIterator();
    gm()->EnemyIterator();
    EXPECT_EQ(gm()->enemydestroyer->text, "2");
    EXPECT_EQ(gm()->totalenemy->text, "5");
    // The level's own kill count stays at 0, so these calls change the display without bringing
    // the level nearer to its end.
    EXPECT_EQ(stats()->EnemyKillCountIterator, 0);
}

TEST_F(GameManagerTest, RobotToJetAndBack) {
    startLevel(0);
    // Made after the level has started, so its target can only come from the transformation.
    auto* car = engine->createObject("EnemyCar")->addComponent<EnemyCarAI>();
    // Numbers 0 and 1 change robot to jet and back, 2 and 3 robot to car and back. The active
    // player, the minimap and the enemies' target switch at the call, while the new body stays
    // hidden until the change ends.
    gm()->Transformation(0);
    EXPECT_TRUE(gm()->isTransforming);
    EXPECT_EQ(gm()->activePlayer, gm()->JetPlayer);
    EXPECT_FALSE(shown(gm()->robotPlayer));
    EXPECT_FALSE(shown(gm()->canvas[0]));
    EXPECT_TRUE(shown(gm()->mainCamera)) << "the robot's camera watches the change";
    EXPECT_TRUE(shown(gm()->transformAnim));
    EXPECT_FALSE(shown(ui()->Controls[0]));
    EXPECT_FALSE(gm()->generalUI->gameObject()->activeSelf());
    EXPECT_EQ(gm()->miniMapView->target.get(), gm()->JetPlayer->transform());
    EXPECT_EQ(car->TargetPlayer.get(), gm()->JetPlayer->transform());

    // The change takes 3 s: at 2.9 s the jet is still hidden, and at 3.1 s body, camera and
    // controls are all in place.
    run(2.9);
    EXPECT_FALSE(shown(gm()->JetPlayer));
    run(0.2);
    EXPECT_FALSE(gm()->isTransforming);
    EXPECT_TRUE(shown(gm()->JetPlayer));
    EXPECT_TRUE(shown(gm()->JetCamera));
    EXPECT_FALSE(shown(gm()->mainCamera));
    EXPECT_FALSE(shown(gm()->transformAnim));
    EXPECT_TRUE(shown(ui()->Controls[1]));
    EXPECT_TRUE(gm()->generalUI->gameObject()->activeSelf());

    gm()->Transformation(1);
    EXPECT_EQ(gm()->activePlayer, gm()->robotPlayer);
    run(3.1);
    EXPECT_TRUE(shown(gm()->robotPlayer));
    EXPECT_TRUE(shown(gm()->mainCamera));
    EXPECT_TRUE(shown(gm()->canvas[0]));  // the robot's canvas comes back with its controls
    EXPECT_TRUE(shown(ui()->Controls[0]));
    EXPECT_EQ(car->TargetPlayer.get(), gm()->robotPlayer->transform());
}

TEST_F(GameManagerTest, RobotToCarAndBack) {
    startLevel(0);
    gm()->robotPlayer->transform()->setPosition({2, 0, 5});
    gm()->Transformation(2);
    EXPECT_EQ(gm()->activePlayer, gm()->carPlayer);
    // The car takes the robot's x and z but stands at height 1 where the robot stood at 0.
    EXPECT_EQ(gm()->carPlayer->transform()->position(), ms::Vec3(2, 1, 5));
    run(3.1);
    EXPECT_TRUE(shown(gm()->carPlayer));
    EXPECT_TRUE(shown(gm()->car_Canvas));
    EXPECT_TRUE(shown(gm()->car_Camera));
    EXPECT_FALSE(shown(gm()->mainCamera));
    EXPECT_FALSE(shown(ui()->Controls[0]));  // the car drives from its own canvas

    gm()->Transformation(3);
    // The old body goes at once, before the robot appears, so neither form is on screen during the
    // change.
    EXPECT_FALSE(shown(gm()->carPlayer));
    EXPECT_TRUE(shown(gm()->car_Camera)) << "the car's camera watches the change";
    run(3.1);
    EXPECT_TRUE(shown(gm()->robotPlayer));
    EXPECT_TRUE(shown(gm()->canvas[0]));
    EXPECT_TRUE(shown(gm()->mainCamera));
    EXPECT_FALSE(shown(gm()->car_Camera));
    EXPECT_FALSE(shown(gm()->car_Canvas));
    EXPECT_TRUE(shown(ui()->Controls[0]));
}

TEST_F(GameManagerTest, UnknownTransformationNumbersAreIgnored) {
    startLevel(0);
    // The numbers next to the valid range 0 to 3. The general UI, which a real change hides first,
    // must stay up, so a refused number must return before touching anything.
    for (int n : {-1, 4}) {
        gm()->Transformation(n);
        EXPECT_FALSE(gm()->isTransforming);
        EXPECT_EQ(gm()->activePlayer, gm()->robotPlayer);
        EXPECT_TRUE(gm()->generalUI->gameObject()->activeSelf());
    }
}

TEST_F(GameManagerTest, EnemyTemplatesByIdentifier) {
    startLevel(0);
    // Two templates make 0 and 1 the valid identifiers; 2, just past the end, and -1 must give
    // null and not read outside the list.
    gm()->enemies = {mstest::templateNamed("Shooter"), mstest::templateNamed("Missile")};
    EXPECT_EQ(gm()->GetEnemyWithID(1)->assetName(), "Missile");
    EXPECT_EQ(gm()->GetEnemyWithID(2), nullptr);
    EXPECT_EQ(gm()->GetEnemyWithID(-1), nullptr);
}
