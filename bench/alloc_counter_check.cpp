// Checks that the benchmarks' allocation counter sees every way of allocating:
// each C allocator function, each form of operator new, allocations made
// inside the C library and the C++ runtime, and that another thread's count
// apart from the calling thread's. Exits 1 and says which when one is missed.
#include "alloc_counter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {
// Where each allocation is kept, so the compiler cannot drop it.
void* volatile gSink = nullptr;

struct alignas(64) Wide {
    char bytes[64];
};

struct Case {
    const char* name;
    std::function<void()> allocate; // allocates exactly once and frees it again
};

void Keep(void* p) {
    gSink = p;
}

const std::vector<Case> kCases = {
    {"malloc", [] { Keep(std::malloc(16)), std::free(gSink); }},
    {"calloc", [] { Keep(std::calloc(4, 8)), std::free(gSink); }},
    {"realloc from nothing", [] { Keep(std::realloc(nullptr, 32)), std::free(gSink); }},
    {"reallocarray", [] { Keep(reallocarray(nullptr, 4, 8)), std::free(gSink); }},
    {"aligned_alloc", [] { Keep(std::aligned_alloc(64, 128)), std::free(gSink); }},
    {"posix_memalign",
     [] {
         void* p = nullptr;
         if (posix_memalign(&p, 64, 128) == 0) Keep(p), std::free(p);
     }},
    {"memalign", [] { Keep(memalign(64, 128)), std::free(gSink); }},
    {"valloc", [] { Keep(valloc(64)), std::free(gSink); }},
    {"operator new", [] { Keep(new int(1)), delete static_cast<int*>(gSink); }},
    {"operator new[]", [] { Keep(new int[4]), delete[] static_cast<int*>(gSink); }},
    {"nothrow operator new",
     [] { Keep(new (std::nothrow) int(1)), delete static_cast<int*>(gSink); }},
    {"nothrow operator new[]",
     [] { Keep(new (std::nothrow) int[4]), delete[] static_cast<int*>(gSink); }},
    {"aligned operator new", [] { Keep(new Wide), delete static_cast<Wide*>(gSink); }},
    {"aligned operator new[]", [] { Keep(new Wide[2]), delete[] static_cast<Wide*>(gSink); }},
    {"aligned nothrow operator new",
     [] { Keep(new (std::nothrow) Wide), delete static_cast<Wide*>(gSink); }},
    {"strdup (inside the C library)", [] { Keep(strdup("counted")), std::free(gSink); }},
};
} // namespace

int main() {
    int failures = 0;
    for (const Case& c : kCases) {
        const auto mine = wl::bench::AllocationsOnThisThread();
        const auto all = wl::bench::Allocations();
        c.allocate();
        const auto countedMine = wl::bench::AllocationsOnThisThread() - mine;
        const auto countedAll = wl::bench::Allocations() - all;
        if (countedMine != 1 || countedAll != 1) {
            std::printf("%s: counted %llu on this thread, %llu in all (expected 1)\n", c.name,
                        static_cast<unsigned long long>(countedMine),
                        static_cast<unsigned long long>(countedAll));
            ++failures;
        }
    }
    // The C++ runtime allocates through the counted functions too.
    {
        const auto before = wl::bench::Allocations();
        std::string text(100, 'x');
        Keep(text.data());
        if (wl::bench::Allocations() == before) {
            std::puts("a long std::string: not counted");
            ++failures;
        }
    }
    // Another thread's allocations count in all, not in this thread's.
    {
        std::thread worker([] {}); // the thread's own set-up is not part of the case
        worker.join();
        const auto mine = wl::bench::AllocationsOnThisThread();
        const auto all = wl::bench::Allocations();
        std::thread other([] { Keep(std::malloc(8)), std::free(gSink); });
        other.join();
        const auto countedMine = wl::bench::AllocationsOnThisThread() - mine;
        if (wl::bench::Allocations() - all < 1 || countedMine > 1) {
            std::puts("another thread's allocation: counted on the wrong thread");
            ++failures;
        }
    }
    if (failures == 0) std::printf("%zu ways of allocating counted\n", kCases.size() + 1);
    return failures ? 1 : 0;
}
