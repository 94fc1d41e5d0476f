// mechshift: the game's executable. `play` (the default) opens the window; `run --headless`
// runs without one, for tests and automation; `check-assets` validates the shipped data.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/AssetsDir.h"
#include "app/HeadlessRun.h"
#include "app/Modules.h"
#include "app/Session.h"
#include "app/Version.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/Navigation.h"
#include "engine/runtime/CheckAssets.h"
#include "engine/scene/SceneFile.h"

#ifdef MECHSHIFT_HAVE_DESKTOP
#include "app/desktop/Desktop.h"
#endif

namespace {

using ms::app::Session;
using ms::app::SessionOptions;

// Reads and parses the script; exits 2 on any fault, naming the file and the place in it.
bool loadScript(const std::string& path, SessionOptions& opts) {
    // Binary mode keeps the bytes as stored, so the size measured below is the size of the text
    // that gets parsed.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mechshift: cannot read script '" << path << "'\n";
        return false;
    }
    // Sized before it is read: a huge file is refused, not loaded.
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the seek failed, and the test below refuses that along with files that
    // are over the limit.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0 || static_cast<uint64_t>(size) > ms::app::ScriptLimits::kMaxFileBytes) {
        std::cerr << "mechshift: " << path << ": too large for a script (at most "
                  << ms::app::ScriptLimits::kMaxFileBytes << " bytes)\n";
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
    // Only this pairing is refused. A script that names a level while the command line names a
    // scene or another level is accepted, and the command line wins below.
    if (script->scene && opts.level) {
        std::cerr << "mechshift: " << path << ": the script names a scene and the command line a level\n";
        return false;
    }
    // The command line takes precedence: the script's scene, level and seed fill only what is
    // still unset. With --seed 5 and a script seed of 9 the run uses 5. If a script names both a
    // scene and a level, the scene set here keeps the next line from taking the level.
    if (script->scene && !opts.scene && !opts.level) opts.scene = script->scene;
    if (script->level && !opts.scene && !opts.level) opts.level = script->level;
    if (script->seed && !opts.seed) opts.seed = script->seed;
    // A script can switch the autopilot on but not off, so --autopilot holds whatever the script
    // says.
    if (script->autopilot) opts.autopilot = true;
    // Moved last, because the lines above still read the script. The stored copy keeps its own
    // scene and level, which main looks at again when --levels is used.
    opts.script = std::move(*script);
    return true;
}

// Numbers on the command line are decimal and range-checked here rather than by CLI11's own
// conversions, which take "010" as octal, "0x10" as hex, wrap "-1" round to 2^64-1 and let NaN
// through a range check. Each returns an empty string when `text` is acceptable, else the reason
// (CLI11 puts the option's name in front).
std::string checkInteger(const std::string& text, uint64_t lo, uint64_t hi) {
    // The sign is split off so that "-5" is reported as out of range rather than as not a number.
    // from_chars for an unsigned type would not take the minus at all.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // With only digits left, from_chars reads the whole string, so its end pointer needs no check,
    // and "010" is read as ten. An empty text and a lone "-" stop here.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "'" + text + "' is not a number";
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars leaves v at 0 when the number overflows, so v == 0 means a real zero only
    // together with a clean ec. This lets "-0" through where lo is 0, while "-5" and numbers
    // beyond 64 bits are refused.
    const bool zero = ec == std::errc() && v == 0;
    if (ec != std::errc() || (negative && !zero) || v < lo || v > hi)
        return text + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
    return "";
}

// Converts text that checkInteger has already accepted, so errors are not looked at. The text must
// not be empty, and callers test for that first. The comparison adds 1 to the start when there is
// a minus sign, so "-0" is read from its "0" and gives 0.
uint64_t toInteger(const std::string& text) {
    uint64_t v = 0;
    std::from_chars(text.data() + (text[0] == '-'), text.data() + text.size(), v);
    return v;
}

// `lowOpen`: the low bound itself is refused ("more than lo").
std::string checkReal(const std::string& text, double lo, double hi, bool lowOpen) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars leaves v untouched when the number does not fit a double, so an infinity is put
    // in its place and the finite test below turns it down. Otherwise the whole text must have
    // been used: "1.5s" stops at the "s" and is not a number.
    if (ec == std::errc::result_out_of_range) v = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (ec != std::errc() || end != text.data() + text.size()) return "'" + text + "' is not a number";
    // from_chars accepts "nan" and "inf". NaN has to be stopped before the range test, since each
    // comparison with it is false and it would pass as in range.
    if (!std::isfinite(v)) return "'" + text + "' is not a finite number";
    std::ostringstream range;
    if (lowOpen) range << "more than " << lo << ", at most " << hi;
    else range << lo << " to " << hi;
    // For --seconds, with lo 0 and lowOpen set, "0" is refused and "0.5" passes. For --fps, with
    // lo 1 and a closed bound, "1" passes.
    if (v < lo || (lowOpen && v == lo) || v > hi) return text + " is out of range (" + range.str() + ")";
    return "";
}

// Converts text that checkReal has accepted. An empty or malformed text would give 0 without any
// sign of failure, so callers test for an option that was not given first.
double toReal(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Wraps checkInteger for CLI11, which treats an empty string as acceptance and anything else as
// the error. The bounds are captured by value because the validator outlives this call. The second
// argument is the text that the help shows for the range.
CLI::Validator integerIn(uint64_t lo, uint64_t hi) {
    return CLI::Validator([=](std::string& t) { return checkInteger(t, lo, hi); },
                          "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

// The help text shows an open low bound with a round bracket, as in "(0 - 86400]", to match what
// checkReal refuses.
CLI::Validator realIn(double lo, double hi, bool lowOpen) {
    std::ostringstream d;
    d << "NUMBER in " << (lowOpen ? "(" : "[") << lo << " - " << hi << "]";
    return CLI::Validator([=](std::string& t) { return checkReal(t, lo, hi, lowOpen); }, d.str());
}

// A day of game time at most: far beyond any level, and frames * fps stay well inside range.
constexpr double kMaxSeconds = 86400;

// "1280x720": both sides whole numbers of pixels within what a window can be.
bool parseWindowSize(const std::string& text, int& w, int& h) {
    // Splits at the first "x", so a second one lands in the height and fails there: in "64x64x"
    // the digits of "64x" are not used up.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [](std::string_view digits, int& out) {
        // Four characters are enough for the upper bound of 8192. A negative side such as "-100"
        // does parse as an int, and the lower bound of 64 then refuses it.
        if (digits.empty() || digits.size() > 4) return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size() && out >= 64 && out <= 8192;
    };
    const std::string_view all(text);
    // A side may already have been written when the whole is refused, so w and h count only when
    // this returns true. The height is left alone if the width fails.
    return side(all.substr(0, x), w) && side(all.substr(x + 1), h);
}

// Baking: the run builds every navigation mesh with Recast and keeps each one with its inputs.
struct BakeRequest {
    std::string path;
    bool check = false;  // compare with the file instead of writing it
};

// Writes the meshes the run built, or (check) tells how the file differs from them.
int finishBake(const BakeRequest& bake, const ms::NavMeshBake& built, const Session& session) {
    // The chosen literal becomes a temporary string, and binding it to a const reference keeps it
    // alive until the function returns.
    const std::string& tag = bake.check ? "mechshift: check" : "mechshift: bake";
    // The test applies only to runs of a story level. It comes before any writing, so a run that
    // was not won leaves an existing file as it was.
    if (session.options().level && session.outcome() != "won") {
        std::cerr << tag << ": the autopilot did not win the level, so not every stage was built\n";
        return 1;
    }
    const std::string bytes = built.serialize();
    if (!bake.check) {
        std::ofstream out(bake.path, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Flushing before the test brings out errors in writing the buffered bytes before success
        // is reported. A file that could not be opened is caught here too, because the stream
        // stays in its failed state.
        if (!out.flush()) {
            std::cerr << tag << ": cannot write '" << bake.path << "'\n";
            return 1;
        }
        std::printf("baked %zu navigation meshes into %s\n", built.size(), bake.path.c_str());
        return 0;
    }
    ms::NavMeshBake stored;
    std::string error;
    if (!stored.load(bake.path, error)) {
        std::cerr << tag << ": " << error << '\n';
        return 1;
    }
    int faults = 0;
    // First direction: everything the run built must be in the file with the same bytes. Builds
    // are numbered from 1 in the messages, in the order of the entries.
    for (size_t i = 0; i < built.entries().size(); ++i) {
        const auto& e = built.entries()[i];
        const auto* have = stored.find(e.key);
        if (!have) std::cerr << tag << ": build " << i + 1 << " of the run is not in " << bake.path << '\n';
        else if (*have != e.data)
            std::cerr << tag << ": build " << i + 1 << " differs from its mesh in " << bake.path << '\n';
        // The null test comes first, so a mesh that was not found is not dereferenced. Either kind
        // of mismatch adds one.
        faults += !have || *have != e.data;
    }
    // Second direction: the loop above cannot see meshes that are in the file alone, such as those
    // left behind when a level changes.
    for (const auto& e : stored.entries())
        if (!built.find(e.key)) {
            std::cerr << tag << ": " << bake.path << " holds a mesh that the run never built\n";
            ++faults;
        }
    // Reached with no faults, both sides hold the same keys with the same data, so a difference in
    // the serialized bytes is put down to their order.
    if (faults == 0 && stored.serialize() != bytes) {
        std::cerr << tag << ": " << bake.path << " holds the meshes in another order\n";
        ++faults;
    }
    if (faults) {
        std::cerr << tag << ": " << bake.path << " is stale; bake again with tools/bake_navmesh.py\n";
        return 1;
    }
    std::printf("%s holds the run's %zu navigation meshes\n", bake.path.c_str(), built.size());
    return 0;
}

// Runs one session to its end and turns what happened into the process's exit code. The order of
// the tests matters: a failed start comes first, then a stop by signal, then a replay that did not
// finish properly, then the bake, and last the session's own code.
int runHeadless(SessionOptions opts, std::optional<double> seconds, const std::optional<BakeRequest>& bake) {
    ms::app::stopOnSignals();
    // Has to be set before the options are moved into the session. After that, opts must not be
    // read, and the code below goes through session.options().
    if (bake) opts.bakedNavMeshes = false;  // every mesh from Recast, as a bake stores it
    Session session(std::move(opts));
    std::vector<std::string> errors;
    if (!session.start(errors)) {
        for (auto& e : errors) std::cerr << e << '\n';
        // A failed start must not look like success to the calling shell, so an exit code of 0
        // becomes 1.
        return session.exitCode() ? session.exitCode() : 1;
    }
    // The listener below fills this by reference while the session plays. It copies each mesh out
    // of its span, so nothing here depends on the engine's buffers once the call returns.
    ms::NavMeshBake built;
    if (bake)
        if (auto* nav = session.engine().module<ms::Navigation>())
            nav->setBuildListener([&](std::span<const float> inputs, std::span<const unsigned char> mesh) {
                built.add(ms::NavMeshKey::of(inputs), {mesh.begin(), mesh.end()});
            });
    // Frames are counted rather than time summed, so that --seconds gives a whole number of frames.
    const long long frames = seconds ? std::llround(*seconds * session.options().fps) : -1;
    ms::app::playHeadless(session, frames, [](const std::string& result) {
        std::printf("result: %s\n", result.c_str());
        std::fflush(stdout);
    });
    // Tested before the replay and the bake, so an interrupted run neither reports on its replay
    // nor writes or compares a partial set of meshes. The code follows the shell's convention: 130
    // for SIGINT, 143 for SIGTERM.
    if (int sig = ms::app::stopSignal()) {
        std::fprintf(stderr, "mechshift: stopped by %s\n", sig == SIGTERM ? "SIGTERM" : "SIGINT");
        return 128 + sig;  // the session, closing, writes the recording
    }
    if (!session.finishReplay()) return 1;
    // A run that failed keeps its own exit code, and the mesh file is neither written nor
    // compared.
    if (bake && session.exitCode() == 0) return finishBake(*bake, built, session);
    return session.exitCode();
}

// Several levels, one after another in this process, each printing its own result line.
int runLevels(const SessionOptions& opts, const std::vector<int>& levels, std::optional<double> seconds) {
    int code = 0;
    ms::app::playLevels(opts, levels, seconds, [&](const ms::app::LevelOutcome& run) {
        // A level without a result prints a line only if its exit code is 0.
        if (run.result) std::printf("level %d result: %s\n", run.level, run.result->c_str());
        else if (run.exitCode == 0) std::printf("level %d: no result after %.2f s\n", run.level, run.gameSeconds);
        std::fflush(stdout);
        // The highest code of all levels is returned, so a later success does not hide an earlier
        // failure: codes 0, 2 and 0 give 2.
        code = std::max(code, run.exitCode);
    });
    return code;
}

}  // namespace

// Declares the options, parses them, finds the assets and then hands over to one of the commands.
// Usage errors and missing assets return 2. With no subcommand given, neither the `run` nor the
// `check-assets` branch applies, and control falls through to the window.
int main(int argc, char** argv) {
    CLI::App cli{"Mechshift: a transforming combat robot fights through 24 story levels."};
    cli.require_subcommand(0, 1);
    cli.set_version_flag("--version", ms::app::versionText, "Print the version and the build, then quit");

    std::string assets;  // --assets; see findAssets for where it is looked for without one
    std::string dataDir;
    SessionOptions opts;
    // Numeric options are kept as text, so that an empty string means "not given" and the
    // validators see exactly what was typed. They are converted after parsing.
    std::string level, seed, fps, seconds;
    std::string scene, eventsPath, scriptPath;
    bool headless = false, autopilot = false;
    std::string screenshot, recordPath, replayPath;

    // Both `run` and `play` bind these options to the same variables. That works because at most
    // one subcommand is accepted per call.
    auto addCommon = [&](CLI::App* c) {
        c->add_option("--assets", assets, "The assets folder")->check(CLI::ExistingDirectory);
        c->add_option("--data-dir", dataDir, "Where settings, screenshots and logs are kept");
        c->add_option("--level", level, "Start this story level (1 to 24)")->check(integerIn(1, 24));
        c->add_flag("--autopilot", autopilot, "Let the autopilot play the level");
        c->add_option("--events", eventsPath, "Write the event log (JSON Lines) to this file");
        c->add_option("--record", recordPath, "Write a replay of the session to this file when it ends");
        c->add_option("--replay", replayPath, "Play this replay file back")->check(CLI::ExistingFile);
        // get_option throws for a name that has not been added yet, so exclusions must follow the
        // options they name. This holds for the exclusion loops further down as well.
        for (const char* other : {"--record", "--level", "--autopilot"})
            c->get_option("--replay")->excludes(c->get_option(other));
    };

    CLI::App* run = cli.add_subcommand("run", "Run the game (headless for tests and automation)");
    addCommon(run);
    // Not `required()`: CLI11 would report a missing --headless before an unknown option, which
    // hides the typo that caused it. Both are checked below.
    run->add_flag("--headless", headless, "Run without a window");
    // Unknown arguments are collected in remaining() instead of ending the parse, which lets the
    // check after parsing name them before it asks for --headless.
    run->allow_extras();
    run->add_option("--scene", scene, "Start this scene");
    run->add_option("--seconds", seconds, "Stop after this many unscaled seconds")->check(realIn(0, kMaxSeconds, true));
    run->add_option("--fps", fps, "Fixed frames per second (default 60)")->check(realIn(1, 1000, false));
    run->add_option("--seed", seed, "Seed of the run's random generator")->check(integerIn(0, UINT64_MAX));

    run->add_option("--script", scriptPath, "Drive the run with this script")->check(CLI::ExistingFile);
    run->get_option("--scene")->excludes(run->get_option("--level"));
    // The validator below parses the list only to report errors and drops the result. The list is
    // parsed again once the run is set up.
    std::string levelList;
    run->add_option("--levels", levelList,
                    "Play these story levels one after another, each as its own run would (1-24, 1,5,9-12); "
                    "--events then takes {level} for the level's number")
        ->check([](const std::string& text) {
            std::vector<int> levels;
            std::string error;
            return ms::app::parseLevelList(text, levels, error) ? std::string() : error;
        });
    for (const char* other : {"--level", "--scene", "--replay", "--record"})
        run->get_option("--levels")->excludes(run->get_option(other));
    std::string bakePath, checkBakePath;
    run->add_option("--bake-navmesh", bakePath, "Build every navigation mesh of the run and store them in this file");
    run->add_option("--check-navmesh", checkBakePath,
                    "Build every navigation mesh of the run and fail unless this file holds exactly them")
        ->check(CLI::ExistingFile)
        ->excludes(run->get_option("--bake-navmesh"));
    for (const char* bakes : {"--bake-navmesh", "--check-navmesh"}) {
        run->get_option("--replay")->excludes(run->get_option(bakes));
        run->get_option("--levels")->excludes(run->get_option(bakes));
    }
    for (const char* other : {"--scene", "--seed", "--script", "--fps"})
        run->get_option("--replay")->excludes(run->get_option(other));

    CLI::App* play = cli.add_subcommand("play", "Play in a window (the default)");
    addCommon(play);
    play->add_option("--screenshot", screenshot, "Write the last frame to this PNG file and quit");
    play->add_option("--seconds", seconds, "Run this many seconds, then quit")->check(realIn(0, kMaxSeconds, true));
    bool overview = false;
    play->add_flag("--overview", overview, "Show the whole level from straight above");
    std::string quality;
    // The bound is what the later cast to int can hold, not the highest level named in the help.
    play->add_option("--quality", quality,
                     "Start at this quality level (0 \"Very Low\" to 5 \"Ultra\"; default 3 \"High\")")
        ->check(integerIn(0, INT32_MAX));
    std::string renderScale, frameBudget;
    play->add_option("--render-scale", renderScale,
                     "Draw the 3D view at this share of the window's pixels in each direction (0.5 to 1, "
                     "default 1), or 'auto' to hold the frame budget")
        ->check(
            [](const std::string& text) { return text == "auto" ? std::string() : checkReal(text, 0.5, 1, false); });
    play->add_option("--frame-budget", frameBudget,
                     "The automatic render scale's budget a frame, in milliseconds (default 16.7); "
                     "a --render-scale number is then where it starts")
        ->check(realIn(1, 1000, false));
    play->add_option("--scene", scene, "Start this scene");
    play->get_option("--scene")->excludes(play->get_option("--level"));
    std::string windowSize;
    play->add_option("--size", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            return parseWindowSize(text, w, h) ? "" : "'" + text + "' is not WIDTHxHEIGHT with each side 64 to 8192";
        });

    CLI::App* check = cli.add_subcommand("check-assets", "Load every scene and template and report every error");
    check->add_option("--assets", assets, "The assets folder")->check(CLI::ExistingDirectory);
    bool listTypes = false;
    check->add_flag("--types", listTypes, "Also list the component types the scenes and templates use");

    // `mechshift --level 3` means `mechshift play --level 3`: play is the default command.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Works on the arguments while they are still in typing order. `--level 3` becomes `play
    // --level 3` and is then reversed to `3 --level play`. Help and version stay with the
    // top-level command, and a word without a dash is left for CLI11 to match to a subcommand.
    if (!args.empty() && args[0].size() > 1 && args[0][0] == '-' && args[0] != "-h" && args[0] != "--help" &&
        args[0] != "--version")
        args.insert(args.begin(), "play");
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first

    try {
        cli.parse(args);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing. exit() prints the text that belongs
        // to the exception and returns 0 for those two. Other parse errors are folded into 2.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (*run) {
        // Comes before the --headless test, so a mistyped `--headles` is named as the unknown
        // option instead of being answered with a request for --headless.
        if (!run->remaining().empty()) {
            std::cerr << "mechshift run: unknown option '" << run->remaining().front()
                      << "'\nRun with --help for more information.\n";
            return 2;
        }
        if (!headless) {
            std::cerr << "mechshift run: needs --headless (`mechshift play` opens a window)\n";
            return 2;
        }
    }

    const ms::app::AssetsSearch found =
        ms::app::findAssets(assets, std::getenv("MECHSHIFT_ASSETS"), ms::app::ownExecutable());
    if (!found.dir) {
        std::cerr << ms::app::describeSearch(found);
        return 2;
    }
    // From here on the variable holds the folder that was found, whether or not --assets was
    // given.
    assets = found.dir->string();

    ms::app::registerTypes();
    if (*check) {
        const int code = ms::checkAssets(assets, std::cout);
        // The listing is extra output and does not change the exit code, which comes from
        // checkAssets alone.
        if (listTypes) ms::listComponentTypes(assets, std::cout);
        return code;
    }

    opts.assetsDir = assets;
    opts.dataDir = dataDir;
    // Level, scene and seed are set only when given. loadScript relies on this to tell a choice on
    // the command line from none.
    if (!level.empty()) opts.level = static_cast<int>(toInteger(level));
    if (!scene.empty()) opts.scene = scene;
    if (!seed.empty()) opts.seed = toInteger(seed);
    opts.eventsPath = eventsPath;
    opts.autopilot = autopilot;
    opts.recordPath = recordPath;
    opts.replayPath = replayPath;

    if (*run) {
        // Must follow the lines that fill in level, scene and seed, since the script is weighed
        // against them.
        if (!scriptPath.empty() && !loadScript(scriptPath, opts)) return 2;
        opts.headless = true;
        std::optional<double> secs;
        if (!seconds.empty()) secs = toReal(seconds);
        opts.fps = fps.empty() ? 60.0 : toReal(fps);
        std::optional<BakeRequest> bake;
        // CLI11 has already refused the two options together, so the second line does not
        // overwrite a request made by the first.
        if (!bakePath.empty()) bake = BakeRequest{bakePath, false};
        if (!checkBakePath.empty()) bake = BakeRequest{checkBakePath, true};
        if (!levelList.empty()) {
            std::vector<int> levels;
            std::string error;
            // The return value can be ignored because the option's validator accepted the same
            // text.
            ms::app::parseLevelList(levelList, levels, error);
            // Several levels would otherwise share one event path. A single level can do without
            // the placeholder.
            if (levels.size() > 1 && !opts.eventsPath.empty() && opts.eventsPath.find("{level}") == std::string::npos) {
                std::cerr << "mechshift run: --events needs {level} in its path when --levels names several levels\n";
                return 2;
            }
            // Looks at the script itself rather than at opts.level, which loadScript may have
            // filled from it.
            if (opts.script && (opts.script->scene || opts.script->level)) {
                std::cerr << "mechshift run: --levels plays story levels; the script names its own scene or level\n";
                return 2;
            }
            // The bake request is not passed on, and cannot be set here: --levels excludes both
            // navmesh options.
            return runLevels(opts, levels, secs);
        }
        return runHeadless(std::move(opts), secs, bake);
    }

#ifdef MECHSHIFT_HAVE_DESKTOP
    opts.headless = false;
    ms::app::DesktopOptions desk;
    desk.screenshotPath = screenshot;
    desk.overview = overview;
    if (!quality.empty()) desk.quality = static_cast<int>(toInteger(quality));
    // "auto" must not reach toReal, which would turn it into 0 without complaint.
    if (!renderScale.empty() && renderScale != "auto") desk.renderScale = static_cast<float>(toReal(renderScale));
    // The option is in milliseconds and the field in seconds, so 16.7 becomes 0.0167. A budget
    // given alone also sets the field, and `auto` alone uses a sixtieth of a second.
    if (renderScale == "auto" || !frameBudget.empty())
        desk.frameBudget = frameBudget.empty() ? 1.0 / 60 : toReal(frameBudget) / 1000;
    // Already validated, so the result is not tested. Without --size the defaults in
    // DesktopOptions stay.
    if (!windowSize.empty()) parseWindowSize(windowSize, desk.width, desk.height);
    if (!seconds.empty()) desk.seconds = toReal(seconds);
    opts.keepRecording = true;  // F9 saves the session so far
    Session session(std::move(opts));
    const int rc = ms::app::runDesktop(session, desk);
    // The replay is judged only after the window closed without an error, so an earlier failure
    // keeps its own code.
    if (rc == 0 && session.replaying() && !session.finishReplay()) return 1;
    return rc;
#else
    // `run` and `check-assets` have returned by now, so only `play` and a call without a command
    // end here.
    std::cerr << "mechshift: this build has no desktop front end; run it headless with\n"
                 "  mechshift run --headless --level 1 --seconds 10\n";
    return 2;
#endif
}
