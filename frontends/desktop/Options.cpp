#include "Options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wl::desktop {
namespace {
bool ParseInt(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < min || n > max) return false;
    out = n;
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, 16384, w) ||
        !ParseInt(text.substr(x + 1), 1, 16384, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

const char* UsageText() {
    return "usage: wardlark [--scene NAME] [--patient N] [--data-dir DIR] [--assets DIR] [--seed "
           "N]\n"
           "                [--frames N] [--screenshot FILE] [--script FILE] [--size WxH]\n"
           "                [--timing] [--autoplay] [--record FILE]\n"
           "  --scene NAME       start in this scene (default: the start of the scene list)\n"
           "  --patient N        the selected patient, 0 to 8, for \"Level\"\n"
           "  --data-dir DIR     keep the preferences in DIR instead of the app data folder\n"
           "  --assets DIR       read the scenes, sprites and sounds from DIR instead of assets/\n"
           "  --seed N           seed of the random source (default 12345)\n"
           "  --frames N         run N frames of the fixed 1/60 s clock, then exit\n"
           "  --screenshot FILE  write a PNG of the window after the last frame (60 frames\n"
           "                     unless --frames or --script says otherwise), then exit\n"
           "  --script FILE      play a script of timed pointer actions, report, exit\n"
           "  --size WxH         the window's size in points (default: fits the screen;\n"
           "                     720 x 1280 for runs with --frames, --screenshot, --script)\n"
           "  --timing           report the frame times at exit, next to a bare SDL2 loop\n"
           "  --autoplay         the automatic player plays from the first scene until every\n"
           "                     patient is cured (at normal speed), reports, exits\n"
           "  --record FILE      write what is done (pointer, back key, pause) as a script\n"
           "                     drawing the same textured quads (vsync off)\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        std::string value;
        auto takeValue = [&]() {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        long n = 0;
        bool ok = true;
        if (a == "--scene") {
            ok = takeValue() && !value.empty();
            o.scene = value;
        } else if (a == "--patient") {
            ok = takeValue() && ParseInt(value, 0, 8, n);
            o.patient = static_cast<int>(n);
        } else if (a == "--data-dir") {
            ok = takeValue() && !value.empty();
            o.dataDir = value;
        } else if (a == "--assets") {
            ok = takeValue() && !value.empty();
            o.assetsDir = value;
        } else if (a == "--seed") {
            ok = takeValue() && ParseInt(value, 0, UINT_MAX, n);
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--frames") {
            ok = takeValue() && ParseInt(value, 0, INT_MAX, n);
            o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            ok = takeValue() && !value.empty();
            o.screenshot = value;
        } else if (a == "--script") {
            ok = takeValue() && !value.empty();
            o.script = value;
        } else if (a == "--size") {
            ok = takeValue() && ParseSize(value, o.width, o.height);
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--record") {
            ok = takeValue() && !value.empty();
            o.record = value;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            if (error) *error = "unknown option " + std::string(a);
            return std::nullopt;
        }
        if (!ok) {
            if (error) *error = "bad or missing value for " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

} // namespace wl::desktop
