// Writing objects back out in the scene format. Only what differs from the defaults is written, so
// that a saved file reads like a hand-written one.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "engine/core/Decimal.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/PathIndex.h"
#include "engine/scene/SceneFile.h"

using nlohmann::json;

namespace ms {
namespace {

// The shortest decimal that reads back as the same float, so files say 0.1, not 0.100000001.
json number(float f) { return json(shortestDecimal(f)); }

// Reads `n` floats in a row from `v`. Callers pass the address of a vector's `x`, so this relies
// on x, y, z and w lying next to each other in that order.
json vec(const float* v, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(number(v[i]));
    return a;
}

// Deep equality, used to decide whether a field still has its default. Values holding different
// types are unequal, even if their numbers match; that first check also keeps the std::get at the
// end from throwing. Lists must match element by element, and records must have the same keys in
// the same order.
bool same(const Value& a, const Value& b) {
    if (a.storage().index() != b.storage().index()) return false;
    if (auto* l = a.as<ValueList>()) {
        auto* m = b.as<ValueList>();
        if (l->size() != m->size()) return false;
        for (size_t i = 0; i < l->size(); ++i)
            if (!same((*l)[i], (*m)[i])) return false;
        return true;
    }
    if (auto* r = a.as<Record>()) {
        auto* s = b.as<Record>();
        if (r->size() != s->size()) return false;
        for (size_t i = 0; i < r->size(); ++i)
            if ((*r)[i].first != (*s)[i].first || !same((*r)[i].second, (*s)[i].second)) return false;
        return true;
    }
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, ValueList> || std::is_same_v<T, Record>) return false;  // handled above
            else return x == std::get<T>(b.storage());
        },
        a.storage());
}

// Generation 1 with index 5 hashes to 0x100000005 where size_t has 64 bits. Collisions cost only
// time, because the map still compares whole ids.
struct IdHash {
    // Shifted as 64 bits: where size_t has 32 (the browser's wasm32), the index alone is kept.
    size_t operator()(const ObjectId& id) const {
        return static_cast<size_t>((static_cast<uint64_t>(id.generation) << 32) ^ id.index);
    }
};

// Turns object trees into JSON in three passes. The constructor first records the path of each
// object, then walks the component fields to give ids to targets that a path cannot name;
// objects() then writes the trees. The ids must be complete before writing starts, since a target
// may be written earlier than the field that refers to it.
class Saver {
public:
    explicit Saver(const std::vector<GameObject*>& roots) : roots_(roots), pathIndex_(roots) {
        // All roots are indexed before any is collected: a field in the first root may refer to an
        // object in the last, and visit() ignores targets that have no path yet.
        for (GameObject* r : roots) index(*r, "");
        for (GameObject* r : roots) collect(*r);
    }

    json objects() {
        json out = json::array();
        for (GameObject* r : roots_) out.push_back(object(*r));
        return out;
    }

private:
    // Every object of the saved trees, with its path.
    void index(GameObject& g, const std::string& parentPath) {
        // A child "Wheel" of the root "Car" gets "Car/Wheel". Two siblings of the same name get
        // the same string here; visit() detects that and falls back to an id.
        std::string path = parentPath.empty() ? g.name() : parentPath + "/" + g.name();
        paths_[g.id()] = path;
        for (int i = 0; i < g.transform()->childCount(); ++i) index(*g.transform()->child(i)->gameObject(), path);
    }

    // Gives an id to every referenced object that a path cannot name (duplicate names, slashes,
    // a leading "#")
    // and to every referenced component that is not the first of its type on its object.
    void collect(GameObject& g) {
        for (auto& c : g.components()) {
            const TypeInfo* t = Registry::get().typeOf(*c);
            if (!t) continue;
            for (const FieldInfo* f : t->allFields()) visit(f->get(c.get()));
        }
        for (int i = 0; i < g.transform()->childCount(); ++i) collect(*g.transform()->child(i)->gameObject());
    }
    // Descends into lists and records, so that references nested inside them get ids too.
    void visit(const Value& v) {
        if (auto* id = v.as<ObjectId>()) {
            Object* o = Object::resolve(*id);
            if (!o) return;
            GameObject* go = dynamic_cast<GameObject*>(o);
            Component* comp = dynamic_cast<Component*>(o);
            // A component is located through its object, since paths are kept for objects only.
            if (!go && comp) go = comp->gameObject();
            auto p = paths_.find(go->id());
            if (p == paths_.end()) return;  // outside what is saved: written as null
            // A path names `go` only if every step is unique and it cannot be read as an id.
            std::string ambiguous;
            const bool byPath = !p->second.empty() && p->second[0] != '#' &&
                                pathIndex_.find(p->second, &ambiguous) == go && ambiguous.empty();
            // Objects and components share one counter: an ambiguous object met first gets "o1",
            // and a component after it gets "c2". The map only grows, so a number is not given out
            // twice.
            if (!byPath && !ids_.count(go->id())) ids_[go->id()] = "o" + std::to_string(ids_.size() + 1);
            // A transform gets no id of its own, because reference() writes it as a reference to
            // its object.
            if (comp && comp != go->transform() && !firstOfItsType(*comp) && !ids_.count(comp->id()))
                ids_[comp->id()] = "c" + std::to_string(ids_.size() + 1);
        } else if (auto* l = v.as<ValueList>()) {
            for (auto& e : *l) visit(e);
        } else if (auto* r = v.as<Record>()) {
            for (auto& [k, e] : *r) visit(e);
        }
    }
    // The first component that is of the type or derived from it decides. If a derived component
    // stands before `c`, then `c` is not the first and needs an id, even if it is the only one of
    // its exact type.
    static bool firstOfItsType(const Component& c) {
        const TypeInfo* t = Registry::get().typeOf(c);
        for (auto& other : c.gameObject()->components()) {
            const TypeInfo* ot = Registry::get().typeOf(*other);
            if (ot && t && ot->isA(t)) return other.get() == &c;
        }
        return false;
    }

    // Writes one object and, by recursion, its children. Keys left out stand for the default, so
    // an untagged, active object on layer 0 with an untouched transform may have little more than
    // its name.
    json object(GameObject& g) {
        json o = json::object();
        o["name"] = g.name();
        if (auto& later = g.deferredContents()) {
            // Not built yet: saved as it was given, to be built when switched on.
            o["template"] = later->templateName();
            o["deferred"] = true;
        }
        if (g.tag() != "Untagged") o["tag"] = g.tag();
        if (g.layer() != 0) o["layer"] = g.layer();
        if (!g.activeSelf()) o["active"] = false;
        if (auto it = ids_.find(g.id()); it != ids_.end()) o["id"] = it->second;
        const Transform* t = g.transform();
        json tr = json::object();
        Vec3 p = t->localPosition();
        if (p != Vec3(0)) tr["position"] = vec(&p.x, 3);
        // The test is made on the quaternion, but the file holds Euler angles.
        if (t->localRotation() != Quat(1, 0, 0, 0)) {
            Vec3 e = t->localEulerAngles();
            tr["rotation"] = vec(&e.x, 3);
        }
        Vec3 s = t->localScale();
        if (s != Vec3(1)) tr["scale"] = vec(&s.x, 3);
        if (!tr.empty()) o["transform"] = tr;

        json comps = json::array();
        for (auto& c : g.components()) {
            const TypeInfo* ti = Registry::get().typeOf(*c);
            if (!ti || !ti->create) continue;  // not something a file can make
            json cj = json::object();
            cj["type"] = ti->name;
            if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) cj["enabled"] = false;
            if (auto it = ids_.find(c->id()); it != ids_.end()) cj["id"] = it->second;
            const auto& defaults = defaultsOf(ti);
            json fields = json::object();
            auto all = ti->allFields();
            // Position i in `all` is matched with position i in `defaults`, so allFields must give
            // the same order here as in defaultsOf().
            for (size_t i = 0; i < all.size(); ++i) {
                Value v = all[i]->get(c.get());
                if (same(v, defaults[i])) continue;
                fields[all[i]->name] = value(v, all[i]->type);
            }
            // A component whose fields all have their defaults is still written with its type, as
            // its presence is itself something to save.
            if (!fields.empty()) cj["fields"] = fields;
            comps.push_back(cj);
        }
        if (!comps.empty()) o["components"] = comps;
        if (t->childCount() > 0) {
            json children = json::array();
            for (int i = 0; i < t->childCount(); ++i) children.push_back(object(*t->child(i)->gameObject()));
            o["children"] = children;
        }
        return o;
    }

    // The field values of a freshly made component of the type, in allFields order.
    const std::vector<Value>& defaultsOf(const TypeInfo* t) {
        // One component per type is made and read, on first use, and then dropped; later calls
        // return the stored values. The returned reference stays valid as more types are added,
        // because unordered_map does not move its elements when it grows.
        auto [it, fresh] = defaults_.emplace(t, std::vector<Value>{});
        if (fresh) {
            auto made = t->create();
            for (const FieldInfo* f : t->allFields()) it->second.push_back(f->get(made.get()));
        }
        return it->second;
    }

    // The declared field type picks the JSON form, not the type the value happens to hold. A
    // vector or color field holding something else is written as null, while a curve, record or
    // list field becomes an empty container.
    json value(const Value& v, const FieldType& type) {
        switch (type.kind) {
            case FieldKind::Bool: return v.toBool();
            case FieldKind::Int: return v.toInt();
            case FieldKind::Float: return number(v.toFloat());
            case FieldKind::String: return v.toString();
            case FieldKind::Vec2:
                if (auto* p = v.as<Vec2>()) return vec(&p->x, 2);
                break;
            case FieldKind::Vec3:
                if (auto* p = v.as<Vec3>()) return vec(&p->x, 3);
                break;
            case FieldKind::Vec4:
                if (auto* p = v.as<Vec4>()) return vec(&p->x, 4);
                break;
            case FieldKind::Color:
                if (auto* c = v.as<Color>())
                    return json::array({number(c->r), number(c->g), number(c->b), number(c->a)});
                break;
            case FieldKind::Enum: {
                int n = v.toInt();
                // Written by name where the enum has one for the number; otherwise the bare number
                // is kept, so the value is not lost.
                if (auto* e = type.enumInfo())
                    if (auto* name = e->nameOf(n)) return *name;
                return n;
            }
            // Keys are written as pairs, such as [[0, 0], [1, 0.5]].
            case FieldKind::Curve: {
                json a = json::array();
                if (auto* l = v.as<ValueList>())
                    for (auto& k : *l)
                        if (auto* p = k.as<Vec2>()) a.push_back(vec(&p->x, 2));
                return a;
            }
            case FieldKind::Object: return reference(v, type);
            case FieldKind::Asset: {
                auto* a = v.as<std::shared_ptr<Asset>>();
                // An asset without a name cannot be referred to from a file, so it is written as
                // null, just like an empty field.
                if (!a || !*a || (*a)->assetName().empty()) return nullptr;
                return (*a)->assetName();
            }
            case FieldKind::Record: {
                // Defaults are not left out inside a record: once one part differs, the whole
                // record is written. Entries the record type has no field for are dropped.
                json o = json::object();
                const TypeInfo* rt = type.refInfo();
                if (auto* r = v.as<Record>(); r && rt)
                    for (auto& [k, e] : *r)
                        if (auto* f = rt->findField(k)) o[k] = value(e, f->type);
                return o;
            }
            case FieldKind::List: {
                json a = json::array();
                if (auto* l = v.as<ValueList>(); l && type.element)
                    for (auto& e : *l) a.push_back(value(e, *type.element));
                return a;
            }
        }
        return nullptr;
    }

    // Gives null for an empty or dead reference and for a target outside the saved trees.
    // Otherwise the result is like {"ref": "Car/Wheel"}, {"ref": "#o1"} or {"ref": "#c2"}, with
    // "component" added where the type must be spelled out.
    json reference(const Value& v, const FieldType& type) {
        auto* id = v.as<ObjectId>();
        Object* o = id ? Object::resolve(*id) : nullptr;
        if (!o) return nullptr;
        GameObject* go = dynamic_cast<GameObject*>(o);
        Component* comp = dynamic_cast<Component*>(o);
        if (!go && comp) go = comp->gameObject();
        auto p = paths_.find(go->id());
        if (p == paths_.end()) return nullptr;
        if (comp && comp != go->transform()) {
            // A component's own id is enough, so neither the object nor the type is named.
            if (auto it = ids_.find(comp->id()); it != ids_.end()) return {{"ref", "#" + it->second}};
        }
        json r = json::object();
        auto it = ids_.find(go->id());
        // An id goes before the path, because visit() gives one only where the path would not lead
        // back to this object.
        r["ref"] = it != ids_.end() ? "#" + it->second : p->second;
        if (comp && comp != go->transform()) {
            const TypeInfo* ct = Registry::get().typeOf(*comp);
            // The type is left out when it is exactly the one the field declares. A field declared
            // with a base type needs it, to tell which component was meant.
            if (ct && type.refInfo() != ct) r["component"] = ct->name;
        }
        return r;
    }

    // Held by reference: the caller's vector must outlive the Saver.
    const std::vector<GameObject*>& roots_;
    PathIndex pathIndex_;
    // Also serves as the test for whether an object is part of what is saved.
    std::unordered_map<ObjectId, std::string, IdHash> paths_;
    std::unordered_map<ObjectId, std::string, IdHash> ids_;
    std::unordered_map<const TypeInfo*, std::vector<Value>> defaults_;
};

}  // namespace

json saveObjects(const std::vector<GameObject*>& roots) {
    Saver s(roots);
    return json{{"objects", s.objects()}};
}

json saveScene(const Scene& scene) { return saveObjects(scene.rootObjects()); }

// The braced list makes a temporary vector, which lives until saveObjects has returned, long
// enough for the reference the Saver keeps.
json saveTemplate(const Template& tmpl) { return saveObjects({&tmpl.root()}); }

}  // namespace ms
