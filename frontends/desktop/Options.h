#pragma once
// Command-line options of the desktop game: the options both front ends take
// (frontends/common) and the window's own.
#include "frontends/common/RunOptions.h"

#include <optional>
#include <string>

namespace wl::desktop {

struct Options : frontend::RunOptions {
    std::string screenshot;    // --screenshot FILE: a PNG of the last frame
    int width = 0, height = 0; // --size WxH of the window (default: fits the screen)
    bool timing = false;       // --timing: report the frame times at exit
    bool autoplay = false;     // --autoplay: the automatic player plays the whole game
    std::string record;        // --record FILE: write the input as a script
    bool firstFrame = false;   // --first-frame: tell when the first frame was presented, then exit

    // A run that ends by itself (frames, a screenshot or a script) rather than by a person.
    bool Automated() const { return frames >= 0 || !screenshot.empty() || !script.empty(); }
};

// Parses argv; on a mistake returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
std::string UsageText();

} // namespace wl::desktop
