/*
 * Adds up a breathing swell, a short flinch and a wiggle every frame and writes them together as
 * the object's scale and rotation. Flinch and wiggle depend on a fresh test, made each frame, of
 * whether a held tool lies over the picture. Disabling puts the pose back to rest but leaves the
 * breathing clock where it was.
 */
#include "game/level/CloseUpLife.h"

#include "engine/core/GameObject.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wardlark {

WL_COMPONENT(CloseUpLife, 0) {
    t.Field("breathAmount", &CloseUpLife::breathAmount);
    t.Field("breathSeconds", &CloseUpLife::breathSeconds);
    t.Field("react", &CloseUpLife::react);
}

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kFlinchSeconds = 0.3f;
} // namespace

bool CloseUpLife::ToolHeldOver() const {
    const LevelManager* level = LevelManager::levelManager.get();
    const wl::GameObject* holder = level ? level->innerItemsHolder.get() : nullptr;
    const auto* rect = GetComponent<wl::RectTransform>();
    if (!holder || !rect) return false;
    wl::Vec3 c[4];
    rect->GetWorldCorners(c);
    // The picture may be rotated, by its own wiggle for one, so its corners are reduced to an
    // upright box. A tool counts by its position point, not by its outline.
    const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    const wl::Transform& items = holder->transform();
    for (int i = 0; i < items.childCount(); ++i) {
        const wl::GameObject& tool = items.GetChild(i)->gameObject();
        const auto* drag = tool.GetComponent<ItemDragScript>();
        if (!tool.activeInHierarchy() || !drag || !drag->isHoldingItem) continue;
        const wl::Vec3 p = tool.transform().position();
        if (p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY) return true;
    }
    return false;
}

void CloseUpLife::OnFrame() {
    const float dt = world().time().deltaTime;
    time_ += dt;
    // The floor keeps a breathSeconds of zero from dividing by zero.
    const float period = std::max(breathSeconds, 0.1f);
    // Swings between 0 and breathAmount: with the defaults it is 0 at the start, 0.012 after 1.6 s
    // and 0 again after 3.2 s.
    const float breath = breathAmount * (0.5f - 0.5f * std::cos(kTau * time_ / period));
    if (react && ToolHeldOver()) {
        if (hover_ == 0) flinch_ = 0; // the tool has just come over: a start
        hover_ += dt;
    } else {
        hover_ = 0;
    }
    float squash = 0;
    if (flinch_ >= 0) {
        flinch_ += dt;
        // Peaks at 0.035 after 0.15 s and is back to 0 at 0.3 s. The cap keeps a long frame from
        // pushing the sine below zero.
        squash =
            0.035f * std::sin(std::numbers::pi_v<float> * std::min(flinch_ / kFlinchSeconds, 1.0f));
        if (flinch_ >= kFlinchSeconds) flinch_ = -1;
    }
    // A giggle: a small wiggle that starts after the flinch, three times a second.
    const float giggle = hover_ > kFlinchSeconds ? 1.4f * std::sin(kTau * 3.0f * hover_) : 0.0f;
    transform().localScale = {1 + breath * 0.4f + squash, 1 + breath - squash, 1};
    transform().localRotation = giggle;
}

void CloseUpLife::OnDisable() {
    hover_ = 0;
    flinch_ = -1;
    transform().localScale = {1, 1, 1};
    transform().localRotation = 0;
}

} // namespace wardlark
