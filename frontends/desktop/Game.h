#pragma once
// The desktop game: the window, the engine's world and the frame loop.
//
// Each frame: the window's events become the engine's input, a script (when
// one plays) pushes its actions, the world steps one frame (the renderer draws
// in the engine's rendering phase), the overlays go on top, and the picture is
// presented. A person's game steps by the real time between frames at the
// engine's target frame rate, with vsync when the display offers it; a run
// with --frames, --screenshot or --script steps the fixed 1/60 s clock as fast
// as it can, so it gives the same frames as the headless runner, and ignores
// the person's pointer and focus.
#include "Options.h"

#include <memory>

namespace wl::desktop {

// Runs the game until the window is closed or the run's frames, script or
// screenshot are done; returns the process's exit code. SDL's video subsystem
// and SDL_ttf must be initialised; a person's game starts the audio subsystem
// itself (runs that end by themselves play no sound).
int RunGame(const Options& options);

} // namespace wl::desktop
