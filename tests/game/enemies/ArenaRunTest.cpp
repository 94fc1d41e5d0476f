// The enemy arena played headless with its script (scripts/enemy-arena.json, runnable as
// `mechshift run --headless --script scripts/enemy-arena.json --events FILE`): every kind finds
// the robot standing in the middle, attacks it, takes a hit, dies and reports through its path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "app/Session.h"

namespace fs = std::filesystem;

namespace {

struct ArenaRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("mechshift-arena-" + std::to_string(::getpid()));
    std::map<std::pair<std::string, long>, nlohmann::json> probes;  // by target and time in ms
    std::vector<int> coins;                                         // "totalGolds" as written
    std::vector<std::string> errors, logs;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ifstream in(MECHSHIFT_SOURCE_DIR "/scripts/enemy-arena.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto script = ms::app::parseScript(text.str(), error);
        ASSERT_TRUE(script) << error;
        ms::app::SessionOptions o;
        o.assetsDir = MECHSHIFT_SOURCE_DIR "/assets";
        o.dataDir = (dir / "data").string();
        o.eventsPath = (dir / "events.jsonl").string();
        o.scene = script->scene;
        o.seed = script->seed;
        o.script = *script;
        {
            ms::app::Session session(o);
            std::vector<std::string> startErrors;
            ASSERT_TRUE(session.start(startErrors)) << (startErrors.empty() ? "" : startErrors.front());
            for (int i = 0; i < 22 * 60 && !session.finished(); ++i) session.frame(1.0 / 60);
        }
        std::ifstream events(dir / "events.jsonl");
        std::string line;
        while (std::getline(events, line)) {
            auto e = nlohmann::json::parse(line);
            std::string type = e["type"];
            if (type == "probe") probes[{e["target"], std::lround(e["t"].get<double>() * 1000)}] = e["value"];
            else if (type == "store" && e["key"] == "totalGolds") coins.push_back(e["value"]);
            else if (type == "error") errors.push_back(e["text"]);
            else if (type == "log") logs.push_back(e["text"]);
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    const nlohmann::json& at(const std::string& target, double t) {
        static const nlohmann::json none;
        auto it = probes.find({target, std::lround(t * 1000)});
        return it == probes.end() ? none : it->second;
    }
};

TEST_F(ArenaRun, EveryKindFindsAttacksTakesAHitDiesAndReports) {
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    // The spawn point has brought in its robot shooter after its 6 s.
    EXPECT_EQ(at("EnemyRobot:EnemyFireGroundedRobot.enemyHealth", 6.5), 100.0);

    // Found the player: robots engaged, cars stopped to launch, the tank in range, the zombie
    // touching it, the dragon over it; nobody had at the start but the boss, whose volume is big.
    for (const char* robot : {"Robot", "MissileRobot", "FlameRobot", "BossRobot"})
        EXPECT_EQ(at(std::string("Arena/") + robot + ":EnemyRobotShooter.isTarget", 12), true) << robot;
    EXPECT_EQ(at("Arena/Robot:EnemyRobotShooter.isTarget", 0.5), false);
    EXPECT_EQ(at("Arena/ShootingCar:EnemyCarAI.CanFire", 12), false);
    EXPECT_EQ(at("Arena/FlyingCar:EnemyCarAI.CanFire", 12), false);
    EXPECT_EQ(at("Arena/Tank:EnemyTank.isInRange", 12), true);
    EXPECT_EQ(at("Arena/Zombie:ZombieAI.isInRange", 12), false);
    EXPECT_EQ(at("Arena/Dragon:DragonArtificialIntelligence.NotFoundPlayer", 12), false);
    // They came to it: the patrolling robot, the cars and the dragon closed in by 15 m or more.
    auto flatDist = [](const nlohmann::json& a, const nlohmann::json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    };
    for (const char* mover : {"Arena/Robot:EnemyRobotShooter.bulletSpawnPoint.position",
                              "Arena/ShootingCar:EnemyCarAI.EnemyMissileLocation.position",
                              "Arena/FlyingCar:EnemyCarAI.EnemyMissileLocation.position",
                              "Arena/Dragon:DragonArtificialIntelligence.missileai.position"}) {
        ASSERT_TRUE(at(mover, 0.5).is_array() && at(mover, 12).is_array()) << mover;
        EXPECT_GT(flatDist(at(mover, 0.5), at(mover, 12)), 15) << mover;
    }
    // Attacked it.
    double hurt = 100000 - at("GameManager.playerHealth", 12).get<double>();
    EXPECT_GT(hurt, 10);

    // Took a first hit of 40 and lived.
    EXPECT_EQ(at("Arena/Robot:EnemyFireGroundedRobot.enemyHealth", 13.05), 60.0);
    EXPECT_EQ(at("Arena/BossRobot:EnemyFireGroundedRobot.enemyHealth", 14.55), 560.0);
    EXPECT_EQ(at("Arena/ShootingCar:MuscleCarHealthFunctionality.EnemyHealth", 15.05), 80.0);
    EXPECT_EQ(at("Arena/Tank:EnemyTank.tankHealth", 16.05), 160.0);
    EXPECT_EQ(at("Arena/Zombie:ZombieAI.enemyHealth", 16.55), 20.0);
    EXPECT_EQ(at("Arena/Dragon/HealthBar/Fill:Image.fillAmount", 17.1), 0.5);

    // Died and reported: robots and cars through the kill counter and coins by kind, the tank
    // and the zombie through the level points and 30 coins each, the dragon through neither.
    EXPECT_EQ(at("GameManager.robotdestroycounter", 15.65), 6);
    EXPECT_EQ(at("UIManager.currentPoints", 16.65), 25 + 10);
    ASSERT_FALSE(coins.empty());
    std::vector<int> paid;  // the first write is the new store's starting total
    for (size_t i = 1; i < coins.size(); ++i) paid.push_back(coins[i] - coins[i - 1]);
    EXPECT_EQ(paid, (std::vector<int>{50, 50, 50, 350, 100, 100, 30, 30}));
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "kill"), 2);  // the armed cars' line
    EXPECT_EQ(at("Arena/Dragon:DamageManager_Dragon.isDead", 17.15), true);
    EXPECT_EQ(at("GameManager.robotdestroycounter", 21.5), 6);

    // The civilian runs when hit and goes on along its path.
    EXPECT_EQ(at("Arena/Civilian:NavAgent.speed", 18.5), 6.0);
    EXPECT_GE(at("Arena/Civilian:CiviliansAI.counter", 21.5).get<int>(), 1);
}

}  // namespace
