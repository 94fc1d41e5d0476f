/*
 * Turns a JSON document into an AnimatorController, or into a list of errors that each name the
 * place. Names are resolved to indices while reading, so the order matters: parameters come before
 * layers, and within a layer the states come before the default state and the transitions. Reading
 * goes on after a bad entry so that one run can report several, and the error count at the end
 * decides whether the controller is handed out. In a returned controller every name given was
 * found, which Animator relies on when it indexes without checks.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

// The index is what transitions and the animator's layer state store. fromJson refuses duplicate
// names, as a second state of the same name could not be reached by name.
int AnimLayer::findState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Also the index into Animator's params_, which is built in this order, so parameters must not be
// reordered once conditions have been read.
int AnimatorController::findParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {
using json = nlohmann::json;

// Typed reads from one JSON object. Each read leaves `out` as it was when the key is absent or its
// value is refused, so the defaults of the structs stand; true means that `out` was written.
// Errors go to the caller's list, which must outlive the reader.
struct Reader {
    std::vector<std::string>& errors;
    void err(const std::string& at, const std::string& what) { errors.push_back(at + ": " + what); }

    // Makes a misspelt optional key an error: "treshold" would otherwise leave the default in
    // place with no sign of it. The value must be an object, which the callers check first.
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
    // False covers both an absent key and a refused value; the second has added an error. The
    // default of `lo` stands for no minimum and picks the shorter message. With a bound of 0, a
    // value of -2 reports "expected a number of at least 0.000000".
    bool number(const json& j, const char* key, const std::string& at, float& out, float lo = -1e30f) {
        auto it = j.find(key);
        if (it == j.end()) return false;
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
    // `required` matters for an absent key alone: an empty string or another type is an error for
    // an optional key as well.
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

Value eventArg(const json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    // Integers are tested first because is_number() is true for them too: 3 stays an int, 3.0
    // becomes a float. Null, a list or an object falls through to a null Value, which the caller
    // reports.
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<float>());
    if (j.is_string()) return Value(j.get<std::string>());
    return {};
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const json& j, std::vector<std::string>& errors) {
    // The list may already hold errors from elsewhere, so success is judged by growth, not by
    // emptiness.
    size_t before = errors.size();
    Reader r{errors};
    if (!j.is_object()) {
        r.err("", "expected an object with \"parameters\" and \"layers\"");
        return nullptr;
    }
    r.onlyKeys(j, "", {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();

    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_array()) r.err("/parameters", "expected a list");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                const json& p = (*it)[i];
                std::string at = "/parameters/" + std::to_string(i);
                if (!p.is_object()) {
                    r.err(at, "expected an object with \"name\" and \"type\"");
                    continue;
                }
                r.onlyKeys(p, at, {"name", "type", "default"});
                AnimParameter ap;
                r.string(p, "name", at, ap.name, true);
                std::string type;
                if (r.string(p, "type", at, type, true)) {
                    if (type == "bool") ap.type = ParamType::Bool;
                    else if (type == "float") ap.type = ParamType::Float;
                    else if (type == "int") ap.type = ParamType::Int;
                    else if (type == "trigger") ap.type = ParamType::Trigger;
                    else r.err(at + "/type", "expected \"bool\", \"float\", \"int\" or \"trigger\"");
                }
                if (auto d = p.find("default"); d != p.end()) {
                    // The check needs the type, so that is read first whatever the order in the
                    // file. A trigger may start set. Int drops the fraction towards zero, 2.7 to 2
                    // and -2.7 to -2, and a 1 for a bool is refused.
                    if (d->is_boolean() && (ap.type == ParamType::Bool || ap.type == ParamType::Trigger))
                        ap.defaultValue = d->get<bool>() ? 1.f : 0.f;
                    else if (d->is_number() && std::isfinite(d->get<double>()) && ap.type != ParamType::Bool &&
                             ap.type != ParamType::Trigger)
                        ap.defaultValue = ap.type == ParamType::Int ? std::trunc(d->get<float>()) : d->get<float>();
                    else r.err(at + "/default", "expected a value of the parameter's type");
                }
                if (!ap.name.empty() && c->findParameter(ap.name) >= 0)
                    r.err(at + "/name", "parameter \"" + ap.name + "\" is listed twice");
                // Added even after an error, so that conditions naming it do not raise a second
                // one.
                c->parameters.push_back(ap);
            }
    }

    auto lit = j.find("layers");
    if (lit == j.end() || !lit->is_array() || lit->empty()) {
        r.err("/layers", "expected a list of at least one layer");
        return nullptr;
    }
    for (size_t li = 0; li < lit->size(); ++li) {
        const json& l = (*lit)[li];
        std::string at = "/layers/" + std::to_string(li);
        if (!l.is_object()) {
            r.err(at, "expected an object with \"states\"");
            continue;
        }
        r.onlyKeys(l, at, {"name", "weight", "defaultState", "states", "transitions"});
        AnimLayer layer;
        layer.name = "Layer " + std::to_string(li);
        r.string(l, "name", at, layer.name, false);
        // A weight above 1 is cut to 1 (1.5 becomes 1), but one below 0 is an error.
        if (r.number(l, "weight", at, layer.weight, 0)) layer.weight = std::min(layer.weight, 1.0f);
        if (li == 0) layer.weight = 1;
        auto sit = l.find("states");
        // A layer needs a state to stand in: Animator enters the default state as soon as it
        // binds, with no test for an empty list.
        if (sit == l.end() || !sit->is_array() || sit->empty()) {
            r.err(at + "/states", "expected a list of at least one state");
            continue;
        }
        for (size_t si = 0; si < sit->size(); ++si) {
            const json& s = (*sit)[si];
            std::string sat = at + "/states/" + std::to_string(si);
            if (!s.is_object()) {
                r.err(sat, "expected an object with \"name\" and \"length\"");
                continue;
            }
            r.onlyKeys(s, sat, {"name", "length", "loop", "speed", "events", "rootMotion"});
            AnimState st;
            r.string(s, "name", sat, st.name, true);
            // As a "from" the word means every state, so a state of that name could not be told
            // apart.
            if (st.name == "Any") r.err(sat + "/name", "\"Any\" is reserved for any-state transitions");
            if (!st.name.empty() && layer.findState(st.name) >= 0)
                r.err(sat + "/name", "state \"" + st.name + "\" is listed twice");
            // Read before the events, whose times are checked against it. A length of 0 is
            // allowed; Animator then fires the events once per entry and treats the clip as done.
            r.number(s, "length", sat, st.length, 0);
            r.boolean(s, "loop", sat, st.loop);
            // Clips run forwards only, and a speed of 0 holds a clip where it is, since
            // Animator::advance does nothing for a step of 0.
            r.number(s, "speed", sat, st.speed, 0);
            if (auto e = s.find("events"); e != s.end()) {
                if (!e->is_array()) r.err(sat + "/events", "expected a list");
                else
                    for (size_t ei = 0; ei < e->size(); ++ei) {
                        const json& ev = (*e)[ei];
                        std::string eat = sat + "/events/" + std::to_string(ei);
                        if (!ev.is_object()) {
                            r.err(eat, "expected an object with \"time\" and \"function\"");
                            continue;
                        }
                        r.onlyKeys(ev, eat, {"time", "function", "arg"});
                        AnimEvent ae;
                        // number() has already reported a value that is there but wrong, so just
                        // the absent key is left to report.
                        if (!r.number(ev, "time", eat, ae.time, 0) && !ev.contains("time"))
                            r.err(eat, "missing \"time\"");
                        r.string(ev, "function", eat, ae.function, true);
                        if (auto a = ev.find("arg"); a != ev.end()) {
                            ae.arg = eventArg(*a);
                            if (ae.arg.isNull()) r.err(eat + "/arg", "expected a bool, number or string");
                        }
                        // A time equal to the length is accepted, and the event fires as the clip
                        // reaches its end: with a length of 0.5, 0.5 passes and 0.6 is refused.
                        if (ae.time > st.length)
                            r.err(eat + "/time", "is after the end of the clip (" + std::to_string(st.length) + " s)");
                        st.events.push_back(std::move(ae));
                    }
                // Animator fires events in list order, so the list has to follow time. The sort is
                // stable, so events at the same time keep the order of the file.
                std::stable_sort(st.events.begin(), st.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
            }
            if (auto m = s.find("rootMotion"); m != s.end()) {
                if (!m->is_object()) r.err(sat + "/rootMotion", "expected an object with \"velocity\" and \"turn\"");
                else {
                    r.onlyKeys(*m, sat + "/rootMotion", {"velocity", "turn"});
                    if (auto v = m->find("velocity"); v != m->end()) {
                        bool ok = v->is_array() && v->size() == 3;
                        if (ok)
                            for (auto& n : *v) ok = ok && n.is_number() && std::isfinite(n.get<double>());
                        if (!ok) r.err(sat + "/rootMotion/velocity", "expected [x, y, z]");
                        else st.rootVelocity = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
                    }
                    r.number(*m, "turn", sat + "/rootMotion", st.rootTurn);
                }
            }
            // Kept even with errors, as parameters are, so its name still resolves for the
            // transitions.
            layer.states.push_back(std::move(st));
        }
        std::string def;
        if (r.string(l, "defaultState", at, def, false)) {
            // Looked up after the loop, so the default may be any state of the layer. The 0 below
            // just keeps the index in range until the controller is dropped for the error.
            layer.defaultState = layer.findState(def);
            if (layer.defaultState < 0) {
                r.err(at + "/defaultState", "no state \"" + def + "\" in this layer");
                layer.defaultState = 0;
            }
        }
        if (auto tit = l.find("transitions"); tit != l.end()) {
            if (!tit->is_array()) r.err(at + "/transitions", "expected a list");
            else
                for (size_t ti = 0; ti < tit->size(); ++ti) {
                    const json& t = (*tit)[ti];
                    std::string tat = at + "/transitions/" + std::to_string(ti);
                    if (!t.is_object()) {
                        r.err(tat, "expected an object with \"from\" and \"to\"");
                        continue;
                    }
                    r.onlyKeys(t, tat, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
                    AnimTransition tr;
                    std::string from, to;
                    if (r.string(t, "from", tat, from, true)) {
                        // An unknown name gives -1 as well, the mark for any state; the error
                        // added next keeps such a controller from being returned, so there a
                        // negative `from` means "Any".
                        tr.from = from == "Any" ? -1 : layer.findState(from);
                        if (from != "Any" && tr.from < 0)
                            r.err(tat + "/from", "no state \"" + from + "\" in this layer (or \"Any\")");
                    }
                    if (r.string(t, "to", tat, to, true)) {
                        tr.to = layer.findState(to);
                        if (tr.to < 0) {
                            r.err(tat + "/to", "no state \"" + to + "\" in this layer");
                            tr.to = 0;
                        }
                    }
                    float exit = 0;
                    // exitTime stays unset unless the key is there, and 0 counts as set. It is
                    // measured in passes: 1.5 on a looping 2 s clip waits for 3 s of clip time,
                    // while a clip that does not loop stops at 1 and never reaches it.
                    if (r.number(t, "exitTime", tat, exit, 0)) tr.exitTime = exit;
                    r.boolean(t, "canTransitionToSelf", tat, tr.canTransitionToSelf);
                    if (auto cit = t.find("conditions"); cit != t.end()) {
                        if (!cit->is_array()) r.err(tat + "/conditions", "expected a list");
                        else
                            for (size_t ci = 0; ci < cit->size(); ++ci) {
                                const json& cj = (*cit)[ci];
                                std::string cat = tat + "/conditions/" + std::to_string(ci);
                                if (!cj.is_object()) {
                                    r.err(cat, "expected an object with \"parameter\" and \"mode\"");
                                    continue;
                                }
                                r.onlyKeys(cj, cat, {"parameter", "mode", "threshold"});
                                AnimCondition cond;
                                std::string pname, mode;
                                if (r.string(cj, "parameter", cat, pname, true)) {
                                    cond.parameter = c->findParameter(pname);
                                    if (cond.parameter < 0) r.err(cat + "/parameter", "no parameter \"" + pname + "\"");
                                }
                                if (r.string(cj, "mode", cat, mode, true)) {
                                    static const std::pair<const char*, ConditionMode> modes[] = {
                                        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
                                        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                        {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
                                    bool found = false;
                                    for (auto& [n, m] : modes)
                                        if (mode == n) {
                                            cond.mode = m;
                                            found = true;
                                        }
                                    if (!found)
                                        r.err(cat + "/mode",
                                              "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or "
                                              "\"notEqual\"");
                                    else if (cond.parameter >= 0) {
                                        ParamType pt = c->parameters[static_cast<size_t>(cond.parameter)].type;
                                        // A flag takes if and ifNot, a number takes the
                                        // comparisons. A trigger with ifNot passes the first test,
                                        // as both sides are flags, so it needs the second one.
                                        bool flag = pt == ParamType::Bool || pt == ParamType::Trigger;
                                        bool flagMode =
                                            cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
                                        if (flag != flagMode)
                                            r.err(cat + "/mode", flag ? "a bool or trigger takes \"if\" or \"ifNot\""
                                                                      : "a number takes \"greater\", \"less\", "
                                                                        "\"equals\" or \"notEqual\"");
                                        if (pt == ParamType::Trigger && cond.mode == ConditionMode::IfNot)
                                            r.err(cat + "/mode", "a trigger takes \"if\"");
                                    }
                                }
                                r.number(cj, "threshold", cat, cond.threshold);
                                tr.conditions.push_back(cond);
                            }
                    }
                    // With neither, the transition would hold on every step, since an empty
                    // condition list holds.
                    if (tr.conditions.empty() && !tr.exitTime)
                        r.err(tat, "a transition needs conditions, an exit time, or both");
                    // File order is kept because the animator takes the first transition that
                    // holds.
                    layer.transitions.push_back(std::move(tr));
                }
            // Any-state transitions are tested first.
            std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                                  [](auto& t) { return t.from < 0; });
        }
        c->layers.push_back(std::move(layer));
    }
    // One error anywhere drops the whole controller, including the fallback indices set above.
    if (errors.size() != before) return nullptr;
    return c;
}

MS_ASSET_KIND(AnimatorController) {
    Assets::registerKind(AnimatorController::kKind, "animators",
                         [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             // A refused document gives null here, with the reasons left in
                             // `errors`.
                             return AnimatorController::fromJson(doc, errors);
                         });
}

}  // namespace ms
