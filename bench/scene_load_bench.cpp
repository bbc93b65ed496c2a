// Loading each scene of the scene list (assets/scenes.json), as a scene change
// does: read the file (parsed once per run and kept), build every object,
// activate it (creation callbacks), tell the scene's components it loaded.
// The start scene loads into an empty world, as at the start of a run; every
// other scene into a world with the long-lived objects, and "Level" with
// patient 0 selected. Each iteration has a fresh world (untimed); what the
// process keeps between loads (synthesised clips, the parsed scene and prefab
// documents) is warm after the first load of the scene in the process, whose
// time is cold_load_ms; max_load_ms is the slowest load of the run, and
// build_ms, teardown_ms and activation_ms split the loads' time (their
// medians) into building the new scene, removing the old one and the new
// scene's creation callbacks.
#include "alloc_counter.h"
#include "support/GameBench.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalVariables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_SceneLoad(benchmark::State& state, const std::string& scene, bool first) {
    wl::bench::AllocationMeter meter;
    std::int64_t loads = 0;
    double slowest = 0;
    std::vector<wl::SceneLoadTimes> parts;
    static std::map<std::string, double> coldSeconds; // the first load in this process
    for (auto _ : state) {
        wl::bench::ResetGameStatics();
        auto world = std::make_unique<wl::World>();
        if (first)
            world->MakeCurrent();
        else
            wl::bench::PrepareWorld(*world);
        wardlark::GlobalVariables::selectedCharacterIndex = 0;
        meter.Start();
        const auto start = std::chrono::steady_clock::now();
        const auto error = world->scenes().LoadSceneNow(scene);
        const auto end = std::chrono::steady_clock::now();
        meter.Stop();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        coldSeconds.emplace(scene, seconds);
        slowest = std::max(slowest, seconds);
        parts.push_back(world->scenes().LastLoadTimes());
        ++loads;
        if (error) {
            state.SkipWithError(error->c_str());
            break;
        }
        world.reset();
    }
    meter.Report(state, loads, "load");
    state.counters["cold_load_ms"] = coldSeconds[scene] * 1000;
    state.counters["max_load_ms"] = slowest * 1000;
    const auto median = [&parts](double wl::SceneLoadTimes::*part) {
        std::vector<double> v;
        for (const auto& p : parts)
            v.push_back(p.*part);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2] * 1000;
    };
    state.counters["build_ms"] = median(&wl::SceneLoadTimes::build);
    state.counters["teardown_ms"] = median(&wl::SceneLoadTimes::teardown);
    state.counters["activation_ms"] = median(&wl::SceneLoadTimes::activation);
    wl::bench::ResetGameStatics();
}

// One case per scene of the list, named after it.
const bool kRegistered = [] {
    if (auto problem = wl::bench::UseGameAssets()) {
        std::fprintf(stderr, "scene_load_bench: %s\n", problem->c_str());
        return false;
    }
    wl::World list;
    const auto names = list.scenes().SceneList();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = names[i];
        const bool first = i == 0;
        benchmark::RegisterBenchmark(
            ("BM_SceneLoad/" + name).c_str(),
            [name, first](benchmark::State& s) { BM_SceneLoad(s, name, first); })
            ->UseManualTime()
            ->Iterations(20) // each in a fresh world (untimed)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
