// mechshift: the game's executable. `play` (the default) opens the window; `run --headless`
// runs without one, for tests and automation; `check-assets` validates the shipped data.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/Session.h"
#include "engine/scene/SceneFile.h"

#ifdef MECHSHIFT_HAVE_DESKTOP
#include "app/desktop/Desktop.h"
#endif

namespace {

using ms::app::Session;
using ms::app::SessionOptions;

std::string defaultAssets() {
    if (const char* env = std::getenv("MECHSHIFT_ASSETS"); env && *env) return env;
    return MECHSHIFT_DEFAULT_ASSETS;
}

// Reads and parses the script; exits 2 on any fault, naming the file and the place in it.
bool loadScript(const std::string& path, SessionOptions& opts) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mechshift: cannot read script '" << path << "'\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = ms::app::parseScript(text.str(), error);
    if (!script) {
        std::cerr << "mechshift: " << path << ": " << error << '\n';
        return false;
    }
    if (script->scene && opts.level) {
        std::cerr << "mechshift: " << path << ": the script names a scene and the command line a level\n";
        return false;
    }
    if (script->scene && !opts.scene && !opts.level) opts.scene = script->scene;
    if (script->level && !opts.scene && !opts.level) opts.level = script->level;
    if (script->seed && !opts.seed) opts.seed = script->seed;
    if (script->autopilot) opts.autopilot = true;
    opts.script = std::move(*script);
    return true;
}

int runHeadless(SessionOptions opts, double fps, std::optional<double> seconds) {
    Session session(std::move(opts));
    std::vector<std::string> errors;
    if (!session.start(errors)) {
        for (auto& e : errors) std::cerr << e << '\n';
        return 1;
    }
    const double dt = 1.0 / fps;
    // Frames are counted rather than time summed, so that --seconds gives a whole number of frames.
    const long long frames = seconds ? static_cast<long long>(std::llround(*seconds * fps)) : -1;
    bool reported = false;
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        session.frame(dt);
        if (session.outcome() && !reported) {
            reported = true;
            const std::string& o = *session.outcome();
            std::printf("result: %s %.2f\n", o == "won" ? "won" : ("lost (" + o + ")").c_str(), session.outcomeTime());
            std::fflush(stdout);
        }
        if (session.finished()) break;
    }
    return session.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Mechshift: a transforming combat robot fights through 24 story levels."};
    cli.require_subcommand(0, 1);

    std::string assets = defaultAssets();
    std::string dataDir;
    SessionOptions opts;
    int level = 0;
    std::string scene, eventsPath, scriptPath;
    uint64_t seed = 0;
    double fps = 60, seconds = 0;
    bool headless = false, autopilot = false;
    std::string screenshot;

    auto addCommon = [&](CLI::App* c) {
        c->add_option("--assets", assets, "The assets folder")->check(CLI::ExistingDirectory);
        c->add_option("--data-dir", dataDir, "Where settings, screenshots and logs are kept");
        c->add_option("--level", level, "Start this story level (1 to 24)")->check(CLI::Range(1, 24));
        c->add_flag("--autopilot", autopilot, "Let the autopilot play the level");
    };

    CLI::App* run = cli.add_subcommand("run", "Run the game (headless for tests and automation)");
    addCommon(run);
    run->add_flag("--headless", headless, "Run without a window")->required();
    run->add_option("--scene", scene, "Start this scene");
    run->add_option("--seconds", seconds, "Stop after this many unscaled seconds")->check(CLI::PositiveNumber);
    run->add_option("--fps", fps, "Fixed frames per second (default 60)")->check(CLI::Range(1.0, 1000.0));
    run->add_option("--seed", seed, "Seed of the run's random generator");
    run->add_option("--events", eventsPath, "Write the event log (JSON Lines) to this file");
    run->add_option("--script", scriptPath, "Drive the run with this script")->check(CLI::ExistingFile);
    run->get_option("--scene")->excludes(run->get_option("--level"));

    CLI::App* play = cli.add_subcommand("play", "Play in a window (the default)");
    addCommon(play);
    play->add_option("--screenshot", screenshot, "Write the last frame to this PNG file and quit");
    play->add_option("--seconds", seconds, "Run this many seconds, then quit")->check(CLI::PositiveNumber);

    CLI::App* check = cli.add_subcommand("check-assets", "Load every scene and template and report every error");
    check->add_option("--assets", assets, "The assets folder")->check(CLI::ExistingDirectory);

    // `mechshift --level 3` means `mechshift play --level 3`: play is the default command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0].size() > 1 && args[0][0] == '-' && args[0] != "-h" && args[0] != "--help")
        args.insert(args.begin(), "play");
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first

    try {
        cli.parse(args);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (*check) return ms::checkAssets(assets, std::cout);

    opts.assetsDir = assets;
    opts.dataDir = dataDir;
    if (level > 0) opts.level = level;
    if (!scene.empty()) opts.scene = scene;
    if (seed != 0 || (run->count("--seed") > 0)) opts.seed = seed;
    opts.eventsPath = eventsPath;
    opts.autopilot = autopilot;

    if (*run) {
        if (!scriptPath.empty() && !loadScript(scriptPath, opts)) return 2;
        opts.headless = true;
        std::optional<double> secs;
        if (run->count("--seconds") > 0) secs = seconds;
        return runHeadless(std::move(opts), fps, secs);
    }

#ifdef MECHSHIFT_HAVE_DESKTOP
    opts.headless = false;
    ms::app::DesktopOptions desk;
    desk.screenshotPath = screenshot;
    if (play->count("--seconds") > 0) desk.seconds = seconds;
    Session session(std::move(opts));
    return ms::app::runDesktop(session, desk);
#else
    std::cerr << "mechshift: this build has no desktop front end; run it headless with\n"
                 "  mechshift run --headless --level 1 --seconds 10\n";
    return 2;
#endif
}
