// The two object reads behaviours make most: a transform's world values (a leaf five levels deep,
// as a gun on a robot's arm) and getComponent<T> on an object with a handful of components.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace {

class Part : public ms::Behaviour {};
class Armour : public Part {};
class Sensor : public Part {};
class Health : public ms::Behaviour {};
class Gun : public ms::Behaviour {};
class Missing : public ms::Behaviour {};

MS_REFLECT(Part, ms::Behaviour) {}
MS_REFLECT(Armour, Part) {}
MS_REFLECT(Sensor, Part) {}
MS_REFLECT(Health, ms::Behaviour) {}
MS_REFLECT(Gun, ms::Behaviour) {}
MS_REFLECT(Missing, ms::Behaviour) {}

ms::Transform* chain(ms::Engine& engine, int depth) {
    ms::Transform* t = nullptr;
    for (int i = 0; i < depth; ++i) {
        t = engine.createObject("part", t)->transform();
        t->setLocalPosition({0.5f, 1, 0.25f});
        t->setLocalEulerAngles({5, 10, 0});
    }
    return t;
}

// Reading the leaf's world pose while nothing moves (most reads in a frame).
void BM_WorldPoseOfStillLeaf(benchmark::State& state) {
    ms::Engine engine;
    ms::Transform* leaf = chain(engine, 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
    }
}
BENCHMARK(BM_WorldPoseOfStillLeaf);

// The root moves, then the leaf is read: the price of a change.
void BM_WorldPoseAfterRootMoves(benchmark::State& state) {
    ms::Engine engine;
    ms::Transform* leaf = chain(engine, 5);
    ms::Transform* root = leaf->root();
    float x = 0;
    for (auto _ : state) {
        root->setLocalPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
    }
}
BENCHMARK(BM_WorldPoseAfterRootMoves);

// An object with five components; the lookups find the last one, one by its base type and a type
// it does not have.
void BM_GetComponent(benchmark::State& state) {
    ms::Engine engine;
    ms::GameObject* g = engine.createObject("enemy");
    g->addComponent<Health>();
    g->addComponent<Armour>();
    g->addComponent<Health>();
    g->addComponent<Sensor>();
    g->addComponent<Gun>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(g->getComponent<Gun>());
        benchmark::DoNotOptimize(g->getComponent<Part>());
        benchmark::DoNotOptimize(g->getComponent<Missing>());
    }
}
BENCHMARK(BM_GetComponent);

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    MS_REGISTER_HERE(Part);
    MS_REGISTER_HERE(Armour);
    MS_REGISTER_HERE(Sensor);
    MS_REGISTER_HERE(Health);
    MS_REGISTER_HERE(Gun);
    MS_REGISTER_HERE(Missing);
    return msbench::runBenchmarks(argc, argv);
}
