/*
 * Turns an animator controller's JSON document into parameters and layers of states and
 * transitions, with names resolved to indices. fromJson() reads the parameters first and then the
 * layers; within a layer the states come before the default state and the transitions, because
 * later parts look up names among what has already been read. Problems are collected as messages
 * that begin with the JSON pointer of the faulty spot, and reading goes on where it can, so one
 * load reports many mistakes. A controller is handed out when the load added no message. The
 * readers share the error list and the controller under construction.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

// Linear search that yields the first match, or -1. Transitions and defaultState keep the returned
// index, so reordering states afterwards would break them.
int AnimLayer::findState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Yields -1 for an unknown name, which condition() reports and parameter() takes to mean the name
// is still free.
int AnimatorController::findParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {
using json = nlohmann::json;

// Typed access to the keys of a JSON object. The getters write `out` on success and otherwise
// leave it alone, so a missing or faulty key keeps the default the caller put there. A false
// result covers both cases; a wrong value has been reported, a missing one only where `required`
// asks for it.
struct Reader {
    std::vector<std::string>& errors;
    void err(const std::string& at, const std::string& what) { errors.push_back(at + ": " + what); }

    // Reports keys outside `keys`, so a misspelt optional key is not silently ignored. The message
    // lists the accepted names, e.g. "/parameters/0/typ: unknown key (expected name, type,
    // default)".
    void onlyKeys(const json& j, const std::string& at, std::initializer_list<const char*> keys) {
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (auto* n : keys) ok = ok || k == n;
            if (!ok) {
                std::string list;
                for (auto* n : keys) list += std::string(list.empty() ? "" : ", ") + n;
                err(at + "/" + k, "unknown key (expected " + list + ")");
            }
        }
    }
    // `lo` is inclusive. Its default doubles as the mark for "no lower bound", which picks the
    // shorter message.
    bool number(const json& j, const char* key, const std::string& at, float& out, float lo = -1e30f) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        // The type test has to come first: get<double>() throws on a string or a list.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo) {
            err(at + "/" + key,
                lo > -1e30f ? "expected a number of at least " + std::to_string(lo) : "expected a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }
    bool boolean(const json& j, const char* key, const std::string& at, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_boolean()) {
            err(at + "/" + key, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    bool string(const json& j, const char* key, const std::string& at, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) err(at, std::string("missing \"") + key + "\"");
            return false;
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            err(at + "/" + key, "expected a non-empty string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
};

// Maps a JSON scalar to a Value; null, lists and objects give a null Value, which event() reports.
Value eventArg(const json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    // Integers are tested before numbers because is_number() is true for both: 1 becomes an int,
    // 1.0 a float.
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<float>());
    if (j.is_string()) return Value(j.get<std::string>());
    return {};
}

// Reads the entries of the list `j[key]` (when there is one) with `each(entry, its pointer)`;
// an entry that is no object is reported with `expected`.
template <class Each>
void eachObject(Reader& r, const json& j, const char* key, const std::string& at, const char* expected, Each each) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
        r.err(at + "/" + key, "expected a list");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        // The index becomes part of the pointer, e.g. "/layers/0/states/2".
        const std::string eat = at + "/" + key + "/" + std::to_string(i);
        if (!e.is_object()) r.err(eat, expected);
        else each(e, eat);
    }
}

// The steps of reading a controller, one part of the format each.
struct ControllerReader : Reader {
    // The controller being filled. Its parameters must be complete before a layer is read, since
    // conditions look them up by name and check their type.
    AnimatorController& c;

    void parameter(const json& p, const std::string& at) {
        onlyKeys(p, at, {"name", "type", "default"});
        AnimParameter ap;
        string(p, "name", at, ap.name, true);
        std::string type;
        if (string(p, "type", at, type, true)) {
            if (type == "bool") ap.type = ParamType::Bool;
            else if (type == "float") ap.type = ParamType::Float;
            else if (type == "int") ap.type = ParamType::Int;
            else if (type == "trigger") ap.type = ParamType::Trigger;
            else err(at + "/type", "expected \"bool\", \"float\", \"int\" or \"trigger\"");
        }
        // Read after "type", which decides what is accepted. Flags take true or false and are
        // stored as 1 or 0; numbers go to float and int parameters, and an int drops its fraction
        // towards zero, so 2.7 becomes 2 and -2.7 becomes -2.
        if (auto d = p.find("default"); d != p.end()) {
            if (d->is_boolean() && (ap.type == ParamType::Bool || ap.type == ParamType::Trigger))
                ap.defaultValue = d->get<bool>() ? 1.f : 0.f;
            else if (d->is_number() && std::isfinite(d->get<double>()) && ap.type != ParamType::Bool &&
                     ap.type != ParamType::Trigger)
                ap.defaultValue = ap.type == ParamType::Int ? std::trunc(d->get<float>()) : d->get<float>();
            else err(at + "/default", "expected a value of the parameter's type");
        }
        // The entry is not in the list yet, so a hit is an earlier parameter of the same name.
        if (!ap.name.empty() && c.findParameter(ap.name) >= 0)
            err(at + "/name", "parameter \"" + ap.name + "\" is listed twice");
        c.parameters.push_back(ap);
    }

    // Reads one layer into a local and appends it at the end. `index` supplies the fallback name
    // ("Layer 0") and singles out the base layer.
    void layer(const json& l, const std::string& at, size_t index) {
        onlyKeys(l, at, {"name", "weight", "defaultState", "states", "transitions"});
        AnimLayer layer;
        layer.name = "Layer " + std::to_string(index);
        string(l, "name", at, layer.name, false);
        // A negative weight is an error, while one above 1 is lowered to 1: 2.5 ends up as 1.
        if (number(l, "weight", at, layer.weight, 0)) layer.weight = std::min(layer.weight, 1.0f);
        // Overrides whatever the file gave, so the base layer has full weight.
        if (index == 0) layer.weight = 1;
        auto sit = l.find("states");
        // Without states there is nothing for defaultState or a transition to refer to, so the
        // rest of the layer is skipped rather than producing follow-up errors.
        if (sit == l.end() || !sit->is_array() || sit->empty()) {
            err(at + "/states", "expected a list of at least one state");
            return;
        }
        // States go first: the lookups below search layer.states.
        eachObject(*this, l, "states", at, "expected an object with \"name\" and \"length\"",
                   [&](const json& s, const std::string& sat) { state(s, sat, layer); });
        std::string def;
        if (string(l, "defaultState", at, def, false)) {
            layer.defaultState = layer.findState(def);
            if (layer.defaultState < 0) {
                err(at + "/defaultState", "no state \"" + def + "\" in this layer");
                layer.defaultState = 0;
            }
        }
        if (l.contains("transitions")) {
            eachObject(*this, l, "transitions", at, "expected an object with \"from\" and \"to\"",
                       [&](const json& t, const std::string& tat) { transition(t, tat, layer); });
            // Any-state transitions are tested first.
            std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                                  [](auto& t) { return t.from < 0; });
        }
        c.layers.push_back(std::move(layer));
    }

    // Reads a state and appends it even when parts of it were faulty, so that transitions naming
    // it still resolve and add no misleading errors.
    void state(const json& s, const std::string& at, AnimLayer& layer) {
        onlyKeys(s, at, {"name", "length", "loop", "speed", "events", "rootMotion"});
        AnimState st;
        string(s, "name", at, st.name, true);
        // transition() takes "Any" as the wildcard before it looks at state names, so a state of
        // that name could not be chosen as a source.
        if (st.name == "Any") err(at + "/name", "\"Any\" is reserved for any-state transitions");
        if (!st.name.empty() && layer.findState(st.name) >= 0)
            err(at + "/name", "state \"" + st.name + "\" is listed twice");
        // Must precede the events, whose times are checked against this length.
        number(s, "length", at, st.length, 0);
        boolean(s, "loop", at, st.loop);
        number(s, "speed", at, st.speed, 0);
        if (s.contains("events")) {
            eachObject(*this, s, "events", at, "expected an object with \"time\" and \"function\"",
                       [&](const json& ev, const std::string& eat) { event(ev, eat, st); });
            // Keeps the events ordered by time, as AnimState promises; events with equal times
            // stay in file order.
            std::stable_sort(st.events.begin(), st.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        }
        if (auto m = s.find("rootMotion"); m != s.end()) rootMotion(*m, at + "/rootMotion", st);
        layer.states.push_back(std::move(st));
    }

    void event(const json& ev, const std::string& at, AnimState& st) {
        onlyKeys(ev, at, {"time", "function", "arg"});
        AnimEvent ae;
        // number() returns false for a missing key as well as a bad value. The contains() test
        // reports the missing one here and avoids a second message for the bad one.
        if (!number(ev, "time", at, ae.time, 0) && !ev.contains("time")) err(at, "missing \"time\"");
        string(ev, "function", at, ae.function, true);
        if (auto a = ev.find("arg"); a != ev.end()) {
            ae.arg = eventArg(*a);
            if (ae.arg.isNull()) err(at + "/arg", "expected a bool, number or string");
        }
        // An event exactly at the end is accepted: with length 1.0, time 1.0 passes and 1.2 is an
        // error.
        if (ae.time > st.length)
            err(at + "/time", "is after the end of the clip (" + std::to_string(st.length) + " s)");
        st.events.push_back(std::move(ae));
    }

    void rootMotion(const json& m, const std::string& at, AnimState& st) {
        if (!m.is_object()) {
            err(at, "expected an object with \"velocity\" and \"turn\"");
            return;
        }
        onlyKeys(m, at, {"velocity", "turn"});
        if (auto v = m.find("velocity"); v != m.end()) {
            // `ok` guards what follows: the elements are converted once the value is known to be a
            // list of three finite numbers.
            bool ok = v->is_array() && v->size() == 3;
            if (ok)
                for (auto& n : *v) ok = ok && n.is_number() && std::isfinite(n.get<double>());
            if (!ok) err(at + "/velocity", "expected [x, y, z]");
            else st.rootVelocity = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
        }
        // No lower bound, since a negative turn is a rotation the other way.
        number(m, "turn", at, st.rootTurn);
    }

    // Resolves both state names to indices in this layer, so the layer's states must have been
    // read already.
    void transition(const json& t, const std::string& at, AnimLayer& layer) {
        onlyKeys(t, at, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
        AnimTransition tr;
        std::string from, to;
        if (string(t, "from", at, from, true)) {
            tr.from = from == "Any" ? -1 : layer.findState(from);
            // -1 stands for both "Any" and a failed lookup, hence the second look at the name.
            if (from != "Any" && tr.from < 0) err(at + "/from", "no state \"" + from + "\" in this layer (or \"Any\")");
        }
        if (string(t, "to", at, to, true)) {
            tr.to = layer.findState(to);
            if (tr.to < 0) {
                err(at + "/to", "no state \"" + to + "\" in this layer");
                tr.to = 0;
            }
        }
        float exit = 0;
        // Goes through a local because tr.exitTime is optional: left out, it stays unset, which
        // differs from an exit time of 0.
        if (number(t, "exitTime", at, exit, 0)) tr.exitTime = exit;
        boolean(t, "canTransitionToSelf", at, tr.canTransitionToSelf);
        eachObject(*this, t, "conditions", at, "expected an object with \"parameter\" and \"mode\"",
                   [&](const json& cj, const std::string& cat) { tr.conditions.push_back(condition(cj, cat)); });
        // With neither, nothing would say when to switch. An exit time of 0 counts as given,
        // because the test is for presence, not value.
        if (tr.conditions.empty() && !tr.exitTime) err(at, "a transition needs conditions, an exit time, or both");
        layer.transitions.push_back(std::move(tr));
    }

    AnimCondition condition(const json& cj, const std::string& at) {
        onlyKeys(cj, at, {"parameter", "mode", "threshold"});
        AnimCondition cond;
        std::string pname, mode;
        if (string(cj, "parameter", at, pname, true)) {
            cond.parameter = c.findParameter(pname);
            if (cond.parameter < 0) err(at + "/parameter", "no parameter \"" + pname + "\"");
        }
        // Comes after the parameter lookup, because conditionMode() checks the mode against that
        // parameter's type.
        if (string(cj, "mode", at, mode, true)) conditionMode(mode, at + "/mode", cond);
        number(cj, "threshold", at, cond.threshold);
        return cond;
    }

    // The mode named `mode`, and whether it suits its parameter's type.
    void conditionMode(const std::string& mode, const std::string& at, AnimCondition& cond) {
        static const std::pair<const char*, ConditionMode> modes[] = {
            {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
            {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual}};
        bool found = false;
        for (auto& [n, m] : modes)
            if (mode == n) {
                cond.mode = m;
                found = true;
            }
        if (!found) {
            err(at, "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
            return;
        }
        // The unknown parameter has been reported by condition(), and -1 must not be used as an
        // index.
        if (cond.parameter < 0) return;
        ParamType pt = c.parameters[static_cast<size_t>(cond.parameter)].type;
        bool flag = pt == ParamType::Bool || pt == ParamType::Trigger;
        bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
        // Flags pair with if and ifNot, numbers with the four comparisons. "greater" on a bool or
        // "if" on a float is an error.
        if (flag != flagMode)
            err(at, flag ? "a bool or trigger takes \"if\" or \"ifNot\""
                         : "a number takes \"greater\", \"less\", \"equals\" or \"notEqual\"");
        // ifNot passes the check above, as a trigger counts as a flag, so it is turned down
        // separately.
        if (pt == ParamType::Trigger && cond.mode == ConditionMode::IfNot) err(at, "a trigger takes \"if\"");
    }
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const json& j, std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so success is judged by growth, not by
    // emptiness.
    size_t before = errors.size();
    auto c = std::make_shared<AnimatorController>();
    // The inner braces initialise the Reader base with the error list, the second value the
    // controller reference.
    ControllerReader r{{errors}, *c};
    if (!j.is_object()) {
        r.err("", "expected an object with \"parameters\" and \"layers\"");
        return nullptr;
    }
    r.onlyKeys(j, "", {"parameters", "layers"});
    eachObject(r, j, "parameters", "", "expected an object with \"name\" and \"type\"",
               [&](const json& p, const std::string& at) { r.parameter(p, at); });
    auto lit = j.find("layers");
    if (lit == j.end() || !lit->is_array() || lit->empty()) {
        r.err("/layers", "expected a list of at least one layer");
        return nullptr;
    }
    // Carries on after a faulty layer so that its successors are checked too.
    for (size_t li = 0; li < lit->size(); ++li) {
        const json& l = (*lit)[li];
        const std::string at = "/layers/" + std::to_string(li);
        if (!l.is_object()) r.err(at, "expected an object with \"states\"");
        else r.layer(l, at, li);
    }
    // Entries with errors may have been stored with fallback values, such as target state 0, so
    // the whole controller is dropped.
    if (errors.size() != before) return nullptr;
    return c;
}

// Registers fromJson() as the loader for this asset kind, with "animators" as its folder.
MS_ASSET_KIND(AnimatorController) {
    Assets::registerKind(AnimatorController::kKind, "animators",
                         [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return AnimatorController::fromJson(doc, errors);
                         });
}

}  // namespace ms
