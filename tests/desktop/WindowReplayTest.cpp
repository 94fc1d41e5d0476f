// A session played in the window (keys as a player presses them, F9 among them, at four times
// the clock, so that window frames run several steps) is recorded, replayed headless, and comes
// to the same event log and the same state every second; F9's file replays to its moment too.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Replay.h"
#include "app/Session.h"
#include "app/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/services/Ads.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/WindowLibraries.h"
#include "tests/support/WindowSession.h"

namespace ms::app {
namespace {

namespace fs = std::filesystem;
using mstest::keyEvent;
using mstest::keyTap;

std::string readAll(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// What the player does, by the game's unscaled time: start the level, walk, fire, a power and
// pause; then Escape, a moment apart, until the advert that came with the pause is closed and the
// game runs again. The kills that win the level are the script's.
struct Action {
    double t;
    void (*act)();
};
const Action kPlayer[] = {
    {0.3, [] { keyTap(SDL_SCANCODE_RETURN); }},  // the objective box's start button
    {1.0, [] { keyEvent(SDL_SCANCODE_W, true); }},
    {2.0,
     [] {
         keyEvent(SDL_SCANCODE_W, false);
         keyEvent(SDL_SCANCODE_SPACE, true);
     }},
    {2.6,
     [] {
         keyEvent(SDL_SCANCODE_SPACE, false);
         keyTap(SDL_SCANCODE_1);
     }},                                         // the stomp
    {2.9, [] { keyTap(SDL_SCANCODE_F9); }},      // the session so far, into the data directory
    {3.2, [] { keyTap(SDL_SCANCODE_ESCAPE); }},  // pause, and the pause's advert shows
};
constexpr const char* kKills = R"({"steps": [
    {"t": 5.0, "call": "LevelStatistics.UpdateKillCount"}, {"t": 5.1, "call": "LevelStatistics.UpdateKillCount"},
    {"t": 5.2, "call": "LevelStatistics.UpdateKillCount"}, {"t": 5.3, "call": "LevelStatistics.UpdateKillCount"},
    {"t": 5.4, "call": "LevelStatistics.UpdateKillCount"}]})";

// Plays a recording headless to its end; the outcome it came to, or "none".
std::string replayHeadless(const fs::path& file, const fs::path& data, const fs::path& events) {
    SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = data.string();
    o.eventsPath = events.string();
    o.replayPath = file.string();
    Session replay(o);
    std::vector<std::string> errors;
    EXPECT_TRUE(replay.start(errors)) << (errors.empty() ? "" : errors.front());
    if (!errors.empty()) return "none";
    while (!replay.finished()) replay.frame(1.0 / replay.options().fps);
    EXPECT_TRUE(replay.finishReplay()) << file;
    EXPECT_EQ(replay.replayDivergence(), std::nullopt) << file << ": the first second whose state differs";
    return replay.outcome().value_or("none");
}

int recordInTheWindowReplayHeadless() {
    const fs::path dir = fs::temp_directory_path() / ("ms_window_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path rec = dir / "session.replay", a = dir / "a.jsonl", b = dir / "b.jsonl";
    std::string error;
    auto script = parseScript(kKills, error);
    EXPECT_TRUE(script) << error;
    if (!script) return 1;

    std::optional<std::string> liveOutcome;
    {
        SessionOptions o = mstest::offscreenWindowSession(dir / "data");
        o.level = 1;
        o.eventsPath = a.string();
        o.recordPath = rec.string();
        o.script = *script;
        Session session(o);
        DesktopOptions d;
        d.width = 480;
        d.height = 270;
        d.speed = 4;
        d.seconds = 40;  // a safety net: the win comes at about 15 s
        size_t next = 0;
        bool quitting = false, paused = false, advert = false;
        double lastEscape = 0;
        d.beforeFrame = [&](int) {
            Engine& e = session.engine();
            const double t = e.unscaledTime();
            for (; next < std::size(kPlayer) && t >= kPlayer[next].t; ++next) kPlayer[next].act();
            auto* ads = e.module<LocalAdService>();
            const bool covered = ads && ads->overlayActive();
            paused = paused || e.timeScale() == 0;
            advert = advert || covered;
            if (next == std::size(kPlayer) && (covered || e.timeScale() == 0) && t > lastEscape + 0.4) {
                lastEscape = t;
                keyTap(SDL_SCANCODE_ESCAPE);
            }
            if (session.outcome() && !quitting) {
                quitting = true;
                mstest::quitEvent();
            }
        };
        const int rc = runDesktop(session, d);
        if (rc == 2) return mstest::kNoWindow;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(next, std::size(kPlayer)) << "the session ended before the player was done";
        EXPECT_TRUE(paused);
        EXPECT_TRUE(advert) << "the pause's advert";
        liveOutcome = session.outcome();
    }  // the recording is written as the session ends
    EXPECT_EQ(liveOutcome.value_or("none"), "won");

    auto recording = loadReplay(rec.string(), error);
    EXPECT_TRUE(recording) << error;
    if (!recording) return 1;
    EXPECT_GE(recording->checks.size(), 10u);
    std::set<std::string> keys;
    for (auto& [f, frame] : recording->frames)
        for (auto& in : frame.inputs)
            if (in.kind == InputRecord::Kind::KeyDown) keys.insert(in.name);
    EXPECT_EQ(keys, (std::set<std::string>{"Return", "W", "Space", "Alpha1", "Escape"}))
        << "the game's keys reached it";

    EXPECT_EQ(replayHeadless(rec, dir / "replay-data", b), "won");

    // F9's file plays to the moment it was saved.
    std::vector<fs::path> saved;
    for (auto& entry : fs::directory_iterator(dir / "data"))
        if (entry.path().string().ends_with(".replay.jsonl")) saved.push_back(entry.path());
    EXPECT_EQ(saved.size(), 1u) << "F9 saves one replay";
    if (!saved.empty()) { EXPECT_EQ(replayHeadless(saved.front(), dir / "f9-data", dir / "f9.jsonl"), "none"); }

    const std::string live = readAll(a), again = readAll(b);
    EXPECT_FALSE(live.empty());
    EXPECT_EQ(live, again) << "the event logs differ";
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    return 0;
}

TEST(WindowReplay, AWindowSessionReplaysHeadlessToTheSameLogAndStates) {
    mstest::expectWindowChildPasses(recordInTheWindowReplayHeadless);
}

}  // namespace
}  // namespace ms::app

#endif
