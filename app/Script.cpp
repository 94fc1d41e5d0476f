/*
 * Turns the text of a script into a checked Script, or into one message saying where it is wrong.
 * parseScript bounds the size, parses the JSON and hands the root to parse, which walks the
 * top-level keys and leaves the advert settings to parseAds and each step to parseStep. The first
 * broken rule throws a Fail that unwinds to parseScript, so no half-filled Script reaches the
 * caller. The steps are put in time order at the very end, once each carries its position in the
 * file.
 */
#include "app/Script.h"

#include "engine/services/Ads.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ms::app {
namespace {

using json = nlohmann::json;

// Thrown by fail and caught in parseScript. It is not a std::exception, so the handlers for
// json::exception do not take it.
struct Fail {
    std::string message;
};

// `where` is a pointer such as "/steps/3/t". The root is the empty string, which gives a message
// starting with ": " that parseScript recognises. Callers rely on this not returning: they use the
// value they tested straight after.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fail{where + ": " + what}; }

// The limit counts bytes, not characters, and is inclusive: a string of 1024 bytes passes.
std::string requireString(const json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a string");
    std::string s = j.get<std::string>();
    if (s.empty()) fail(where, "expected a non-empty string");
    if (s.size() > ScriptLimits::kMaxNameBytes)
        fail(where, "longer than " + std::to_string(ScriptLimits::kMaxNameBytes) + " bytes");
    return s;
}

// Null, lists and objects are refused, so an argument or a set value that passes is a single
// number, bool or string.
bool isPlainScalar(const json& j) { return j.is_number() || j.is_boolean() || j.is_string(); }

// `i` is the step's place in the file, from 0. It goes into the error paths and into the step
// itself, because the later sort by time loses that place.
ScriptStep parseStep(const json& j, size_t i) {
    std::string at = "/steps/" + std::to_string(i);
    if (!j.is_object()) fail(at, "expected an object with \"t\" and one action");
    ScriptStep s;
    s.index = i;
    auto t = j.find("t");
    if (t == j.end()) fail(at, "missing \"t\" (unscaled seconds from the start)");
    if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
        fail(at + "/t", "expected a number of seconds, 0 or more");
    s.t = t->get<double>();

    // Serves both the search for the action and the unknown-key test below, so an entry added here
    // is accepted by both. Every kind but Axis is read as one string target; a kind with another
    // shape needs its own branch in the loop.
    static const std::vector<std::pair<const char*, ScriptStep::Kind>> kActions = {
        {"call", ScriptStep::Kind::Call}, {"probe", ScriptStep::Kind::Probe}, {"set", ScriptStep::Kind::Set},
        {"axis", ScriptStep::Kind::Axis}, {"hold", ScriptStep::Kind::Hold},   {"release", ScriptStep::Kind::Release},
        {"key", ScriptStep::Kind::Key},   {"click", ScriptStep::Kind::Click}};
    // The loop goes on after a match so that a second action is counted. By then kind and target
    // may mix two actions, but the count test below throws before the step is returned.
    int found = 0;
    for (auto& [name, kind] : kActions) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        ++found;
        s.kind = kind;
        std::string where = at + "/" + name;
        if (kind == ScriptStep::Kind::Axis) {
            if (!it->is_object() || it->empty()) fail(where, "expected an object of axis names to numbers");
            for (auto& [axis, v] : it->items()) {
                if (axis.empty() || axis.size() > ScriptLimits::kMaxNameBytes)
                    fail(where,
                         "expected axis names of 1 to " + std::to_string(ScriptLimits::kMaxNameBytes) + " bytes");
                // Tested as a double before the narrowing to float: 1e39 is a fine double but
                // beyond FLT_MAX. The negated comparison would refuse a NaN too.
                if (!v.is_number() || !(std::fabs(v.get<double>()) <= FLT_MAX))
                    fail(where + "/" + axis, "expected a number");
                s.axes[axis] = v.get<float>();
            }
        } else {
            s.target = requireString(*it, where);
        }
    }
    if (found == 0) fail(at, "expected one action: call, probe, set, axis, hold, release, key or click");
    if (found > 1) fail(at, "expected only one action in a step");

    // A misspelt key such as "vlaue" is an error here rather than silently ignored.
    for (auto& [key, v] : j.items()) {
        bool known = key == "t" || key == "arg" || key == "args" || key == "value";
        for (auto& [name, kind] : kActions) known = known || key == name;
        if (!known) fail(at + "/" + key, "unknown key");
    }
    if (j.contains("arg") && j.contains("args")) fail(at, "expected \"arg\" or \"args\", not both");
    // A shorthand for a list of one: "arg": 5 and "args": [5] fill the step alike.
    if (auto a = j.find("arg"); a != j.end()) {
        if (s.kind != ScriptStep::Kind::Call) fail(at + "/arg", "only a call takes arguments");
        if (!isPlainScalar(*a)) fail(at + "/arg", "expected a number, bool or string");
        s.args.push_back(*a);
    }
    // An empty list is accepted and means the same as giving no arguments.
    if (auto a = j.find("args"); a != j.end()) {
        if (s.kind != ScriptStep::Kind::Call) fail(at + "/args", "only a call takes arguments");
        if (!a->is_array() || a->size() > 2) fail(at + "/args", "expected a list of at most two arguments");
        for (size_t k = 0; k < a->size(); ++k) {
            if (!isPlainScalar((*a)[k])) fail(at + "/args/" + std::to_string(k), "expected a number, bool or string");
            s.args.push_back((*a)[k]);
        }
    }
    // A set must have a value, and null does not count as one. The other kinds must not have one,
    // so a probe with a "value" is refused.
    if (s.kind == ScriptStep::Kind::Set) {
        auto v = j.find("value");
        if (v == j.end()) fail(at, "a set needs a \"value\"");
        if (!isPlainScalar(*v)) fail(at + "/value", "expected a number, bool or string");
        s.value = *v;
    } else if (j.contains("value")) {
        fail(at + "/value", "only a set takes a value");
    }
    return s;
}

// Settings that are not named stay unset, so the caller can tell "not chosen" from a chosen 0 or
// false.
ScriptAds parseAds(const json& v) {
    if (!v.is_object()) fail("/ads", "expected an object");
    ScriptAds a;
    // Both ends are accepted. The test is written as a negated range so that a NaN would fail it
    // as well.
    auto seconds = [](const json& n, const std::string& where) {
        if (!n.is_number() || !(n.get<double>() >= 0 && n.get<double>() <= 86400))
            fail(where, "expected seconds from 0 to 86400");
        return n.get<double>();
    };
    for (auto& [k, n] : v.items()) {
        const std::string where = "/ads/" + k;
        if (k == "interstitial" || k == "rewarded") {
            const std::string r = requireString(n, where);
            // -1 marks an unknown word; this needs the AdReadiness values to be 0 or more.
            int readiness = r == "ready"   ? static_cast<int>(AdReadiness::Always)
                            : r == "never" ? static_cast<int>(AdReadiness::Never)
                            : r == "load"  ? static_cast<int>(AdReadiness::AfterSeconds)
                                           : -1;
            if (readiness < 0) fail(where, "expected \"ready\", \"never\" or \"load\"");
            (k == "interstitial" ? a.interstitial : a.rewarded) = readiness;
        } else if (k == "initDelay") {
            a.initDelay = seconds(n, where);
        } else if (k == "videoSeconds") {
            a.videoSeconds = seconds(n, where);
        } else if (k == "closeAfter") {
            a.closeAfter = seconds(n, where);
        } else if (k == "closeEarly") {
            if (!n.is_boolean()) fail(where, "expected true or false");
            a.closeEarly = n.get<bool>();
        } else {
            fail(where,
                 "unknown key (expected interstitial, rewarded, initDelay, videoSeconds, closeAfter or closeEarly)");
        }
    }
    return a;
}

// nlohmann::json keeps object keys sorted, so among several faults the one under the
// alphabetically first key is reported, not the first in the file.
Script parse(const json& root) {
    if (!root.is_object()) fail("", "expected a JSON object");
    Script s;
    for (auto& [key, v] : root.items()) {
        if (key == "store") {
            if (!v.is_object()) fail("/store", "expected an object of keys to numbers");
            for (auto& [k, n] : v.items()) {
                std::string where = "/store/" + k;
                if (k.empty()) fail("/store", "a key must not be empty");
                // The message names "/store" alone, which keeps the overlong key out of it.
                if (k.size() > ScriptLimits::kMaxNameBytes)
                    fail("/store", "a key longer than " + std::to_string(ScriptLimits::kMaxNameBytes) + " bytes");
                // The way a number is written picks its stored type: 500 is kept as an int, 500.0
                // as a float.
                if (n.is_number_integer()) {
                    auto i = n.get<int64_t>();
                    if (i < INT32_MIN || i > INT32_MAX) fail(where, "expected a 32-bit integer");
                    s.store.emplace_back(k, static_cast<int>(i));
                } else if (n.is_number_float()) {
                    // Checked before narrowing: 1e300 is finite as a double but not as a float.
                    double d = n.get<double>();
                    if (!(std::fabs(d) <= FLT_MAX)) fail(where, "expected a number within the float range");
                    s.store.emplace_back(k, static_cast<float>(d));
                } else {
                    fail(where, "expected a number");
                }
            }
        } else if (key == "scene") {
            s.scene = requireString(v, "/scene");
        } else if (key == "level") {
            if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 24)
                fail("/level", "expected a level number from 1 to 24");
            s.level = v.get<int>();
        } else if (key == "seed") {
            // The JSON parser marks integers without a minus sign as unsigned, so -1 and 7.0 both
            // fail here, while the full 64-bit range passes.
            if (!v.is_number_unsigned()) fail("/seed", "expected a whole number, 0 or more");
            s.seed = v.get<uint64_t>();
        } else if (key == "autopilot") {
            if (!v.is_boolean()) fail("/autopilot", "expected true or false");
            s.autopilot = v.get<bool>();
        } else if (key == "ads") {
            s.ads = parseAds(v);
        } else if (key == "steps") {
            if (!v.is_array()) fail("/steps", "expected a list of steps");
            // Tested before the loop, so an oversized list is refused without parsing any step.
            if (v.size() > ScriptLimits::kMaxSteps)
                fail("/steps", "more than " + std::to_string(ScriptLimits::kMaxSteps) + " steps");
            for (size_t i = 0; i < v.size(); ++i) s.steps.push_back(parseStep(v[i], i));
        } else {
            fail("/" + key, "unknown key (expected store, scene, level, seed, autopilot, ads or steps)");
        }
    }
    // Can only be judged after the loop, when both keys have had their turn.
    if (s.scene && s.level) fail("", "give \"scene\" or \"level\", not both");
    // ScriptRunner::runDue stops at the first step that is not due, so it needs this order.
    // Stability keeps steps of equal time in file order: times 2, 1, 1 run as steps 1, 2, 0.
    std::stable_sort(s.steps.begin(), s.steps.end(), [](auto& a, auto& b) { return a.t < b.t; });
    return s;
}

}  // namespace

// The size is tested before any parsing. `error` is left untouched on success.
std::optional<Script> parseScript(const std::string& text, std::string& error) {
    if (text.size() > ScriptLimits::kMaxFileBytes) {
        error = "too large for a script (" + std::to_string(text.size()) + " bytes; at most " +
                std::to_string(ScriptLimits::kMaxFileBytes) + ")";
        return std::nullopt;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // parse errors, and numbers too large for a double
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    // Kept apart from the parse above so that text that is not JSON and JSON that is not a script
    // get different messages.
    try {
        return parse(root);
    } catch (const Fail& f) {
        // A fault at the root arrives as ": expected a JSON object" and becomes "(top): expected a
        // JSON object"; one with a pointer, such as "/level: ...", is passed on as it is.
        error = f.message.empty() || f.message[0] == ':' ? "(top)" + f.message : f.message;
        return std::nullopt;
    } catch (const json::exception& e) {  // a value of a type that a check let through
        error = std::string("(top): unexpected value: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace ms::app
