/*
 * Steps a test world in time with a script player and joins report lines for messages.
 */
#include "ScriptRun.h"

#include "TestWorld.h"
#include "frontends/script/ScriptPlayer.h"

namespace wl::test {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += "\n  " + l;
    return out;
}

int PlayScript(TestWorld& w, script::Player& player, int frameCap) {
    int frames = 0;
    // Update also runs once after the last frame, so a result equal to frameCap may still be a
    // finished script.
    while (player.Update(w.world()) && frames < frameCap) {
        w.Frames(1);
        ++frames;
    }
    return frames;
}

} // namespace wl::test
