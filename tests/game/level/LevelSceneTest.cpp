// The shipped level scene as a player meets it: what its own data sets up at the start of a level
// and what the player's death leaves on screen.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/Minimap.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemyFireGrounded.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/player/PlayerShootingControls.h"
#include "tests/support/GamePlayFixture.h"

using mstest::GamePlayFixture;

namespace {

struct LevelScene : GamePlayFixture {
    int objectsNamed(const std::string& name) {
        int n = 0;
        engine->forEachObject([&](ms::GameObject& g) {
            // Adds 0 or 1 for each object; returning true carries the walk on to the next.
            n += g.name() == name;
            return true;
        });
        return n;
    }
};

}  // namespace

TEST_F(LevelScene, FirstStompOfALevelWaitsForItsWholeCoolDown) {
    startLevel(0);
    auto* psc = gm()->robotPlayer->getComponent<PlayerShootingControls>();
    ASSERT_TRUE(psc && psc->stompButton);
    // The cool-down overlay is reached as the button's first child, so the order of the children
    // in the scene matters here.
    auto* overlay = psc->stompButton->transform()->child(0)->gameObject();
    auto* button = psc->stompButton->getComponent<ms::Button>();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);

    // The cool-down is 3 s. The looks fall at about 0.1, 2.9 and 3.1 s: blocked, still blocked,
    // then free with the overlay hidden and its fill back at 0.
    psc->StompAnim();
    run(0.1);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(overlay->activeSelf());
    run(2.8);
    EXPECT_FALSE(button->interactable);
    run(0.2);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);
}

TEST_F(LevelScene, DeathBlastStaysTheTwoSecondsTheManagerGivesIt) {
    startLevel(0);
    ASSERT_TRUE(gm()->blast);
    // The name is read from the template the scene holds, so the test keeps working if another
    // blast is put in its place.
    const std::string blast = gm()->blast->root().name();
    gm()->ReducePlayerHealth(200);
    frames(1);
    EXPECT_EQ(objectsNamed(blast), 1);
    // With the frame above this makes just under 1.9 s, where the blast must still be there; 0.2 s
    // more passes the two seconds.
    run(1.85);
    EXPECT_EQ(objectsNamed(blast), 1);
    run(0.2);
    EXPECT_EQ(objectsNamed(blast), 0);
}

namespace {

// The same scene with the physics world and the navigation of the game's own run.
struct LevelWorld : LevelScene {
    // Kept so that tests can ask whether a mesh was built; null until SetUp has run.
    ms::Navigation* nav = nullptr;
    void SetUp() override {
        // The base comes first because it sets up the engine that the modules are added to. Both
        // are added before a test starts a level, so that the level can find them when it builds.
        LevelScene::SetUp();
        engine->addModule<ms::PhysicsWorld>();
        nav = engine->addModule<ms::Navigation>();
    }
    int named(const std::string& name) { return objectsNamed(name); }
};

}  // namespace

TEST_F(LevelWorld, EachPlayableLevelBuildsTheNavigationItsEnemiesWalkOn) {
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        startLevel(index);
        frames(1);
        EXPECT_TRUE(nav->hasMesh());
        // A missing mesh is also logged; this makes sure the level gave the builder static
        // colliders to work from.
        EXPECT_EQ(logCount("Navigation: no static colliders to build a navigation mesh from"), 0);
        // Brings up the first stage, whose enemies are the ones looked at below.
        gm()->StartingGame();
        frames(2);
        int walkers = 0;
        for (auto* agent : stats()->Checkpoints[0]->getComponentsInChildren<ms::NavAgent>()) {
            EXPECT_TRUE(agent->isOnNavMesh()) << agent->gameObject()->name();
            ++walkers;
        }
        // Without this a stage that has no agents at all would pass, since the loop would check
        // nothing.
        EXPECT_GT(walkers, 0);
    }
}

TEST_F(LevelWorld, VolleysFiredInOneFrameAllFly) {
    startLevel(0);
    auto* psc = gm()->robotPlayer->getComponent<PlayerShootingControls>();
    ASSERT_TRUE(psc && psc->player_Bullet);
    const std::string bullet = psc->player_Bullet->root().name();
    // Three calls with no frame between them. Each fires two bullets, so six must exist
    // afterwards; bullets that start in the same place at the same moment must not remove one
    // another.
    for (int i = 0; i < 3; ++i) psc->FireBullet(true);
    // Long enough for bullets to meet and short enough to count them in flight.
    run(0.1);
    EXPECT_EQ(named(bullet), 6);
}

TEST_F(LevelWorld, GunnerVolleysHitAStandingRobotTenMetresAway) {
    startLevel(0);
    frames(1);
    std::vector<std::string> errors;
    // The shipped template is loaded by name, so its own fire rate and aim are tested and not
    // values set here.
    auto gunnerT = assets->templ("GroundGunner", &errors);
    ASSERT_TRUE(gunnerT);
    ms::Transform* robot = gm()->robotPlayer->transform();
    // Ten metres along the robot's own forward direction, so the distance holds whatever way the
    // level start faces.
    const ms::Vec3 at = robot->position() + robot->forward() * 10.0f;
    // Quat(1, 0, 0, 0) is no rotation, w being first, so the gunner has to turn to the robot by
    // itself if it does not already face it.
    auto* gunner = engine->instantiate(*gunnerT, at, ms::Quat(1, 0, 0, 0))->getComponent<EnemyFireGrounded>();
    ASSERT_TRUE(gunner);
    const float before = gm()->playerHealth;
    run(0.1 + 4 * gunner->fireRate + 1.0);  // five volleys and the last one's flight
    // Turns lost health into a number of hits at 1.5 each, so the four asked for below mean 6
    // points lost. Five volleys are fired, which leaves room for a miss.
    const float hits = (before - gm()->playerHealth) / 1.5f;
    EXPECT_GE(hits, 4.0f);
}

TEST_F(LevelScene, MinimapFollowsTheStartingFormFromTheFirstFrame) {
    struct Case {
        int level;
        const char* form;
    };
    // One level for each starting form. The target is checked right after the start, with no
    // transformation made that could have set it.
    for (Case c : {Case{0, "ArmaturePilot_Robot Instance"}, Case{4, "FormulaCar"}, Case{7, "JetModel"}}) {
        SCOPED_TRACE(c.level);
        startLevel(c.level);
        ASSERT_TRUE(gm()->miniMapView);
        ASSERT_TRUE(gm()->miniMapView->target);
        EXPECT_EQ(gm()->miniMapView->target->gameObject()->name(), c.form);
    }
}

TEST_F(LevelScene, StoredSkinOutsideTheNinePlaysAsSkinZero) {
    // Valid skins run from 0 to 8, so -1 and 9 are the nearest wrong values on each side and 42 is
    // one well outside.
    for (int stored : {-1, 9, 42}) {
        SCOPED_TRACE(stored);
        store().setInt("VehicleIndex", stored);
        startLevel(4);  // the car level starts in the car of the skin's group
        EXPECT_EQ(gm()->robotselection, 0);
        ASSERT_TRUE(gm()->activePlayer);
        // Skin 0 belongs to the first car's group, so the car level must start in Cars[0] and not
        // index the list with the bad number.
        EXPECT_EQ(gm()->activePlayer, gm()->Cars[0]);
        EXPECT_TRUE(shown(gm()->activePlayer));
        EXPECT_EQ(store().getInt("VehicleIndex"), stored);  // what was stored stays
    }
}

TEST_F(LevelScene, EveryListAndSoundTheLevelUsesIsFilled) {
    startLevel(0);
    // Generic, as the lists hold different types. The checks are not fatal, so one run names each
    // empty place by list and index.
    auto filled = [](const auto& list, size_t size, const char* what) {
        EXPECT_EQ(list.size(), size) << what;
        for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list[i]) << what << "[" << i << "]";
    };
    GameManager* g = gm();
    filled(g->transformAudio, 4, "transformAudio");
    filled(g->_RobotBodyMat, 9, "_RobotBodyMat");
    filled(g->_RobotHeadMat, 9, "_RobotHeadMat");
    filled(g->_JetBodyMat, 9, "_JetBodyMat");
    filled(g->_JetWingMat, 9, "_JetWingMat");
    filled(g->_FerrariMat, 3, "_FerrariMat");
    filled(g->__rampcarMat, 3, "__rampcarMat");
    filled(g->__buggyMat, 3, "__buggyMat");
    filled(g->enemies, 6, "enemies");
    filled(g->robotsekeleton, 3, "robotsekeleton");
    EXPECT_TRUE(g->sound);
    EXPECT_TRUE(g->cheetapower);
    EXPECT_TRUE(ui()->loseAud);
    // Checked apart from the loop below, which would pass on an empty list.
    EXPECT_FALSE(LevelTriggers::Instance->RobotvoiceoverSOunds.empty());
    for (auto& clip : LevelTriggers::Instance->RobotvoiceoverSOunds) EXPECT_TRUE(clip);
    for (auto* source :
         {g->levelcompletesound->getComponent<ms::AudioSource>(), g->levelfailedsound->getComponent<ms::AudioSource>(),
          g->Levelinfopaneltext->getComponent<ms::AudioSource>()}) {
        // Stops before a missing component is used; the check after it then asks whether that
        // source has a sound to play.
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->clip) << source->gameObject()->name();
    }

    // The robot's poses that only the scene calls are bound to something a player can press.
    std::set<std::string> bound;
    // Gathers the operation names bound to the buttons' clicks. A set is enough, since it matters
    // only that a pose is bound somewhere, not where or how often.
    engine->forEachObject([&](ms::GameObject& o) {
        if (auto* b = o.getComponent<ms::Button>())
            for (auto& binding : b->onClick) bound.insert(binding.operation);
        return true;
    });
    EXPECT_TRUE(bound.count("JumpForwardEffect"));
    EXPECT_TRUE(bound.count("Victoryanimation"));
}

TEST_F(LevelScene, EveryEnemyTemplateShowsItsHealth) {
    // Goes through the template list itself, so a new enemy is checked without being added here.
    // Templates whose root has none of the three components only need to load.
    for (const std::string& name : assets->list("template")) {
        SCOPED_TRACE(name);
        auto t = assets->templ(name);
        ASSERT_TRUE(t);
        ms::GameObject& root = t->root();
        if (auto* r = root.getComponent<EnemyFireGroundedRobot>()) {
            EXPECT_TRUE(r->mainCanvas);
            EXPECT_TRUE(r->healthbar);
        }
        if (auto* turret = root.getComponent<TurretFireGrounded>()) {
            EXPECT_TRUE(turret->mainCanvas);
            EXPECT_TRUE(turret->healthfiller);
        }
        if (auto* gunner = root.getComponent<EnemyFireGrounded>()) {
            EXPECT_TRUE(gunner->mainCanvas);
            EXPECT_TRUE(gunner->healthSlider);
            auto* anim = root.getComponent<ms::Animator>();
            EXPECT_TRUE(anim && anim->controller) << "a gunner drives its animator";
        }
    }
}

TEST_F(LevelScene, TheVictoryCameraIsWhatThePlayerSeesAfterAWin) {
    startLevel(0);
    auto& render = ms::RenderSystem::of(*engine);
    // Checked before the win, so that the later change of camera is known to come from it.
    EXPECT_EQ(render.activeCamera(), gm()->mainCamera->getComponent<ms::Camera>());
    ui()->LevelCompletewait();
    // The victory camera comes on after a wait, so the look is taken at 2.6 s and not straight
    // after the call.
    run(2.6);  // WinDelay switches the victory camera on
    ms::Camera* victory = ui()->victorycam->getComponent<ms::Camera>();
    ASSERT_TRUE(shown(ui()->victorycam));
    EXPECT_EQ(render.activeCamera(), victory);
    // It looks at the robot from in front.
    ms::Vec3 toRobot = gm()->robotPlayer->transform()->position() - victory->transform()->position();
    // The dot product of two unit vectors is the cosine of the angle between them. Above 0.8 the
    // robot lies within about 37 degrees of the line the camera looks along.
    EXPECT_GT(glm::dot(glm::normalize(toRobot), victory->transform()->forward()), 0.8f);
}

namespace {

// The car's controls, the minimap and the power notice, at a phone held either way and at the
// desktop's size: each wholly on screen and none over another; the minimap keeps to the upper
// part of the screen, off the form in the middle.
TEST_F(LevelScene, TheCarHudStaysApartAtPhoneSizes) {
    startLevel(4);
    // Closes the objective box and starts play, so the HUD is in the state the player drives with.
    gm()->StartingGame();
    frames(1);
    const char* controls[] = {"CarCanvas/Left",
                              "CarCanvas/Right",
                              "CarCanvas/Brake",
                              "CarCanvas/Gas",
                              "CarCanvas/Boost",
                              "CarCanvas/Fire",
                              "CarCanvas/CarRobotTransformation",
                              "HudCanvas/GeneralUI/PauseButton",
                              "HudCanvas/GeneralUI/PotionButton",
                              "HudCanvas/MiniMap",
                              "HudCanvas/UnlockInfo"};
    // Strict comparisons, so controls may touch edge to edge and still count as apart.
    auto overlap = [](const ms::Rect& a, const ms::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (ms::Vec2 screen : {ms::Vec2(1080, 2400), ms::Vec2(2400, 1080), ms::Vec2(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        std::vector<std::pair<std::string, ms::Rect>> rects;
        for (const char* path : controls) {
            auto* o = at(path);
            // A renamed or removed object fails here with its path, before its rectangle is asked
            // for.
            ASSERT_TRUE(o) << path;
            const ms::Rect r = o->getComponent<ms::RectTransform>()->screenRect(screen);
            EXPECT_GE(r.x, 0) << path;
            EXPECT_GE(r.y, 0) << path;
            EXPECT_LE(r.x + r.width, screen.x) << path;
            EXPECT_LE(r.y + r.height, screen.y) << path;
            rects.emplace_back(path, r);
        }
        // Each pair is compared once: the eleven parts make 55 pairs on each screen.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(overlap(rects[i].second, rects[j].second)) << rects[i].first << " and " << rects[j].first;
        const ms::Rect map = at("HudCanvas/MiniMap")->getComponent<ms::RectTransform>()->screenRect(screen);
        // Screen y grows upwards here, so a larger value is higher: on the 2400 high screen the
        // minimap's centre must lie above 1200.
        EXPECT_GT(map.center().y, screen.y / 2) << "the minimap keeps to the upper half of the screen";
    }
}

}  // namespace
