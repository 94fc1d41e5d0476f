// Navigation: building the mesh of a level, and the per-agent cost of a crowd of 200 agents
// walking to random places round obstacles.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"

namespace {

// Both benchmarks build this same field without random numbers, so the obstacles match from run to
// run. The ground box is centred half a unit down, which puts its top at y = 0, the height the
// agents are placed at.
void level(ms::Engine& e) {
    auto* g = e.createObject("Ground")->addComponent<ms::BoxCollider>();
    g->transform()->setPosition({0, -0.5f, 0});
    g->size = {100, 1, 100};
    // A field of pillars and walls.
    for (int i = 0; i < 40; ++i) {
        auto* b = e.createObject("Block")->addComponent<ms::BoxCollider>();
        // 37 and 53 share no factor with 80, so no two blocks get the same x or the same z. Block
        // 1 lands at (-3, 13) and block 2 at (34, -14).
        float x = static_cast<float>((i * 37) % 80 - 40), z = static_cast<float>((i * 53) % 80 - 40);
        b->transform()->setPosition({x, 1, z});
        b->size = i % 3 == 0 ? ms::Vec3(6, 2, 1) : ms::Vec3(1.5f, 2, 1.5f);
    }
}

void buildMesh(benchmark::State& state) {
    ms::Engine e;
    auto* nav = e.addModule<ms::Navigation>();
    level(e);
    for (auto _ : state) benchmark::DoNotOptimize(nav->rebuild());
}
BENCHMARK(buildMesh)->Unit(benchmark::kMillisecond);

void crowdUpdate(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    ms::Engine e;
    auto* nav = e.addModule<ms::Navigation>();
    level(e);
    nav->rebuild();
    std::vector<ms::NavAgent*> list;
    for (int i = 0; i < agents; ++i) {
        ms::GameObject* go = e.createObject("Agent");
        go->transform()->setPosition({e.random().range(-45.0f, 45.0f), 0, e.random().range(-45.0f, 45.0f)});
        list.push_back(go->addComponent<ms::NavAgent>());
    }
    // Only agents with under half a unit left get a new goal; the others keep walking.
    auto retarget = [&] {
        for (ms::NavAgent* a : list)
            if (a->remainingDistance() < 0.5f)
                a->setDestination({e.random().range(-45.0f, 45.0f), 0, e.random().range(-45.0f, 45.0f)});
    };
    retarget();
    for (int i = 0; i < 30; ++i) nav->animate(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        // The clock stops while goals are handed out, so the setDestination calls stay out of the
        // figure.
        if (++frame % 30 == 0) {
            state.PauseTiming();
            retarget();
            state.ResumeTiming();
        }
        nav->animate(1.0f / 60);
    }
    // Rate and invert together give seconds per agent per step: a 1 ms step with 200 agents reads
    // as 5 microseconds.
    state.counters["perAgent"] = benchmark::Counter(static_cast<double>(state.iterations()) * agents,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(crowdUpdate)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    return msbench::runBenchmarks(argc, argv);
}
