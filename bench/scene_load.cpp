// Load time of a big scene: about 20,000 objects in areas and groups, with the components a level
// carries (renderers, colliders, some rigid bodies, behaviours with references between objects).
// Then the unload of 10,000 and 20,000 objects, seven times: "unload ratio 20k/10k" is the worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneFile.h"

namespace {

// The behaviour put on every fourth item. Its fields cover a float, an int, a reference to another
// object and a list of vectors; the defaults here differ from the values in the generated text (3
// against 4.5, 100 against 80).
class BenchAgent : public ms::Behaviour {
public:
    float speed = 3;
    int health = 100;
    ms::Ref<ms::Transform> target;
    std::vector<ms::Vec3> waypoints;
};

}  // namespace

// These strings are the keys that generateScene writes under "fields", so a renamed field has to
// change in both places.
MS_REFLECT(BenchAgent, ms::Behaviour) {
    t.field("speed", &BenchAgent::speed);
    t.field("health", &BenchAgent::health);
    t.field("target", &BenchAgent::target);
    t.field("waypoints", &BenchAgent::waypoints);
}

namespace {

// Looks a type up by name. The answer depends on main having registered the engine's types before
// any scene text is built.
bool registered(const char* type) { return ms::Registry::get().find(type) != nullptr; }

// `areas` x 10 groups x 99 objects, plus the areas and groups: 20,020 objects for 20 areas.
std::string generateScene(int areas = 20) {
    // An engine component that is not registered is left out of the text. BenchAgent is written
    // without such a test, because main registers it itself.
    const bool mesh = registered("MeshRenderer"), box = registered("BoxCollider"), body = registered("RigidBody");
    std::string s = R"({"objects": [)";
    for (int a = 0; a < areas; ++a) {
        std::string area = "Area" + std::to_string(a);
        s += (a ? "," : "") + std::string(R"({"name": ")") + area + R"(", "children": [)";
        for (int g = 0; g < 10; ++g) {
            std::string group = "Group" + std::to_string(g);
            s += (g ? "," : "") + std::string(R"({"name": ")") + group + R"(", "transform": {"position": [)" +
                 std::to_string(g * 10) + R"(, 0, 0]}, "children": [)";
            // With the group itself the 99 items make 100 objects, so one area comes to 10 x 100 +
            // 1 = 1,001.
            for (int i = 0; i < 99; ++i) {
                s += i ? "," : "";
                s += R"({"name": "Item)" + std::to_string(i) +
                     R"(", "tag": "Enemy", "layer": 9, "transform": {"position": [)" + std::to_string(i) +
                     R"(, 0.5, 2], "rotation": [0, )" + std::to_string(i * 7 % 360) +
                     R"(, 0], "scale": [1, 1, 1]}, "components": [)";
                // Starts afresh for each item, so the commas come out right whichever of the
                // optional components are written.
                bool first = true;
                auto comp = [&](const std::string& c) {
                    s += (first ? "" : ",") + c;
                    first = false;
                };
                if (mesh) comp(R"({"type": "MeshRenderer", "fields": {"castShadows": false}})");
                if (box) comp(R"({"type": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}})");
                if (body && i % 10 == 0) comp(R"({"type": "RigidBody", "fields": {"mass": 2}})");
                // Items 0, 4, ... 96 get an agent, 25 in a group. The reference is a path of names
                // such as Area3/Group7/Item0, so the agent on Item0 points at its own object.
                if (i % 4 == 0)
                    comp(R"({"type": "BenchAgent", "fields": {"speed": 4.5, "health": 80, "target": {"ref": ")" + area +
                         "/" + group + R"(/Item0"}, "waypoints": [[0, 0, 0], [5, 0, 5], [10, 0, 0]]}})");
                s += "]}";
            }
            s += "]}";
        }
        s += "]}";
    }
    return s + "]}";
}

// Built at the first call and shared by the three benchmarks. The component types have to be
// registered before that call, since the text is not built again.
const std::string& sceneText() {
    static const std::string text = generateScene();
    return text;
}

// The name is fixed, so runs share one directory. create_directories accepts one that is already
// there and throws if it cannot make it.
std::string scratchAssets() {
    auto dir = std::filesystem::temp_directory_path() / "mechshift-bench-assets";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Times parseScene without an engine. The parsed data goes out of scope inside the loop, so
// releasing it is part of the figure.
void BM_ParseAndCheckScene(benchmark::State& state) {
    ms::Assets assets(scratchAssets());
    size_t objects = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto data = ms::parseScene(sceneText(), "scenes/Big.json", assets, errors);
        if (!data) {
            // SkipWithError does not leave a range-based loop by itself, hence the return.
            state.SkipWithError(errors.empty() ? "load failed" : errors.front().c_str());
            return;
        }
        objects = data->objectCount();
        benchmark::DoNotOptimize(data);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(sceneText().size());
}
BENCHMARK(BM_ParseAndCheckScene)->Unit(benchmark::kMillisecond);

// The whole scene load as a run sees it: read, check, build the live objects, wake them.
void BM_LoadSceneIntoEngine(benchmark::State& state) {
    ms::Assets assets(scratchAssets());
    for (auto _ : state) {
        // Making the engine is kept out of the figure.
        state.PauseTiming();
        auto engine = std::make_unique<ms::Engine>();
        state.ResumeTiming();
        std::vector<std::string> errors;
        auto data = ms::parseScene(sceneText(), "scenes/Big.json", assets, errors);
        if (!data) {
            state.SkipWithError("load failed");
            return;
        }
        // The callback borrows `data` and `engine` by reference, so both have to live until the
        // load has run.
        engine->registerScene("Big", 0, [&](ms::Scene&) {
            data->instantiate(*engine);
            return true;
        });
        // The load request and the frame after it are both timed, so the figure holds the work of
        // either.
        engine->loadScene("Big");
        engine->runFrame(1.0 / 60);
        // Tearing the engine down is not counted. The clock has to run again before the iteration
        // ends, as the next one begins with another pause.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneIntoEngine)->Unit(benchmark::kMillisecond);

// Parses once before the loop, so the figure is for saveObjects alone, working on the parsed roots
// rather than on live objects.
void BM_SaveScene(benchmark::State& state) {
    ms::Assets assets(scratchAssets());
    std::vector<std::string> errors;
    auto data = ms::parseScene(sceneText(), "scenes/Big.json", assets, errors);
    if (!data) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        auto j = ms::saveObjects(data->roots());
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

// Loads a scene of `areas` areas, then times the switch to an empty scene that unloads it.
double unloadSeconds(int areas) {
    ms::Assets assets(scratchAssets());
    std::string text = generateScene(areas);
    // Starts above any real time; the smallest of three runs is kept, which drops those slowed by
    // other work on the machine.
    double best = 1e9;
    for (int rep = 0; rep < 3; ++rep) {
        auto engine = std::make_unique<ms::Engine>();
        std::vector<std::string> errors;
        auto data = ms::parseScene(text, "scenes/Big.json", assets, errors);
        // A failed load gives 0, which main turns into a ratio of 0.
        if (!data) return 0;
        engine->registerScene("Big", 0, [&](ms::Scene&) {
            data->instantiate(*engine);
            return true;
        });
        engine->registerScene("Empty", 1, [](ms::Scene&) { return true; });
        engine->loadScene("Big");
        engine->runFrame(1.0 / 60);
        // The clock starts after the big scene has been loaded and has run a frame, so only the
        // switch is timed.
        auto t0 = std::chrono::steady_clock::now();
        engine->loadScene("Empty");
        engine->runFrame(1.0 / 60);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    MS_REGISTER_HERE(BenchAgent);
    // `--unload-only=AREAS`: one size's unload alone, for a profiler (1,000 objects an area).
    if (argc == 2 && std::strncmp(argv[1], "--unload-only=", 14) == 0) {
        // The option's text up to and including "=" is 14 characters long, so the number starts
        // there. atoi gives 0 for text that is not a number, and the range test then ends the
        // program with code 2.
        const int areas = std::atoi(argv[1] + 14);
        if (areas < 1 || areas > 200) return 2;
        std::printf("scene unload of %d areas: %.2f ms\n", areas, unloadSeconds(areas) * 1e3);
        return 0;
    }
    // A failure here ends the program before the unload runs, with the same code.
    int rc = msbench::runBenchmarks(argc, argv);
    if (rc) return rc;
    // Seven runs of both sizes in turn; the figure is the worst run's ratio.
    double worst = 0;
    for (int run = 1; run <= 7; ++run) {
        // 10 areas are 10,010 objects and 20 are 20,020. A cost that grows in step with the
        // objects gives a ratio near 2, a quadratic one near 4.
        const double small = unloadSeconds(10), big = unloadSeconds(20);
        // Avoids a division by zero when the small scene failed to load.
        const double r = small > 0 ? big / small : 0.0;
        std::printf("scene unload run %d: 10k objects %.2f ms, 20k objects %.2f ms, ratio %.2f\n", run, small * 1e3,
                    big * 1e3, r);
        worst = std::max(worst, r);
    }
    std::printf("unload ratio 20k/10k: %.2f\n", worst);
    return 0;
}
