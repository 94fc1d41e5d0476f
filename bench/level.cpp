// Story levels played headless by the autopilot, as `mechshift run --headless --level N
// --autopilot` plays them. The real-time factor is game time over wall time: "play" counts the
// frames of the level itself, "whole run" also the frames that load the scene and build its
// navigation mesh. `--levels=1,2,3` chooses the levels (default 1 to 3).
//
// Then the whole suite as `mechshift run --headless --levels 1-24 --autopilot` plays it: all 24
// levels one after another in this process with the default seed, start-up and loading included,
// three times; the figure is the median run's game time over its wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Session.h"
#include "engine/nav/Navigation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct LevelRun {
    std::string outcome;
    double gameSeconds = 0, playWall = 0, loadWall = 0;
    int frames = 0;
    int recastBuilds = 0, bakedMeshes = 0;  // navigation meshes built, and taken from assets/navmesh
};

LevelRun playLevel(int level, uint64_t seed) {
    fs::path data = fs::temp_directory_path() / ("mechshift-bench-level-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ms::app::SessionOptions opts;
    opts.assetsDir = MECHSHIFT_DEFAULT_ASSETS;
    opts.dataDir = data.string();
    opts.level = level;
    opts.seed = seed;
    opts.autopilot = true;
    LevelRun run;
    {
        ms::app::Session session(opts);
        std::vector<std::string> errors;
        if (!session.start(errors)) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            return run;
        }
        bool sceneLoaded = false;
        session.engine().events().addListener([&](const nlohmann::json& line) {
            if (line.value("type", "") == "scene") sceneLoaded = true;
        });
        const double dt = 1.0 / opts.fps;
        // Ten minutes of game time at most: a level the autopilot cannot finish still gives a figure.
        while (!session.finished() && session.engine().unscaledTime() < 600) {
            sceneLoaded = false;
            auto t0 = Clock::now();
            session.frame(dt);
            double wall = std::chrono::duration<double>(Clock::now() - t0).count();
            // The frame that loads a scene, and the next (its starts build the level), are loading.
            (sceneLoaded || run.frames < 2 ? run.loadWall : run.playWall) += wall;
            ++run.frames;
        }
        run.gameSeconds = session.engine().unscaledTime();
        if (auto* nav = session.engine().module<ms::Navigation>()) {
            run.recastBuilds = nav->meshBuilds();
            run.bakedMeshes = nav->meshesFromBake();
        }
        run.outcome = session.outcome().value_or("unfinished");
    }
    fs::remove_all(data);
    return run;
}

std::vector<int> gLevels{1, 2, 3};

struct SuiteRun {
    double gameSeconds = 0, wall = 0;
    int won = 0, recastBuilds = 0;
};

SuiteRun playSuite() {
    fs::path data = fs::temp_directory_path() / ("mechshift-bench-suite-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ms::app::SessionOptions opts;
    opts.assetsDir = MECHSHIFT_DEFAULT_ASSETS;
    opts.dataDir = data.string();
    opts.autopilot = true;
    std::vector<int> all;
    for (int n = 1; n <= 24; ++n) all.push_back(n);
    SuiteRun run;
    auto t0 = Clock::now();
    for (const auto& level : ms::app::playLevels(opts, all, std::nullopt, nullptr)) {
        run.gameSeconds += level.gameSeconds;
        run.won += level.result && level.result->rfind("won", 0) == 0;
        run.recastBuilds += level.recastBuilds;
    }
    run.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    fs::remove_all(data);
    return run;
}

void BM_AutopilotLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    LevelRun last;
    for (auto _ : state) last = playLevel(level, 3);
    state.counters["game_s"] = last.gameSeconds;
    state.counters["play_factor"] = last.playWall > 0 ? last.gameSeconds / last.playWall : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own option first, so that Google Benchmark does not refuse it.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--levels=", 9) != 0) continue;
        gLevels.clear();
        for (const char* p = argv[i] + 9; *p;) {
            char* end = nullptr;
            long n = std::strtol(p, &end, 10);
            if (end == p || n < 1 || n > 24) {
                std::fprintf(stderr, "bench_level: --levels takes numbers 1 to 24 separated by commas\n");
                return 2;
            }
            gLevels.push_back(static_cast<int>(n));
            p = *end == ',' ? end + 1 : end;
        }
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    for (int level : gLevels)
        benchmark::RegisterBenchmark(("BM_AutopilotLevel/" + std::to_string(level)).c_str(), BM_AutopilotLevel)
            ->Arg(level)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The figures, one run per level, outside the harness.
    for (int level : gLevels) {
        LevelRun r = playLevel(level, 3);
        double play = r.playWall > 0 ? r.gameSeconds / r.playWall : 0;
        double whole = r.playWall + r.loadWall > 0 ? r.gameSeconds / (r.playWall + r.loadWall) : 0;
        std::printf("level %d autopilot: %s after %.1f s of game time in %d frames; load %.1f ms, play %.1f ms\n",
                    level, r.outcome.c_str(), r.gameSeconds, r.frames, r.loadWall * 1e3, r.playWall * 1e3);
        std::printf("level %d navigation meshes: %d built with Recast, %d from the bake\n", level, r.recastBuilds,
                    r.bakedMeshes);
        std::printf("level %d real-time factor: play %.0fx, whole run %.0fx\n", level, play, whole);
    }
    std::vector<SuiteRun> suites;
    for (int i = 0; i < 3; ++i) {
        suites.push_back(playSuite());
        const SuiteRun& r = suites.back();
        std::printf(
            "suite run %d: %d of 24 levels won, %.1f s of game time in %.0f ms, %d navigation meshes "
            "built with Recast\n",
            i + 1, r.won, r.gameSeconds, r.wall * 1e3, r.recastBuilds);
    }
    std::sort(suites.begin(), suites.end(),
              [](const SuiteRun& a, const SuiteRun& b) { return a.gameSeconds / a.wall < b.gameSeconds / b.wall; });
    std::printf("suite whole-run factor: %.0f\n", suites[1].gameSeconds / suites[1].wall);
    return 0;
}
