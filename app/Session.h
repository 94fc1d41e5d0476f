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
#include "engine/input/Input.h"
#include "engine/scene/Assets.h"
#include "engine/store/DataDirLock.h"
#include "engine/store/SettingsStore.h"

namespace ms {
class NavMeshBake;  // engine/nav/NavMeshBake.h
}

namespace ms::app {

class Autopilot;       // app/Autopilot.h
class ControlPresser;  // app/ControlKeys.h
class ReplayRecorder;  // app/Replay.h
struct Replay;

struct SessionOptions {
    std::string assetsDir;
    std::string dataDir;               // empty: the default data directory
    std::optional<std::string> scene;  // first scene by name
    std::optional<int> level;          // 1 to 24: stores "CurrentLevel" and starts "GamePlay"
    std::optional<uint64_t> seed;
    std::string eventsPath;  // empty: no event log file
    std::optional<Script> script;
    bool autopilot = false;
    bool headless = true;
    bool verbose = false;
    double fps = 60;             // the fixed frame rate, kept in recordings
    std::string recordPath;      // write a replay of the session here when it ends
    bool keepRecording = false;  // record in memory anyway, for saveRecording (the window's F9)
    std::string replayPath;      // play this recording back instead of live inputs
    bool bakedNavMeshes = true;  // load the navigation meshes baked under assets/navmesh
};

// What sessions played one after another in one process share (the headless runner's several
// levels): the assets with everything read from them so far (scenes, templates, models, sounds),
// the baked navigation meshes, and the store every session starts from. The first session fills
// it; each session then plays on an in-memory copy of `store`, so that every one starts from the
// store the data directory held before the first, and none writes the data directory's store.
struct SharedStart {
    std::shared_ptr<Assets> assets;
    std::shared_ptr<const NavMeshBake> bakedNavMeshes;  // null once read: nothing is baked
    bool bakeRead = false;
    std::optional<std::vector<std::pair<std::string, StoreValue>>> store;
};

class Session {
public:
    explicit Session(SessionOptions opts, std::shared_ptr<SharedStart> shared = nullptr);
    ~Session();

    // Sets everything up and requests the first scene. False (with the reasons in `errors`) when
    // the run cannot start.
    bool start(std::vector<std::string>& errors);
    // One frame of `dt` unscaled seconds, then the script steps and autopilot that are due.
    void frame(double dt);
    // The run is over: the game asked to quit, a scene failed to build, or a level ended while
    // the autopilot played.
    bool finished() const;
    // A scene failed to build (at its load, or a part of it built later): the run stopped.
    bool failed() const { return failed_; }
    int exitCode() const { return exitCode_; }
    // The level's outcome once it ended: "won", "death" or "time".
    const std::optional<std::string>& outcome() const { return outcome_; }
    double outcomeTime() const { return outcomeTime_; }
    // The level's result as a run prints it after "result: " ("won 37.15", "lost (death) 12.00"),
    // once it ended; empty before, and for a level whose scene broke down in the same frame.
    std::string result() const;

    Engine& engine() { return *engine_; }
    Assets& assets() { return *assets_; }
    const std::string& dataDir() const { return dataDir_; }
    const SessionOptions& options() const { return opts_; }
    StepInputs& inputs() { return inputs_; }

    // A key of the keyboard or a pad, as the desktop has it: the engine's key, and the on-screen
    // control it works (Escape closes an advert on screen instead, as back does on a phone).
    void keyEvent(const std::string& key, bool down);
    // Closes the advert on screen at the player's request.
    void closeAdvert();
    // Lets go of every key that works an on-screen control (the window lost the focus).
    void releaseControlKeys();

    // Replays. A session that replays takes no live input; it ends with the recording.
    bool replaying() const { return replay_ != nullptr; }
    bool recording() const { return recorder_ != nullptr; }
    // The first second whose state differs from the recording, once one has.
    std::optional<int> replayDivergence() const { return divergence_; }
    // After the last frame of a replay: compares the final state too, and tells on stderr whether
    // the replay matched. False when it did not.
    bool finishReplay();
    // Writes the session so far as a replay file; false with `error` when it cannot.
    bool saveRecording(const std::string& path, std::string& error);

private:
    void wireInputs();
    bool startReplay(std::vector<std::string>& errors);
    void checkState();
    void replayInput(const InputRecord& in);
    SessionOptions opts_;
    std::shared_ptr<SharedStart> shared_;
    std::unique_ptr<DataDirLock> dirLock_;  // the data directory is this game's while it runs
    std::shared_ptr<Assets> assets_;
    std::unique_ptr<Engine> engine_;
    std::string dataDir_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<ControlPresser> keys_;  // a script's key presses work the game's widgets
    std::vector<std::string> keysDown_;     // released after the frame that saw them
    StepInputs inputs_;
    std::optional<std::string> outcome_;
    double outcomeTime_ = 0;
    int exitCode_ = 0;
    int resultListener_ = 0;
    bool failed_ = false;
    // Replays: inputs since the last frame, the window size last kept, frames run so far.
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<Replay> replay_;
    std::vector<InputRecord> pending_;
    Vec2 lastScreen_{0};
    int64_t framesRun_ = 0;
    size_t nextCheck_ = 0;
    std::optional<int> divergence_;
};

}  // namespace ms::app
