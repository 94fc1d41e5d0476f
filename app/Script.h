#pragma once
// Scripted runs: a JSON file that presets settings, picks the scene or level, and lists timed
// steps (unscaled seconds from the start) that drive the run the way a tester would.
//
// {"store": {"totalGolds": 500, "MusicSensitivity": 0.5}, "level": 1, "seed": 7, "autopilot": false,
//  "steps": [{"t": 0.5, "call": "GameManager.StartingGame"},
//            {"t": 1.0, "probe": "GameManager.LevelMg.NumberOfEnemies"},
//            {"t": 1.5, "set": "GameManager.playerHealth", "value": 10},
//            {"t": 2.0, "axis": {"Horizontal": 0.5}}, {"t": 2.5, "hold": "FireBullets"},
//            {"t": 3.0, "release": "FireBullets"}, {"t": 3.5, "key": "Escape"},
//            {"t": 4.0, "click": "Canvas/Controls/Fire"}]}
//
// "ads" chooses how the local ad service behaves in this run, so that every outcome can be shown:
// {"interstitial": "ready" | "never" | "load", "rewarded": the same, "initDelay": seconds,
//  "videoSeconds": length of a rewarded video, "closeAfter": seconds until an advert closes by
//  itself, "closeEarly": true to close it then without counting a video as watched}.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace ms::app {

struct ScriptStep {
    enum class Kind { Call, Probe, Set, Axis, Hold, Release, Key, Click };
    double t = 0;
    Kind kind = Kind::Call;
    std::string target;                 // "Type.Op", "path/to/object:Type.field", button, key or widget path
    std::vector<nlohmann::json> args;   // call arguments
    nlohmann::json value;               // set
    std::map<std::string, float> axes;  // axis
    size_t index = 0;                   // position in the file, for messages
};

struct ScriptAds {
    std::optional<int> interstitial, rewarded;  // ms::AdReadiness
    std::optional<double> initDelay, videoSeconds, closeAfter;
    std::optional<bool> closeEarly;
};

// What a script may hold: far more than any test needs, little enough to read safely.
struct ScriptLimits {
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr size_t kMaxSteps = 100'000;
    static constexpr size_t kMaxNameBytes = 1024;  // names, keys and widget paths
};

struct Script {
    std::vector<std::pair<std::string, std::variant<int, float>>> store;
    std::optional<std::string> scene;
    std::optional<int> level;
    std::optional<uint64_t> seed;
    bool autopilot = false;
    std::optional<ScriptAds> ads;
    std::vector<ScriptStep> steps;  // sorted by time, stable
};

// Parses a script. On failure returns nothing and sets `error` to a message naming the place in
// the file (a JSON pointer) and what was expected.
std::optional<Script> parseScript(const std::string& text, std::string& error);

}  // namespace ms::app
