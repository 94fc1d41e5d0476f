/*
 * Plays sessions frame by frame with no window: one session that is already started, or a list of
 * levels in turn. playLevels makes a new Session for each level, starts it and hands it to
 * playHeadless, which advances it by a fixed time step and passes the result text to a callback.
 * Both loops watch one process-wide signal flag, so a signal ends the current level between frames
 * and then keeps the next from starting. The flag is not cleared here, so it stays in force for
 * later calls.
 */
#include "app/HeadlessRun.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/nav/Navigation.h"

namespace ms::app {

namespace {
// Volatile and sig_atomic_t because the handler can interrupt the loops at any point: it may store
// to such an object, and the loops must read it afresh.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void onStopSignal(int sig) { gStopSignal = sig; }
}  // namespace

void stopOnSignals() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
}

int stopSignal() { return gStopSignal; }

void playHeadless(Session& session, long long frames, const std::function<void(const std::string&)>& onResult) {
    // A replay runs at the frame rate it was recorded at.
    const double dt = 1.0 / session.options().fps;
    bool reported = false;
    // A negative count never ends the loop by itself; 0 plays no frame.
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        if (gStopSignal) break;
        session.frame(dt);
        // Asked after every frame, since the session may play on with its result still set;
        // `reported` keeps the callback to one call.
        if (const std::string result = session.result(); !reported && !result.empty()) {
            reported = true;
            onResult(result);
        }
        if (session.finished()) break;
    }
}

bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error) {
    levels.clear();
    // Two digits at most keep the value below 100, so from_chars cannot overflow and its result
    // needs no test.
    auto number = [](std::string_view digits, int& out) {
        if (digits.empty() || digits.size() > 2) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return out >= 1 && out <= 24;
    };
    std::string_view rest(text);
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        // Splits at the first dash: "9-12" adds 9, 10, 11 and 12, while "1-2-3" fails because
        // "2-3" is not a number.
        const size_t dash = item.find('-');
        int lo = 0, hi = 0;
        bool ok = false;
        if (dash == std::string_view::npos) {
            ok = number(item, lo);
            hi = lo;
        } else {
            ok = number(item.substr(0, dash), lo) && number(item.substr(dash + 1), hi) && lo <= hi;
        }
        if (!ok) {
            error = "'" + std::string(item) + "' is not a level (1 to 24) or a range of them such as 1-24";
            levels.clear();
            return false;
        }
        for (int n = lo; n <= hi; ++n) levels.push_back(n);
        if (comma == std::string_view::npos) return true;
        rest = rest.substr(comma + 1);
    }
}

std::string levelEventsPath(const std::string& pattern, int level) {
    static const std::string kKey = "{level}";
    std::string out;
    size_t at = 0;
    // The search resumes behind each key: "ev-{level}.log" with level 7 gives "ev-7.log".
    for (size_t k; (k = pattern.find(kKey, at)) != std::string::npos; at = k + kKey.size())
        out += pattern.substr(at, k - at) + std::to_string(level);
    return out + pattern.substr(at);
}

std::vector<LevelOutcome> playLevels(const SessionOptions& base, const std::vector<int>& levels,
                                     std::optional<double> seconds,
                                     const std::function<void(const LevelOutcome&)>& onLevel) {
    auto shared = std::make_shared<SharedStart>();
    std::vector<LevelOutcome> out;
    for (int level : levels) {
        if (gStopSignal) break;
        SessionOptions opts = base;
        opts.level = level;
        if (!base.eventsPath.empty()) opts.eventsPath = levelEventsPath(base.eventsPath, level);
        LevelOutcome run;
        run.level = level;
        {
            // The inner block destroys the session before the outcome is passed on and the next
            // level starts.
            Session session(std::move(opts), shared);
            std::vector<std::string> errors;
            if (!session.start(errors)) {
                for (auto& e : errors) std::cerr << "level " << level << ": " << e << '\n';
                // Falls back to 1 so that a failed start never reads as success.
                run.exitCode = session.exitCode() ? session.exitCode() : 1;
            } else {
                // Frames are counted rather than time summed, so that --seconds gives a whole number of them.
                const long long frames = seconds ? std::llround(*seconds * session.options().fps) : -1;
                playHeadless(session, frames, [&](const std::string& r) { run.result = r; });
                run.exitCode = session.exitCode();
                run.gameSeconds = session.engine().unscaledTime();
                if (auto* nav = session.engine().module<Navigation>()) run.recastBuilds = nav->meshBuilds();
            }
        }
        out.push_back(run);
        if (onLevel) onLevel(out.back());
    }
    return out;
}

}  // namespace ms::app
