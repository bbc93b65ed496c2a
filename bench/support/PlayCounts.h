#pragma once
// Allocations of the game's own frames while a whole play-through runs: a
// scripted treatment or the automatic player. Only World::Step is counted
// (what drives the game, the script or the player, runs outside it), on the
// stepping thread; frames that apply a scene load are counted apart, since a
// load builds the scene's objects. The first frame after a run starts in a
// scene (loaded before any frame, as the front ends do) counts as its load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace wl {
class World;
}

namespace wl::bench {

struct PlayCounts {
    std::int64_t frames = 0;        // played frames (no scene load in them)
    std::uint64_t allocs = 0;       // made in those frames
    std::int64_t allocFrames = 0;   // played frames that allocated at all
    std::uint64_t worst = 0;        // most in one played frame
    std::int64_t worstFrame = -1;   // its frame count
    std::int64_t loads = 0;         // frames that applied a scene load
    std::uint64_t loadAllocs = 0;   // made in those frames
    std::uint64_t otherThreads = 0; // made meanwhile by other threads (all frames)
    bool firstIsLoad = true;        // the next frame completes a scene loaded before it

    // Steps `world` once and counts what the frame allocated.
    void Step(World& world);
    // The counters: allocs_per_frame and allocs_played (in all played frames), frames,
    // frames_allocating, worst_frame_allocs, loads, allocs_per_load, allocs_other_threads.
    void Report(benchmark::State& state) const;
};

// The game's assets folder's sibling: the source tree the benchmarks were built from.
std::string SourceFolder();

} // namespace wl::bench
