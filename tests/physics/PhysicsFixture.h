/*
 * Lets physics tests check callbacks as plain text: listeners append lines such as
 * "A.triggerEnter:B", receiver first, to one shared log. Tests build and change objects, run
 * frames with steps(), then count lines, which pile up until clear() is called.
 */
#pragma once
// A physics world with helpers to make colliders and bodies, and a behaviour that writes every
// contact callback it hears into a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace mstest {

struct ContactLog {
    std::vector<std::string> lines;
    // Adds one for each line equal to the whole string; a partial match does not count.
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    void clear() { lines.clear(); }
};

class ContactListener : public ms::Behaviour {
public:
    ContactLog* log = nullptr;
    // Stays silent while log is null, as it is between addComponent and the assignment that
    // follows it. A null other is written as "null".
    void put(const char* what, ms::GameObject* other) {
        if (log) log->lines.push_back(gameObject()->name() + "." + what + ":" + (other ? other->name() : "null"));
    }
    // Collision stay is not recorded, so the log shows when a solid contact starts and ends but
    // not how long it lasts.
    void onCollisionEnter(const ms::Collision& c) override { put("collisionEnter", c.gameObject); }
    void onCollisionExit(const ms::Collision& c) override { put("collisionExit", c.gameObject); }
    void onTriggerEnter(ms::Collider* c) override { put("triggerEnter", c->gameObject()); }
    void onTriggerStay(ms::Collider* c) override { put("triggerStay", c->gameObject()); }
    void onTriggerExit(ms::Collider* c) override { put("triggerExit", c->gameObject()); }
    void onParticleCollision(ms::GameObject* other) override { put("particle", other); }
};

struct PhysicsFixture : ::testing::Test {
    ContactLog log;  // outlives the engine, whose teardown still reports
    ms::Engine engine;
    // This initialiser uses engine, so engine must stay declared above it.
    ms::PhysicsWorld* world = engine.addModule<ms::PhysicsWorld>();

    ms::GameObject* object(const std::string& name, ms::Vec3 pos, bool listen = true) {
        ms::GameObject* go = engine.createObject(name);
        go->transform()->setPosition(pos);
        if (listen) go->addComponent<ContactListener>()->log = &log;
        return go;
    }
    ms::BoxCollider* box(const std::string& name, ms::Vec3 pos, ms::Vec3 size, bool trigger = false) {
        auto* c = object(name, pos)->addComponent<ms::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    ms::SphereCollider* sphere(const std::string& name, ms::Vec3 pos, float radius, bool trigger = false) {
        auto* c = object(name, pos)->addComponent<ms::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // Takes any component and adds the body to that component's object, so a collider can be
    // passed directly. Without this call a collider stays static.
    ms::RigidBody* body(ms::Component* on, bool gravity = true, bool kinematic = false, float mass = 1) {
        auto* b = on->gameObject()->addComponent<ms::RigidBody>();
        b->useGravity = gravity;
        b->isKinematic = kinematic;
        b->mass = mass;
        return b;
    }
    // Tests count one stay per step, so they rely on a frame of kFixedDelta running exactly one
    // physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(ms::Engine::kFixedDelta);
    }
    // Centred at y = -0.5 with a height of 1, so its top is at y = 0.
    ms::BoxCollider* ground() { return box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
};

}  // namespace mstest
