// The level set-up of each of the nine patients in the real "Level" scene,
// reached the way the game reaches it: a world with the long-lived objects is
// in "CharacterSelect"; the Level scene is built from its file's kept
// document and the selection screen's objects are removed (untimed), as a
// scene load does. The timed part is the Level scene's activation, when every
// object's creation callbacks run, the level controller's among them: it
// reads the patient's definition from Levels.xml, lays the ten tools out,
// removes the unused tools with their targets, copies the patient and
// registers. Goal: at most 2 ms per patient, for every set-up, not only on
// average: the counters give the median and the slowest single set-up of the
// run, in wall-clock time and in the thread's own CPU time (which leaves out
// the time other programs had the core: on a busy machine the slowest
// wall-clock set-up is mostly that).
#include "alloc_counter.h"
#include "support/GameBench.h"

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/scene/SceneDocuments.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace wardlark;

// Removes every top-level object that is neither kept across loads nor one of `keep`.
void RemoveOldScene(wl::World& world, const std::vector<wl::GameObject*>& keep) {
    std::vector<wl::GameObject*> old;
    for (wl::Transform* root : world.Roots()) {
        wl::GameObject* o = &root->gameObject();
        if (!o->survivesLoads() && std::find(keep.begin(), keep.end(), o) == keep.end())
            old.push_back(o);
    }
    for (wl::GameObject* o : old)
        world.DestroyNow(*o);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median and the largest of `values`, in microseconds.
void ReportSpread(benchmark::State& state, std::vector<double> values, const std::string& name) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    state.counters["median_" + name + "_us"] = values[values.size() / 2] * 1e6;
    state.counters["max_" + name + "_us"] = values.back() * 1e6;
}

void BM_LevelSetUp(benchmark::State& state) {
    if (auto problem = wl::bench::UseGameAssets()) return state.SkipWithError(problem->c_str());
    const auto level =
        wl::SceneDocuments::File(wl::AssetCatalog::AssetsRoot() + "/scenes/Level.json");
    if (!level.document) return state.SkipWithError("the Level scene cannot be read");
    const int patient = static_cast<int>(state.range(0));
    wl::bench::AllocationMeter meter;
    std::int64_t setUps = 0;
    std::vector<double> seconds, cpuSeconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    cpuSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        wl::bench::ResetGameStatics();
        auto world = std::make_unique<wl::World>();
        wl::bench::PrepareWorld(*world);
        if (auto error = world->scenes().LoadSceneNow("CharacterSelect")) {
            state.SkipWithError(error->c_str());
            break;
        }
        GlobalVariables::selectedCharacterIndex = patient;
        std::vector<wl::GameObject*> roots;
        std::vector<wl::LoadIssue> issues;
        if (!wl::SceneLoader(*world).BuildParsedScene("scenes/Level.json", *level.document, roots,
                                                      issues)) {
            state.SkipWithError("the Level scene does not build");
            break;
        }
        RemoveOldScene(*world, roots);
        meter.Start();
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        world->BeginBuild();
        world->EndBuild(roots);
        const auto end = std::chrono::steady_clock::now();
        cpuSeconds.push_back(ThreadCpuSeconds() - cpuStart);
        meter.Stop();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(seconds.back());
        ++setUps;
        if (!LevelManager::levelManager) {
            state.SkipWithError("the level did not register");
            break;
        }
        world.reset();
    }
    meter.Report(state, setUps, "setup");
    ReportSpread(state, seconds, "setup");
    ReportSpread(state, cpuSeconds, "setup_cpu");
    wl::bench::ResetGameStatics();
}

BENCHMARK(BM_LevelSetUp)
    ->DenseRange(0, 8)
    ->UseManualTime()
    ->Iterations(20) // each also loads the selection screen and builds the Level scene (untimed)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("patient");

} // namespace
