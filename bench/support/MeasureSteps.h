#pragma once
// The timed loop most benchmarks share: `step` runs once per iteration, and
// the allocations it makes are reported per step (allocs_per_<unit>).
#include "alloc_counter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace wl::bench {

// Runs `step` for every iteration of `state`, counting its allocations; returns the steps run.
template <class Step>
std::int64_t MeasureSteps(benchmark::State& state, Step&& step, const char* unit = "frame") {
    AllocationMeter meter;
    std::int64_t steps = 0;
    meter.Start();
    for (auto _ : state) {
        step();
        ++steps;
    }
    meter.Stop();
    meter.Report(state, steps, unit);
    return steps;
}

} // namespace wl::bench
