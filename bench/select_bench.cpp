// A frame of the real patient selection scene, started as the headless
// runner starts it (a first run: patient 0 open): the carousel resting on a
// card, gliding between two (a step button pressed every half second), and
// flung by the finger (pressed, swept 180 pixels in three frames, let go, left
// to glide and snap; once a second, alternately to the left and the right).
// Reports heap allocations per frame (goal 0).
#include "alloc_counter.h"
#include "support/GameBench.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shell/ScrollRectSnapController.h"

#include <benchmark/benchmark.h>

namespace {

using namespace wardlark;

ScrollRectSnapController* OpenSelection(wl::bench::GameRun& run) {
    if (run.error()) return nullptr;
    run.Frames(120); // first frames, the menu panel's opening
    wl::GameObject* content = run.Find("Canvas/SelectMenu/Carousel/Content");
    return content ? content->GetComponent<ScrollRectSnapController>() : nullptr;
}

enum class Motion { AtRest, Stepping, Flung };

void Run(benchmark::State& state, Motion motion) {
    wl::bench::GameRun run("CharacterSelect");
    ScrollRectSnapController* carousel = OpenSelection(run);
    if (!carousel) {
        state.SkipWithError("the selection scene did not load");
        return;
    }
    wl::GameObject* view = run.Find("Canvas/SelectMenu/Carousel");
    const wl::Vec2 centre = view ? wl::bench::ScreenCentre(*view) : wl::Vec2(360, 640);
    std::int64_t frames = 0, flings = 0, cardChanges = 0;
    // One fling a second: down, three moves of 60 pixels, up; then it glides and snaps.
    const auto fling = [&](std::int64_t frame) {
        const int at = static_cast<int>(frame % 60);
        const float direction = (frame / 60) % 2 == 0 ? -1.0f : 1.0f;
        const wl::Vec2 start = centre - wl::Vec2(90 * direction, 0);
        if (at == 0) run.Down(start);
        if (at >= 1 && at <= 3) run.Move(start + wl::Vec2(60.0f * direction * at, 0));
        if (at == 4) {
            run.Up(start + wl::Vec2(180 * direction, 0));
            ++flings;
        }
    };
    wl::bench::AllocationMeter meter;
    if (motion == Motion::Flung)
        for (std::int64_t f = 0; f < 120; ++f) { // two flings before the count
            fling(f);
            run.world().Step();
        }
    int shown = carousel->currentCharacter;
    meter.Start();
    for (auto _ : state) {
        if (motion == Motion::Stepping && frames % 30 == 0) {
            if (carousel->currentCharacter >= 7) carousel->currentCharacter = 0;
            carousel->ForwardButtonPressed();
        }
        if (motion == Motion::Flung) fling(frames + 120);
        run.world().Step();
        ++frames;
        if (carousel->currentCharacter != shown) {
            shown = carousel->currentCharacter;
            ++cardChanges;
        }
    }
    meter.Stop();
    meter.Report(state, frames);
    if (motion == Motion::Flung) state.counters["flings"] = static_cast<double>(flings);
    state.counters["card_changes"] = static_cast<double>(cardChanges);
}

void BM_SelectionFrameAtRest(benchmark::State& state) {
    Run(state, Motion::AtRest);
}
void BM_SelectionFrameStepping(benchmark::State& state) {
    Run(state, Motion::Stepping);
}
void BM_SelectionFrameFlung(benchmark::State& state) {
    Run(state, Motion::Flung);
}
BENCHMARK(BM_SelectionFrameAtRest);
BENCHMARK(BM_SelectionFrameStepping);
BENCHMARK(BM_SelectionFrameFlung);

} // namespace
