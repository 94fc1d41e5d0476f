#include "engine/kits/DamageOnContact.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(DamageOnContact, Behaviour) {
    t.field("damage", &DamageOnContact::damage);
    t.field("ignoreTag", &DamageOnContact::ignoreTag);
    t.field("owner", &DamageOnContact::owner);
}

void DamageOnContact::onCollisionEnter(const Collision& c) {
    if (!c.collider || !c.gameObject) return;
    // A part of a tagged body (its rigid body's object carries the tag) is that side too.
    if (!ignoreTag.empty() &&
        (c.gameObject->compareTag(ignoreTag) || (c.rigidbody && c.rigidbody->gameObject()->compareTag(ignoreTag))))
        return;
    applyDamage(*c.collider, DamageRecord{damage, owner});
}

}  // namespace ms
