// Frame cost of the engine core: many behaviours with a frame callback, and many pending
// delayed calls. "per_behaviour" is the frame time divided by the behaviour count; it should
// stay flat as the count grows. After the benchmarks the program prints
//   frame cost per behaviour: 1k A ns, 100k B ns, ratio 100k/1k: R
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"

namespace {

class Ticker : public ms::Behaviour {
public:
    int frames = 0;
    float travelled = 0;

protected:
    void update() override {
        ++frames;
        travelled += ms::deltaTime();
    }
};

class Waiter : public ms::Behaviour {
public:
    int fired = 0;
    void Fire() { ++fired; }
};

constexpr double kFrame = 1.0 / 60;

void perBehaviour(benchmark::State& state, int64_t behaviours) {
    state.counters["per_behaviour"] = benchmark::Counter(
        static_cast<double>(behaviours), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * behaviours);
}

// Each behaviour on its own object, as in a scene.
void BM_FrameWithUpdates(benchmark::State& state) {
    const auto n = state.range(0);
    ms::Engine engine;
    std::vector<Ticker*> tickers;
    for (int64_t i = 0; i < n; ++i) tickers.push_back(engine.createObject("ticker")->addComponent<Ticker>());
    engine.runFrame(kFrame);  // starts
    for (auto _ : state) engine.runFrame(kFrame);
    benchmark::DoNotOptimize(tickers.back()->frames);
    if (tickers.front()->frames < static_cast<int>(state.iterations()))
        state.SkipWithError("a behaviour missed its frame callback");
    perBehaviour(state, n);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 1,000 waiters sharing `pending` delayed calls, none due for a long while.
std::vector<Waiter*> waitersHolding(ms::Engine& engine, int64_t pending) {
    constexpr int64_t kBehaviours = 1000;
    std::vector<Waiter*> waiters;
    for (int64_t i = 0; i < kBehaviours; ++i) waiters.push_back(engine.createObject("waiter")->addComponent<Waiter>());
    for (int64_t i = 0; i < pending; ++i)
        waiters[static_cast<size_t>(i % kBehaviours)]->invoke(&Waiter::Fire, 1e6f + static_cast<float>(i));
    return waiters;
}

// 1,000 behaviours holding range(0) delayed calls between them, none due during the run.
void BM_FrameWithPendingInvokes(benchmark::State& state) {
    const auto pending = state.range(0);
    ms::Engine engine;
    std::vector<Waiter*> waiters = waitersHolding(engine, pending);
    engine.runFrame(kFrame);
    for (auto _ : state) engine.runFrame(kFrame);
    for (Waiter* w : waiters)
        if (w->fired) state.SkipWithError("a delayed call ran early");
    state.counters["pending"] = static_cast<double>(pending);
}
BENCHMARK(BM_FrameWithPendingInvokes)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same 10,000 pending calls while 100 repeating calls come due every frame and are filed
// again: the cost of keeping the queue ordered.
void BM_FrameWithDueRepeatingInvokes(benchmark::State& state) {
    const auto pending = state.range(0);
    ms::Engine engine;
    std::vector<Waiter*> waiters = waitersHolding(engine, pending);
    for (int i = 0; i < 100; ++i) waiters[static_cast<size_t>(i)]->invokeRepeating(&Waiter::Fire, 0, 0.001f);
    engine.runFrame(kFrame);
    for (auto _ : state) engine.runFrame(kFrame);
    if (waiters.front()->fired < static_cast<int>(state.iterations()))
        state.SkipWithError("a repeating call did not run every frame");
}
BENCHMARK(BM_FrameWithDueRepeatingInvokes)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// range(0) plain objects at the scene root while 50 short-lived ones are made and removed every
// frame, as bullets and effects are.
void BM_FrameWithRootChurn(benchmark::State& state) {
    const auto n = state.range(0);
    ms::Engine engine;
    for (int64_t i = 0; i < n; ++i) engine.createObject("static");
    std::vector<ms::GameObject*> live;
    for (int i = 0; i < 50; ++i) live.push_back(engine.createObject("bullet"));
    engine.runFrame(kFrame);
    for (auto _ : state) {
        for (ms::GameObject* g : live) engine.destroy(g);
        live.clear();
        for (int i = 0; i < 50; ++i) live.push_back(engine.createObject("bullet"));
        engine.runFrame(kFrame);
    }
    if (engine.objectCount() != static_cast<size_t>(n) + 50) state.SkipWithError("objects leaked or lost");
    state.counters["roots"] = static_cast<double>(n);
}
BENCHMARK(BM_FrameWithRootChurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// range(0) objects waiting for a removal long after the run.
void BM_FrameWithPendingRemovals(benchmark::State& state) {
    const auto n = state.range(0);
    ms::Engine engine;
    for (int64_t i = 0; i < n; ++i) engine.destroy(engine.createObject("effect"), 1e6f);
    engine.runFrame(kFrame);
    for (auto _ : state) engine.runFrame(kFrame);
    if (engine.objectCount() != static_cast<size_t>(n)) state.SkipWithError("a removal ran early");
    state.counters["pending"] = static_cast<double>(n);
}
BENCHMARK(BM_FrameWithPendingRemovals)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Replacing a scene of range(0) objects, each with a behaviour, by a fresh copy of itself.
void BM_SceneReload(benchmark::State& state) {
    const auto n = state.range(0);
    ms::Engine engine;
    engine.registerScene("Full", 0, [n](ms::Scene&) {
        for (int64_t i = 0; i < n; ++i) ms::engine().createObject("ticker")->addComponent<Ticker>();
        return true;
    });
    engine.loadScene("Full");
    engine.runFrame(kFrame);
    for (auto _ : state) {
        engine.loadScene("Full");
        engine.runFrame(kFrame);
    }
    if (engine.objectCount() != static_cast<size_t>(n)) state.SkipWithError("the scene did not reload");
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneReload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Seconds per behaviour of one frame with n tickers: the best of several rounds, so that a busy
// machine disturbs the figure as little as it can.
double secondsPerBehaviour(int n) {
    auto engine = std::make_unique<ms::Engine>();
    for (int i = 0; i < n; ++i) engine->createObject("ticker")->addComponent<Ticker>();
    engine->runFrame(kFrame);
    const int frames = std::max(4, 2'000'000 / n);
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) engine->runFrame(kFrame);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s / frames / n);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    int rc = msbench::runBenchmarks(argc, argv);
    if (rc) return rc;
    double small = secondsPerBehaviour(1000), big = secondsPerBehaviour(100000);
    std::printf("frame cost per behaviour: 1k %.2f ns, 100k %.2f ns, ratio 100k/1k: %.2f\n", small * 1e9, big * 1e9,
                small > 0 ? big / small : 0.0);
    return 0;
}
