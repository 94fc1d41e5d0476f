/*
 * Applies one explosion force to the rigid bodies in a sphere around the object, then books the
 * object's removal. Destroy() removes it without that wait.
 */
#include "game/player/DestroyBlastEnemies.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(DestroyBlastEnemies, ms::Behaviour) {
    t.field("radius", &DestroyBlastEnemies::radius);
    t.field("power", &DestroyBlastEnemies::power);
    t.op("Destroy", &DestroyBlastEnemies::Destroy);
}

void DestroyBlastEnemies::onEnable() {
    // Enabling the object again neither pushes a second time nor books another removal.
    if (fired_) return;
    fired_ = true;
    ms::Vec3 centre = transform()->position();
    for (ms::Collider* c : ms::physics::overlapSphere(centre, radius))
        if (auto* rb = c->gameObject()->getComponent<ms::RigidBody>())
            rb->addExplosionForce(power, centre, radius, 3.0f, ms::ForceMode::Force);
    ms::destroy(gameObject(), 3.0f);
}

void DestroyBlastEnemies::Destroy() { ms::destroy(gameObject()); }
