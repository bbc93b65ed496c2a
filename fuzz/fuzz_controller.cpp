// Animation controller files: parsing any bytes gives a controller or errors.
#include "FuzzSupport.h"
#include "engine/anim/ControllerParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Holds the parser to an either-or result: a refusal needs at least one error line, a controller
// must have none, and a breach aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser runs Start once, on the first input.
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wl::ControllerParseResult result = wl::ParseController("anim/Fuzz.json", "Fuzz", text);
    if (!result && result.errors.empty()) wl::fuzz::Fail("refused without an error line");
    if (result && !result.errors.empty()) wl::fuzz::Fail("a controller with errors");
    return 0;
}
