#pragma once
// The moment a program's first frame is on the screen, told on the clock that
// a starting script reads too (CLOCK_MONOTONIC), so that the time from the
// spawn of a process to its first presented frame is measured from outside,
// the same way for the game and for the bare SDL2 program (scripts/start-time).
namespace wl::desktop {

// CLOCK_MONOTONIC, in seconds.
double MonotonicSeconds();

// Prints "first frame presented: monotonic S" (S in seconds, microsecond digits) to
// stdout and flushes it.
void PrintFirstPresent(double monotonicSeconds);

} // namespace wl::desktop
