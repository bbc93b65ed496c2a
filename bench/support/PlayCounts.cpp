/*
 * Steps a world frame by frame and books each frame's heap allocations either as play or as a
 * scene load. The counts are differences between readings taken around World::Step, so whatever
 * the measuring itself allocates has to happen before the first reading. Whether a frame was a
 * load is settled only after the step, by comparing the active scene with the one before it.
 */
#include "PlayCounts.h"

#include "alloc_counter.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace wl::bench {

void PlayCounts::Step(World& world) {
    // Loads known in advance are also kept out of the trace below.
    const bool load = firstIsLoad || world.scenes().LoadPending();
    firstIsLoad = false;
    const std::string sceneBefore = world.scenes().ActiveSceneName(); // before counting
    const int indexBefore = world.scenes().ActiveSceneIndex();
    const bool trace = !load && TraceRequested();
    if (trace) {
        char line[48];
        // One is added because the step has not run yet; worstFrame reads the counter after it.
        const int n = std::snprintf(line, sizeof line, "frame: %llu\n",
                                    static_cast<unsigned long long>(world.time().frameCount + 1));
        if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
        TraceAllocations(true); // the first time, loads the unwinder: before counting
    }
    const std::uint64_t mine = AllocationsOnThisThread();
    const std::uint64_t all = Allocations();
    world.Step();
    if (trace) TraceAllocations(false);
    const std::uint64_t made = AllocationsOnThisThread() - mine;
    // If the total rose by 12 and this thread made 9, the other 3 belong to other threads.
    otherThreads += (Allocations() - all) - made;
    // An asynchronous load lands within a frame: the scene changed under it.
    if (load || indexBefore != world.scenes().ActiveSceneIndex() ||
        sceneBefore != world.scenes().ActiveSceneName()) {
        ++loads;
        loadAllocs += made;
        return;
    }
    ++frames;
    allocs += made;
    if (made) ++allocFrames;
    // Strictly greater, so the earliest of equally bad frames is kept, and a frame without
    // allocations never sets worstFrame.
    if (made > worst) {
        worst = made;
        worstFrame = static_cast<std::int64_t>(world.time().frameCount);
    }
}

void PlayCounts::Report(benchmark::State& state) const {
    // Gives 0 instead of dividing by zero when no frame or no load was counted.
    const auto per = [](double n, double d) { return d > 0 ? n / d : 0.0; };
    state.counters["allocs_per_frame"] =
        per(static_cast<double>(allocs), static_cast<double>(frames));
    state.counters["allocs_played"] = static_cast<double>(allocs);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_allocating"] = static_cast<double>(allocFrames);
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
    if (worst) state.counters["worst_frame"] = static_cast<double>(worstFrame);
    state.counters["loads"] = static_cast<double>(loads);
    state.counters["allocs_per_load"] =
        per(static_cast<double>(loadAllocs), static_cast<double>(loads));
    if (otherThreads) state.counters["allocs_other_threads"] = static_cast<double>(otherThreads);
}

std::string SourceFolder() {
#ifdef WARDLARK_SOURCE_DIR
    return WARDLARK_SOURCE_DIR;
#else
    return ".";
#endif
}

} // namespace wl::bench
