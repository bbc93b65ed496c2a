/*
 * Describes the window's own options as one table, each row with a name, a value placeholder, a
 * help text and a callback that stores the value and tells whether it is acceptable. Parsing and
 * the usage text are both built from this table, so they cannot drift apart. ParseOptions fills a
 * fresh Options and hands it out only when no mistake was reported.
 */
#include "Options.h"

namespace wl::desktop {
namespace {
// Splits at the first 'x': "720x1280" gives 720 and 1280. Both outputs are written only after both
// halves have parsed, so a refused text leaves them as they were.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !frontend::ParseWholeNumber(text.substr(0, x), 1, 16384, w) ||
        !frontend::ParseWholeNumber(text.substr(x + 1), 1, 16384, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The window's own options, writing into `o`.
frontend::OptionParser Parser(Options& o) {
    // The callbacks hold `o` by reference, so it must outlive the returned parser.
    return frontend::OptionParser(
        "wardlark",
        {{"--screenshot", "FILE",
          "write a PNG of the window after the last frame (60 frames unless --frames or "
          "--script says otherwise), then exit",
          [&o](const std::string& v) {
              o.screenshot = v;
              // An empty name is refused, because Automated() takes an empty screenshot to mean
              // none was asked for.
              return !v.empty();
          }},
         {"--size", "WxH",
          "the window's size in points (default: the size the last game closed with, else fits "
          "the screen; 720 x 1280 for runs with "
          "--frames, --screenshot, --script)",
          [&o](const std::string& v) { return ParseSize(v, o.width, o.height); }},
         {"--timing", "",
          "report the frame times at exit, next to a bare SDL2 loop drawing the same textured "
          "quads (vsync off)",
          [&o](const std::string&) { return o.timing = true; }},
         {"--autoplay", "",
          "the automatic player plays from the first scene until every patient is cured (at "
          "normal speed), prints its report, exits",
          [&o](const std::string&) { return o.autoplay = true; }},
         {"--record", "FILE",
          "write what is done in the window (pointer, back key, pause) as a script with waits",
          [&o](const std::string& v) {
              o.record = v;
              return !v.empty();
          }},
         {"--first-frame", "",
          "print when the first frame was presented (\"first frame presented: monotonic S\", "
          "S on the system's monotonic clock) and exit after that frame; for measuring the "
          "start (scripts/start-time)",
          [&o](const std::string&) { return o.firstFrame = true; }}});
}
} // namespace

std::string UsageText() {
    // The callbacks need an Options to bind to even when only the text is wanted.
    Options unused;
    return Parser(unused).Usage();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    if (auto e = Parser(o).Parse(argc, argv, o)) {
        // The caller may pass a null `error` and learn of the mistake from the nullopt alone.
        if (error) *error = *e;
        return std::nullopt;
    }
    return o;
}

} // namespace wl::desktop
