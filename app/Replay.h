#pragma once
// Replays: a recording of one play session that a headless run or the window plays back to the
// same end. The file (JSON Lines, described in docs/replay-format.md) holds what the run started
// from (build, seed, frame rate, first scene or level, the settings as they were, the scripted
// steps that are not inputs) and every outside input per frame, with a hash of the game state
// every second so that a replay can tell where it parts from the recording.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "engine/input/Input.h"

namespace ms {
class Engine;
}

namespace ms::app {

// What a recorded session started from.
struct ReplayHeader {
    static constexpr int kVersion = 1;
    // The most a recording keeps: 30 minutes at 60 frames a second. A replay's frame numbers and
    // its end stay within it, so that no file can make a replay run for longer.
    static constexpr int64_t kMaxFrames = 30 * 60 * 60;
    std::string build;  // buildId() of the binary that recorded it
    uint64_t seed = 0;
    double fps = 60;      // the fixed frame rate the session ran at
    bool window = false;  // played in the window (adverts wait to be closed)
    std::optional<std::string> scene;
    std::optional<int> level;                                              // 1 to 24
    std::vector<std::pair<std::string, std::variant<int, float>>> store;   // the settings at the start
    std::vector<std::pair<std::string, std::variant<int, float>>> preset;  // a script's, written at start
    std::vector<ScriptStep> steps;  // scripted calls, sets and probes (inputs are recorded)
    std::optional<ScriptAds> ads;   // a script's choice of advert outcomes
};

// One frame's outside inputs: what arrived before the frame sampled input. A window size is
// kept as a resize when it changes.
struct ReplayFrame {
    int64_t frame = 0;  // the engine's frame number that saw them
    std::vector<InputRecord> inputs;
    std::optional<Vec2> resize;
};

struct ReplayCheck {
    int64_t frame = 0;
    int second = 0;
    uint64_t hash = 0;
};

// An identifier of this binary: a hash of the executable file.
std::string buildId();
// A hash of what the game is: every active object's name and place, the player's health and
// kills, the coins, and where the random generator stands (particles and shakes draw from it
// long before they move an object). The same inputs on the same build give the same hash.
uint64_t stateHash(Engine& engine);
std::string hashText(uint64_t h);

// Keeps a recording in memory as the session runs, and writes it on save(). Only the session's
// start is a state the engine can rebuild exactly, so a recording always runs from there; past
// `maxFrames` it stops keeping inputs and says so once.
class ReplayRecorder {
public:
    explicit ReplayRecorder(ReplayHeader header, int64_t maxFrames = ReplayHeader::kMaxFrames);
    bool full() const { return full_; }
    // Keeps this frame's inputs (nothing when there are none).
    void addFrame(ReplayFrame f);
    void addCheck(ReplayCheck c);
    // Writes the whole recording with its closing line; false with `error` when it cannot.
    bool save(const std::string& path, int64_t endFrame, uint64_t endHash, std::string& error) const;
    const ReplayHeader& header() const { return header_; }

private:
    ReplayHeader header_;
    int64_t maxFrames_;
    bool full_ = false;
    std::vector<ReplayFrame> frames_;
    std::vector<ReplayCheck> checks_;
};

// A recording read back, checked line by line.
struct Replay {
    ReplayHeader header;
    std::map<int64_t, ReplayFrame> frames;
    std::vector<ReplayCheck> checks;
    std::optional<int64_t> endFrame;  // absent: the recording was cut short
    std::optional<uint64_t> endHash;
};

// What a replay file may hold: far more than any recording, little enough to read safely.
struct ReplayLimits {
    static constexpr size_t kMaxFileBytes = 32u << 20;
    static constexpr size_t kMaxLineBytes = 1u << 20;
    static constexpr size_t kMaxInputs = 2'000'000;
};

// Reads a recording. Nothing, with a message naming the file and line, when it is not a
// recording of this game, was written by a newer version, is damaged (a field of the wrong type
// included) or goes past ReplayLimits.
std::optional<Replay> loadReplay(const std::string& path, std::string& error);
// The same for a recording's text; `name` names it in messages.
std::optional<Replay> parseReplay(std::string_view text, const std::string& name, std::string& error);

nlohmann::json toJson(const InputRecord& r);
std::optional<InputRecord> inputFromJson(const nlohmann::json& j);

}  // namespace ms::app
