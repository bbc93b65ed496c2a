/*
 * Puts its own allocation functions in front of glibc's, so that requests are counted before they
 * are passed on to the __libc_ functions that do the work. The C functions and the operators meet
 * in Count, which raises two process-wide totals and one per-thread total, and writes a stack
 * trace when the calling thread has tracing on. The totals only rise, since freeing is not
 * counted, so a reader takes a value before and after the work and subtracts. AllocationMeter does
 * this for benchmarks, summing over its Start and Stop pairs.
 */
#include "alloc_counter.h"

#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// glibc's own allocator, under the names it exports for programs that put
// their own malloc in front of it.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {
// Relaxed atomics are enough here: the totals order no other memory, and a reader needs only the
// number. The two are raised separately, so a read from another thread may see the count move
// before the bytes.
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gBytes{0};
// The executable's own thread-local block: no allocation on first use.
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t tAllocations = 0;

// Per thread, so switching tracing on affects only the thread that asked for it.
__attribute__((tls_model("initial-exec"))) thread_local bool tTracing = false;
// Set while this thread is inside the unwinder. An allocation made there comes back through Count,
// and without this flag it would call Trace again without end.
__attribute__((tls_model("initial-exec"))) thread_local bool tInTrace = false;

// Writes the caller's stack as raw addresses (the unwinder may allocate; those are not traced).
void Trace(std::size_t size) {
    tInTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    // Formatted on the stack and sent with write, which keeps stdio's buffers out of an allocation
    // in progress. The longest line, with a 20-digit size, is 34 characters, so 64 always holds
    // it.
    char line[64];
    const int len = std::snprintf(line, sizeof line, "alloc: %zu bytes\n", size);
    if (len > 0) (void)!write(2, line, static_cast<std::size_t>(len));
    // Leaves out the two innermost entries. With n at 10, eight addresses are written; with n at 2
    // or less the length is 0 and not negative. The descriptor form is used because
    // backtrace_symbols would allocate its result.
    backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, 2);
    tInTrace = false;
}

// Must not allocate outside Trace, as it runs inside every counted request.
inline void Count(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(size, std::memory_order_relaxed);
    ++tAllocations;
    if (tTracing && !tInTrace) [[unlikely]]
        Trace(size);
}

void* Aligned(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}

// Follows the standard's contract for operator new: try, call the installed new-handler, try
// again, and throw only when no handler is set. A handler that returns without freeing memory or
// changing the handler keeps the loop going. A size of 0 asks for one byte, because malloc may
// answer 0 with null, which would look like a failure here.
void* NewOrThrow(std::size_t size) {
    for (;;) {
        Count(size);
        if (void* p = __libc_malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment) {
    for (;;) {
        if (void* p = Aligned(static_cast<std::size_t>(alignment), size ? size : 1)) return p;
        // Read afresh on each round, since a handler may install another one or remove itself.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
} // namespace

namespace wl::bench {
std::uint64_t Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
std::uint64_t AllocationsOnThisThread() {
    return tAllocations;
}
std::uint64_t AllocatedBytes() {
    return gBytes.load(std::memory_order_relaxed);
}

void TraceAllocations(bool on) {
    // Only the step from off to on warms the unwinder; the flag keeps what it allocates from being
    // traced, though it is still counted.
    if (on && !tTracing) {
        tInTrace = true;
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, outside a traced allocation
        tInTrace = false;
    }
    tTracing = on;
}

bool TraceRequested() {
    // Read once, on the first call; later changes to the environment have no effect. Unset, empty
    // and "0" mean off, and anything else, even "00", means on.
    static const bool requested = [] {
        const char* v = std::getenv("WARDLARK_ALLOC_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return requested;
}

// A second Start without a Stop changes nothing, so the first baseline stands. Tracing is set up
// before the baselines are read, which keeps allocations made by reading the variable or loading
// the unwinder out of the measured part.
void AllocationMeter::Start() {
    if (running_) return;
    running_ = true;
    if (TraceRequested()) TraceAllocations(true);
    mineAt_ = AllocationsOnThisThread();
    allAt_ = Allocations();
    bytesAt_ = AllocatedBytes();
}

// Adds the difference since Start to the sums, so pauses drop out: spans of 100 to 104 and 200 to
// 203 give 7. Without the running_ check, a second Stop would add the last span again, along with
// the pause after it.
void AllocationMeter::Stop() {
    if (!running_) return;
    running_ = false;
    if (TraceRequested()) TraceAllocations(false);
    mine_ += AllocationsOnThisThread() - mineAt_;
    all_ += Allocations() - allAt_;
    bytes_ += AllocatedBytes() - bytesAt_;
}

// Uses only spans closed by Stop. The strings and counters built here allocate too, so they belong
// after the last Stop. A per of zero or less divides by 1 and so reports the plain totals.
void AllocationMeter::Report(benchmark::State& state, std::int64_t per, const char* unit) const {
    const double n = per > 0 ? static_cast<double>(per) : 1.0;
    const std::string u = unit;
    state.counters["allocs_per_" + u] = static_cast<double>(mine_) / n;
    if (all_ != mine_)
        state.counters["allocs_all_threads_per_" + u] = static_cast<double>(all_) / n;
    state.counters["bytes_per_" + u] = static_cast<double>(bytes_) / n;
}
} // namespace wl::bench

// The programs may be built with hidden symbols; these must stay visible, so
// that the C library, the C++ runtime and every other shared library call them.
#define WL_EXPORTED __attribute__((visibility("default")))

// ---- The C allocator ----------------------------------------------------------

extern "C" {
WL_EXPORTED void* malloc(std::size_t size) noexcept {
    Count(size);
    return __libc_malloc(size);
}
WL_EXPORTED void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(count * size);
    return __libc_calloc(count, size);
}
WL_EXPORTED void* realloc(void* p, std::size_t size) noexcept {
    // A size of 0 asks for no new memory, so it is not counted. Growing a block counts its whole
    // new size: from 100 to 150 bytes adds 150.
    if (size) Count(size);
    return __libc_realloc(p, size);
}
WL_EXPORTED void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
    std::size_t total = 0;
    // The product is checked first, since a wrapped one would ask for too small a block. On
    // overflow the old block stays allocated and still belongs to the caller.
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Counted inside realloc; a Count here would make it two.
    return realloc(p, total);
}
WL_EXPORTED void free(void* p) noexcept {
    __libc_free(p);
}
WL_EXPORTED void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return Aligned(alignment, size);
}
WL_EXPORTED void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return Aligned(alignment, size);
}
WL_EXPORTED int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // A power of two has a single bit set, so 64 & 63 is 0 and passes, while 48 & 47 is 32 and is
    // refused. Errors come back as the return value, and *out is written only on success.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = Aligned(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
WL_EXPORTED void* valloc(std::size_t size) noexcept {
    Count(size);
    return __libc_valloc(size);
}
WL_EXPORTED void* pvalloc(std::size_t size) noexcept {
    Count(size);
    return __libc_pvalloc(size);
}
}

// ---- Every replaceable operator new and delete ----------------------------------

WL_EXPORTED void* operator new(std::size_t size) {
    return NewOrThrow(size);
}
WL_EXPORTED void* operator new[](std::size_t size) {
    return NewOrThrow(size);
}
WL_EXPORTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Goes through the throwing path so that the new-handler still gets its turn; whatever is
    // thrown, by the loop or by the handler, becomes null, as nothing may leave a noexcept
    // function.
    try {
        return NewOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
WL_EXPORTED void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
WL_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
WL_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
WL_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment,
                               const std::nothrow_t&) noexcept {
    try {
        return AlignedNewOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
WL_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment,
                                 const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}

// Every delete form ends in the same call, because plain and aligned blocks alike come from
// glibc's allocator and its free takes both. The size and alignment arguments are therefore not
// needed.
WL_EXPORTED void operator delete(void* p) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
WL_EXPORTED void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
