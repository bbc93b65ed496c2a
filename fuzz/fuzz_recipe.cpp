// Sound recipes: parsing any bytes gives a recipe or an error, and every recipe
// synthesises to finite samples.
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wl::RecipeResult result = wl::ParseRecipe(text, "Fuzz.json");
    if (!result) {
        if (result.error.empty()) wl::fuzz::Fail("refused without an error");
        return 0;
    }
    const wl::AudioClip clip = wl::Synthesize(*result.recipe);
    for (const float sample : clip.samples)
        if (!std::isfinite(sample)) wl::fuzz::Fail("a sample that is not a finite number");
    return 0;
}
