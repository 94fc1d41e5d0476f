#pragma once
// The combat fixture on open ground with a navigation mesh, and the enemy templates of assets/.
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Assets.h"
#include "tests/game/enemies/CombatFixture.h"

namespace combattest {

class ArenaFixture : public CombatFixture {
protected:
    ms::Assets assets{MECHSHIFT_SOURCE_DIR "/assets"};
    ms::Navigation* nav = nullptr;

    void SetUp() override {
        ms::ModuleSetup modules;
        modules.services = false;
        modules.navBuild.cellSize = 0.5f;  // open ground: a coarse mesh builds fast and walks the same
        ms::installModules(engine, modules);
        nav = engine.module<ms::Navigation>();
        CombatFixture::SetUp();
        ms::GameObject* ground = engine.createObject("Ground");
        ground->transform()->setPosition(ms::Vec3(0, -0.5f, 0));
        box(ground, ms::Vec3(84, 1, 84));
        ASSERT_TRUE(nav->rebuild());
        // The player's robot: a body that moves under physics and meets trigger volumes.
        auto* cc = player->addComponent<ms::CharacterController>();
        cc->center = ms::Vec3(0, 1.3f, 0);
        player->transform()->child(2)->setLocalPosition(ms::Vec3(0, 1.5f, 0));
        frame();
    }

    ms::GameObject* place(const std::string& name, ms::Vec3 at, float yaw = 0) {
        std::vector<std::string> errors;
        auto tmpl = assets.templ(name, &errors);
        EXPECT_TRUE(tmpl) << (errors.empty() ? name : errors.front());
        if (!tmpl) return nullptr;
        return engine.instantiate(*tmpl, at, ms::quatFromEuler(ms::Vec3(0, yaw, 0)));
    }

    static float flat(ms::Vec3 a, ms::Vec3 b) { return glm::length(ms::Vec3(a.x - b.x, 0, a.z - b.z)); }
};

}  // namespace combattest
