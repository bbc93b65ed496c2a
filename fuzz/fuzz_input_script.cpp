// Input scripts: parsing any bytes gives actions or an error naming a line.
#include "FuzzSupport.h"
#include "frontends/script/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses each input as a script, aborts if a refusal comes without a message, and otherwise puts
// the accepted actions through Describe.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto actions = wl::script::Parse(text, &error);
    if (!actions) {
        if (error.empty()) wl::fuzz::Fail("refused without an error");
        return 0;
    }
    // Actions that name no condition hold the default one, so each can be described.
    for (const wl::script::Action& action : *actions)
        (void)wl::script::Describe(action.condition);
    return 0;
}
