/*
 * Turns the order in which the needle meets named zones into stitched threads. A start zone is
 * remembered in lastColliderName; an end zone counts only while the remembered name is the start
 * of its own thread. A match is looked up in the scene, animated and passed to NeedleControls as a
 * point, after which the game is asked whether the level is finished.
 */
#include "game/minigames/needle/NeedleScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/tools/ToolPieces.h"

#include <array>
#include <string_view>

namespace wardlark {

WL_COMPONENT(NeedleScript, 0) {
    t.Field("lastColliderName", &NeedleScript::lastColliderName);
}

namespace {
struct ThreadZones {
    std::string_view start, end;
};
constexpr std::array<ThreadZones, 3> kThreads{
    {{"Collider11", "Collider12"}, {"Collider21", "Collider22"}, {"Collider31", "Collider32"}}};
// The wound's states go by how many threads are done, not by which thread was sewn.
constexpr const char* kWoundStates[] = {"FirstStich", "SecondStich", "ThirdStich"};

bool IsStart(std::string_view name) {
    for (const auto& t : kThreads)
        if (t.start == name) return true;
    return false;
}
// The start zone that must come before the end zone `name`; empty for other names.
std::string_view StartBefore(std::string_view name) {
    for (const auto& t : kThreads)
        if (t.end == name) return t.start;
    return {};
}
} // namespace

void NeedleScript::OnOverlapEnter(wl::GameObject& other) {
    const std::string_view n = other.name;
    if (IsStart(n)) {
        lastColliderName = n;
        return;
    }
    const std::string_view start = StartBefore(n);
    // Without the empty check an unrelated name would match a cleared lastColliderName, as both
    // are "". A mismatch keeps the remembered start: Collider11, Collider22, Collider12 still
    // stitches the first thread.
    if (start.empty() || lastColliderName != start) return;
    lastColliderName.clear();

    NeedleControls* game = NeedleControls::needleControls.get();
    wl::Transform* thread = other.transform().parent();
    wl::Transform* stitch = thread ? thread->GetChild(1) : nullptr;
    auto* picture = stitch ? stitch->gameObject().GetComponent<wl::Graphic>() : nullptr;
    if (!game || !picture) {
        wl::Log::Errorf("{}: zone '{}' is not the end of a thread with a stitch picture in a "
                        "running game",
                        DebugName(), other.Path());
        return;
    }
    if (picture->enabled()) return; // already stitched
    // A count outside 0 to 2 would run past the three states; it skips only the wound animation,
    // and the point is still given.
    if (game->threadsPatched >= 0 && game->threadsPatched < 3)
        pieces::PlayOn(game->woundAnimationHolder.get(), kWoundStates[game->threadsPatched],
                       What(*game, "woundAnimationHolder"));
    SoundManager::PlaySound("WoundStichedSound");
    pieces::PlayOn(&thread->gameObject(), "Stiched", What(*this, "thread"));
    game->AddPoint();
    if (game->CheckForLevelFinished()) game->GameCompleted();
}

} // namespace wardlark
