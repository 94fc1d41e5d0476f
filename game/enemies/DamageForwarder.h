#pragma once
// What the weapon-kit adapters of robots, turrets and cars share: a hit record goes on to the
// health component in `enmy`, and its amount is kept in HP. Each adapter stays a named class of
// its own (scenes refer to it by name), registers with reflectDamageForwarder, and instantiates
// the template in its .cpp, where the health component is complete.
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/kits/DamageRecord.h"
#include "engine/kits/ObjectPool.h"
#include "engine/reflect/Reflect.h"

template <class Health> class DamageForwarder : public ms::Behaviour {
public:
    using HealthType = Health;

    ms::Ref<Health> enmy;
    int HP = 0;
    ms::Ref<ms::ObjectPool> objPool;  // the weapon kit's pool on this object

    void ApplyDamage(ms::DamageRecord damage);

protected:
    void awake() override;
};

// Adds a bare-amount "ApplyDamage" to the forwarder.
template <class Health> class DamageForwarderWithBareHits : public DamageForwarder<Health> {
public:
    using DamageForwarder<Health>::ApplyDamage;
    // A bare amount only lowers HP (while it is not negative); it reaches no health.
    void ApplyDamage(int damage);
};

template <class Health> void DamageForwarder<Health>::awake() {
    objPool = this->template getComponent<ms::ObjectPool>();
}

template <class Health> void DamageForwarder<Health>::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

template <class Health> void DamageForwarderWithBareHits<Health>::ApplyDamage(int damage) {
    if (this->HP >= 0) this->HP -= damage;
}

// The adapter's fields and operations under their registered names.
template <class T> void reflectDamageForwarder(ms::TypeBuilder<T>& t) {
    using Health = typename T::HealthType;
    t.field("enmy", static_cast<ms::Ref<Health> T::*>(&T::enmy));
    t.field("HP", static_cast<int T::*>(&T::HP));
    if constexpr (std::is_base_of_v<DamageForwarderWithBareHits<Health>, T>)
        t.op("ApplyDamage", static_cast<void (T::*)(int)>(&T::ApplyDamage));
    t.op("ApplyDamage", static_cast<void (T::*)(ms::DamageRecord)>(&T::ApplyDamage));
}
