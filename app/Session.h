#pragma once
// One run of the game: the engine with its modules, the settings store, the assets and scene
// list, the event log, an optional script and the autopilot. The headless runner and the desktop
// front end both drive a Session; only how frames are timed and drawn differs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/scene/Assets.h"

namespace ms::app {

class Autopilot;  // app/Autopilot.h
class ControlPresser;  // app/ControlKeys.h

struct SessionOptions {
    std::string assetsDir;
    std::string dataDir;                 // empty: the default data directory
    std::optional<std::string> scene;    // first scene by name
    std::optional<int> level;            // 1 to 24: stores "CurrentLevel" and starts "GamePlay"
    std::optional<uint64_t> seed;
    std::string eventsPath;              // empty: no event log file
    std::optional<Script> script;
    bool autopilot = false;
    bool headless = true;
    bool verbose = false;
};

class Session {
public:
    explicit Session(SessionOptions opts);
    ~Session();

    // Sets everything up and requests the first scene. False (with the reasons in `errors`) when
    // the run cannot start.
    bool start(std::vector<std::string>& errors);
    // One frame of `dt` unscaled seconds, then the script steps and autopilot that are due.
    void frame(double dt);
    // The run is over: the game asked to quit, a scene failed to build, or a level ended while
    // the autopilot played.
    bool finished() const;
    int exitCode() const { return exitCode_; }
    // The level's outcome once it ended: "won", "death" or "time".
    const std::optional<std::string>& outcome() const { return outcome_; }
    double outcomeTime() const { return outcomeTime_; }

    Engine& engine() { return *engine_; }
    Assets& assets() { return *assets_; }
    const std::string& dataDir() const { return dataDir_; }
    const SessionOptions& options() const { return opts_; }
    StepInputs& inputs() { return inputs_; }

private:
    void wireInputs();
    SessionOptions opts_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Engine> engine_;
    std::string dataDir_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<ControlPresser> keys_;     // a script's key presses work the game's widgets
    std::vector<std::string> keysDown_;        // released after the frame that saw them
    StepInputs inputs_;
    std::optional<std::string> outcome_;
    double outcomeTime_ = 0;
    int exitCode_ = 0;
    int resultListener_ = 0;
    bool failed_ = false;
};

}  // namespace ms::app
