// The cost of a frame with many enemies: the "EnemyArena" scene played headless, as `mechshift
// run --headless --script scripts/enemy-arena.json` plays it, with 25, 75 and 265 more enemies
// (robots, gunners, missile robots, zombies and civilians in turn, on a grid round the player,
// whose health is made too big to lose). Each count is played three times from a fresh start;
// a run's cost is its mean wall time a frame over five seconds of the fight, after a second to
// settle, and the figure is the median run's:
//   enemy frame cost at N enemies: X ms
// and the growth from the first count to the last, as the power of the count it goes with.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/Session.h"
#include "engine/core/Template.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double frameCost(int enemies) {
    fs::path data = fs::temp_directory_path() / ("mechshift-bench-enemies-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ms::app::SessionOptions opts;
    opts.assetsDir = MECHSHIFT_DEFAULT_ASSETS;
    opts.dataDir = data.string();
    opts.seed = 3;
    opts.scene = "EnemyArena";
    std::string error;
    opts.script = ms::app::parseScript(
        R"({"steps": [{"t": 0.05, "set": "GameManager.playerHealth", "value": 100000000}]})", error);
    if (!opts.script) {
        std::fprintf(stderr, "bench_enemies: %s\n", error.c_str());
        return 0;
    }
    double cost = 0;
    {
        ms::app::Session session(opts);
        std::vector<std::string> errors;
        if (!session.start(errors)) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            return 0;
        }
        const double dt = 1.0 / opts.fps;
        for (int i = 0; i < 6; ++i) session.frame(dt);
        ms::Engine& engine = session.engine();
        const char* kinds[] = {"EnemyRobot", "GroundGunner", "MissileRobot", "Zombie", "Civilian"};
        int made = 0;
        for (int row = 0; made < enemies && row < 40; ++row)
            for (int col = 0; made < enemies && col < 40; ++col) {  // 3.2 m apart, up to 1,500 of them
                const float x = (static_cast<float>(col) - 19.5f) * 3.2f, z = (static_cast<float>(row) - 19.5f) * 3.2f;
                if (std::abs(x) < 8 && std::abs(z) < 8) continue;  // room round the player
                auto tmpl = session.assets().templ(kinds[made % 5]);
                if (!tmpl) {
                    std::fprintf(stderr, "bench_enemies: no template %s\n", kinds[made % 5]);
                    return 0;
                }
                engine.instantiate(*tmpl, ms::Vec3(x, 0, z), ms::Quat(1, 0, 0, 0));
                ++made;
            }
        for (int i = 0; i < 60; ++i) session.frame(dt);
        constexpr int kFrames = 300;
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames && !session.finished(); ++i) session.frame(dt);
        cost = std::chrono::duration<double>(Clock::now() - t0).count() / kFrames;
        if (session.finished()) std::fprintf(stderr, "bench_enemies: the arena ended early at %d enemies\n", enemies);
    }
    fs::remove_all(data);
    return cost;
}

}  // namespace

int main(int argc, char** argv) {
    // `--enemies=N`: that count alone, once, for a profiler.
    if (argc == 2 && std::strncmp(argv[1], "--enemies=", 10) == 0) {
        const int n = std::atoi(argv[1] + 10);
        if (n < 0 || n > 1500) return 2;
        std::printf("enemy frame cost at %d enemies: %.3f ms\n", n, frameCost(n) * 1e3);
        return 0;
    }
    const int counts[] = {25, 75, 265};
    std::vector<double> costs;
    for (int n : counts) {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i) runs.push_back(frameCost(n));
        std::sort(runs.begin(), runs.end());
        costs.push_back(runs[1]);
        std::printf("enemy frame cost at %d enemies: %.3f ms\n", n, runs[1] * 1e3);
        std::fflush(stdout);
    }
    if (costs.front() > 0)
        std::printf("enemy frame cost growth from %d to %d enemies: n^%.2f\n", counts[0], counts[2],
                    std::log(costs.back() / costs.front()) / std::log(double(counts[2]) / counts[0]));
    return 0;
}
