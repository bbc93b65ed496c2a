// The level definitions through the real set-up: the game's "Level" scene is
// loaded for a patient (the first byte) with the rest of the input as
// Levels.xml, and played for a few frames. Every input ends in a level or in
// the set-up's error line, never a crash.
#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        wl::fuzz::QuietLog();
        wl::Resources::SetRoot(wl::fuzz::ScratchFolder());
        wl::Preferences::Open({});
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    wl::fuzz::WriteFile(wl::fuzz::ScratchFolder() / "Levels.xml",
                        std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    using namespace wardlark;
    GlobalVariables::ResetStatics();
    LevelManager::ResetStatics();
    SoundManager::ResetStatics();
    GlobalVariables::characterLocks = {"ja"};
    GlobalVariables::characterLocks.resize(9, "nein");
    GlobalVariables::selectedCharacterIndex = data[0] % 9;
    {
        wl::World world;
        world.MakeCurrent();
        (void)world.scenes().LoadSceneNow("Level");
        world.StepFrames(3);
    }
    LevelManager::ResetStatics();
    return 0;
}
