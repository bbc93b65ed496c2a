// One frame with 200 animated objects and 36 playing audio sources, and one with
// 20 looping particle effects; both report heap allocations per steady frame (goal 0).
#include "alloc_counter.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ControllerParser.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "support/GameBench.h"

#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A looping card wobble: the object's transform and group, a child image's colour.
constexpr const char* kCardController = R"({
    "defaultState": "{name}Idle",
    "states": {
        "{name}Idle": {"clip": {"length": 1.5, "loop": true, "tracks": [
            {"property": "scale", "keys": [{"time": 0, "value": [1, 1], "ease": "easeInOut"},
                                           {"time": 0.75, "value": [1.1, 1.1], "ease": "easeInOut"},
                                           {"time": 1.5, "value": [1, 1]}]},
            {"property": "rotation", "keys": [{"time": 0, "value": -5}, {"time": 1.5, "value": 5}]},
            {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1.5, "value": [0, 20]}]},
            {"property": "groupAlpha", "keys": [{"time": 0, "value": 1}, {"time": 0.75, "value": 0.6}, {"time": 1.5, "value": 1}]},
            {"path": "Look", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1.5, "value": [1, 0.8, 0.8, 1]}]},
            {"path": "Look", "property": "sprite", "keys": [{"time": 0, "value": "card_a"}, {"time": 0.75, "value": "card_b"}]}
        ]}}
    }
})";

// Runs before the allocation baseline is read, so that one-time growth of buffers is not charged
// to the steady frames.
void Warm(wl::World& world) {
    for (int i = 0; i < 120; ++i)
        world.Step(); // first frames, order caches, every clip pass and sprite swap once
}

// The library may call this function several times while it settles on an iteration count. Each
// call builds a new world and warms it again, so no state of the scene carries over.
void BM_Frame200Animated36Sources(benchmark::State& state) {
    wl::Log::SetEcho(false);
    wl::World world;
    auto parsed = wl::ParseController("bench/Card.json", "Card", kCardController);
    // Parsed once, and the result is handed to all 200 animators below. A failed parse ends the
    // run before the timed loop, with the message as its result.
    if (!parsed) {
        state.SkipWithError("the card controller does not parse");
        return;
    }
    for (int i = 0; i < 200; ++i) {
        wl::GameObject* card = world.CreateObject("Card" + std::to_string(i));
        card->AddComponent<wl::CanvasGroup>();
        // The child has to be called "Look", as the colour and sprite tracks name that path. The
        // group added above is there for the groupAlpha track.
        world.CreateObject("Look", card)->AddComponent<wl::Image>();
        auto* animator = card->AddComponent<wl::Animator>();
        // Speeds go from 0.5 for the first card to 1.495 for the last, so no two cards run at the
        // same rate.
        animator->speed = 0.5f + 0.005f * static_cast<float>(i);
        animator->SetController(parsed.controller);
    }
    const auto names = wl::ClipLibrary::Names();
    wl::GameObject* sounds = world.CreateObject("Sounds");
    for (int i = 0; i < 36; ++i) {
        auto* source = world.CreateObject("Source" + std::to_string(i), sounds)
                           ->AddComponent<wl::AudioSource>();
        // Shares the clips out in turn: with 10 names, source 12 takes names[2]. The empty check
        // comes first because a modulo by zero would be undefined; without clips the sources keep
        // an empty name.
        source->clip.name = names.empty() ? "" : names[static_cast<size_t>(i) % names.size()];
        source->loop = true;
        // Odd-numbered sources are muted, which makes 18 of the 36.
        source->mute = i % 2 == 1;
        source->Play();
    }
    Warm(world);
    // Taken after the set-up and the warm-up, and from the total of all threads, so allocations
    // made on other threads during the loop count as well.
    const auto before = wl::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    // A fraction is kept, so rare allocations still show: 5 over 1,000 frames gives 0.005. The
    // frames are counted by hand in the loop, and the division relies on it having run at least
    // once.
    state.counters["allocs_per_frame"] =
        static_cast<double>(wl::bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame200Animated36Sources);

// Same shape as the benchmark above: build, warm up, read the baseline, then time single steps.
// The effects are set to loop so that they are still at work however many iterations the library
// chooses.
void BM_Frame20ParticleEffects(benchmark::State& state) {
    wl::Log::SetEcho(false);
    wl::World world;
    for (int i = 0; i < 20; ++i) {
        auto* effect =
            world.CreateObject("Sparkles" + std::to_string(i))->AddComponent<wl::ParticleEffect>();
        effect->burstCount = 20;
        effect->ratePerSecond = 40;
        effect->lifetime = 1;
        effect->duration = 0.5f;
        effect->loop = true;
        effect->gravity = 3;
        effect->Play();
    }
    // Has to follow the Play calls, so that the effects are already running during the warm-up
    // frames.
    Warm(world);
    const auto before = wl::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(wl::bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame20ParticleEffects);

} // namespace

namespace {
// Every animation controller of the game read from its file and parsed: what
// reading them all ahead of play costs.
void BM_ParseEveryController(benchmark::State& state) {
    // Without usable assets the benchmark is reported as skipped, with the problem as its message.
    if (auto problem = wl::bench::UseGameAssets()) return state.SkipWithError(problem->c_str());
    // Listed once outside the loop, so finding the files is not part of the time.
    const std::vector<std::filesystem::path> files = wl::bench::GameJsonFiles("anim");
    // One iteration loads the whole set, so the reported time is for all files together; divide it
    // by the controllers counter for the cost of one. After the first pass the system's file cache
    // will usually serve the reads, so the figure is mostly parsing and not disk time.
    for (auto _ : state)
        for (const auto& f : files)
            benchmark::DoNotOptimize(wl::LoadControllerFile(f));
    state.counters["controllers"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ParseEveryController)->Unit(benchmark::kMicrosecond);
} // namespace
