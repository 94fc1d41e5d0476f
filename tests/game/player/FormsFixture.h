/*
 * Gives each test its own engine and game manager, with helpers to let time pass in frames, count
 * objects by name and make empty templates.
 */
#pragma once
// A bare world for the car and flight behaviours: physics, animation, an in-memory settings
// store and a game manager that only holds the player's health.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Modules.h"
#include "engine/store/SettingsStore.h"
#include "game/level/GameManager.h"

namespace formstest {

class FormsFixture : public ::testing::Test {
protected:
    ms::Engine engine;
    GameManager* gm = nullptr;

    // The in-memory store goes in before the modules and the game manager, so they work on it, and
    // the closing frame lets the manager start before a test uses it.
    void SetUp() override {
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        ms::ModuleSetup modules;
        modules.navigation = modules.services = false;
        ms::installModules(engine, modules);
        gm = engine.createObject("GameManager")->addComponent<GameManager>();
        frame();
    }
    void TearDown() override { ms::SettingsStore::install(nullptr); }

    void frame(double dt = 1.0 / 60) { engine.runFrame(dt); }
    void runFor(double seconds) {
        // The small slack absorbs rounding in the summed frame times, which could otherwise cost
        // an extra frame at the end.
        double end = engine.time() + seconds - 1e-9;
        while (engine.time() < end) frame();
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        engine.forEachObject([&](ms::GameObject& g) {
            n += g.name() == name;
            return true;
        });
        return n;
    }
    static std::shared_ptr<ms::Template> templ(const std::string& name) { return std::make_shared<ms::Template>(name); }
};

}  // namespace formstest
