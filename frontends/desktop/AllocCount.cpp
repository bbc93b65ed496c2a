// A measuring aid, loaded into the window with LD_PRELOAD (see the README's
// "Measuring the window"): counts every allocation (operator new in all its
// forms, malloc, calloc, realloc, the aligned ones) per presented frame and
// says whose it was. The innermost caller outside the C and C++ runtimes
// decides: the game's own code (the program and its wardlark libraries) or a
// library (the GL driver, SDL, X, fonts), reported apart by name. Frames are
// the window's SDL_RenderPresent calls; the first WARDLARK_ALLOC_WARMUP
// (default 60) are left out, each to its end: what the last of them does after
// its present (the scene's load frame ending) counts until the next frame's
// first SDL_PollEvent. The report goes to standard error at exit, with
// the program's busiest allocation sites (WARDLARK_ALLOC_SITES of them, 16
// unless told), the game's allocations on the main thread (the one presenting)
// apart from its other threads', and, with WARDLARK_ALLOC_FRAMES=1, every
// counted frame in which the game's code allocated on the main thread.
// With WARDLARK_ALLOC_TRACE=1 every counted allocation of the game's code on the main
// thread (=all: on every thread) is also written to standard error as scripts/alloc-sites
// reads it: "frame: N" when the frame changes, "alloc: N bytes" and its call stack.
// scripts/window-allocs runs a scripted treatment under it and names the sites.
#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);
using MemalignFn = void* (*)(size_t, size_t);
using PosixMemalignFn = int (*)(void**, size_t, size_t);
using PresentFn = void (*)(void*);
using PollFn = int (*)(void*);

MallocFn realMalloc;
CallocFn realCalloc;
ReallocFn realRealloc;
FreeFn realFree;
MemalignFn realMemalign;
MemalignFn realAlignedAlloc;
PosixMemalignFn realPosixMemalign;
PresentFn realPresent;
PollFn realPoll;

// dlsym may allocate before the real functions are known: those few come from here.
alignas(64) char gBootstrap[64 * 1024];
std::atomic<size_t> gBootstrapUsed{0};
bool FromBootstrap(const void* p) {
    return p >= gBootstrap && p < gBootstrap + sizeof gBootstrap;
}
void* BootstrapAlloc(size_t n) {
    n = (n + 15) & ~size_t{15};
    const size_t at = gBootstrapUsed.fetch_add(n);
    if (at + n > sizeof gBootstrap) return nullptr;
    return gBootstrap + at;
}

// Set while this file is busy (resolving, walking the stack), so what that allocates is not
// counted.
__attribute__((tls_model("initial-exec"))) thread_local int tInside = 0;
std::atomic<int> gResolving{0};

void Resolve() {
    if (realMalloc) return;
    gResolving = 1;
    realCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    realMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    realRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    realFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    realMemalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "memalign"));
    realAlignedAlloc = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "aligned_alloc"));
    realPosixMemalign = reinterpret_cast<PosixMemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
    gResolving = 0;
}

enum Kind { kNew, kMalloc, kCalloc, kRealloc, kAligned, kKinds };
const char* const kKindNames[kKinds] = {"new", "malloc", "calloc", "realloc", "aligned"};

// Whose an allocation is, by the shared object of its innermost interesting caller.
constexpr int kMaxObjects = 64;
struct Object {
    const void* base = nullptr;
    char name[48] = {};
    bool runtime = false; // libc, libstdc++, libgcc, libm, libfmt, the loader, this file
    bool program = false; // the game's own code
    std::atomic<std::uint64_t> counted{0};
};
Object gObjects[kMaxObjects];
std::atomic<int> gObjectCount{0};
std::atomic_flag gObjectsLock = ATOMIC_FLAG_INIT;

// The program's allocation sites: the return address into its code and the callers above.
constexpr int kMaxSites = 1024;
constexpr int kSiteDepth = 16;
struct Site {
    std::atomic<const void*> address{nullptr}; // the key's hash owner: the first caller
    const void* callers[kSiteDepth] = {};
    std::atomic<std::uint64_t> counted{0};
    std::atomic<std::uint64_t> onMain{0}; // of those, on the thread that presents
    // Of those, how many came after present `frame` (the last present they followed).
    std::uint64_t frame = 0;
    std::uint64_t sinceFrame = 0;
    std::uint64_t sinceFrameOnMain = 0;
};
std::atomic_flag gSitesLock = ATOMIC_FLAG_INIT;
Site gSites[kMaxSites];

std::atomic<bool> gCounting{false}; // from the end of the warm-up
std::atomic<bool> gArmed{false};    // its last frame is presented: counting from the next one
double gLoaded = 0;                 // CLOCK_BOOTTIME seconds when this file was set up
double gStarted = 0;                // ... when the kernel started the process (10 ms steps)

double BootSeconds() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's start time from /proc/self/stat (field 22, clock ticks since boot).
double ProcessStart() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char* p = std::strrchr(line, ')'); // the name may hold spaces
    if (!p) return 0;
    int field = 2;
    while (*p && field < 22)
        if (*p++ == ' ') ++field;
    return static_cast<double>(std::strtoull(p, nullptr, 10)) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}
long gWarmUp = 60;
long gSitesShown = 16;
bool gListFrames = false;
int gTrace = 0; // 1: the game's main-thread allocations, 2: all of the game's
std::atomic_flag gTraceLock = ATOMIC_FLAG_INIT;
std::uint64_t gTracedFrame = ~std::uint64_t{0};
std::atomic<std::uint64_t> gFrames{0};
std::atomic<std::uint64_t> gProgram[kKinds];
// The game's allocations on other threads than the one presenting (clip renders, readers).
std::atomic<std::uint64_t> gProgramOtherThreads{0};
__attribute__((tls_model("initial-exec"))) thread_local bool tPresenting = false;
// The game's main-thread allocations of each counted frame (the first ones of a long run).
constexpr std::size_t kFramesKept = 1 << 17;
std::atomic<std::uint32_t> gPerFrame[kFramesKept];
std::atomic<std::uint64_t> gLibraries{0};
std::atomic<std::uint64_t> gUnknown{0};

bool Contains(const char* s, const char* part) {
    return std::strstr(s, part) != nullptr;
}

Object* ObjectOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fbase) return nullptr;
    const int n = gObjectCount.load();
    for (int i = 0; i < n; ++i)
        if (gObjects[i].base == info.dli_fbase) return &gObjects[i];
    while (gObjectsLock.test_and_set(std::memory_order_acquire)) {
    }
    Object* found = nullptr;
    const int m = gObjectCount.load();
    for (int i = 0; i < m && !found; ++i)
        if (gObjects[i].base == info.dli_fbase) found = &gObjects[i];
    if (!found && m < kMaxObjects) {
        found = &gObjects[m];
        const char* path = info.dli_fname ? info.dli_fname : "?";
        const char* slash = std::strrchr(path, '/');
        const char* name = slash ? slash + 1 : path;
        if (!*name) name = "(program)";
        std::snprintf(found->name, sizeof found->name, "%s", name);
        found->runtime = Contains(name, "libc.so") || Contains(name, "libstdc++") ||
                         Contains(name, "libgcc_s") || Contains(name, "libm.so") ||
                         Contains(name, "libfmt") || Contains(name, "ld-linux") ||
                         Contains(name, "alloc-count");
        found->program = !found->runtime && (Contains(name, "wardlark") || *path == '\0' ||
                                             Contains(name, "(program)"));
        found->base = info.dli_fbase;
        gObjectCount.store(m + 1);
    }
    gObjectsLock.clear(std::memory_order_release);
    return found;
}

void CountSite(void* const* callers, int n, bool onMain) {
    const void* key[kSiteDepth] = {};
    for (int i = 0; i < n && i < kSiteDepth; ++i)
        key[i] = callers[i];
    std::uintptr_t h = 0;
    for (const void* k : key)
        h = (h ^ reinterpret_cast<std::uintptr_t>(k)) * 0x9E3779B97F4A7C15ull;
    while (gSitesLock.test_and_set(std::memory_order_acquire)) {
    }
    for (int probe = 0; probe < kMaxSites; ++probe) {
        Site& s = gSites[(h + static_cast<unsigned>(probe)) % kMaxSites];
        if (!s.address.load()) {
            s.address.store(key[0]);
            std::memcpy(s.callers, key, sizeof key);
        }
        if (std::memcmp(s.callers, key, sizeof key) == 0) {
            s.counted.fetch_add(1, std::memory_order_relaxed);
            if (onMain) s.onMain.fetch_add(1, std::memory_order_relaxed);
            const std::uint64_t frame = gFrames.load(std::memory_order_relaxed);
            if (s.frame != frame) {
                s.frame = frame;
                s.sinceFrame = s.sinceFrameOnMain = 0;
            }
            ++s.sinceFrame;
            if (onMain) ++s.sinceFrameOnMain;
            break;
        }
    }
    gSitesLock.clear(std::memory_order_release);
}

// Writes one traced allocation (nothing here allocates: the stack goes straight to the fd).
void Trace(std::size_t bytes, void* const* frames, int n) {
    while (gTraceLock.test_and_set(std::memory_order_acquire)) {
    }
    char line[64];
    const std::uint64_t frame = gFrames.load(std::memory_order_relaxed);
    if (frame != gTracedFrame) {
        gTracedFrame = frame;
        const int len = std::snprintf(line, sizeof line, "frame: %llu\n",
                                      static_cast<unsigned long long>(frame));
        if (len > 0) (void)!write(2, line, static_cast<std::size_t>(len));
    }
    const int len = std::snprintf(line, sizeof line, "alloc: %zu bytes\n", bytes);
    if (len > 0) (void)!write(2, line, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, 2);
    gTraceLock.clear(std::memory_order_release);
}

void Count(Kind kind, std::size_t bytes = 0) {
    if (!gCounting.load(std::memory_order_relaxed) || tInside) return;
    ++tInside;
    void* frames[24];
    const int n = backtrace(frames, 24);
    bool decided = false;
    for (int i = 1; i < n && !decided; ++i) {
        Object* o = ObjectOf(frames[i]);
        if (!o || o->runtime) continue;
        decided = true;
        if (o->program) {
            gProgram[kind].fetch_add(1, std::memory_order_relaxed);
            if (!tPresenting) {
                gProgramOtherThreads.fetch_add(1, std::memory_order_relaxed);
            } else {
                const std::uint64_t f = gFrames.load(std::memory_order_relaxed);
                if (f < kFramesKept) gPerFrame[f].fetch_add(1, std::memory_order_relaxed);
            }
            CountSite(frames + i, n - i, tPresenting);
            if (gTrace == 2 || (gTrace == 1 && tPresenting)) Trace(bytes, frames + i, n - i);
        } else {
            gLibraries.fetch_add(1, std::memory_order_relaxed);
            o->counted.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (!decided) gUnknown.fetch_add(1, std::memory_order_relaxed);
    --tInside;
}

void Report() {
    ++tInside;
    const std::uint64_t frames = gFrames.load() > static_cast<std::uint64_t>(gWarmUp)
                                     ? gFrames.load() - static_cast<std::uint64_t>(gWarmUp)
                                     : 0;
    if (frames == 0) {
        std::fprintf(stderr, "allocations: fewer than %ld frames were presented\n", gWarmUp + 1);
        --tInside;
        return;
    }
    const double f = static_cast<double>(frames);
    // What the game did after the last present (its exit: reports, saving) is no frame's.
    const std::uint64_t last = gFrames.load();
    std::uint64_t afterLast = 0;
    for (Site& s : gSites)
        if (s.counted.load() && s.frame == last) {
            afterLast += s.sinceFrame;
            s.counted.fetch_sub(s.sinceFrame);
            s.onMain.fetch_sub(s.sinceFrameOnMain);
        }
    std::uint64_t program = 0;
    for (const auto& k : gProgram)
        program += k.load();
    program -= afterLast < program ? afterLast : program;
    std::fprintf(stderr, "allocations per frame over %llu frames (after %ld warm-up frames):\n",
                 static_cast<unsigned long long>(frames), gWarmUp);
    std::fprintf(stderr, "  the game's code       %8.2f (by kind, exit included: ",
                 static_cast<double>(program) / f);
    for (int k = 0; k < kKinds; ++k)
        std::fprintf(stderr, "%s%s %.2f", k ? ", " : "", kKindNames[k],
                     static_cast<double>(gProgram[k].load()) / f);
    const std::uint64_t others = gProgramOtherThreads.load();
    std::fprintf(stderr,
                 ")\n    on the main thread  %8.2f\n    on other threads    %8.2f\n"
                 "    (left out: %llu after the last frame, at exit)\n",
                 static_cast<double>(program > others ? program - others : 0) / f,
                 static_cast<double>(others) / f, static_cast<unsigned long long>(afterLast));
    std::fprintf(stderr, "  libraries and driver  %8.2f\n",
                 static_cast<double>(gLibraries.load()) / f);
    for (int i = 0; i < gObjectCount.load(); ++i)
        if (gObjects[i].counted.load())
            std::fprintf(stderr, "    %-28s %8.2f\n", gObjects[i].name,
                         static_cast<double>(gObjects[i].counted.load()) / f);
    if (gUnknown.load())
        std::fprintf(stderr, "  unattributed          %8.2f\n",
                     static_cast<double>(gUnknown.load()) / f);
    if (gListFrames) {
        // Frame k (counted from 1) is the one presented by the k-th present; its
        // allocations came before that present.
        std::fprintf(stderr, "  frames in which the game's code allocated on the main thread:\n");
        for (std::size_t i = static_cast<std::size_t>(gWarmUp); i < kFramesKept && i < last; ++i)
            if (const std::uint32_t n = gPerFrame[i].load())
                std::fprintf(stderr, "    frame %zu: %u\n", i + 1, n);
    }
    // The game's busiest sites, for addr2line or a debugger.
    for (long shown = 0; shown < gSitesShown; ++shown) {
        Site* best = nullptr;
        for (Site& s : gSites)
            if (s.counted.load() && (!best || s.counted.load() > best->counted.load())) best = &s;
        if (!best) break;
        std::fprintf(stderr, "    %.4f (main thread %.4f) at",
                     static_cast<double>(best->counted.load()) / f,
                     static_cast<double>(best->onMain.load()) / f);
        for (const void* a : best->callers) {
            if (!a) break;
            Dl_info info{};
            dladdr(a, &info);
            const char* file = info.dli_fname ? info.dli_fname : "?";
            const char* slash = std::strrchr(file, '/');
            std::fprintf(
                stderr, " %s+%#lx", slash ? slash + 1 : file,
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(a) -
                                           reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
        }
        std::fprintf(stderr, "\n");
        best->counted.store(0);
    }
    --tInside;
}

struct Setup {
    Setup() {
        ++tInside;
        Resolve();
        if (const char* w = std::getenv("WARDLARK_ALLOC_WARMUP")) gWarmUp = std::atol(w);
        if (const char* n = std::getenv("WARDLARK_ALLOC_SITES")) gSitesShown = std::atol(n);
        if (const char* l = std::getenv("WARDLARK_ALLOC_FRAMES")) gListFrames = *l && *l != '0';
        if (const char* t = std::getenv("WARDLARK_ALLOC_TRACE"))
            gTrace = std::strcmp(t, "all") == 0 ? 2 : (*t && *t != '0' ? 1 : 0);
        gLoaded = BootSeconds();
        gStarted = ProcessStart();
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, not inside a counted allocation
        --tInside;
    }
    ~Setup() { Report(); }
} gSetup;

void* Allocate(size_t n, Kind kind) {
    Resolve();
    void* p = realMalloc ? realMalloc(n) : BootstrapAlloc(n);
    Count(kind, n);
    return p;
}

void* NewOrThrow(size_t n, bool nothrow) {
    ++tInside;
    void* p = realMalloc ? realMalloc(n ? n : 1) : BootstrapAlloc(n);
    --tInside;
    Count(kNew, n);
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

void* AlignedNew(size_t n, size_t align, bool nothrow) {
    Resolve();
    ++tInside;
    void* p = nullptr;
    if (realPosixMemalign(&p, align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1) != 0)
        p = nullptr;
    --tInside;
    Count(kNew, n);
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

} // namespace

extern "C" {

void* malloc(size_t n) {
    if (gResolving.load() && !realMalloc) return BootstrapAlloc(n);
    if (tInside) {
        Resolve();
        return realMalloc(n);
    }
    return Allocate(n, kMalloc);
}

void* calloc(size_t count, size_t size) {
    if (!realCalloc) {
        if (gResolving.load()) return BootstrapAlloc(count * size); // static: zeroed
        Resolve();
    }
    void* p = realCalloc(count, size);
    if (!tInside) Count(kCalloc, count * size);
    return p;
}

void* realloc(void* p, size_t n) {
    Resolve();
    if (FromBootstrap(p)) {
        void* q = realMalloc(n);
        const size_t left =
            static_cast<size_t>(gBootstrap + sizeof gBootstrap - static_cast<char*>(p));
        if (q) std::memcpy(q, p, n < left ? n : left);
        return q;
    }
    void* q = realRealloc(p, n);
    if (!tInside) Count(kRealloc, n);
    return q;
}

void free(void* p) {
    if (!p || FromBootstrap(p)) return;
    Resolve();
    realFree(p);
}

void* memalign(size_t align, size_t n) {
    Resolve();
    void* p = realMemalign(align, n);
    if (!tInside) Count(kAligned, n);
    return p;
}

void* aligned_alloc(size_t align, size_t n) {
    Resolve();
    void* p = realAlignedAlloc(align, n);
    if (!tInside) Count(kAligned, n);
    return p;
}

int posix_memalign(void** out, size_t align, size_t n) {
    Resolve();
    const int r = realPosixMemalign(out, align, n);
    if (!tInside) Count(kAligned, n);
    return r;
}

// The window's frames.
void SDL_RenderPresent(void* renderer) {
    if (!realPresent)
        realPresent = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    realPresent(renderer);
    tPresenting = true;
    const std::uint64_t frames = gFrames.fetch_add(1) + 1;
    if (frames == 1) {
        const double now = BootSeconds();
        ++tInside;
        std::fprintf(stderr,
                     "first frame presented %.3f s after the process started (%.3f s after "
                     "its libraries were loaded)\n",
                     now - gStarted, now - gLoaded);
        --tInside;
    }
    if (frames >= static_cast<std::uint64_t>(gWarmUp)) gArmed = true;
}

// The next frame begins with its first look at the events.
int SDL_PollEvent(void* event) {
    if (!realPoll) realPoll = reinterpret_cast<PollFn>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (tPresenting && gArmed.load(std::memory_order_relaxed)) gCounting = true;
    return realPoll(event);
}

} // extern "C"

// Every form of operator new counts as one allocation of the game's code or a library's.
void* operator new(size_t n) {
    return NewOrThrow(n, false);
}
void* operator new[](size_t n) {
    return NewOrThrow(n, false);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return NewOrThrow(n, true);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return NewOrThrow(n, true);
}
void* operator new(size_t n, std::align_val_t a) {
    return AlignedNew(n, static_cast<size_t>(a), false);
}
void* operator new[](size_t n, std::align_val_t a) {
    return AlignedNew(n, static_cast<size_t>(a), false);
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AlignedNew(n, static_cast<size_t>(a), true);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AlignedNew(n, static_cast<size_t>(a), true);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    free(p);
}
