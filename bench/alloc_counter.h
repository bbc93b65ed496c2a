#pragma once
// Counts every heap allocation the benchmark program makes, at the level of
// the C allocator: the executable defines malloc, calloc, realloc,
// reallocarray, aligned_alloc, posix_memalign, memalign, valloc, pvalloc and
// every replaceable form of operator new and delete (plain, array, sized,
// aligned, nothrow), so allocations inside the engine's and game's shared
// libraries, the C++ runtime and C libraries are counted too. Each call that
// hands out memory counts once (a realloc to a non-zero size counts as one).
#include <cstdint>

namespace benchmark {
class State;
}

namespace wl::bench {

// Allocations so far, by every thread.
std::uint64_t Allocations();
// Allocations so far by the calling thread (the one stepping the frames).
std::uint64_t AllocationsOnThisThread();
// Bytes asked for so far, by every thread.
std::uint64_t AllocatedBytes();

// While on, every allocation the calling thread makes writes its call stack
// (return addresses, one line each, "alloc:" first) to standard error, for
// finding where allocations come from (scripts/alloc-sites names the
// functions). Also switched on for the whole run by WARDLARK_ALLOC_TRACE=1,
// for the frames a benchmark counts.
void TraceAllocations(bool on);
bool TraceRequested();

// Counts the allocations of the timed parts of a benchmark loop: Start and
// Stop around what is measured (several times when the loop pauses to set up
// again), Report once at the end, per `per` (frames, loads).
class AllocationMeter {
public:
    void Start();
    void Stop();
    // Sets the counters allocs_per_<unit> (the stepping thread), and, when other
    // threads allocated meanwhile, allocs_all_threads_per_<unit>; bytes_per_<unit>.
    void Report(benchmark::State& state, std::int64_t per, const char* unit = "frame") const;

private:
    bool running_ = false;
    std::uint64_t mine_ = 0, all_ = 0, bytes_ = 0;
    std::uint64_t mineAt_ = 0, allAt_ = 0, bytesAt_ = 0;
};

} // namespace wl::bench
