#pragma once
// What the benchmark programs' main() does after registering types: run the benchmarks that
// the command line selects.
#include <benchmark/benchmark.h>

#include "engine/runtime/EngineTypes.h"

namespace msbench {

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace msbench
