#pragma once
// Carries out script steps against the running engine.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms::app {

// What a step needs from the input and UI layers; the session fills these in.
struct StepInputs {
    std::function<bool(const std::string& axis, float value)> setAxis;
    std::function<bool(const std::string& button, bool down)> setButton;
    std::function<bool(const std::string& key)> pressKey;
    std::function<bool(const std::string& widgetPath, std::string& error)> click;
};

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, std::vector<ScriptStep> steps, StepInputs inputs);
    // Runs every step due by `unscaledTime`. A step that fails writes an "error" event and a
    // line on stderr, and the run goes on (the session then exits 2).
    void runDue(double unscaledTime);
    bool done() const { return next_ >= steps_.size(); }
    int failures() const { return failures_; }

    // Exposed for tests: resolve "Type.member" or "path/to/object:Type.member" to a behaviour and
    // the rest of the dotted path.
    struct Target {
        Behaviour* behaviour = nullptr;
        std::string member;  // "Op" or "field.sub.path"
    };
    static Target resolve(Engine& engine, const std::string& what, std::string& error);
    // What can be known of a step before the run: its behaviour type, the operation or field it
    // names, its key. False with the reason when the step could never work.
    static bool check(const ScriptStep& s, std::string& error);
    // "script step 3 (t=1.5)", as messages name a step.
    static std::string describe(const ScriptStep& s);
    static nlohmann::json toJson(const Value& v);
    static Value fromJson(const nlohmann::json& j);

private:
    bool run(const ScriptStep& s, std::string& error);
    Engine& engine_;
    std::vector<ScriptStep> steps_;
    StepInputs inputs_;
    size_t next_ = 0;
    int failures_ = 0;
};

}  // namespace ms::app
