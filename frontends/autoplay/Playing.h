#pragma once
// What the automatic player's parts share: its pacing and small readings of
// the live scene (a tool's targets, an open panel, a card's lock).
#include "Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/PopupItem.h"
#include "game/tools/TapingItem.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace wl::autoplay::detail {
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kSettleSeconds = 1.6;  // after a scene opens, before the first touch
inline constexpr double kUnlockSeconds = 2.6;  // the selection screen's unlock show
inline constexpr double kTargetSeconds = 9;    // a tool held on one target at most
inline constexpr double kPressPatience = 3;    // waiting for something to be pressable
inline constexpr float kPointerSpeed = 2400;   // pixels per second of a gliding finger
inline constexpr double kRubTurnSeconds = 0.4; // one circle of a rub
inline constexpr int kToolAttempts = 14;       // tries of one tool before it is given up
inline constexpr double kPanelSettleSeconds = 1.3;

inline double Now(World& world) {
    return world.time().realtime;
}

inline Vec2 Towards(Vec2 from, Vec2 to, float most) {
    const Vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= most || len <= 0) return to;
    return from + d * (most / len);
}

inline float Distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

inline float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
    return Distance(p, a + ab * t);
}

inline Vec2 CanvasPoint(float x, float y) {
    return Camera::Geometry().CanvasToScreen(Vec2(x - kCanvasWidth / 2, y - kCanvasHeight / 2));
}

// The tool's chosen targets and which of them are treated.
struct Targets {
    std::vector<Ref<GameObject>> items;
    std::vector<bool> done;
};

inline Targets TargetsOf(GameObject& tool) {
    if (auto* hold = tool.GetComponent<wardlark::HoldItemOverItem>())
        return {hold->targetItems, hold->itemsDone};
    if (auto* tap = tool.GetComponent<wardlark::TapingItem>())
        return {tap->targetItems, tap->itemsDone};
    return {};
}

inline bool ToolDone(GameObject& tool) {
    if (auto* hold = tool.GetComponent<wardlark::HoldItemOverItem>())
        return hold->CheckIfAllItemsAreFinished();
    if (auto* tap = tool.GetComponent<wardlark::TapingItem>())
        return tap->CheckIfAllItemsAreFinished();
    return true;
}

inline int CountDone(const std::vector<bool>& v) {
    return static_cast<int>(std::count(v.begin(), v.end(), true));
}

template <class T> T* ActiveOne(World& world) {
    for (T* t : world.FindAll<T>())
        if (t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

// A sub-tool that shows: a tool of a panel that finishes its parent tool's target.
inline wardlark::HoldItemOverItem* ActiveSubTool(World& world) {
    for (auto* hold : world.FindAll<wardlark::HoldItemOverItem>())
        if (hold->parentItem && hold->gameObject().activeInHierarchy()) return hold;
    return nullptr;
}

// A popup's choices, a panel of sub-tools or a mini-game panel shows.
inline bool PanelOpen(World& world) {
    for (auto* item : world.FindAll<wardlark::PopupItem>())
        if (item->gameObject().activeInHierarchy()) return true;
    if (ActiveSubTool(world)) return true;
    return ActiveOne<wardlark::MagicPotionManager>(world) ||
           ActiveOne<wardlark::BonePuzzleManager>(world) ||
           ActiveOne<wardlark::NeedleControls>(world) ||
           ActiveOne<wardlark::MouthBacteriaItemGameManager>(world);
}

// A patient card shows its lock while the lock's picture is drawn.
inline bool Locked(GameObject& card) {
    Transform* lock = card.transform().FindChild("LockImage");
    auto* image = lock ? lock->gameObject().GetComponent<Image>() : nullptr;
    return image && image->enabled() && lock->gameObject().activeInHierarchy();
}

inline GameObject* ChildNamed(GameObject& parent, std::string_view prefix, char last) {
    for (Transform* c : parent.transform().children()) {
        const std::string& n = c->gameObject().name;
        if (n.size() > prefix.size() && n.starts_with(prefix) && n.back() == last)
            return &c->gameObject();
    }
    return nullptr;
}

} // namespace wl::autoplay::detail
