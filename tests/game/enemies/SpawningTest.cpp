// Spawn points, the beast spawner and the game manager's enemy kinds.
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/store/SettingsStore.h"
#include "game/enemies/EnemyCarAI.h"
#include "game/enemies/EnemyInstantiatePosition.h"
#include "game/enemies/SpawnEnemy.h"
#include "game/enemies/Waypoint.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

// Position matters here: SetUp pushes one template per name in this order, so "Kind3" is whatever
// the code under test finds at index 3 of gm->enemies.
const char* const kKinds[] = {"Kind0", "Kind1", "Kind2", "Kind3", "Kind4", "Kind5"};

// Stands in for the real enemies with bare templates that carry nothing but a name. A test then
// reads which kind was picked by counting objects of that name, so no two entries may share one.
class Spawning : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Needs the base set-up to have run, since gm is dereferenced here.
        for (const char* k : kKinds) gm->enemies.push_back(std::make_shared<ms::Template>(k));
    }
    // Builds a spawn point inside one batch, so its position, flags and active state are all in
    // place when the batch closes. Pass active = false to get a point whose first switch-on is
    // left to the test.
    EnemyInstantiatePosition* point(std::function<void(EnemyInstantiatePosition&)> setup, bool active = true) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("SpawnPoint");
        go->transform()->setPosition(ms::Vec3(3, 0, 7));
        auto* p = go->addComponent<EnemyInstantiatePosition>();
        // Set ahead of the callback so that a test can override it, as the random test does with
        // 0.
        p->spawnTime = 1;
        setup(*p);
        go->setActive(active);
        engine.endBatch();
        return p;
    }
    // Sums over all six names, so a spawn of an unexpected kind raises the total even when the
    // expected kind is there too.
    int spawned() const {
        int n = 0;
        for (const char* k : kKinds) n += countNamed(k);
        return n;
    }
};

TEST_F(Spawning, FlagsPickTheKindInTheirOrder) {
    struct Case {
        std::function<void(EnemyInstantiatePosition&)> flags;
        const char* kind;
    };
    // Three of the cases raise two flags at once, so the result shows which one wins: Robotmissile
    // over isBossRobot gives index 1, Flyingcars over isBossRobot gives 5, and RobotFlamethrower
    // over Shootingcars gives 2. The boss flag decides only when it stands alone.
    Case cases[] = {
        {[](auto& p) {
             p.Robotmissile = true;
             p.isBossRobot = true;
         },
         "Kind1"},
        {[](auto& p) {
             p.isBossRobot = true;
             p.Flyingcars = true;
         },
         "Kind5"},
        {[](auto& p) { p.isBossRobot = true; }, "Kind3"},
        {[](auto& p) {
             p.Shootingcars = true;
             p.RobotFlamethrower = true;
         },
         "Kind2"},
    };
    for (auto& c : cases) {
        EnemyInstantiatePosition* p = point(c.flags);
        // Brackets the wait of 1 s: nothing may exist at 0.9 s, and exactly one enemy must exist
        // at 1.1 s.
        runFor(0.9);
        EXPECT_EQ(spawned(), 0) << c.kind;
        runFor(0.2);
        EXPECT_EQ(countNamed(c.kind), 1) << c.kind;
        EXPECT_EQ(spawned(), 1) << c.kind;
        engine.forEachObject([&](ms::GameObject& g) {
            if (g.name() == c.kind) {
                EXPECT_EQ(g.transform()->position(), ms::Vec3(3, 0, 7));
                // The enemy and its point are both removed and a frame is run, because the next
                // case again expects a count of 0 at first.
                engine.destroy(&g);
            }
            return true;
        });
        engine.destroy(p->gameObject());
        frame();
    }
}

TEST_F(Spawning, RandomPointsNeverSpawnCars) {
    EnemyInstantiatePosition* p = point([](auto& q) {
        q.isRandom = true;
        // Raised on purpose: a random point has to ignore the flag, or Kind4 would turn up in the
        // counts below.
        q.Shootingcars = true;
        q.spawnTime = 0;
    });
    frame();
    // The point already spawned once in the frame above, so 199 more switch-ons make 200. With
    // spawnTime 0 a single frame after each is enough.
    for (int i = 0; i < 199; ++i) {
        p->gameObject()->setActive(false);
        p->gameObject()->setActive(true);
        frame();
    }
    EXPECT_EQ(spawned(), 200);
    EXPECT_EQ(countNamed("Kind4") + countNamed("Kind5"), 0);
    // An even split would give 50 of each, so a floor of 20 leaves room for chance yet still
    // catches a robot that is hardly ever picked.
    for (const char* robot : {"Kind0", "Kind1", "Kind2", "Kind3"}) EXPECT_GT(countNamed(robot), 20) << robot;
}

TEST_F(Spawning, EachSwitchOnSpawnsButAKillBaseOnlyOnce) {
    for (bool killBase : {false, true}) {
        EnemyInstantiatePosition* p = point(
            [&](auto& q) {
                q.Robotshooter = true;
                q.isKillBaseEnabler = killBase;
            },
            false);
        // The point starts switched off, so the loop produces exactly three switch-ons. Each lasts
        // 1.1 s, longer than the wait of 1 s, so a missing enemy can't be blamed on an unfinished
        // wait.
        for (int i = 0; i < 3; ++i) {
            p->gameObject()->setActive(true);
            runFor(1.1);
            p->gameObject()->setActive(false);
            frame();
        }
        EXPECT_EQ(countNamed("Kind0"), killBase ? 1 : 3) << killBase;
        // Clears the enemies for the second pass, which counts from 0. The old point can stay, as
        // it was left switched off.
        engine.forEachObject([&](ms::GameObject& g) {
            if (g.name() == "Kind0") engine.destroy(&g);
            return true;
        });
        frame();
    }
}

TEST_F(Spawning, SwitchedOffBeforeTheWaitEndsSpawnsNothing) {
    EnemyInstantiatePosition* p = point([](auto& q) { q.Robotshooter = true; });
    // Stops halfway through the wait of 1 s. The 2 s that follow would be ample for a wait that
    // kept running while the object was off.
    runFor(0.5);
    p->gameObject()->setActive(false);
    runFor(2);
    EXPECT_EQ(spawned(), 0);
}

TEST_F(Spawning, BeastsAfterTheWaitAndASecondPastLevelThree) {
    struct Case {
        int level;
        std::vector<double> at;
    };
    // At level 3 lions appear once, at 2 s; at level 4 they appear again at 6 s.
    for (const Case& c : {Case{3, {2}}, Case{4, {2, 6}}}) {
        ms::SettingsStore::current().setInt("Level", c.level);
        // The engine is shared by both cases and its clock isn't reset, so times are measured from
        // here.
        double start = engine.time();
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("Beasts");
        auto* s = go->addComponent<SpawnEnemy>();
        s->LionTemplate = std::make_shared<ms::Template>("Lion");
        for (int i = 0; i < 3; ++i) {
            ms::GameObject* at = engine.createObject("LionAt" + std::to_string(i));
            at->transform()->setPosition(ms::Vec3(10.0f * static_cast<float>(i), 0, 0));
            s->LionPosition.push_back(at->transform());
        }
        engine.endBatch();
        EXPECT_EQ(SpawnEnemy::instance.get(), s);
        std::vector<double> seenAt;
        int last = 0;
        while (engine.time() - start < 10) {
            frame();
            // Records the moments when the count changes, not how many lions came. Several lions
            // in one frame make one entry.
            if (int n = countNamed("Lion"); n != last) {
                seenAt.push_back(engine.time() - start);
                last = n;
            }
        }
        // Must stop the test on a mismatch, since the next loop indexes seenAt by the expected
        // size.
        ASSERT_EQ(seenAt.size(), c.at.size()) << c.level;
        for (size_t i = 0; i < c.at.size(); ++i) EXPECT_NEAR(seenAt[i], c.at[i], 0.02) << c.level;
        engine.forEachObject([&](ms::GameObject& g) {
            // The spawner goes along with its lions, so it can't add to the count in the next
            // case.
            if (g.name() == "Lion" || g.name() == "Beasts") engine.destroy(&g);
            return true;
        });
        frame();
    }
}

TEST_F(Spawning, WaypointMarkersHideInPlay) {
    ms::GameObject* marker = engine.createObject("Marker");
    auto* r = marker->addComponent<ms::MeshRenderer>();
    marker->addComponent<Waypoint>();
    frame();
    EXPECT_FALSE(r->enabled());
}

// The level scene lists the six enemy kinds in identifier order; each is a template whose
// health takes hits through the damage contract.
TEST(EnemyKinds, LevelSceneNamesEachKindInIdentifierOrder) {
    std::ifstream in(MECHSHIFT_SOURCE_DIR "/assets/scenes/GamePlay.json");
    auto scene = nlohmann::json::parse(in);
    std::vector<std::string> listed;
    // Held in a std::function because the lambda calls itself for nested children. Objects without
    // components or children fall back to an empty array.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GameManager") listed = c["fields"]["enemies"].get<std::vector<std::string>>();
        for (auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
    };
    for (auto& o : scene["objects"]) walk(o);
    const std::vector<std::string> want = {"EnemyRobot", "MissileRobot", "FlameRobot",
                                           "BossRobot",  "ShootingCar",  "FlyingCar"};
    ASSERT_EQ(listed, want);

    ms::Engine engine;
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    for (size_t id = 0; id < want.size(); ++id) {
        auto tmpl = assets.templ(want[id]);
        ASSERT_TRUE(tmpl) << want[id];
        ms::GameObject* go = engine.instantiate(*tmpl, ms::Vec3(0), ms::Quat(1, 0, 0, 0));
        // Relies on the order asserted above: ids 0 to 3 are robots, 4 and 5 are cars.
        bool robot = id < 4;
        EXPECT_EQ(go->getComponent<EnemyFireGroundedRobot>() != nullptr, robot) << want[id];
        EXPECT_EQ(go->getComponent<EnemyCarAI>() != nullptr, !robot) << want[id];
        EXPECT_TRUE(go->compareTag(robot ? "Enemy" : "Vehicle")) << want[id];
    }
}

}  // namespace
