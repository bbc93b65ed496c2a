// A frame of the real patient selection scene: the carousel resting on a
// card, and gliding between two (a step button pressed every half second).
// Reports heap allocations per frame (goal 0 at rest).
#include "alloc_counter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalVariables.h"
#include "game/shell/ScrollRectSnapController.h"

#include <benchmark/benchmark.h>

namespace {

using namespace wardlark;

ScrollRectSnapController* OpenSelection(wl::World& world) {
    wl::Log::SetEcho(false);
    wl::Preferences::Open("");
    GlobalVariables::ResetStatics();
    GlobalVariables::characterLocks = {"ja"};
    GlobalVariables::characterLocks.resize(9, "nein");
    if (auto error = world.scenes().LoadSceneNow("CharacterSelect")) {
        wl::Log::Error(*error);
        return nullptr;
    }
    for (int i = 0; i < 120; ++i)
        world.Step(); // first frames, the menu panel's opening
    wl::GameObject* content = world.FindPath("Canvas/SelectMenu/Carousel/Content");
    return content ? content->GetComponent<ScrollRectSnapController>() : nullptr;
}

void Run(benchmark::State& state, bool stepping) {
    wl::World world;
    ScrollRectSnapController* carousel = OpenSelection(world);
    if (!carousel) {
        state.SkipWithError("the selection scene did not load");
        return;
    }
    const auto before = wl::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (stepping && frames % 30 == 0) {
            if (carousel->currentCharacter >= 7) carousel->currentCharacter = 0;
            carousel->ForwardButtonPressed();
        }
        world.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(wl::bench::Allocations() - before) / static_cast<double>(frames);
}

void BM_SelectionFrameAtRest(benchmark::State& state) {
    Run(state, false);
}
void BM_SelectionFrameStepping(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_SelectionFrameAtRest);
BENCHMARK(BM_SelectionFrameStepping);

} // namespace
