// Sound requests by name: PlaySound and IsSoundPlaying on the real sound-manager
// prefab. Both must allocate nothing once each clip has been made (allocs_per_call = 0).
#include "alloc_counter.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneLoader.h"
#include "game/audio/SoundManager.h"
#include "support/GameBench.h"

#include <filesystem>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using wardlark::SoundManager;

// Names as callers hold them (designer-set strings), an unknown one included.
const std::vector<std::string> kNames = {"ButtonClick", "IceMelting", "CharacterUnlockedSound",
                                         "Music", "buttonclick"};

struct SoundScene {
    wl::World world;
    SoundScene() {
        wl::Preferences::Open({});
        SoundManager::ResetStatics();
        world.MakeCurrent();
        // The output's event record (for tests) keeps a line per play; a long run
        // switches it off, and so does this one, to measure the requests alone.
        world.Module<wl::AudioOutput>().SetRecording(false);
        std::vector<wl::LoadIssue> issues;
        wl::SceneLoader(world).BuildPrefab("SoundManager", nullptr, issues);
        world.StepFrames(1);
        for (const auto& name : kNames) // the first play of a clip makes it
            SoundManager::PlaySound(name);
        world.StepFrames(1);
    }
    ~SoundScene() { SoundManager::ResetStatics(); }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before, std::int64_t calls) {
    state.counters["allocs_per_call"] =
        static_cast<double>(wl::bench::Allocations() - before) / static_cast<double>(calls);
    state.SetItemsProcessed(calls);
}

void BM_PlaySound(benchmark::State& state) {
    SoundScene scene;
    const auto before = wl::bench::Allocations();
    std::int64_t calls = 0;
    for (auto _ : state) {
        for (const auto& name : kNames)
            SoundManager::PlaySound(name);
        calls += static_cast<std::int64_t>(kNames.size());
    }
    ReportAllocations(state, before, calls);
}
BENCHMARK(BM_PlaySound);

void BM_IsSoundPlaying(benchmark::State& state) {
    SoundScene scene;
    const auto before = wl::bench::Allocations();
    std::int64_t calls = 0;
    for (auto _ : state) {
        for (const auto& name : kNames)
            benchmark::DoNotOptimize(SoundManager::IsSoundPlaying(name));
        calls += static_cast<std::int64_t>(kNames.size());
    }
    ReportAllocations(state, before, calls);
}
BENCHMARK(BM_IsSoundPlaying);

} // namespace

namespace {
// Every sound recipe of the game read from its file and parsed: what reading
// them all ahead of play costs.
void BM_ReadEveryRecipe(benchmark::State& state) {
    if (auto problem = wl::bench::UseGameAssets()) return state.SkipWithError(problem->c_str());
    const std::vector<std::filesystem::path> files = wl::bench::GameJsonFiles("sounds");
    for (auto _ : state)
        for (const auto& f : files)
            benchmark::DoNotOptimize(wl::LoadRecipe(f));
    state.counters["recipes"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadEveryRecipe)->Unit(benchmark::kMicrosecond);
} // namespace
