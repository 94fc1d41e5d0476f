#pragma once
// Headless play: a session's frames at its fixed rate, with no window, as `mechshift run
// --headless` runs them; and several story levels played one after another in one process, each
// as a run of its own would play it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"

namespace ms::app {

// From now on SIGINT and SIGTERM end headless play between frames (playHeadless returns, and
// playLevels plays no further level), so that a run closes as it would at its end: its recording
// is written and the store left as its last commit made it. `stopSignal` is the signal that came,
// or 0.
void stopOnSignals();
int stopSignal();

// Runs a started session's frames until it finishes, or for `frames` frames when that is not
// negative. `onResult` gets the result text ("won 37.15", "lost (time) 120.00") once, in the frame
// the level ends; a level whose scene broke down in that frame has none.
void playHeadless(Session& session, long long frames, const std::function<void(const std::string&)>& onResult);

// "1-24", "3", "1,5,9-12": story levels in the order given. False with the reason when the text
// is not such a list or names a level outside 1 to 24.
bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error);

// The event log path of one level of several: `pattern` with each "{level}" replaced by its number.
std::string levelEventsPath(const std::string& pattern, int level);

struct LevelOutcome {
    int level = 0;
    int exitCode = 0;
    std::optional<std::string> result;  // the result text, when the level ended
    double gameSeconds = 0;             // unscaled game time the run played
    int recastBuilds = 0;               // navigation meshes built rather than taken from the bake
};

// Plays each level as `run --headless --level N` with the options of `base` would, one after
// another in this process. Every level starts from the store the data directory held before the
// first (which none of them writes) and gets an engine of its own; what is read from the assets
// (scenes, templates, models, sounds, baked meshes) is read once for all. `base.eventsPath` is a
// pattern (see levelEventsPath). `onLevel` is called as each level ends; start-up errors go to
// stderr, named by level.
std::vector<LevelOutcome> playLevels(const SessionOptions& base, const std::vector<int>& levels,
                                     std::optional<double> seconds,
                                     const std::function<void(const LevelOutcome&)>& onLevel);

}  // namespace ms::app
