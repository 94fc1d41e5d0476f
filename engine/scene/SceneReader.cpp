/*
 * Turns the "objects" array of a scene or template file into dormant objects owned by a Template.
 * Callers run checkTopLevel and withinObjectLimit first, then readObjects, which drives one Loader
 * per file in two phases: node() builds objects, copies template instances in and queues component
 * fields; applyFields() converts the queued JSON and resolves references. Problems are collected
 * with a JSON pointer and reading mostly goes on past them, so one pass can report many; the
 * caller discards the result if there were any. Assets supplies templates, which can lead back
 * here for nested files.
 */
#include "engine/scene/SceneReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <set>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/TreeCopy.h"
#include "engine/scene/PathIndex.h"
#include "engine/scene/SceneFile.h"

using nlohmann::json;

namespace ms::detail {

namespace {

// Appends `key` to `out` as a JSON pointer writes it.
void appendEscaped(std::string& out, const std::string& key) {
    // Keys without '~' or '/' are appended in one go; the loop below is for the rest.
    if (key.find_first_of("~/") == std::string::npos) {
        out += key;
        return;
    }
    // '~' has to be escaped as well as '/', otherwise a key "a~1b" would read back as "a/b". Here
    // "a/b" becomes "a~1b", and "a~1b" becomes "a~01b".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}
// Names the type of a value for messages about something that should have been an object, where
// shown() would quote the start of the value itself.
const char* jsonKindName(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Counts `g` itself too: a lone object gives 1, a root with two childless children gives 3.
// copyTemplate relies on this when it subtracts the root.
size_t countTree(const GameObject& g) {
    size_t n = 1;
    for (int i = 0; i < g.transform()->childCount(); ++i) n += countTree(*g.transform()->child(i)->gameObject());
    return n;
}

// A template instance built the first time it is switched on: the template is read only then.
// `assets` outlives the scene (as for every scene built from it).
class DeferredTemplate final : public DeferredContents {
public:
    DeferredTemplate(Assets& assets, std::string name) : assets_(assets), name_(std::move(name)) {}
    const std::string& templateName() const override { return name_; }
    // Runs outside any Loader, so the new objects come from the engine that owns `into`, not from
    // a holder, and errors go to stderr and lastSceneErrors. Nothing is copied when the template
    // cannot be had.
    void build(GameObject& into) const override {
        std::vector<std::string> errors;
        auto tmpl = assets_.templ(name_, &errors);
        if (!tmpl) {
            // Broken since the scene loaded (check-assets reports it beforehand): the scene
            // cannot go on without it, as it would not have started with it.
            std::cerr << "Template \"" << name_ << "\" of \"" << into.name() << "\" has errors; the scene stops:\n";
            for (auto& e : errors) std::cerr << "  " << e << "\n";
            // The errors are moved away here, so printing them has to come first.
            assets_.lastSceneErrors = std::move(errors);
            into.engine()->failScene();
            return;
        }
        Engine* home = into.engine();
        copyContents(tmpl->root(), into,
                     [home](const std::string& name, Transform* parent) { return home->createObject(name, parent); });
    }

private:
    Assets& assets_;
    std::string name_;
};

// A component whose "fields" object waits for phase 2. `fields` points into the parsed document,
// so the document must outlive the Loader; `ptr` is the JSON pointer of that object, kept for
// messages.
struct Pending {
    Component* component;
    const json* fields;
    std::string ptr;
};

// One file being loaded into dormant objects owned by `holder`.
class Loader {
public:
    Loader(Assets& assets, std::string file, Template& holder, std::vector<std::string>& errors)
        : assets_(assets), file_(std::move(file)), holder_(holder), errors_(errors) {}

    // Reference paths start from these objects. PathIndex keeps a reference to this vector, so it
    // has to be complete before the first path lookup and stay in place until applyFields() is
    // done.
    std::vector<GameObject*> roots;
    // Objects made so far, those copied in from templates included; this is what kMaxObjects caps.
    size_t objects = 0;

    void error(const std::string& ptr, const std::string& msg) { errors_.push_back(formatError(file_, ptr, msg)); }

    // Phase 1: objects and components. `existing` fills an object that is already there (the
    // root of a template file).
    GameObject* node(const json& j, const std::string& ptr, Transform* parent, int depth,
                     GameObject* existing = nullptr) {
        if (!j.is_object()) {
            error(ptr, std::string("expected an object, got ") + jsonKindName(j));
            return nullptr;
        }
        // Root entries are at depth 1, so 40 levels are accepted and the 41st is refused. The test
        // also bounds the recursion through "children".
        if (depth > SceneLimits::kMaxObjectDepth) {
            error(ptr, "objects nested deeper than " + std::to_string(SceneLimits::kMaxObjectDepth) + " levels");
            return nullptr;
        }
        const bool instance = j.contains("template");
        static const std::set<std::string> keys = {"name",      "tag",        "layer",    "active",   "id",
                                                   "transform", "components", "children", "template", "deferred"};
        // Reported without stopping, so that a misspelt key does not hide errors in the rest of
        // the entry.
        for (auto& [k, v] : j.items())
            if (!keys.count(k))
                error(at(ptr, k), "unknown key \"" + k +
                                      "\" (an object has name, tag, layer, active, id, transform, components, "
                                      "children, template, deferred)");
        const bool deferred = isDeferred(j, ptr);

        std::string name;
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) name = it->get<std::string>();
            else error(at(ptr, "name"), "expected a string, got " + shown(*it));
        } else if (!instance) {
            // Instances are let off: without a name of their own they take the one of the
            // template's root below.
            error(ptr, "missing \"name\"");
        }

        // Counted before creation, so the object that would pass the cap is not made.
        if (!countOne(ptr)) return nullptr;
        GameObject* go = existing ? existing : holder_.createChild(name, parent);
        if (existing) go->setName(name);

        // The template goes in before the entry's own tag, layer, active state, transform and
        // components are applied, so that the entry has the last word on each of them. A deferred
        // instance only gets a note of its template here.
        if (instance) {
            const json& t = j["template"];
            if (!t.is_string()) {
                error(at(ptr, "template"), "expected a template name, got " + shown(t));
            } else if (deferred) {
                deferTemplate(t.get<std::string>(), at(ptr, "template"), *go);
            } else if (auto tmpl = loadTemplate(t.get<std::string>(), at(ptr, "template"))) {
                copyTemplate(tmpl->root(), *go, at(ptr, "template"));
                if (!j.contains("name")) go->setName(tmpl->root().name());
            }
        }

        if (auto it = j.find("tag"); it != j.end()) {
            if (it->is_string()) go->setTag(it->get<std::string>());
            else error(at(ptr, "tag"), "expected a string, got " + shown(*it));
        }
        if (auto it = j.find("layer"); it != j.end()) {
            // The range is tested as long long before narrowing to int: 4294967296 cut to 32 bits
            // would become 0 and pass for a valid layer.
            if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31)
                go->setLayer(it->get<int>());
            else error(at(ptr, "layer"), "expected a layer number from 0 to 31, got " + shown(*it));
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) go->setActive(it->get<bool>());
            else error(at(ptr, "active"), "expected true or false, got " + shown(*it));
        }
        if (auto it = j.find("id"); it != j.end()) defineId(*it, at(ptr, "id"), go);
        if (auto it = j.find("transform"); it != j.end()) transform(*it, at(ptr, "transform"), *go->transform());

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) error(at(ptr, "components"), "expected an array of components, got " + shown(*it));
            else
                for (size_t i = 0; i < it->size(); ++i)
                    component((*it)[i], at(at(ptr, "components"), i), *go, instance);
        }
        // Children given on an instance are added beside those its template brought. The loop ends
        // once the object cap is passed, since no further object would be made.
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) error(at(ptr, "children"), "expected an array of objects, got " + shown(*it));
            else
                for (size_t i = 0; i < it->size() && !tooMany_; ++i)
                    node((*it)[i], at(at(ptr, "children"), i), go->transform(), depth + 1);
        }
        // The object is returned even when parts of its entry were refused, so reading goes on
        // around the errors. Null means that no object was made or filled.
        return go;
    }

    // Phase 2: field values, once every object exists so that references can resolve.
    void applyFields() {
        for (auto& p : pending_) {
            const TypeInfo* t = p.component->typeInfo();
            for (auto& [key, value] : p.fields->items()) {
                std::string fptr = at(p.ptr, key);
                const FieldInfo* f = t->findField(key);
                if (!f) {
                    // A Behaviour also takes "enabled" among its fields. A registered field of
                    // that name is found first, so this branch serves types that have none.
                    if (key == "enabled" && p.component->as<Behaviour>()) {
                        if (value.is_boolean()) static_cast<Behaviour*>(p.component)->setEnabled(value.get<bool>());
                        else error(fptr, "expected true or false, got " + shown(value));
                        continue;
                    }
                    error(fptr, t->name + " has no field \"" + key + "\"");
                    continue;
                }
                Value v;
                // A value that fails has already been reported by convert(), and the field keeps
                // what it had.
                if (convert(value, f->type, fptr, v)) f->set(p.component, v);
            }
        }
    }

    // Objects and components by their "id", for references written "#id". The map belongs to one
    // file: ids given inside a template that the file uses are not in it.
    std::map<std::string, Object*> ids;

private:
    // Reports the crossing of the cap once: the call that brings the count to 500001 sets tooMany_
    // and adds the error, and later calls return false without a message.
    bool countOne(const std::string& ptr) {
        if (tooMany_) return false;
        if (++objects > SceneLimits::kMaxObjects) {
            tooMany_ = true;
            error(ptr, "more than " + std::to_string(SceneLimits::kMaxObjects) + " objects in one file");
            return false;
        }
        return true;
    }

    void defineId(const json& j, const std::string& ptr, Object* target) {
        if (!j.is_string() || j.get<std::string>().empty()) {
            error(ptr, "expected a non-empty string id, got " + shown(j));
            return;
        }
        std::string id = j.get<std::string>();
        // The first owner of an id keeps it. Its place is remembered for the duplicate message
        // with the trailing "/id" (three characters) cut off, so "/objects/2/id" is stored as
        // "/objects/2"; `ptr` must therefore end in "/id".
        auto [it, fresh] = ids.emplace(id, target);
        if (!fresh) error(ptr, "duplicate id \"" + id + "\" (first given at " + idPlaces_[id] + ")");
        else idPlaces_[id] = ptr.substr(0, ptr.size() - 3);
    }

    // Reads exactly `n` floats and stops at the first bad one. On false, `out` may be partly
    // written, so callers use it only after true.
    bool vector(const json& j, size_t n, const std::string& ptr, float* out) {
        if (!j.is_array() || j.size() != n) {
            error(ptr, "expected " + std::to_string(n) + " numbers, got " + shown(j));
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!number(j[i], at(ptr, i), out[i])) return false;
        }
        return true;
    }

    bool number(const json& j, const std::string& ptr, float& out) {
        if (!j.is_number()) {
            error(ptr, "expected a number, got " + shown(j));
            return false;
        }
        double d = j.get<double>();
        // Compared as a double before narrowing: 1e39 is a finite double but lies above FLT_MAX
        // (about 3.4e38), and converting it to float would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            error(ptr, "number " + shown(j) + " is out of range for a float");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    // Keys that are left out change nothing, so an instance that gives a position alone leaves
    // rotation and scale as they were. Each key is checked by itself, and a bad one does not stop
    // the others.
    void transform(const json& j, const std::string& ptr, Transform& t) {
        if (!j.is_object()) {
            error(ptr, "expected an object with position, rotation, scale, got " + shown(j));
            return;
        }
        for (auto& [k, v] : j.items()) {
            float f[3];
            if (k != "position" && k != "rotation" && k != "scale") {
                error(at(ptr, k), "unknown key \"" + k + "\" (a transform has position, rotation, scale)");
                continue;
            }
            if (!vector(v, 3, at(ptr, k), f)) continue;
            Vec3 x(f[0], f[1], f[2]);
            if (k == "position") t.setLocalPosition(x);
            else if (k == "rotation") t.setLocalEulerAngles(x);
            else t.setLocalScale(x);
        }
    }

    // Adds one component, or adjusts one the template brought when `instanceRoot` is true. The
    // enabled flag and the id take effect at once, while field values are only queued for
    // applyFields().
    void component(const json& j, const std::string& ptr, GameObject& go, bool instanceRoot) {
        if (!j.is_object()) {
            error(ptr, std::string("expected a component object, got ") + jsonKindName(j));
            return;
        }
        for (auto& [k, v] : j.items())
            if (k != "type" && k != "enabled" && k != "id" && k != "fields")
                error(at(ptr, k), "unknown key \"" + k + "\" (a component has type, enabled, id, fields)");
        auto ti = j.find("type");
        if (ti == j.end() || !ti->is_string()) {
            error(at(ptr, "type"), "expected the component's type name");
            return;
        }
        std::string typeName = ti->get<std::string>();
        const TypeInfo* t = Registry::get().find(typeName);
        // Tested ahead of the general checks so that the message can say where the transform is
        // set instead.
        if (typeName == "Transform") {
            error(at(ptr, "type"), "the transform is not a component entry; set it with the object's \"transform\"");
            return;
        }
        if (!t || !t->isComponent) {
            error(at(ptr, "type"), "unknown component type \"" + typeName + "\"");
            return;
        }
        if (!t->create) {
            error(at(ptr, "type"), "component type \"" + typeName + "\" cannot be created (it is abstract)");
            return;
        }
        Component* c = nullptr;
        // On an instance, an entry adjusts the first component of exactly its type and adds one
        // only when there is none. If the template's root has one component of type T, an entry of
        // type T with one field changes that field and leaves the others. Type records are
        // compared by address, so a component of a derived type does not match.
        if (instanceRoot)
            for (auto& existing : go.components())
                if (existing->typeInfo() == t) {
                    c = existing.get();
                    break;
                }
        if (!c) c = go.addComponent(t->create());
        // A Behaviour takes the flag through setEnabled, another component through a registered
        // field named "enabled". One with neither gets an error, so the key is not silently
        // ignored.
        if (auto it = j.find("enabled"); it != j.end()) {
            if (!it->is_boolean()) {
                error(at(ptr, "enabled"), "expected true or false, got " + shown(*it));
            } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->setEnabled(it->get<bool>());
            } else if (auto* f = t->findField("enabled")) {
                f->set(c, Value(it->get<bool>()));
            } else {
                error(at(ptr, "enabled"), typeName + " has no enabled flag");
            }
        }
        if (auto it = j.find("id"); it != j.end()) defineId(*it, at(ptr, "id"), c);
        // Queued instead of set, because a reference among the fields may name an object that
        // comes later in the file.
        if (auto it = j.find("fields"); it != j.end()) {
            if (!it->is_object()) error(at(ptr, "fields"), "expected an object of field values, got " + shown(*it));
            else pending_.push_back({c, &*it, at(ptr, "fields")});
        }
    }

    // `"deferred": true` on an instance that starts switched off: its template is read and copied
    // in the first time it is switched on. Its root keeps the entry's own name, tag, layer and
    // transform; the template gives the components and children, which nothing can be added to
    // before they exist.
    bool isDeferred(const json& j, const std::string& ptr) {
        auto it = j.find("deferred");
        if (it == j.end()) return false;
        const std::string dptr = at(ptr, "deferred");
        if (!it->is_boolean()) {
            error(dptr, "expected true or false, got " + shown(*it));
            return false;
        }
        if (!it->get<bool>()) return false;
        // The rules below are all tested before returning, so one pass lists each broken one. On
        // false, node() goes on as for an ordinary instance, so the template is read now and its
        // own errors are reported too.
        bool ok = true;
        auto fail = [&](const std::string& msg) {
            error(dptr, msg);
            ok = false;
        };
        if (!j.contains("template")) fail("only a template instance can be deferred");
        if (!j.contains("name")) fail("a deferred instance needs its own \"name\" (its template is not read yet)");
        // Only a literal false passes; leaving "active" out is refused as well.
        if (auto a = j.find("active"); a == j.end() || *a != json(false))
            fail("a deferred instance starts switched off (\"active\": false); it is built when switched on");
        if (j.contains("components") || j.contains("children"))
            fail("a deferred instance takes no components or children of its own; put them in its template");
        return ok;
    }

    // Checks the name and that the file exists, without parsing it. A missing template is thus
    // found at load time, while errors inside the template come out in DeferredTemplate::build.
    void deferTemplate(const std::string& name, const std::string& ptr, GameObject& go) {
        if (!plainTemplateName(name, ptr)) return;
        if (!assets_.exists(Template::kKind, name)) return noTemplate(name, ptr);
        go.setDeferredContents(std::make_shared<DeferredTemplate>(assets_, name));
    }

    bool plainTemplateName(const std::string& name, const std::string& ptr) {
        if (Assets::isPlainName(name)) return true;
        error(ptr, "template name \"" + Assets::shownName(name) +
                       "\" is not a plain name (no folders or \"..\"); it would leave the templates folder");
        return false;
    }
    void noTemplate(const std::string& name, const std::string& ptr) {
        error(ptr, "no template \"" + name + "\" (expected templates/" + name + ".json)");
    }

    std::shared_ptr<Template> loadTemplate(const std::string& name, const std::string& ptr) {
        if (!plainTemplateName(name, ptr)) return nullptr;
        std::vector<std::string> errs;
        auto t = assets_.templ(name, &errs);
        if (!t) {
            // A null template does not say why, so exists() tells a missing file from a broken
            // one. For a broken one, the template's own errors, which carry its file name, follow
            // the line that points at this instance.
            if (!assets_.exists(Template::kKind, name)) {
                noTemplate(name, ptr);
            } else {
                error(ptr, "template \"" + name + "\" has errors");
                errors_.insert(errors_.end(), errs.begin(), errs.end());
            }
        }
        return t;
    }

    // Copies a template's tree into `dst` (the instance's root, already made).
    void copyTemplate(const GameObject& src, GameObject& dst, const std::string& ptr) {
        // node() has already counted the instance's root, so n - 1 objects are added: a template
        // of 5 objects raises `objects` by 4. The cap is tested before copying, so nothing is made
        // when the tree does not fit.
        size_t n = countTree(src);
        if (objects + n - 1 > SceneLimits::kMaxObjects) {
            tooMany_ = true;
            error(ptr, "more than " + std::to_string(SceneLimits::kMaxObjects) + " objects in one file");
            return;
        }
        objects += n - 1;
        // Descendants are created through holder_, so they are dormant and owned like the other
        // objects of this file.
        copyInto(src, dst,
                 [this](const std::string& name, Transform* parent) { return holder_.createChild(name, parent); });
    }

    // ---- values

    bool convert(const json& j, const FieldType& type, const std::string& ptr, Value& out) {
        // Returns false so that a case can report and leave in one statement.
        auto expected = [&](const std::string& what) {
            error(ptr, "expected " + what + ", got " + shown(j));
            return false;
        };
        // Lists and records call convert() again for their parts with the pointer extended, so an
        // error names the exact element, such as "/objects/0/components/1/fields/points/2". `out`
        // counts only when the result is true.
        switch (type.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return expected("true or false");
                out = Value(j.get<bool>());
                return true;
            case FieldKind::Int: {
                if (!j.is_number_integer()) return expected("int");
                // The JSON library stores a parsed integer without a minus sign as unsigned, and
                // such a value may not fit long long: 18446744073709551615 read as long long would
                // be -1 and pass the range test. Each sort is therefore compared in its own type.
                if (j.is_number_unsigned() ? j.get<unsigned long long>() > INT_MAX
                                           : (j.get<long long>() > INT_MAX || j.get<long long>() < INT_MIN))
                    return expected("int (32 bits)");
                out = Value(j.get<int>());
                return true;
            }
            case FieldKind::Float: {
                float f;
                // number() would refuse this too, but testing here makes the message name the
                // field's type; number() is then left with the range check.
                if (!j.is_number()) return expected("float");
                if (!number(j, ptr, f)) return false;
                out = Value(f);
                return true;
            }
            case FieldKind::String:
                if (!j.is_string()) return expected("string");
                out = Value(j.get<std::string>());
                return true;
            case FieldKind::Vec2: {
                float f[2];
                if (!vector(j, 2, ptr, f)) return false;
                out = Value(Vec2(f[0], f[1]));
                return true;
            }
            case FieldKind::Vec3: {
                float f[3];
                if (!vector(j, 3, ptr, f)) return false;
                out = Value(Vec3(f[0], f[1], f[2]));
                return true;
            }
            case FieldKind::Vec4: {
                float f[4];
                if (!vector(j, 4, ptr, f)) return false;
                out = Value(Vec4(f[0], f[1], f[2], f[3]));
                return true;
            }
            case FieldKind::Color: return colour(j, ptr, out);
            case FieldKind::Enum: {
                // An enum value may be written by name or by number. A number must belong to the
                // enum when the enum is known; without its EnumInfo, a number is taken unchecked
                // and a name is refused.
                const EnumInfo* e = type.enumInfo();
                if (j.is_string() && e) {
                    if (auto v = e->valueOf(j.get<std::string>())) {
                        out = Value(*v);
                        return true;
                    }
                    return expected(type.describe());
                }
                if (j.is_number_integer() && (!e || e->nameOf(j.get<int>()))) {
                    out = Value(j.get<int>());
                    return true;
                }
                return expected(type.describe());
            }
            case FieldKind::Curve: {
                if (!j.is_array()) return expected("a curve [[t, v], ...]");
                ValueList keys;
                // A bad key does not end the loop, so each bad key of the curve gets its own
                // error. The good ones still go into `out`, which callers ignore on false.
                bool ok = true;
                for (size_t i = 0; i < j.size(); ++i) {
                    float f[2];
                    if (vector(j[i], 2, at(ptr, i), f)) keys.emplace_back(Vec2(f[0], f[1]));
                    else ok = false;
                }
                out = Value(std::move(keys));
                return ok;
            }
            case FieldKind::Object: return reference(j, type, ptr, out);
            case FieldKind::Asset: return asset(j, type, ptr, out);
            case FieldKind::Record: {
                const TypeInfo* rt = type.refInfo();
                if (!rt) {
                    error(ptr, "record type of this field is not registered");
                    return false;
                }
                if (!j.is_object()) return expected("an object of " + rt->name + " fields");
                Record r;
                bool ok = true;
                // The record holds just the fields written in the file, in the order the JSON
                // object yields them; fields left out are not filled in here. Errors do not end
                // the loop, as with lists.
                for (auto& [k, v] : j.items()) {
                    const FieldInfo* f = rt->findField(k);
                    if (!f) {
                        error(at(ptr, k), rt->name + " has no field \"" + k + "\"");
                        ok = false;
                        continue;
                    }
                    Value fv;
                    if (convert(v, f->type, at(ptr, k), fv)) r.emplace_back(k, std::move(fv));
                    else ok = false;
                }
                out = Value(std::move(r));
                return ok;
            }
            case FieldKind::List: {
                if (!j.is_array()) return expected("an array (" + type.describe() + ")");
                if (!type.element) return expected("a list of a known element type");
                ValueList l;
                l.reserve(j.size());
                bool ok = true;
                for (size_t i = 0; i < j.size(); ++i) {
                    Value ev;
                    if (convert(j[i], *type.element, at(ptr, i), ev)) l.push_back(std::move(ev));
                    else ok = false;
                }
                out = Value(std::move(l));
                return ok;
            }
        }
        // Reached for a field kind that has no case above.
        return expected(type.describe());
    }

    bool colour(const json& j, const std::string& ptr, Value& out) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            if (s.size() == 7 || s.size() == 9) {
                if (s[0] == '#') {
                    float ch[4] = {1, 1, 1, 1};
                    bool ok = true;
                    // `i` is the position before each digit pair: 0, 2 and 4 for 7 characters, and
                    // also 6 for 9. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with
                    // alpha left at its starting 1.
                    for (size_t i = 0; i + 1 < s.size(); i += 2) {
                        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                        if (hi < 0 || lo < 0) {
                            ok = false;
                            break;
                        }
                        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                    }
                    if (ok) {
                        out = Value(Color{ch[0], ch[1], ch[2], ch[3]});
                        return true;
                    }
                }
            }
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // After the first bad number the && skips the rest. number() has reported that one, so
            // the general colour message is left out. Array values are taken as they are, without
            // dividing by 255.
            for (size_t i = 0; i < j.size(); ++i) ok = ok && number(j[i], at(ptr, i), ch[i]);
            if (!ok) return false;
            out = Value(Color{ch[0], ch[1], ch[2], ch[3]});
            return true;
        }
        error(ptr, "expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + shown(j));
        return false;
    }

    GameObject* findPath(const std::string& path, std::string* ambiguous) {
        // Built at the first path lookup, which happens in phase 2. PathIndex keys its tables by
        // views of the objects' names, so renaming or adding objects after this point would leave
        // it stale.
        if (!paths_) paths_ = std::make_unique<PathIndex>(roots);
        return paths_->find(path, ambiguous);
    }

    bool reference(const json& j, const FieldType& type, const std::string& ptr, Value& out) {
        // Null is a valid reference to nothing and gives an empty Value.
        if (j.is_null()) {
            out = Value();
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
            error(ptr, "expected a reference {\"ref\": \"path/from/root\"} or {\"ref\": \"#id\"} (" + type.describe() +
                           "), got " + shown(j));
            return false;
        }
        for (auto& [k, v] : j.items())
            if (k != "ref" && k != "component") {
                error(at(ptr, k), "unknown key \"" + k + "\" (a reference has ref and component)");
                return false;
            }
        const std::string ref = j["ref"].get<std::string>();
        Object* target = nullptr;
        // A leading '#' always means an id, so a root object whose name starts with '#' cannot be
        // reached by path, only by an id of its own.
        if (!ref.empty() && ref[0] == '#') {
            auto it = ids.find(ref.substr(1));
            if (it == ids.end()) {
                error(at(ptr, "ref"), "no object or component with id \"" + ref.substr(1) + "\" in this file");
                return false;
            }
            target = it->second;
        } else {
            std::string ambiguous;
            target = findPath(ref, &ambiguous);
            // Tested before the ambiguity, because find() may have noted an ambiguous early step
            // and still have failed at a later one; the missing object is then the error to
            // report.
            if (!target) {
                error(at(ptr, "ref"), "no object at path \"" + ref + "\"");
                return false;
            }
            // The path would silently mean the first of them.
            if (!ambiguous.empty()) {
                error(at(ptr, "ref"), "path \"" + ref + "\" is ambiguous: more than one object is at \"" + ambiguous +
                                          "\"; give the one meant an \"id\" and refer to it as \"#id\"");
                return false;
            }
        }
        // `want` is the type the field declares and `named` the one the reference asks for with
        // "component". When both are there, `named` must be `want` or derive from it, unless the
        // field wants a GameObject, and `named` then decides the search below.
        const TypeInfo* want = type.refInfo();
        const TypeInfo* named = nullptr;
        if (auto it = j.find("component"); it != j.end()) {
            if (!it->is_string() || !(named = Registry::get().find(it->get<std::string>())) || !named->isComponent) {
                error(at(ptr, "component"), "unknown component type " + shown(*it));
                return false;
            }
            if (want && !named->isA(want) && want->name != "GameObject") {
                error(at(ptr, "component"), "the field needs " + want->name + ", not " + named->name);
                return false;
            }
        }
        GameObject* go = dynamic_cast<GameObject*>(target);
        Component* comp = dynamic_cast<Component*>(target);
        // ids hold objects and components, and paths lead to objects. From here on `go` is the
        // object in either case: the target itself or the owner of the target component.
        if (!go && comp) go = comp->gameObject();
        const TypeInfo* need = named ? named : want;
        if (!need) {  // a field of a type the registry does not know: let the field pick
            out = Value(target->id());
            return true;
        }
        if (need->name == "GameObject") {
            out = Value(go->id());
            return true;
        }
        if (need->name == "Transform") {
            out = Value(go->transform()->id());
            return true;
        }
        // An id on a component means that very component. If its type does not fit, that is an
        // error, and the other components of its object are not tried in its place.
        if (comp && comp != go->transform()) {
            const TypeInfo* ct = Registry::get().typeOf(*comp);
            if (ct && ct->isA(need)) {
                out = Value(comp->id());
                return true;
            }
            error(at(ptr, "ref"), "\"" + ref + "\" is a " + (ct ? ct->name : std::string("component")) +
                                      ", the field needs " + need->name);
            return false;
        }
        // A reference to an object takes its first component whose type is `need` or derives from
        // it. With two that fit, the second can be reached by giving it an id.
        for (auto& c : go->components()) {
            const TypeInfo* ct = Registry::get().typeOf(*c);
            if (ct && ct->isA(need)) {
                out = Value(c->id());
                return true;
            }
        }
        error(at(ptr, "ref"), "object \"" + ref + "\" has no " + need->name + " component");
        return false;
    }

    bool asset(const json& j, const FieldType& type, const std::string& ptr, Value& out) {
        if (j.is_null()) {
            out = Value();
            return true;
        }
        std::string name;
        std::string kind = type.assetKind;
        std::string nptr = ptr;
        // Two spellings are accepted: the bare name, or an object with one entry that maps the
        // kind to the name. In the second the kind must be the field's own, and later messages
        // point at that key through `nptr`.
        if (j.is_string()) {
            name = j.get<std::string>();
        } else if (j.is_object() && j.size() == 1 && j.begin().value().is_string()) {
            std::string given = j.begin().key();
            nptr = at(ptr, given);
            if (given != kind) {
                error(nptr, "expected a " + kind + " asset, got a " + given);
                return false;
            }
            name = j.begin().value().get<std::string>();
        } else {
            error(ptr, "expected a " + kind + " asset name, got " + shown(j));
            return false;
        }
        // Tested before loading, so that an unregistered kind is not reported as a missing file.
        if (!Assets::hasKind(kind)) {
            error(nptr, "unknown asset kind \"" + kind + "\" (no loader registered for it)");
            return false;
        }
        if (!Assets::isPlainName(name)) {
            error(nptr, kind + " name \"" + Assets::shownName(name) +
                            "\" is not a plain name (no folders or \"..\"); it would leave the assets folder");
            return false;
        }
        std::vector<std::string> errs;
        auto a = assets_.get(kind, name, &errs);
        if (!a) {
            std::string file = Assets::folderOf(kind).value_or(kind) + "/" + name + ".json";
            // As in loadTemplate: a missing file gets one line with the expected path, a broken
            // one brings its own errors along.
            if (!assets_.exists(kind, name)) {
                error(nptr, "missing " + kind + " \"" + name + "\" (expected " + file + ")");
            } else {
                error(nptr, kind + " \"" + name + "\" has errors");
                errors_.insert(errors_.end(), errs.begin(), errs.end());
            }
            return false;
        }
        out = Value(a);
        return true;
    }

    Assets& assets_;
    std::string file_;
    Template& holder_;
    std::vector<std::string>& errors_;
    std::vector<Pending> pending_;
    std::map<std::string, std::string> idPlaces_;
    bool tooMany_ = false;
    std::unique_ptr<PathIndex> paths_;  // made once every object exists
};

// The number of objects a list of object entries expands to, template instances included, so that
// a file that would make too many is refused before anything is made. Broken entries count 1;
// their errors come from the real pass.
class Counter {
public:
    explicit Counter(Assets& assets) : assets_(assets) {}
    size_t list(const json& objects, int depth) {
        size_t n = 0;
        // The depth test stops the recursion at the same level as Loader::node, which is where the
        // error for it is reported; entries below count as 0 here.
        if (!objects.is_array() || depth > SceneLimits::kMaxObjectDepth) return 0;
        for (auto& o : objects) {
            n += node(o, depth);
            // Once the cap is passed the exact total no longer matters, so counting stops early.
            // The result is then good for comparing with kMaxObjects, not as a total.
            if (n > SceneLimits::kMaxObjects) break;
        }
        return n;
    }

private:
    size_t node(const json& j, int depth) {
        if (!j.is_object()) return 0;
        size_t n = 1;
        auto deferred = j.find("deferred");
        // Such an entry counts as 1, its own root, because the contents of its template are not
        // copied while the file loads.
        const bool later = deferred != j.end() && *deferred == json(true);  // built when switched on
        if (auto t = j.find("template");
            !later && t != j.end() && t->is_string() && Assets::isPlainName(t->get<std::string>())) {
            // No error list is passed: a template that cannot be had leaves `n` at 1, and the
            // Loader reports it when it asks for the same template again. Assets caches the
            // result, so that second request does not parse the file anew.
            if (auto tmpl = assets_.templ(t->get<std::string>())) {
                // The size is kept per template, so a file with 1000 instances of one template
                // walks its tree once. countTree includes the root, so the result replaces the 1
                // instead of being added to it; children of the entry itself are added below.
                auto [it, fresh] = counts_.emplace(tmpl.get(), 0);
                if (fresh) it->second = countTree(tmpl->root());
                n = it->second;
            }
        }
        if (auto c = j.find("children"); c != j.end()) n += list(*c, depth + 1);
        return n;
    }
    Assets& assets_;
    std::map<const Template*, size_t> counts_;
};

}  // namespace

// Only the new step is escaped, as `ptr` is already a finished pointer: at("/objects/0", "a/b")
// gives "/objects/0/a~1b".
std::string at(const std::string& ptr, const std::string& key) {
    std::string out;
    out.reserve(ptr.size() + 1 + key.size());
    out += ptr;
    out += '/';
    appendEscaped(out, key);
    return out;
}

std::string at(const std::string& ptr, size_t i) { return ptr + "/" + std::to_string(i); }

std::string shown(const json& j) {
    // With `replace`, bytes that are not valid UTF-8 come out as a replacement character; the
    // default handler would throw while a message is being built. Text over 48 bytes is cut to 45
    // plus three dots, which makes 48 again.
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 48) s = s.substr(0, 45) + "...";
    return s;
}

bool withinObjectLimit(const json& objects, const std::string& file, Assets& assets, std::vector<std::string>& errors) {
    // Starts at depth 1 as readObjects does, so both passes reach the same level.
    if (Counter(assets).list(objects, 1) <= SceneLimits::kMaxObjects) return true;
    errors.push_back(formatError(file, "/objects",
                                 "more than " + std::to_string(SceneLimits::kMaxObjects) +
                                     " objects in one file (template instances included)"));
    return false;
}

// True means that doc["objects"] exists and is an array, which callers depend on, since indexing a
// const json object with a missing key is undefined. Unknown keys make the result false too, but
// only after each has been listed and "objects" has been checked.
bool checkTopLevel(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    if (!doc.is_object()) {
        errors.push_back(
            formatError(file, "", std::string("expected an object {\"objects\": [...]}, got ") + jsonKindName(doc)));
        return false;
    }
    bool ok = true;
    for (auto& [k, v] : doc.items())
        if (k != "objects") {
            errors.push_back(formatError(file, at("", k), "unknown key \"" + k + "\" (a file has objects)"));
            ok = false;
        }
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        errors.push_back(formatError(file, "/objects", "expected an array of objects"));
        return false;
    }
    return ok;
}

ReadObjects readObjects(const json& objects, const std::string& file, Assets& assets, Template& holder,
                        std::vector<std::string>& errors, GameObject* root) {
    Loader loader(assets, file, holder, errors);
    // With a `root` only the first entry is read, into that object. parseTemplate has made sure
    // that there is exactly one, so objects[0] exists.
    if (root) {
        loader.roots.push_back(root);
        loader.node(objects[0], "/objects/0", nullptr, 1, root);
    } else {
        // A refused entry adds no root, but the pointers keep counting by place in the file, so
        // messages still name the right entry.
        for (size_t i = 0; i < objects.size(); ++i)
            if (GameObject* g = loader.node(objects[i], "/objects/" + std::to_string(i), nullptr, 1))
                loader.roots.push_back(g);
    }
    // Runs even when phase 1 found errors, so that bad field values are reported in the same pass.
    loader.applyFields();
    return {std::move(loader.roots), loader.objects};
}

}  // namespace ms::detail
