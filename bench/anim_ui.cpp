// Per-frame cost of the presentation modules: stepping many animators (transitions and clip
// events), and hit-testing a pointer press over a screen full of widgets.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench/BenchMain.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

// Two benchmarks build their scene before the timed loop, so only the repeated work is measured.
// `animators` runs whole engine frames over objects that share one controller, while
// `pointerPress` calls the UI module directly and runs no frames. main registers the engine's
// types and Footsteps first, since the benchmarks add those components to their objects.
class Footsteps : public ms::Behaviour {
public:
    int steps = 0;
    void Step() { ++steps; }
};
// The name given here has to match the "function" of the clip events in kWalker.
MS_REFLECT(Footsteps, ms::Behaviour) { t.op("Step", &Footsteps::Step); }

// One loop of Walk lasts 0.8 seconds, or 48 frames at 60 a second, and holds two Step events.
const char* kWalker = R"({
  "parameters": [ {"name": "Walk", "type": "float"}, {"name": "Hit", "type": "trigger"} ],
  "layers": [ { "defaultState": "Idle",
    "states": [ {"name": "Idle", "length": 1.3, "loop": true},
                {"name": "Walk", "length": 0.8, "loop": true,
                 "events": [ {"time": 0.2, "function": "Step"}, {"time": 0.6, "function": "Step"} ]},
                {"name": "Flinch", "length": 0.4} ],
    "transitions": [ {"from": "Idle", "to": "Walk", "conditions": [ {"parameter": "Walk", "mode": "greater", "threshold": 0.5} ]},
                     {"from": "Walk", "to": "Idle", "conditions": [ {"parameter": "Walk", "mode": "less", "threshold": 0.5} ]},
                     {"from": "Any", "to": "Flinch", "conditions": [ {"parameter": "Hit", "mode": "if"} ]},
                     {"from": "Flinch", "to": "Idle", "exitTime": 1} ] } ] })";

void animators(benchmark::State& state) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    std::vector<std::string> errors;
    auto ctrl = ms::AnimatorController::fromJson(nlohmann::json::parse(kWalker), errors);
    std::vector<ms::Animator*> all;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* go = engine.createObject("Walker");
        go->addComponent<Footsteps>();
        auto* a = go->addComponent<ms::Animator>();
        a->controller = ctrl;
        // Odd animators get 1, above the 0.5 threshold, and so walk; even ones stay in Idle.
        a->setFloat("Walk", i % 2 ? 1.0f : 0.0f);
        all.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // Every 30th frame one animator is hit. With 100 of them the index goes 30, 60, 90, 20 and
        // so on.
        if (++frame % 30 == 0) all[static_cast<size_t>(frame) % all.size()]->setTrigger("Hit");
        engine.runFrame(1.0 / 60);
    }
    // Rate and invert together give time divided by frames times animators: a 1 ms frame with 100
    // animators shows as 10 microseconds.
    state.counters["per_animator"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(animators)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void pointerPress(benchmark::State& state) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    engine.module<ms::RenderSystem>()->setScreenSize({1280, 720});
    auto* canvas = engine.createObject("Canvas");
    canvas->addComponent<ms::Canvas>();
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* go = engine.createObject("Widget", canvas->transform());
        auto* rt = go->addComponent<ms::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        // Cells of 40 pixels, 32 to a row and 18 rows, cover 1280x720. Widget 33 is in column 1,
        // row 1, at (60, 60); 576 widgets fill the grid exactly once.
        rt->anchoredPosition = {static_cast<float>(i % 32) * 40 + 20, static_cast<float>(i / 32 % 18) * 40 + 20};
        rt->sizeDelta = {36, 36};
        go->addComponent<ms::Image>();
        go->addComponent<ms::Button>();
    }
    auto* ui = engine.module<ms::UISystem>();
    float x = 0;
    for (auto _ : state) {
        // Steps of 37 do not match the 40 pixel cells, so the press shifts within them. x climbs
        // to 1295 and then restarts at 0.
        x = x > 1280 ? 0 : x + 37;
        // Each press is released in the same iteration, so none is still held when the next
        // begins.
        ui->pointerDown({x, 360}, 0);
        ui->pointerUp({x, 360}, 0);
    }
}
BENCHMARK(pointerPress)->Arg(64)->Arg(576)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    MS_REGISTER_HERE(Footsteps);
    return msbench::runBenchmarks(argc, argv);
}
