// The engine's core loop alone: one frame of 1,000 bare objects with an
// every-frame component and 200 waiting sequences, without a canvas, layout,
// physics or animation (the game's real frames are in level_play_bench,
// minigame_bench and select_bench); reports heap allocations per steady frame
// (goal 0).
#include "alloc_counter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {
struct Spinner : wl::Component {
    float angle = 0;
    void OnFrame() override { angle += world().time().deltaTime; }
    wl::Sequence Waiting() {
        for (;;)
            co_await wl::Wait(10.0);
    }
};

void BM_Frame1000Objects200Sequences(benchmark::State& state) {
    wl::Log::SetEcho(false);
    wl::World world;
    for (int i = 0; i < 1000; ++i) {
        auto* s = world.CreateObject("Object" + std::to_string(i))->AddComponent<Spinner>();
        if (i < 200) s->StartSequence(s->Waiting());
    }
    for (int i = 0; i < 10; ++i)
        world.Step(); // warm up: first frames, order cache
    const auto before = wl::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(wl::bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame1000Objects200Sequences);
} // namespace
