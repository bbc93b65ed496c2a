// The layout pass alone, as a front end asks for it before drawing, on the
// real "Level" scene of patient 0 once it has settled: the rectangles synced,
// the drawing order kept. It also counts how often the tree's shape changed
// per frame, since each change makes the layout rebuild its list of active
// objects. Goal: a small part of the whole Level frame, allocating nothing.
#include "support/GameBench.h"
#include "support/MeasureSteps.h"

#include "engine/core/World.h"
#include "engine/ui/UiModule.h"

#include <benchmark/benchmark.h>

namespace {
using namespace wl;
using namespace wl::bench;

void BM_LevelLayoutRefresh(benchmark::State& state) {
    GameRun run("Level", 0);
    if (run.error()) return state.SkipWithError(run.error()->c_str());
    run.Seconds(2); // the level's opening: tools come in, the patient settles
    UiModule& ui = run.world().Module<UiModule>();
    for (int i = 0; i < 120; ++i) // every buffer at its working size
        benchmark::DoNotOptimize(ui.Refresh().size());
    const std::uint64_t shapeBefore = run.world().structureVersion();
    const std::int64_t passes = MeasureSteps(
        state, [&] { benchmark::DoNotOptimize(ui.Refresh().size()); }, "pass");
    state.counters["shape_changes_per_pass"] =
        static_cast<double>(run.world().structureVersion() - shapeBefore) /
        static_cast<double>(passes);
    state.counters["drawn"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_LevelLayoutRefresh);

} // namespace
