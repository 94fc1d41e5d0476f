#pragma once
// An animator controller: parameters, layers of states, transitions and timed events. There
// are no skeletal clips; a state's clip is its length, loop flag, speed, events and the root
// motion it produces.
//
// File (assets/animators/<name>.json):
// {
//   "parameters": [ {"name": "Walk", "type": "float", "default": 0},
//                   {"name": "Jump", "type": "trigger"} ],          // bool, float, int, trigger
//   "layers": [ {
//     "name": "Base", "weight": 1, "defaultState": "Idle",
//     "states": [ {"name": "Idle", "length": 1.0, "loop": true, "speed": 1,
//                  "events": [ {"time": 0.4, "function": "StompDamage", "arg": 1} ],
//                  "rootMotion": {"velocity": [0, 0, 1.5], "turn": 0} } ],   // local m/s, deg/s
//     "transitions": [ {"from": "Idle", "to": "Walk",                // "from": "Any" = any state
//                       "conditions": [ {"parameter": "Walk", "mode": "greater", "threshold": 0.1} ],
//                       "exitTime": 0.9,                              // optional, normalized time
//                       "canTransitionToSelf": false } ]
//   } ]
// }
// Condition modes: "if" (bool true or trigger set), "ifNot", "greater", "less", "equals",
// "notEqual". A transition needs conditions, an exit time, or both. Transitions switch at once
// (no cross-fade). Layer 0 always has weight 1.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/reflect/Value.h"

namespace ms {

enum class ParamType { Bool, Float, Int, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimParameter {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultValue = 0;  // bools and ints are stored as numbers too
};

struct AnimEvent {
    float time = 0;        // seconds into the clip
    std::string function;  // operation called on the object's behaviours
    Value arg;             // null for none
};

struct AnimState {
    std::string name;
    float length = 1;  // seconds at speed 1; 0 is a state that ends at once
    bool loop = false;
    float speed = 1;
    std::vector<AnimEvent> events;  // sorted by time
    Vec3 rootVelocity{0};           // local metres per second
    float rootTurn = 0;             // degrees per second about Y
};

struct AnimCondition {
    int parameter = -1;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    int from = -1;  // state index, -1 for any state
    int to = 0;
    std::vector<AnimCondition> conditions;
    std::optional<float> exitTime;
    bool canTransitionToSelf = false;
};

struct AnimLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones first, then in file order
    int findState(const std::string& n) const;
};

class AnimatorController final : public Asset {
public:
    static constexpr const char* kKind = "animator";
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    int findParameter(const std::string& n) const;

    // On bad input returns null and adds "<pointer>: <what was expected>" to `errors`.
    static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& j, std::vector<std::string>& errors);
};

}  // namespace ms
