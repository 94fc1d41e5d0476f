/*
 * Carries out script steps on a running engine as their time comes. runDue moves a cursor through
 * the time-ordered steps and gives each one to run. Calls, probes and sets go through resolve to
 * find one behaviour and then through the reflection functions, with fromJson and toJson
 * converting values on the way in and out; axes, buttons, keys and clicks go to the StepInputs
 * callbacks. A step that fails is reported and counted, and the steps after it still run. check
 * tests a step against the type registry alone, so it needs no scene.
 */
#include "app/ScriptRunner.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "engine/input/Input.h"

namespace ms::app {

using json = nlohmann::json;

// The steps must already be sorted by time, as parseScript leaves them; nothing here sorts them.
ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptStep> steps, StepInputs inputs)
    : engine_(engine), steps_(std::move(steps)), inputs_(std::move(inputs)) {}

// Catches up when time jumps: with steps at 0.5 and 1.0, a call at 1.2 runs both, in order. The
// 1e-9 absorbs rounding in a summed clock, so a step at 1.0 still runs when the time reads
// 0.9999999999.
void ScriptRunner::runDue(double unscaledTime) {
    while (next_ < steps_.size() && steps_[next_].t <= unscaledTime + 1e-9) {
        // The cursor moves on before the step runs, so a failing step is reported once and not
        // tried again on the next call.
        const ScriptStep& s = steps_[next_++];
        std::string error;
        if (run(s, error)) continue;
        ++failures_;
        std::string text = describe(s) + ": " + error;
        std::cerr << text << '\n';
        engine_.events().write("error", {{"text", text}});
    }
}

// The index is the step's place in the file, not in the sorted list, so a reader can find it.
// Dumping the time as JSON gives the short form, 0.5 rather than 0.500000.
std::string ScriptRunner::describe(const ScriptStep& s) {
    return "script step " + std::to_string(s.index) + " (t=" + json(s.t).dump() + ")";
}

// Finds mistakes that need no live objects: unknown keys, types, operations and first fields.
// Passing is no promise that run succeeds, since the object may be absent or a callback may
// refuse. Axis, button and click names pass untested, as only the callbacks can judge them.
bool ScriptRunner::check(const ScriptStep& s, std::string& error) {
    using K = ScriptStep::Kind;
    if (s.kind == K::Key && !InputSystem::isKnownKey(s.target)) {
        error = "unknown key '" + s.target + "'";
        return false;
    }
    if (s.kind != K::Call && s.kind != K::Probe && s.kind != K::Set) return true;
    // Drops an object path up to the first colon: "Canvas/Gun:Weapon.ammo" leaves "Weapon.ammo".
    // Without a colon the whole target is kept.
    const std::string rest = s.target.substr(s.target.find(':') == std::string::npos ? 0 : s.target.find(':') + 1);
    const size_t dot = rest.find('.');
    // Both sides of the first dot must have text, so ".ammo" and "Weapon." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) {
        error = "expected \"Type.member\" in '" + s.target + "'";
        return false;
    }
    const std::string typeName = rest.substr(0, dot), member = rest.substr(dot + 1);
    const TypeInfo* type = Registry::get().find(typeName);
    if (!type || !type->isComponent) {
        error = "unknown behaviour type '" + typeName + "'";
        return false;
    }
    if (s.kind == K::Call) {
        // The whole rest after the type is taken as the operation's name, so a call cannot go
        // through a field to another object.
        if (type->findOps(member).empty()) {
            error = typeName + " has no operation '" + member + "'";
            return false;
        }
        return true;
    }
    // A probe or a set starts at a field of the behaviour; what lies beyond is known at run time.
    const std::string first = member.substr(0, member.find('.'));
    // For "LevelMg.NumberOfEnemies" only "LevelMg" is looked up. "enabled" is let through even
    // when the type lists no such field.
    if (!type->findField(first) && first != "enabled") {
        error = typeName + " has no field '" + first + "'";
        return false;
    }
    return true;
}

// Finds the behaviour a target names, in one of two ways. With a path it looks on that object only
// and does not test whether the object is active or the behaviour enabled. Without one it searches
// the active objects for enabled behaviours and needs exactly one. On failure `behaviour` is null
// and `error` is set, so callers test the pointer.
ScriptRunner::Target ScriptRunner::resolve(Engine& engine, const std::string& what, std::string& error) {
    std::string path, rest = what;
    if (size_t colon = what.find(':'); colon != std::string::npos) {
        path = what.substr(0, colon);
        rest = what.substr(colon + 1);
    }
    size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) {
        error = "expected \"Type.member\" in '" + what + "'";
        return {};
    }
    std::string typeName = rest.substr(0, dot);
    const TypeInfo* type = Registry::get().find(typeName);
    if (!type || !type->isComponent) {
        error = "unknown behaviour type '" + typeName + "'";
        return {};
    }
    Target t;
    t.member = rest.substr(dot + 1);
    // A behaviour of a derived type answers to its base type's name. Components the registry has
    // no type for do not match.
    auto matches = [&](Component* c) {
        const TypeInfo* ct = Registry::get().typeOf(*c);
        return ct && ct->isA(type);
    };
    if (!path.empty()) {
        // Having no active scene is reported in the same way as a path that leads nowhere.
        GameObject* go = engine.activeScene() ? engine.activeScene()->findPath(path) : nullptr;
        if (!go) {
            error = "no object at '" + path + "'";
            return {};
        }
        // The first match in component order wins here; two of the same type on one object are not
        // reported as ambiguous.
        for (auto& c : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && matches(b)) {
                t.behaviour = b;
                break;
            }
        if (!t.behaviour) error = "'" + path + "' has no " + typeName;
        return t;
    }
    // All matches are gathered instead of stopping at the first, so that an ambiguous name fails
    // with the count and a hint to add a path, rather than acting on whichever came first.
    std::vector<Behaviour*> found;
    engine.forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        for (auto& c : g.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled() && matches(b)) found.push_back(b);
        return true;
    });
    if (found.empty()) error = "no enabled " + typeName + " on an active object";
    else if (found.size() > 1)
        error = std::to_string(found.size()) + " enabled " + typeName +
                " behaviours; name the object as \"path:" + rest + "\"";
    else t.behaviour = found.front();
    return t;
}

// Gives a probed value a form that can be written to the event log; lists and records are
// converted element by element.
json ScriptRunner::toJson(const Value& v) {
    const auto& s = v.storage();
    if (std::holds_alternative<std::monostate>(s)) return nullptr;
    if (auto* b = v.as<bool>()) return *b;
    if (auto* i = v.as<int>()) return *i;
    if (auto* f = v.as<float>()) return *f;
    if (auto* str = v.as<std::string>()) return *str;
    if (auto* p = v.as<Vec2>()) return json::array({p->x, p->y});
    if (auto* p = v.as<Vec3>()) return json::array({p->x, p->y, p->z});
    if (auto* p = v.as<Vec4>()) return json::array({p->x, p->y, p->z, p->w});
    if (auto* c = v.as<Color>()) return json::array({c->r, c->g, c->b, c->a});
    // A reference is written as the name and active state of its game object; a component is
    // described by the object it sits on. An id that no longer resolves gives null, since casting
    // a null pointer yields null.
    if (auto* id = v.as<ObjectId>()) {
        Object* o = Object::resolve(*id);
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go)
            if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
        if (!go) return nullptr;
        return {{"object", go->name()}, {"active", go->activeInHierarchy()}};
    }
    if (auto* a = v.as<std::shared_ptr<Asset>>()) return *a ? json((*a)->assetName()) : json(nullptr);
    if (auto* l = v.as<ValueList>()) {
        json arr = json::array();
        for (auto& e : *l) arr.push_back(toJson(e));
        return arr;
    }
    if (auto* r = v.as<Record>()) {
        json obj = json::object();
        for (auto& [k, e] : *r) obj[k] = toJson(e);
        return obj;
    }
    // A kind not handled above also reads as null, so in the log it looks the same as an empty
    // value.
    return nullptr;
}

// The JSON form decides the type: 5 becomes an int, 5.0 a float. Numbers out of range throw a
// ReflectError, which run turns into a failed step.
Value ScriptRunner::fromJson(const json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    // Values are 32-bit: one that does not fit is refused rather than wrapped or made infinite.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
        throw ReflectError(j.dump() + " is out of the integer range (" + std::to_string(INT32_MIN) + " to " +
                           std::to_string(INT32_MAX) + ")");
    // The unsigned test above has to come first: 18446744073709551615 read as int64_t would be -1
    // and pass this range.
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX)
            throw ReflectError(j.dump() + " is out of the integer range (" + std::to_string(INT32_MIN) + " to " +
                               std::to_string(INT32_MAX) + ")");
        return Value(static_cast<int>(i));
    }
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) throw ReflectError(j.dump() + " is out of the float range");
        return Value(static_cast<float>(d));
    }
    if (j.is_string()) return Value(j.get<std::string>());
    // Null, lists and objects end up as an empty Value. parseStep refuses them as arguments and
    // set values, so steps it made do not get here.
    return Value();
}

namespace {
// A plain field takes only its own kind of value; the conversions the scene loader allows
// elsewhere would turn a string into 0 here without a word.
void checkKind(const Object& owner, const std::string& field, const json& v) {
    const TypeInfo* type = Registry::get().typeOf(owner);
    const FieldInfo* info = type ? type->findField(field) : nullptr;
    if (!info) return;  // setField names what is unknown
    bool fits = true;
    // An int field refuses 5.0, while a float field takes 5 as well as 5.5. Kinds not listed are
    // not tested here and go on to setField.
    switch (info->type.kind) {
        case FieldKind::Bool: fits = v.is_boolean(); break;
        case FieldKind::Int: fits = v.is_number_integer(); break;
        case FieldKind::Float: fits = v.is_number(); break;
        case FieldKind::String: fits = v.is_string(); break;
        default: break;
    }
    if (!fits)
        throw ReflectError(type->name + "." + field + " is " + info->type.describe() + "; cannot set it to " +
                           v.dump());
}
}  // namespace

// Returns false with `error` set when a step cannot be done. A ReflectError, such as those from
// fromJson and checkKind, is caught here, so a bad value costs one step and not the whole run.
bool ScriptRunner::run(const ScriptStep& s, std::string& error) {
    using K = ScriptStep::Kind;
    try {
        switch (s.kind) {
            case K::Call:
            case K::Probe:
            case K::Set: {
                Target t = resolve(engine_, s.target, error);
                // resolve has already filled `error`.
                if (!t.behaviour) return false;
                if (s.kind == K::Call) {
                    std::vector<Value> args;
                    // Every argument is converted before the call, so one that is out of range
                    // stops the step before the operation starts.
                    for (auto& a : s.args) args.push_back(fromJson(a));
                    callOp(*t.behaviour, t.member, args);
                } else if (s.kind == K::Probe) {
                    Value v = getPath(*t.behaviour, t.member);
                    engine_.events().write("probe", {{"target", s.target}, {"value", toJson(v)}});
                } else {
                    Object* owner = t.behaviour;
                    std::string field = t.member;
                    // A dotted member is split at its last dot. "LevelMg.NumberOfEnemies" reads
                    // LevelMg from the behaviour, resolves the object it refers to and sets
                    // NumberOfEnemies there. The part before the dot must therefore be a live
                    // object reference; a component of a plain vector cannot be set this way.
                    if (size_t last = t.member.rfind('.'); last != std::string::npos) {
                        Value holder = getPath(*t.behaviour, t.member.substr(0, last));
                        auto* id = holder.as<ObjectId>();
                        owner = id ? Object::resolve(*id) : nullptr;
                        if (!owner) {
                            error = "'" + t.member.substr(0, last) + "' is not an object";
                            return false;
                        }
                        field = t.member.substr(last + 1);
                    }
                    // Checked against the final owner, which for a dotted member is not the
                    // behaviour that resolve found.
                    checkKind(*owner, field, s.value);
                    setField(*owner, field, fromJson(s.value));
                }
                return true;
            }
            // Axes are set in name order and the first one refused ends the step; those before it
            // stay set. A missing callback counts as a refusal.
            case K::Axis:
                for (auto& [axis, v] : s.axes)
                    if (!inputs_.setAxis || !inputs_.setAxis(axis, v)) {
                        error = "no axis '" + axis + "' (nothing in the run reads it)";
                        return false;
                    }
                return true;
            // The two differ only in the flag passed, true for a hold and false for a release.
            // They are not paired here: the script has to give the release as its own step.
            case K::Hold:
            case K::Release:
                if (!inputs_.setButton || !inputs_.setButton(s.target, s.kind == K::Hold)) {
                    error = "no virtual button '" + s.target + "' (nothing in the run reads it)";
                    return false;
                }
                return true;
            case K::Key:
                if (!inputs_.pressKey || !inputs_.pressKey(s.target)) {
                    error = "unknown key '" + s.target + "'";
                    return false;
                }
                return true;
            case K::Click:
                if (!inputs_.click) {
                    error = "no user interface to click";
                    return false;
                }
                // Unlike the other callbacks, this one is handed `error` to explain a failure
                // itself.
                return inputs_.click(s.target, error);
        }
    } catch (const ReflectError& e) {
        error = e.what();
        return false;
    }
    // Each case above returns, so only a kind outside the enum gets here.
    return false;
}

}  // namespace ms::app
