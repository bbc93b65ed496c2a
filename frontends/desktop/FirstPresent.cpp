/*
 * Turns the monotonic clock into seconds and prints a given reading at once, even when stdout is a
 * pipe and buffered.
 */
#include "FirstPresent.h"

#include <cstdio>
#include <ctime>

namespace wl::desktop {

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void PrintFirstPresent(double monotonicSeconds) {
    std::printf("first frame presented: monotonic %.6f\n", monotonicSeconds);
    std::fflush(stdout);
}

} // namespace wl::desktop
