// Every story level as the level scene copies them: each can be started from a point on the
// walkable ground, and its stages hold the things that close them (or the spawn points that bring
// them in), so destroying or collecting them all wins the level; its civilians walk their rounds
// and its zombie areas fill up.
#include <sstream>

#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Environment.h"
#include "engine/scene/Assets.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/EnemyInstantiatePosition.h"
#include "game/enemies/MuscleCarHealthFunctionality.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/enemies/ZombieAI.h"
#include "game/enemies/Zombie_Respawn.h"
#include "game/level/CollectPoint.h"
#include "game/level/DonutCollision.h"
#include "game/world/WaypointRider.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

class LevelContent : public CombatFixture {
protected:
    ms::Assets assets{MECHSHIFT_SOURCE_DIR "/assets"};

    LevelStatistics* place(int index) {
        std::vector<std::string> errors;
        auto tmpl = assets.templ("Level" + std::to_string(index), &errors);
        EXPECT_TRUE(tmpl) << (errors.empty() ? "" : errors.front());
        if (!tmpl) return nullptr;
        ms::GameObject* go = engine.instantiate(*tmpl, ms::Vec3(0), ms::Quat(1, 0, 0, 0));
        return go->getComponent<LevelStatistics>();
    }
    // What counts towards a stage: whatever reports to the level's statistics when it is
    // destroyed or collected, and the robots and armed cars that its spawn points bring in (every
    // kind they can make reports so).
    static int countedIn(ms::GameObject& stage) {
        auto n = [&](auto* kind) {
            using T = std::remove_pointer_t<decltype(kind)>;
            return static_cast<int>(stage.getComponentsInChildren<T>(true).size());
        };
        return n((EnemyFireGroundedRobot*)nullptr) + n((TurretFireGrounded*)nullptr) + n((CarDamageAi*)nullptr) +
               n((MuscleCarHealthFunctionality*)nullptr) + n((CollectPoint*)nullptr) + n((DonutCollision*)nullptr) +
               n((EnemyInstantiatePosition*)nullptr);
    }
    // Why the level's stages cannot be played through as they are; empty when they can.
    // The car level's first stage is up from the start: its game manager does not show it.
    static std::vector<std::string> stageProblems(const LevelStatistics& stats, bool firstUpFromStart) {
        std::vector<std::string> out;
        auto say = [&](const std::string& what) { out.push_back(what); };
        if (stats.Checkpoints.size() != stats.NumberOfEnemies.size()) say("a count for each stage object");
        if (stats.NumberOfCheckpoints != static_cast<int>(stats.Checkpoints.size())) say("NumberOfCheckpoints");
        int total = 0;
        for (size_t k = 0; k < stats.Checkpoints.size() && k < stats.NumberOfEnemies.size(); ++k) {
            const std::string stage = "stage " + std::to_string(k + 1);
            if (!stats.Checkpoints[k]) {
                say(stage + " has no object");
                continue;
            }
            if (stats.Checkpoints[k]->activeSelf() != (firstUpFromStart && k == 0))
                say(stage +
                    (k == 0 && firstUpFromStart ? " is not up from the start" : " is shown before the level starts"));
            if (countedIn(*stats.Checkpoints[k]) != stats.NumberOfEnemies[k])
                say(stage + " holds " + std::to_string(countedIn(*stats.Checkpoints[k])) + " of the " +
                    std::to_string(stats.NumberOfEnemies[k]) + " it asks for");
            total += stats.NumberOfEnemies[k];
        }
        if (stats.NumberOfenemies != total) say("NumberOfenemies is not the sum of the stages");
        return out;
    }
    static std::string joined(const std::vector<std::string>& v) {
        std::ostringstream o;
        for (auto& s : v) o << "\n  " << s;
        return o.str();
    }
};

TEST_F(LevelContent, EveryLevelStartsOnTheGroundAndItsStagesHoldWhatTheyAskFor) {
    auto* nav = engine.addModule<ms::Navigation>();
    for (int index = 0; index < 24; ++index) {
        const int shown = index + 1;
        SCOPED_TRACE("LEVEL: " + std::to_string(shown));
        LevelStatistics* stats = place(index);
        ASSERT_TRUE(stats);
        // What the game manager needs of any level to start it.
        EXPECT_GT(stats->TimeToComplete, 0);
        ASSERT_TRUE(stats->playerposition);
        EXPECT_FALSE(stats->Checkpoints.empty());
        // Its own light and sky.
        auto* look = stats->getComponent<ms::Environment>();
        ASSERT_TRUE(look) << "no look of its own";
        EXPECT_TRUE(look->sun && look->sun->type == ms::LightType::Directional);
        const auto problems = stageProblems(*stats, index == 4);
        EXPECT_TRUE(problems.empty()) << joined(problems);
        // The start is on the navigation mesh of the level's ground (the jet's start is above it).
        frame();
        ASSERT_TRUE(nav->rebuild());
        ms::Vec3 start = stats->playerposition->transform()->position(), onMesh;
        if (index == 7) start.y = 0;
        EXPECT_TRUE(nav->samplePosition(start, onMesh, 1.0f))
            << "start at " << start.x << ", " << start.y << ", " << start.z;
        engine.destroy(stats->gameObject());
        frame();
    }
}

// The city levels' traffic rides round the block for the whole level: through no building,
// crate or wall, never closing up on the car ahead, none of it leaving before the time is up.
TEST_F(LevelContent, CityTrafficRidesClearOfTheSceneryForTheWholeLevel) {
    auto* physics = engine.module<ms::PhysicsWorld>();
    ASSERT_TRUE(physics);
    int cities = 0;
    for (int index = 0; index < 24; ++index) {
        SCOPED_TRACE("LEVEL: " + std::to_string(index + 1));
        LevelStatistics* stats = place(index);
        ASSERT_TRUE(stats);
        auto riders = stats->gameObject()->getComponentsInChildren<WaypointRider>();
        if (riders.empty()) {
            engine.destroy(stats->gameObject());
            frame();
            continue;
        }
        ++cities;
        std::vector<ms::Ref<ms::GameObject>> cars;
        for (auto* r : riders) cars.push_back(r->gameObject());
        std::vector<std::string> problems;
        for (double t = 0; t < stats->TimeToComplete && problems.empty(); t += 0.1) {
            frame(0.1);
            for (size_t i = 0; i < cars.size(); ++i) {
                if (!cars[i]) {
                    problems.push_back("a car left at " + std::to_string(t) + " s");
                    break;
                }
                const ms::Vec3 p = cars[i]->transform()->position();
                for (ms::Collider* c : physics->overlapSphere(p + ms::Vec3(0, 1.5f, 0), 1.3f, ms::kAllLayers, false))
                    if (!c->gameObject()->transform()->isChildOf(cars[i]->transform()))
                        problems.push_back(cars[i]->name() + " runs into " + c->gameObject()->name() + " at " +
                                           std::to_string(t) + " s");
                for (size_t j = i + 1; j < cars.size(); ++j)
                    if (cars[j] && glm::distance(p, cars[j]->transform()->position()) < 15)
                        problems.push_back(cars[i]->name() + " closes up on " + cars[j]->name());
            }
        }
        EXPECT_TRUE(problems.empty()) << problems.front();
        engine.destroy(stats->gameObject());
        frame();
    }
    EXPECT_GE(cities, 5);
}

// Each civilian walks its round corner after corner; each zombie spawner puts zombies on the
// walkable ground around itself, more as time goes on.
TEST_F(LevelContent, CiviliansWalkTheirRoundsAndZombieAreasFillUp) {
    auto* nav = engine.addModule<ms::Navigation>();
    int civilians = 0, spawners = 0;
    for (int index = 0; index < 24; ++index) {
        SCOPED_TRACE("LEVEL: " + std::to_string(index + 1));
        LevelStatistics* stats = place(index);
        ASSERT_TRUE(stats);
        auto walkers = stats->gameObject()->getComponentsInChildren<CiviliansAI>();
        auto areas = stats->gameObject()->getComponentsInChildren<Zombie_Respawn>();
        if (walkers.empty() && areas.empty()) {
            engine.destroy(stats->gameObject());
            frame();
            continue;
        }
        civilians += static_cast<int>(walkers.size());
        spawners += static_cast<int>(areas.size());
        player->transform()->setPosition(ms::Vec3(0, 0, -1000));  // nobody to chase or flee
        frame();
        ASSERT_TRUE(nav->rebuild());
        std::vector<int> passed(walkers.size(), 0), last(walkers.size());
        for (size_t i = 0; i < walkers.size(); ++i) {
            last[i] = walkers[i]->counter;
            ASSERT_GE(walkers[i]->points.size(), 3u) << walkers[i]->name();
            for (auto& point : walkers[i]->points) EXPECT_TRUE(point->gameObject()->compareTag("waypoint"));
        }
        auto zombiesNow = [&] { return engine.findObjectsOfType<ZombieAI>().size(); };
        size_t early = 0;
        for (int step = 0; step < 600; ++step) {  // 30 s
            frame(0.05);
            if (step == 200) early = zombiesNow();
            for (size_t i = 0; i < walkers.size(); ++i)
                if (walkers[i]->counter != last[i]) {
                    last[i] = walkers[i]->counter;
                    ++passed[i];
                }
        }
        for (size_t i = 0; i < walkers.size(); ++i)
            EXPECT_GE(passed[i], 2) << walkers[i]->name() << " stopped at point " << walkers[i]->counter;
        if (!areas.empty()) {
            EXPECT_GE(early, areas.size()) << "each area has a zombie after 10 s";
            EXPECT_GT(zombiesNow(), early) << "and more later";
            for (ZombieAI* z : engine.findObjectsOfType<ZombieAI>())
                EXPECT_TRUE(z->agent && z->agent->isOnNavMesh()) << "a zombie off the walkable ground";
        }
        for (ZombieAI* z : engine.findObjectsOfType<ZombieAI>()) engine.destroy(z->gameObject());
        engine.destroy(stats->gameObject());
        frame();
    }
    EXPECT_GE(civilians, 18);
    EXPECT_GE(spawners, 4);
}

TEST_F(LevelContent, DestroyingEveryStageWinsTheFirstLevel) {
    LevelStatistics* stats = place(0);
    ASSERT_TRUE(stats);
    gm->LevelMg = stats;
    frame();
    stats->StartCheckpoint();
    int coinsBefore = coinsEarned();
    for (auto& stage : stats->Checkpoints) {
        frame();
        ASSERT_TRUE(stage->activeSelf());
        for (auto* r : stage->getComponentsInChildren<EnemyFireGroundedRobot>()) {
            r->eRS->isTarget = true;
            r->ReduceEnemyHealth(r->enemyHealth);
        }
        for (auto* t : stage->getComponentsInChildren<TurretFireGrounded>()) t->ReduceEnemyHealth(t->enemyHealth);
    }
    runFor(2.6);
    // Kill coins (two robots 50 each and a turret 150, then a turret and a robot), then the win's 500.
    EXPECT_EQ(coinsEarned() - coinsBefore, 50 + 50 + 150 + 150 + 50 + 500);
    EXPECT_EQ(kills(), 5);
}

}  // namespace
