/*
 * Holds the tables that map type, field and operation names to live C++ objects, and the calls
 * that use them. A lookup starts from an object's dynamic type, finds its TypeInfo in the one
 * Registry, then walks from that type up through its registered bases, so the most derived match
 * comes first. Values cross this boundary as Value, whose lenient conversions live here too.
 * Registration has to come before use: an unregistered type makes by-name access throw, and an
 * unregistered base cuts the walk short.
 */
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/reflect/TreeCopy.h"

namespace ms {

// ---------------------------------------------------------------- Value

float Value::toFloat(float fallback) const {
    if (auto* f = as<float>()) return *f;
    if (auto* i = as<int>()) return static_cast<float>(*i);
    if (auto* b = as<bool>()) return *b ? 1.0f : 0.0f;
    return fallback;
}

// Truncates toward zero, so -2.7f gives -2. Strings are not parsed and yield the fallback.
int Value::toInt(int fallback) const {
    if (auto* i = as<int>()) return *i;
    if (auto* f = as<float>()) {
        // Converting NaN, an infinity or an out-of-range float to int is undefined behaviour, so
        // these are turned away before the cast.
        if (!std::isfinite(*f)) return fallback;
        // The range test runs in double because a float cannot hold 2147483647 exactly: the
        // nearest float is 2147483648, which must be refused.
        double d = std::trunc(static_cast<double>(*f));
        if (d > 2147483647.0 || d < -2147483648.0) return fallback;
        return static_cast<int>(d);
    }
    if (auto* b = as<bool>()) return *b ? 1 : 0;
    return fallback;
}

bool Value::toBool(bool fallback) const {
    if (auto* b = as<bool>()) return *b;
    if (auto* i = as<int>()) return *i != 0;
    if (auto* f = as<float>()) return *f != 0;
    return fallback;
}

std::string Value::toString() const {
    if (auto* s = as<std::string>()) return *s;
    if (auto* i = as<int>()) return std::to_string(*i);
    // A stream's default format keeps six significant digits and drops trailing zeros: 0.5f gives
    // "0.5", while 1234567.0f gives "1.23457e+06". Large values therefore do not survive a round
    // trip through text.
    if (auto* f = as<float>()) {
        std::ostringstream o;
        o << *f;
        return o.str();
    }
    if (auto* b = as<bool>()) return *b ? "true" : "false";
    return {};
}

// The first entry with the name wins. The pointer aims into this value's own record, so it dies
// when the value is reassigned or destroyed.
const Value* Value::field(const std::string& name) const {
    if (auto* r = as<Record>())
        for (auto& [k, v] : *r)
            if (k == name) return &v;
    return nullptr;
}

// Expects keys in ascending time. With keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.5 / 2 =
// 2.5.
float Curve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t closes the segment. Two keys at one time make a step: with
        // (0, 0), (1, 5), (1, 9), (2, 9), t = 1 gives 5 and anything just above it starts from 9.
        if (t <= keys[i].x) {
            const Vec2& a = keys[i - 1];
            const Vec2& b = keys[i];
            float span = b.x - a.x;
            return span <= 0 ? b.y : a.y + (b.y - a.y) * (t - a.x) / span;
        }
    }
    // A NaN t fails every comparison above and ends up here.
    return keys.back().y;
}

// ---------------------------------------------------------------- types

const std::string* EnumInfo::nameOf(int v) const {
    // When several names share a number, the one listed first is returned.
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}

std::optional<int> EnumInfo::valueOf(const std::string& n) const {
    for (auto& [k, x] : values)
        if (k == n) return x;
    return std::nullopt;
}

// The type is looked up on each call, not at registration, so a field may refer to a type that is
// registered later. Null means either no reference or a type not registered so far.
const TypeInfo* FieldType::refInfo() const { return ref ? Registry::get().find(*ref) : nullptr; }
const EnumInfo* FieldType::enumInfo() const { return ref ? Registry::get().findEnum(*ref) : nullptr; }

std::string FieldType::describe() const {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "vector [x, y]";
        case FieldKind::Vec3: return "vector [x, y, z]";
        case FieldKind::Vec4: return "vector [x, y, z, w]";
        case FieldKind::Color: return "colour [r, g, b] or [r, g, b, a] or \"#rrggbb\"";
        case FieldKind::Curve: return "curve [[t, v], ...]";
        case FieldKind::Enum: {
            auto* e = enumInfo();
            std::string s = "one of";
            if (e)
                for (auto& [n, v] : e->values) s += " \"" + n + "\"";
            return s;
        }
        case FieldKind::Object: {
            auto* t = refInfo();
            return "reference to " + (t ? t->name : std::string("an object"));
        }
        case FieldKind::Asset: return assetKind + " asset name";
        case FieldKind::Record: {
            auto* t = refInfo();
            return "record " + (t ? t->name : std::string("?"));
        }
        case FieldKind::List: return "list of " + (element ? element->describe() : std::string("?"));
    }
    return "?";
}

// Null for a root type and also while the named base is unregistered. Only a successful lookup is
// cached, so the latter case is tried again on the next call.
const TypeInfo* TypeInfo::base() const {
    if (!baseType) return nullptr;
    // Types stay registered for the life of the program, so the answer, once found, holds.
    if (!base_) base_ = Registry::get().find(*baseType);
    return base_;
}

// Comparing addresses is enough because the registry keeps one TypeInfo per name at a fixed
// address. A type counts as its own kind, and a null argument gives false.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == other) return true;
    return false;
}

// A field in a derived type hides one of the same name in a base. The result points into the
// type's field vector, so adding fields to that type later can invalidate it.
const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Unlike findField this hides nothing: overloads from every level are returned, most derived type
// first and in registration order within a type. callOp and sendMessage depend on that order.
std::vector<const OpInfo*> TypeInfo::findOps(const std::string& n) const {
    std::vector<const OpInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& o : t->ops)
            if (o.name == n) out.push_back(&o);
    return out;
}

const std::vector<const FieldInfo*>& TypeInfo::allFields() const {
    size_t count = 0;
    for (const TypeInfo* t = this; t; t = t->base()) count += t->fields.size();
    // The total over the whole chain reveals a field added at any level, for example 2 in the base
    // plus 3 here makes 5. Rebuilding then also replaces pointers left stale by a vector that
    // grew. The initial count of -1 forces the first build even for a type with no fields.
    if (count == allFieldsFrom_) return allFields_;
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    allFields_.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) allFields_.push_back(&f);
    allFieldsFrom_ = count;
    return allFields_;
}

namespace {

// The registry as core sees it (engine/core/TypeId.h).
class Directory final : public TypeDirectory {
public:
    const TypeInfo* typeOf(const Object& o) const override { return Registry::get().typeOf(o); }
    const TypeChain* chainOf(const Object& o) const override {
        Registry& r = Registry::get();
        const TypeInfo* t = r.typeOf(o);
        // A zero id marks a type that never went through assignKey. It has no is-a set to offer.
        if (!t || !t->key.id) return nullptr;
        return &r.updateChain(*t, o);
    }
    void copyInto(const GameObject& src, GameObject& dst, const MakeObject& make) const override {
        // The qualifier is needed: a plain copyInto would find this member first and call itself
        // without end.
        ms::copyInto(src, dst, make);
    }
};

}  // namespace

Registry& Registry::get() {
    static Registry r;
    static const Directory directory;  // trivially destroyed: it answers until the very end
    // The comma expression runs the installation as part of initialising a static, so it happens
    // once, on the first call to get().
    static const bool installed = (installTypeDirectory(&directory), true);
    (void)installed;
    return r;
}

// Adding a name again returns the existing entry with its fields intact, which lets
// reflectProperty append to a type already registered. The reference stays good as the map grows,
// since the map holds only a pointer to the entry.
TypeInfo& Registry::add(const std::string& name, std::type_index t) {
    auto& slot = byName_[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->type = t;
    byType_[t] = slot.get();
    return *slot;
}

TypeKey Registry::assignKey(TypeInfo& t, bool (*holds)(const Object&)) {
    if (!t.key.id) {
        components_.push_back(&t);
        // The id is taken after the push, so ids start at 1, zero stays free to mean "none", and
        // the type with id n sits at components_[n - 1]. A repeated call keeps the first id.
        t.key.id = static_cast<uint32_t>(components_.size());
        componentTypeCount = t.key.id;
        t.chain.info = &t;
        t.chain.holds = holds;
    }
    return t.key;
}

// The set is worked out from a live object rather than from the bases named at registration, so
// a type registered under a more distant base still answers for every registered base it has.
const TypeChain& Registry::updateChain(const TypeInfo& t, const Object& instance) const {
    TypeChain& c = t.chain;
    // One more than the number of component types, because bit 0 goes unused. With 64 types this
    // is 65, which needs (65 + 63) / 64 = 2 words, and id 64 lands in word 1, bit 0.
    const auto known = static_cast<uint32_t>(components_.size()) + 1;
    // Any component type registered since the last build changes the count and so forces a new
    // set.
    if (c.known == known) return c;
    c.isA.assign((known + 63) / 64, 0);
    for (const TypeInfo* other : components_)
        if (other->chain.holds(instance)) c.isA[other->key.id >> 6] |= uint64_t{1} << (other->key.id & 63);
    c.known = known;
    return c;
}

// A second registration for the same type replaces and frees the first, so pointers from an
// earlier findEnum must not be kept across it.
void Registry::addEnum(std::type_index t, EnumInfo e) { enums_[t] = std::make_unique<EnumInfo>(std::move(e)); }

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* Registry::findEnum(std::type_index t) const {
    auto it = enums_.find(t);
    return it == enums_.end() ? nullptr : it->second.get();
}

// Matches the exact dynamic type: an object of an unregistered subclass gives null even when its
// base is registered.
const TypeInfo* Registry::typeOf(const Object& o) const { return find(std::type_index(typeid(o))); }

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

// ---------------------------------------------------------------- by-name access

static const TypeInfo& typeOrThrow(const Object& o) {
    const TypeInfo* t = o.typeInfo();
    if (!t) throw ReflectError(std::string("type ") + typeid(o).name() + " is not registered");
    return *t;
}

static const FieldInfo& fieldOrThrow(const TypeInfo& t, const std::string& name) {
    const FieldInfo* f = t.findField(name);
    if (!f) throw ReflectError(t.name + " has no field '" + name + "'");
    return *f;
}

Value getField(const Object& o, const std::string& field) {
    const TypeInfo& t = typeOrThrow(o);
    // Behaviour registers no "enabled" field, so the name is answered through its accessor. A type
    // that registers its own field of that name takes precedence; setField follows the same rule.
    if (field == "enabled")
        if (auto* b = dynamic_cast<const Behaviour*>(&o); b && !t.findField(field)) return Value(b->enabled());
    return fieldOrThrow(t, field).get(&o);
}

void setField(Object& o, const std::string& field, const Value& v) {
    const TypeInfo& t = typeOrThrow(o);
    if (field == "enabled")
        if (auto* b = dynamic_cast<Behaviour*>(&o); b && !t.findField(field)) {
            // A value that cannot be read as a bool, such as a string, falls back to the current
            // state and so changes nothing.
            b->setEnabled(v.toBool(b->enabled()));
            return;
        }
    fieldOrThrow(t, field).set(&o, v);
}

bool hasOp(const Object& o, const std::string& op) {
    const TypeInfo* t = o.typeInfo();
    return t && !t->findOps(op).empty();
}

Value callOp(Object& o, const std::string& op, const std::vector<Value>& args) {
    const TypeInfo& t = typeOrThrow(o);
    auto ops = t.findOps(op);
    if (ops.empty()) throw ReflectError(t.name + " has no operation '" + op + "'");
    // An exact argument count wins over any shorter overload, and among equals the most derived
    // type comes first. Only when no count matches are surplus arguments dropped.
    for (auto* candidate : ops)
        if (candidate->args.size() == args.size()) return candidate->call(&o, args);
    // A call with more arguments than the operation takes passes the first ones (as buttons do).
    for (auto* candidate : ops)
        if (candidate->args.size() < args.size())
            return candidate->call(
                &o, std::vector<Value>(args.begin(), args.begin() + static_cast<long>(candidate->args.size())));
    // Reached when every overload needs more arguments than were given; missing ones are not
    // filled in.
    throw ReflectError(t.name + "." + op + " takes " + std::to_string(ops.front()->args.size()) + " argument(s), " +
                       std::to_string(args.size()) + " given");
}

namespace {
// Tests the stored kind without converting, so an int parameter does not accept a float. An enum
// takes either its number or its name.
bool valueFitsKind(const Value& v, FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return v.is<bool>();
        case FieldKind::Int: return v.is<int>();
        case FieldKind::Float: return v.isNumber();
        case FieldKind::String: return v.is<std::string>();
        case FieldKind::Enum: return v.is<int>() || v.is<std::string>();
        case FieldKind::Vec2: return v.is<Vec2>();
        case FieldKind::Vec3: return v.is<Vec3>();
        case FieldKind::Vec4: return v.is<Vec4>();
        case FieldKind::Color: return v.is<Color>();
        case FieldKind::Object: return v.is<ObjectId>();
        case FieldKind::Asset: return v.is<std::shared_ptr<Asset>>();
        case FieldKind::Record: return v.is<Record>();
        case FieldKind::List:
        case FieldKind::Curve: return v.is<ValueList>();
    }
    return false;
}
}  // namespace

int sendMessage(GameObject& target, const std::string& op, const Value& arg) {
    if (!target.activeInHierarchy()) return 0;
    int n = 0;
    ObjectId targetId = target.id();
    // Ids are gathered before any call because an operation may add or remove components, or
    // destroy the object, which would break a loop over the live list. Behaviours added meanwhile
    // are not called.
    std::vector<ObjectId> behaviours;
    for (auto& c : target.components())
        if (c->as<Behaviour>()) behaviours.push_back(c->id());
    for (ObjectId id : behaviours) {
        // An earlier call may have destroyed the target, which ends the message. If only one
        // behaviour is gone, it is skipped and the rest still get theirs.
        if (!Object::resolve(targetId)) break;
        Object* o = Object::resolve(id);
        if (!o) continue;
        const TypeInfo* t = o->typeInfo();
        if (!t) continue;
        auto ops = t->findOps(op);
        if (ops.empty()) continue;
        const OpInfo* chosen = ops.front();
        for (auto* c : ops)
            if (c->args.size() == (arg.isNull() ? 0u : 1u)) chosen = c;
        // Between one-argument overloads (ApplyDamage(record) beside ApplyDamage(int)) the one
        // whose parameter takes the value's kind wins, so a record never lands in an int.
        if (!arg.isNull())
            for (auto* c : ops)
                if (c->args.size() == 1 && valueFitsKind(arg, c->args[0].kind)) {
                    chosen = c;
                    break;
                }
        std::vector<Value> args;
        // An operation without parameters is called bare even if the message carries a value, and
        // one with a parameter receives the argument even when it is null.
        if (!chosen->args.empty()) args.push_back(arg);
        chosen->call(o, args);
        ++n;
    }
    return n;
}

// What every object and transform answers besides its registered fields, so that probes can
// follow "activePlayer.position" or "activeLevel.activeSelf".
static std::optional<Value> builtinField(const Object& o, const std::string& part) {
    const GameObject* go = dynamic_cast<const GameObject*>(&o);
    const Transform* t = dynamic_cast<const Transform*>(&o);
    if (!go && !t) return std::nullopt;
    // Either half of the pair leads to the other, so an object and its transform answer the same
    // names.
    if (!t) t = go->transform();
    if (!go) go = t->gameObject();
    if (part == "name") return Value(go->name());
    if (part == "tag") return Value(go->tag());
    if (part == "layer") return Value(go->layer());
    if (part == "activeSelf") return Value(go->activeSelf());
    if (part == "activeInHierarchy") return Value(go->activeInHierarchy());
    if (part == "transform") return Value(t->id());
    if (part == "gameObject") return Value(go->id());
    if (part == "position") return Value(t->position());
    if (part == "localPosition") return Value(t->localPosition());
    if (part == "eulerAngles") return Value(t->eulerAngles());
    if (part == "localScale") return Value(t->localScale());
    // A root yields an empty Value, which still counts as an answer; nullopt would send getPath on
    // to getField, which would throw.
    if (part == "parent") return t->parent() ? Value(t->parent()->id()) : Value();
    return std::nullopt;
}

Value getPath(const Object& o, const std::string& path) {
    Value cur;
    const Object* obj = &o;
    size_t start = 0;
    // Using <= lets a trailing dot produce one last empty name, so "a." is looked up and rejected
    // instead of passing as "a".
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (obj) {
            const TypeInfo* t = obj->typeInfo();
            // A registered field beats a built-in one of the same name, and built-ins work even
            // for an object whose type is not registered.
            auto builtin = (!t || !t->findField(part)) ? builtinField(*obj, part) : std::nullopt;
            cur = builtin ? *builtin : getField(*obj, part);
        } else if (auto* f = cur.field(part)) {
            Value next = *f;  // f points into cur
            cur = std::move(next);
        } else {
            throw ReflectError("no field '" + part + "' in '" + path + "'");
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
        // From here on, a null obj means the next name is looked up in the record held by cur.
        obj = nullptr;
        // References are followed only when more names remain, so a path ending on an object
        // returns its id, and a dead reference throws only when something is read through it.
        if (auto* id = cur.as<ObjectId>()) {
            obj = Object::resolve(*id);
            if (!obj) throw ReflectError("'" + path.substr(0, dot) + "' is null");
        } else if (!cur.is<Record>()) {
            // Vectors and lists end a path too: "position.x" throws because position is a Vec3,
            // not a record.
            throw ReflectError("'" + path.substr(0, dot) + "' has no fields");
        }
    }
    return cur;
}

// ---------------------------------------------------------------- the engine's own types

MS_REFLECT(GameObject, void) {}
// The empty bodies add no fields or operations. What these types answer by name comes from
// builtinField and from the "enabled" case in getField and setField.
MS_REFLECT(Component, void) {}
MS_REFLECT(Transform, Component) {}
MS_REFLECT(Behaviour, Component) {}

}  // namespace ms
