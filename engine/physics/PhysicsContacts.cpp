// Contacts: which pairs touch after a step, and the callbacks they send, in a stable order.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/TriggerTags.h"
#include "engine/reflect/Reflect.h"

namespace ms {

using detail::bt;
using detail::ColliderSlot;
using detail::ContactEvent;
using detail::EventKind;
using detail::ObjectInfo;
using detail::Pair;
using detail::toVec;

namespace {

// Contacts of solid pairs count as touching up to this gap; Bullet keeps points a little apart.
constexpr float kTouchSlop = 0.005f;

// What an event's id names, if it is still there: a handle resolves to the very object it was
// taken from or to nothing, so the event's own record of the type holds.
template <class T> T* live(ObjectId id) { return static_cast<T*>(Object::resolve(id)); }

}  // namespace

// ---------------------------------------------------------------- listeners

bool detail::ListenerCache::check(const GameObject* go) {
    if (go == object && go->componentVersion() == version) return listens;
    object = go;
    version = go->componentVersion();
    listens = false;
    TagSet heard;
    for (const auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || dynamic_cast<Collider*>(b) || dynamic_cast<RigidBody*>(b)) continue;
        listens = true;
        const TypeInfo* type = Registry::get().typeOf(*b);
        if (type && !type->triggerCallbacks) continue;
        if (auto* named = dynamic_cast<const TriggerTags*>(b)) named->triggerTags(heard);
        else heard.addEvery();
    }
    hears = heard.bits();
    tag = TagSet::bitOf(go->tag());
    return listens;
}

bool detail::ListenerCache::hearsStay(const GameObject* go) {
    if (!check(go)) return false;
    if (go == stayObject && go->componentVersion() == stayVersion && unheard == Behaviour::unheardStays())
        return hearsStays;
    stayObject = go;
    stayVersion = go->componentVersion();
    unheard = Behaviour::unheardStays();
    hearsStays = false;
    for (const auto& c : go->components()) {
        auto* b = c->as<Behaviour>();
        if (b && !b->as<Collider>() && !b->as<RigidBody>() && b->hearsTriggerStay()) {
            hearsStays = true;
            break;
        }
    }
    return hearsStays;
}

bool ColliderSlot::hearsStay() {
    GameObject* go = collider->gameObject();
    if (ownListener.hearsStay(go)) return true;
    GameObject* bo = body ? body->body->gameObject() : nullptr;
    return bo && bo != go && bodyListener.hearsStay(bo);
}

bool ColliderSlot::refreshHearing() {
    GameObject* go = collider->gameObject();
    ownListener.check(go);
    uint64_t h = ownListener.hears, t = ownListener.tag;
    GameObject* bo = body ? body->body->gameObject() : nullptr;
    if (bo && bo != go) {
        bodyListener.check(bo);
        h |= bodyListener.hears;
    }
    bool gained = (h & ~hears) != 0 || (t & ~tags) != 0;
    hears = h;
    tags = t;
    return gained;
}

bool ColliderSlot::listens() {
    GameObject* go = collider->gameObject();
    if (ownListener.check(go)) return true;
    GameObject* bo = body ? body->body->gameObject() : nullptr;
    return bo && bo != go && bodyListener.check(bo);
}

ContactEvent PhysicsWorld::Impl::makeEvent(EventKind kind, const Pair& p) const {
    ContactEvent e;
    e.kind = kind;
    e.trigger = p.trigger;
    const ColliderSlot* side[2] = {p.a, p.b};
    Vec3 vel[2];
    for (int i = 0; i < 2; ++i) {
        const ColliderSlot* s = side[i];
        e.collider[i] = s->id;
        e.object[i] = s->collider->gameObject()->id();
        if (s->body) {
            e.body[i] = s->body->body->id();
            GameObject* bo = s->body->body->gameObject();
            if (bo != s->collider->gameObject()) e.bodyObject[i] = bo->id();
            vel[i] = s->body->preVelocity;
        } else if (s->isController) {
            vel[i] = static_cast<CharacterController*>(s->collider)->velocity();
        }
    }
    e.point = p.point;
    e.normal = p.normal;
    e.relativeVelocity = vel[0] - vel[1];
    return e;
}

// Marks, on each Bullet object, whether anything hears its contacts, so that the contact scan
// passes over the many pairs nobody listens to without looking up their colliders.
void PhysicsWorld::Impl::refreshListeners() {
    if (!listenersStale && GameObject::componentEpoch() == seenComponents) return;
    listenersStale = false;
    seenComponents = GameObject::componentEpoch();
    for (auto& bp : bodies)
        if (bp->rb) bp->rb->setUserIndex(ObjectInfo::withListens(bp->rb->getUserIndex(), false));
    for (auto& cp : colliders) {
        ColliderSlot& c = *cp;
        c.listening = c.listens();
        if (c.object) c.object->setUserIndex(ObjectInfo::withListens(c.object->getUserIndex(), c.listening));
        else if (c.listening && c.body && c.body->rb)
            c.body->rb->setUserIndex(ObjectInfo::withListens(c.body->rb->getUserIndex(), true));
    }
}

// Brings every object's trigger hearing up to date with its components before a step. What now
// hears more gets the pairs the filter turned away before, if their boxes meet.
void PhysicsWorld::Impl::refreshHearing() {
    if (!hearingStale && GameObject::componentEpoch() == seenHearing) return;
    bool reask = hearingStale;
    hearingStale = false;
    seenHearing = GameObject::componentEpoch();
    std::vector<btCollisionObject*> gained;
    auto refresh = [reask](ColliderSlot& c) {
        if (reask) c.ownListener.object = c.bodyListener.object = nullptr;
        return c.refreshHearing();
    };
    for (auto& cp : colliders)
        if (cp->object && refresh(*cp)) gained.push_back(cp->object.get());
    for (auto& bp : bodies) {
        detail::BodySlot& b = *bp;
        uint64_t h = 0, t = 0;
        for (ColliderSlot* c : b.solids) {
            refresh(*c);
            h |= c->hears;
            t |= c->tags;
        }
        if (b.rb && b.inWorld && ((h & ~b.hears) != 0 || (t & ~b.tags) != 0)) gained.push_back(b.rb.get());
        b.hears = h;
        b.tags = t;
    }
    for (btCollisionObject* o : gained) admitPairs(o);
}

// A pair the filter turned away while a side of it listened was touching all along as the
// listeners see it: it enters nobody now. Such pairs that touch are taken as known ones, and the
// others come in as new ones at the next step.
void PhysicsWorld::Impl::admitPairs(btCollisionObject* o) {
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    struct Gather : btBroadphaseAabbCallback {
        btBroadphaseProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
        std::vector<btBroadphaseProxy*> found;
        bool process(const btBroadphaseProxy* other) override {
            auto* p = const_cast<btBroadphaseProxy*>(other);
            // Only trigger pairs are ever turned away.
            auto* a = static_cast<const btCollisionObject*>(self->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(p->m_clientObject);
            bool trigger = ObjectInfo::trigger(a->getUserIndex()) || ObjectInfo::trigger(b->getUserIndex());
            if (p != self && trigger && !cache->findPair(self, p)) found.push_back(p);
            return true;
        }
    } gather;
    gather.self = proxy;
    gather.cache = cache;
    broadphase.aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), gather);

    struct Touching : btCollisionWorld::ContactResultCallback {
        const Impl* impl = nullptr;
        std::vector<Pair>* out = nullptr;
        btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (pt.getDistance() > 0) return 0;
            ColliderSlot* a = impl->slotOf(w0->getCollisionObject(), index0);
            ColliderSlot* b = impl->slotOf(w1->getCollisionObject(), index1);
            if (!a || !b || a == b || (!a->listening && !b->listening)) return 0;
            uint64_t sa = a->collider->sequence(), sb = b->collider->sequence();
            if (sa > sb) {
                std::swap(a, b);
                std::swap(sa, sb);
            }
            out->push_back({(sa << 32) | sb, a, b, true, Vec3(0), Vec3(0)});
            return 0;
        }
    };
    std::vector<Pair> known;
    for (btBroadphaseProxy* other : gather.found) {
        if (!cache->addOverlappingPair(proxy, other)) continue;  // still turned away
        auto* b = static_cast<btCollisionObject*>(other->m_clientObject);
        if (!ObjectInfo::listens(o->getUserIndex()) && !ObjectInfo::listens(b->getUserIndex())) continue;
        Touching touching;
        touching.impl = this;
        touching.out = &known;
        world.contactPairTest(o, b, touching);
    }
    if (known.empty()) return;
    std::stable_sort(known.begin(), known.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    std::vector<Pair> merged;
    merged.reserve(pairs.size() + known.size());
    std::merge(pairs.begin(), pairs.end(), known.begin(), known.end(), std::back_inserter(merged),
               [](const Pair& x, const Pair& y) { return x.key < y.key; });
    merged.erase(std::unique(merged.begin(), merged.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 merged.end());
    pairs.swap(merged);
}

void PhysicsWorld::Impl::collectContacts() {
    refreshListeners();
    std::vector<Pair> now;
    int n = dispatcher.getNumManifolds();
    now.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        // Nobody hears this pair: Bullet still resolves it, the engine need not track it.
        if (!ObjectInfo::listens(o0->getUserIndex()) && !ObjectInfo::listens(o1->getUserIndex())) continue;
        int points = mf->getNumContacts();
        if (points == 0) continue;
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        float slop = trigger ? 0.0f : kTouchSlop;
        // Points of one manifold name different colliders only when a side is a compound.
        auto compound = [](const btCollisionObject* o) {
            return o->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        };
        bool perPoint = compound(o0) || compound(o1);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = mf->getContactPoint(j);
            if (pt.getDistance() > slop) continue;
            ColliderSlot* a = slotOf(o0, pt.m_index0);
            ColliderSlot* b = slotOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            // Of a compound, only some parts may listen.
            if (!a->listening && !b->listening) {
                if (perPoint) continue;
                break;
            }
            Vec3 normal = toVec(pt.m_normalWorldOnB);  // towards o0
            Vec3 point = toVec(pt.getPositionWorldOnB());
            uint64_t sa = a->collider->sequence(), sb = b->collider->sequence();
            if (sa > sb) {
                std::swap(a, b);
                std::swap(sa, sb);
                normal = -normal;
            }
            now.push_back({(sa << 32) | sb, a, b, trigger, point, normal});
            if (!perPoint) break;
        }
    }
    std::stable_sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
              now.end());

    // Merge with the last step's pairs, in key order.
    std::vector<ContactEvent> events;
    size_t i = 0, j = 0;
    const std::vector<Pair>& was = pairs;
    while (i < was.size() || j < now.size()) {
        if (j == now.size() || (i < was.size() && was[i].key < now[j].key)) {
            events.push_back(makeEvent(EventKind::Exit, was[i++]));
        } else if (i == was.size() || now[j].key < was[i].key) {
            events.push_back(makeEvent(EventKind::Enter, now[j++]));
        } else {
            // A stay that no behaviour of either side hears would call only defaults.
            if (now[j].trigger && (now[j].a->hearsStay() || now[j].b->hearsStay()))
                events.push_back(makeEvent(EventKind::Stay, now[j]));
            ++i;
            ++j;
        }
    }
    pairs.swap(now);
    delivering = true;
    for (const ContactEvent& e : events) deliver(e);
    delivering = false;
}

void PhysicsWorld::Impl::dropPairs(ColliderSlot* s, bool deliverExits) {
    std::vector<ContactEvent> exits;
    std::vector<Pair> keep;
    keep.reserve(pairs.size());
    for (const Pair& p : pairs) {
        if (p.a == s || p.b == s) {
            if (deliverExits) exits.push_back(makeEvent(EventKind::Exit, p));
        } else {
            keep.push_back(p);
        }
    }
    if (keep.size() == pairs.size()) return;
    pairs.swap(keep);
    for (const ContactEvent& e : exits) deliver(e);
}

void PhysicsWorld::Impl::deliver(const ContactEvent& e) {
    for (int side = 0; side < 2; ++side) {
        auto* self = live<Collider>(e.collider[side]);
        auto* other = live<Collider>(e.collider[1 - side]);
        if (!self || !other) return;
        // Enter and stay only while both are still in the world; an exit goes out regardless.
        if (e.kind != EventKind::Exit && (!self->slot_ || !other->slot_)) return;
        Collision col;
        if (!e.trigger) {
            col.collider = other;
            col.gameObject = other->gameObject();
            col.rigidbody = live<RigidBody>(e.body[1 - side]);
            col.point = e.point;
            col.normal = side == 0 ? e.normal : -e.normal;
            col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        }
        for (ObjectId objId : {e.object[side], e.bodyObject[side]}) {
            auto* go = live<GameObject>(objId);
            if (!go || !go->activeInHierarchy()) continue;
            // Contacts go to the objects touching: every behaviour of an active object hears them,
            // enabled or not.
            const auto& comps = go->components();
            for (size_t k = 0; k < comps.size(); ++k) {
                auto* b = comps[k]->as<Behaviour>();
                if (!b || b->as<Collider>() || !go->activeInHierarchy()) continue;
                if (e.trigger) {
                    if (e.kind == EventKind::Enter) b->onTriggerEnter(other);
                    else if (e.kind == EventKind::Stay) {
                        if (b->hearsTriggerStay()) b->onTriggerStay(other);
                    } else b->onTriggerExit(other);
                } else {
                    if (e.kind == EventKind::Enter) b->onCollisionEnter(col);
                    else if (e.kind == EventKind::Exit) b->onCollisionExit(col);
                }
                // A callback may have removed either collider, or this object, at once.
                if (Object::resolve(e.collider[1 - side]) != other) return;
                if (Object::resolve(objId) != go) break;
            }
        }
    }
}

}  // namespace ms
