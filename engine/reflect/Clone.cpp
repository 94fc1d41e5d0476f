// Copies of object trees, for Engine::instantiate: every component is made anew from its type and
// its reflected fields are copied, with references into the copied tree pointed at the copy.
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"

namespace ms {
namespace {

struct IdHash {
    size_t operator()(const ObjectId& id) const { return (static_cast<size_t>(id.generation) << 32) ^ id.index; }
};
using IdMap = std::unordered_map<ObjectId, ObjectId, IdHash>;

Value remap(const Value& v, const IdMap& map) {
    if (auto* id = v.as<ObjectId>()) {
        auto it = map.find(*id);
        return it == map.end() ? v : Value(it->second);
    }
    if (auto* l = v.as<ValueList>()) {
        ValueList out;
        out.reserve(l->size());
        for (auto& e : *l) out.push_back(remap(e, map));
        return Value(std::move(out));
    }
    if (auto* r = v.as<Record>()) {
        Record out;
        for (auto& [k, e] : *r) out.emplace_back(k, remap(e, map));
        return Value(std::move(out));
    }
    return v;
}

struct Pair {
    const Component* from;
    Component* to;
};

GameObject* copyTree(Engine& e, const GameObject& src, Transform* parent, IdMap& map, std::vector<Pair>& pairs) {
    GameObject* dst = e.createObject(src.name(), parent);
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    dst->setActive(src.activeSelf());
    const Transform* st = src.transform();
    dst->transform()->setLocalPosition(st->localPosition());
    dst->transform()->setLocalRotation(st->localRotation());
    dst->transform()->setLocalScale(st->localScale());
    map[src.id()] = dst->id();
    map[st->id()] = dst->transform()->id();
    for (auto& c : src.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t || !t->create) continue;
        Component* copy = dst->addComponent(t->create());
        if (const Behaviour* sb = c->as<Behaviour>()) static_cast<Behaviour*>(copy)->setEnabled(sb->enabled());
        map[c->id()] = copy->id();
        pairs.push_back({c.get(), copy});
    }
    for (int i = 0; i < st->childCount(); ++i) copyTree(e, *st->child(i)->gameObject(), dst->transform(), map, pairs);
    if (src.deferredContents()) dst->setDeferredContents(src.deferredContents());
    return dst;
}

}  // namespace

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    beginBatch();
    IdMap map;
    std::vector<Pair> pairs;
    GameObject* copy = copyTree(*this, original, parent, map, pairs);
    for (auto& [from, to] : pairs) {
        const TypeInfo* t = from->typeInfo();
        for (const FieldInfo* f : t->allFields()) f->set(to, remap(f->get(from), map));
    }
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
    // A copy of a dormant template is a live object.
    copy->setActive(original.activeSelf());
    endBatch();
    return copy;
}

}  // namespace ms
