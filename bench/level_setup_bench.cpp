// The level set-up of each of the nine patients in the real "Level" scene:
// the scene is built from its file (untimed) in a world that has the
// long-lived objects, as the game has them when it opens a level; the timed
// part is the scene's activation, when every object's creation callbacks run,
// the level controller's among them: it reads the patient's definition from
// Levels.xml, lays the ten tools out, removes the unused tools with their
// targets, copies the patient and registers. Goal: at most 2 ms per patient.
#include "alloc_counter.h"
#include "support/GameBench.h"

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace wardlark;

void BM_LevelSetUp(benchmark::State& state) {
    if (auto problem = wl::bench::UseGameAssets()) return state.SkipWithError(problem->c_str());
    const std::string text = wl::bench::SceneText("Level");
    const int patient = static_cast<int>(state.range(0));
    wl::bench::AllocationMeter meter;
    std::int64_t setUps = 0;
    for (auto _ : state) {
        wl::bench::ResetGameStatics();
        auto world = std::make_unique<wl::World>();
        wl::bench::PrepareWorld(*world);
        GlobalVariables::selectedCharacterIndex = patient;
        std::vector<wl::GameObject*> roots;
        std::vector<wl::LoadIssue> issues;
        if (!wl::SceneLoader(*world).BuildScene("scenes/Level.json", text, roots, issues)) {
            state.SkipWithError("the Level scene does not build");
            break;
        }
        meter.Start();
        const auto start = std::chrono::steady_clock::now();
        world->BeginBuild();
        world->EndBuild(roots);
        const auto end = std::chrono::steady_clock::now();
        meter.Stop();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++setUps;
        if (!LevelManager::levelManager) {
            state.SkipWithError("the level did not register");
            break;
        }
        world.reset();
    }
    meter.Report(state, setUps, "setup");
    wl::bench::ResetGameStatics();
}

BENCHMARK(BM_LevelSetUp)
    ->DenseRange(0, 8)
    ->UseManualTime()
    ->Iterations(20) // each also builds and drops a whole scene (untimed)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("patient");

} // namespace
