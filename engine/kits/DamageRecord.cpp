/*
 * Converts damage records to and from reflected values and delivers them as "ApplyDamage"
 * messages.
 */
#include "engine/kits/DamageRecord.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace ms {

MS_RECORD(DamageRecord) {
    t.field("Damage", &DamageRecord::Damage);
    t.field("Owner", &DamageRecord::Owner);
}

Value toValue(const DamageRecord& record) { return FieldCodec<DamageRecord>::get(record); }

DamageRecord damageRecordFrom(const Value& v) {
    DamageRecord r;
    FieldCodec<DamageRecord>::set(r, v);
    return r;
}

int applyDamage(GameObject& target, const DamageRecord& record) {
    return sendMessage(target, "ApplyDamage", toValue(record));
}

int applyDamage(Collider& hit, const DamageRecord& record) {
    Ref<GameObject> body;
    // Looked up before the first send, because a receiver's handler may change the hit object.
    if (RigidBody* rb = hit.attachedRigidbody()) body = rb->gameObject();
    int n = applyDamage(*hit.gameObject(), record);
    // The body is tried only when nobody on the collider's object received the hit, so one hit
    // never damages both.
    if (n == 0 && body && body.get() != hit.gameObject()) n = applyDamage(*body, record);
    return n;
}

}  // namespace ms
