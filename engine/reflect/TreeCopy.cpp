/*
 * Copies object trees in two passes that must run in this order. The first walks the source, makes
 * the objects and components, and notes in map_ which new id stands for which old one; the second,
 * finish, copies the field values and swaps the ids found in that map. The three free functions
 * differ in where they start: fill for a whole object, contents to leave the target's flags and
 * transform alone, or fill for several roots that share one Copier.
 */
#include "engine/reflect/TreeCopy.h"

#include <cstdint>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace ms {
namespace {

struct IdHash {
    // Shifted as 64 bits: where size_t has 32 (the browser's wasm32), the index alone is kept.
    size_t operator()(const ObjectId& id) const {
        return static_cast<size_t>((static_cast<uint64_t>(id.generation) << 32) ^ id.index);
    }
};

class Copier {
public:
    explicit Copier(const MakeObject& make) : make_(make) {}

    void fill(const GameObject& src, GameObject& dst) {
        dst.setTag(src.tag());
        dst.setLayer(src.layer());
        dst.setActive(src.activeSelf());
        const Transform* st = src.transform();
        Transform* dt = dst.transform();
        dt->setLocalPosition(st->localPosition());
        dt->setLocalRotation(st->localRotation());
        dt->setLocalScale(st->localScale());
        contents(src, dst);
        // After the flags: an inactive copy keeps them for its first activation.
        if (src.deferredContents()) dst.setDeferredContents(src.deferredContents());
    }

    // Components and children only; `dst` keeps its own name, flags and transform.
    void contents(const GameObject& src, GameObject& dst) {
        const Transform* st = src.transform();
        Transform* dt = dst.transform();
        // The object and its transform have ids of their own, so a reference to either needs its
        // own entry to end up at the copy.
        map_[src.id()] = dst.id();
        map_[st->id()] = dt->id();
        for (auto& c : src.components()) {
            const TypeInfo* t = c->typeInfo();
            // A component without type information or a create function is left out; as it gets no
            // map entry, references to it keep pointing at the original.
            if (!t || !t->create) continue;
            Component* copy = dst.addComponent(t->create());
            // The cast holds because the copy was created from the source's own type.
            if (const Behaviour* sb = c->as<Behaviour>()) static_cast<Behaviour*>(copy)->setEnabled(sb->enabled());
            map_[c->id()] = copy->id();
            pairs_.push_back({c.get(), copy, t});
        }
        for (int i = 0; i < st->childCount(); ++i) {
            const GameObject& child = *st->child(i)->gameObject();
            fill(child, *make_(child.name(), dt));
        }
    }

    // Field values go in once every object exists, so that references can be pointed at copies.
    // Plain values are assigned directly; the rest go through a Value, remapped.
    void finish() {
        for (auto& p : pairs_)
            for (const FieldInfo* f : p.type->allFields()) {
                if (f->copy) f->copy(p.from, p.to);
                else f->set(p.to, remap(f->get(p.from)));
            }
    }

private:
    Value remap(const Value& v) const {
        if (auto* id = v.as<ObjectId>()) {
            auto it = map_.find(*id);
            return it == map_.end() ? v : Value(it->second);
        }
        // Lists and records are rebuilt element by element, so an id nested at any depth is
        // remapped too.
        if (auto* l = v.as<ValueList>()) {
            ValueList out;
            out.reserve(l->size());
            for (auto& e : *l) out.push_back(remap(e));
            return Value(std::move(out));
        }
        if (auto* r = v.as<Record>()) {
            Record out;
            for (auto& [k, e] : *r) out.emplace_back(k, remap(e));
            return Value(std::move(out));
        }
        return v;
    }

    struct Pair {
        const Component* from;
        Component* to;
        const TypeInfo* type;
    };
    const MakeObject& make_;
    std::unordered_map<ObjectId, ObjectId, IdHash> map_;
    std::vector<Pair> pairs_;
};

}  // namespace

void copyInto(const GameObject& src, GameObject& dst, const MakeObject& make) {
    Copier c(make);
    c.fill(src, dst);
    c.finish();
}

void copyContents(const GameObject& src, GameObject& dst, const MakeObject& make) {
    Copier c(make);
    c.contents(src, dst);
    c.finish();
}

std::vector<GameObject*> copyTrees(const std::vector<GameObject*>& roots, const MakeObject& make) {
    Copier c(make);
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (GameObject* r : roots) {
        GameObject* dst = make(r->name(), nullptr);
        c.fill(*r, *dst);
        out.push_back(dst);
    }
    // Runs once, after the last root: a field in the first tree may refer to an object in the
    // second, whose id is not in the map until that tree is filled.
    c.finish();
    return out;
}

}  // namespace ms
