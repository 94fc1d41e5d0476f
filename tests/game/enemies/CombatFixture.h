#pragma once
// A small level built in code for combat tests: physics and animation modules, the level's
// managers (game manager, interface, level statistics, preference manager), a player form, and
// helpers that make enemies and count what their deaths leave behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Modules.h"
#include "engine/store/SettingsStore.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyRobotShooter.h"
#include "game/level/GameManager.h"
#include "game/level/LevelStatistics.h"
#include "game/level/ShakeObject.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

namespace combattest {

class CombatFixture : public ::testing::Test {
protected:
    ms::Engine engine;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    LevelStatistics* level = nullptr;
    playerPreferenceManagerScript* prefs = nullptr;
    ShakeObject* shake = nullptr;
    ms::GameObject* player = nullptr;
    // Every death effect and wreck in these tests is a copy of one of these, by name.
    std::shared_ptr<ms::Template> blastT = std::make_shared<ms::Template>("Blast");
    std::shared_ptr<ms::Template> wreckT = std::make_shared<ms::Template>("Wreck");
    int coins0 = 0;

    void SetUp() override {
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        ms::ModuleSetup modules;
        modules.navigation = modules.services = false;
        ms::installModules(engine, modules);
        engine.beginBatch();
        ms::GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<ms::Camera>();
        shake = cam->addComponent<ShakeObject>();
        ms::GameObject* managers = engine.createObject("Managers");
        prefs = managers->addComponent<playerPreferenceManagerScript>();
        ui = managers->addComponent<UIManager>();
        level = engine.createObject("Level")->addComponent<LevelStatistics>();
        level->NumberOfEnemies = {100};
        level->NumberOfCheckpoints = 1;
        player = engine.createObject("ArmaturePilot_Robot Instance");
        player->setTag("Player");
        for (int i = 0; i < 5; ++i) engine.createObject("aim" + std::to_string(i), player->transform());
        gm = managers->addComponent<GameManager>();
        gm->robotPlayer = player;
        engine.endBatch();
        frame();
        // The manager's own start looks for a level under `Levels`; this scene hands it one.
        gm->activePlayer = player;
        gm->LevelMg = level;
        coins0 = prefs->GetTotalGolds();
    }

    void frame(double dt = 1.0 / 60) { engine.runFrame(dt); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Runs frames until `seconds` of game time have passed.
    void runFor(double seconds) {
        double end = engine.time() + seconds - 1e-9;
        while (engine.time() < end) frame();
    }

    int coinsEarned() { return prefs->GetTotalGolds() - coins0; }
    int kills() const { return gm->robotdestroycounter; }

    int countNamed(const std::string& name) const {
        int n = 0;
        engine.forEachObject([&](ms::GameObject& g) {
            if (g.name() == name) ++n;
            return true;
        });
        return n;
    }

    // An enemy robot that has (or has not yet) found the player.
    EnemyFireGroundedRobot* robot(float health, ms::Vec3 at = ms::Vec3(0), bool found = true) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("EnemyRobot");
        go->setTag("Enemy");
        go->transform()->setPosition(at);
        auto* shooter = go->addComponent<EnemyRobotShooter>();
        shooter->isTarget = found;
        auto* r = go->addComponent<EnemyFireGroundedRobot>();
        r->eRS = shooter;
        r->enemyHealth = health;
        r->blast = {blastT, blastT, blastT};
        r->destroyedEnemy = wreckT;
        engine.endBatch();
        return r;
    }

    ms::BoxCollider* box(ms::GameObject* go, ms::Vec3 size = ms::Vec3(1), ms::Vec3 center = ms::Vec3(0),
                         bool trigger = false) {
        auto* c = go->addComponent<ms::BoxCollider>();
        c->size = size;
        c->center = center;
        c->isTrigger = trigger;
        return c;
    }
};

}  // namespace combattest
