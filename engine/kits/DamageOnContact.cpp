#include "engine/kits/DamageOnContact.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(DamageOnContact, Behaviour) {
    t.field("damage", &DamageOnContact::damage);
    t.field("ignoreTag", &DamageOnContact::ignoreTag);
    t.field("owner", &DamageOnContact::owner);
}

void DamageOnContact::onCollisionEnter(const Collision& c) {
    if (!c.collider || !c.gameObject) return;
    if (!ignoreTag.empty() && c.gameObject->compareTag(ignoreTag)) return;
    applyDamage(*c.collider, DamageRecord{damage, owner});
}

}  // namespace ms
