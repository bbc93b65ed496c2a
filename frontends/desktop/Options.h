#pragma once
// Command-line options of the desktop game.
#include <optional>
#include <string>

namespace wl::desktop {

struct Options {
    std::string scene;          // --scene NAME (default: the start of the scene list)
    std::optional<int> patient; // --patient N: the selected patient (0..8) for "Level"
    std::string dataDir;        // --data-dir DIR: the app data folder (preferences)
    std::string assetsDir;      // --assets DIR: another assets folder (tests, content work)
    unsigned seed = 12345;      // --seed N: the world's random source
    std::string screenshot;     // --screenshot FILE: a PNG of the last frame
    int frames = -1;            // --frames N: run N frames, then exit
    std::string script;         // --script FILE: play timed pointer actions, then exit
    int width = 0, height = 0;  // --size WxH of the window (default: fits the screen)
    bool timing = false;        // --timing: report the frame times at exit
    bool autoplay = false;      // --autoplay: the automatic player plays the whole game
    std::string record;         // --record FILE: write the input as a script
    bool help = false;          // --help

    // A run that ends by itself (frames, a screenshot or a script) rather than by a person.
    bool Automated() const { return frames >= 0 || !screenshot.empty() || !script.empty(); }
};

// Parses argv; on a mistake returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
const char* UsageText();

} // namespace wl::desktop
