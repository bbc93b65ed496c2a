/*
 * Holds a full-screen overlay's colour and records the frame in which it was drawn. The colour
 * starts from a material's JSON file, each rendering stamps the world's frame count into the
 * component, and the static DrawnOverlays collects the colours whose stamp equals the present
 * count. The list is therefore right only between rendering and the next change of that count.
 */
#include "game/shell/ScreenFadeControl.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonSafe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace wardlark {

WL_COMPONENT(ScreenFadeControl, 0) {
    t.Field("fadeMaterial", &ScreenFadeControl::fadeMaterial);
    t.Field("color", &ScreenFadeControl::color);
}

namespace {
// The "color" of a material file, or nothing (with an error line).
std::optional<wl::Color> ReadMaterialColor(const std::string& name) {
    const std::string path = wl::AssetCatalog::AssetsRoot() + "/materials/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        wl::Log::Errorf("{}: cannot read the material", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsed without exceptions and with comments allowed: malformed text gives a discarded value,
    // which is not an object and so ends in the error below.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false, true);
    const auto c = j.is_object() ? j.find("color") : j.end();
    const bool valid = j.is_object() && c != j.end() && c->is_array() &&
                       (c->size() == 3 || c->size() == 4) &&
                       std::all_of(c->begin(), c->end(),
                                   [](const auto& v) { return std::isfinite(wl::JsonFloat(v)); });
    if (!valid) {
        wl::Log::Errorf("{}: expected {{\"color\": [r, g, b, a]}} with numbers", path);
        return std::nullopt;
    }
    wl::Color color;
    color.r = wl::JsonFloat((*c)[0]);
    color.g = wl::JsonFloat((*c)[1]);
    color.b = wl::JsonFloat((*c)[2]);
    // Three numbers mean an opaque colour: [1, 0, 0] is read with alpha 1.
    color.a = c->size() == 4 ? wl::JsonFloat((*c)[3]) : 1.0f;
    return color;
}
} // namespace

void ScreenFadeControl::OnCreate() {
    if (!fadeMaterial) return;
    // A file that can't be read or is invalid leaves the colour set on the component.
    if (auto c = ReadMaterialColor(fadeMaterial.name)) color = *c;
}

void ScreenFadeControl::OnAfterRender() {
    if (!fadeMaterial) return;
    drawnInFrame_ = world().time().frameCount;
}

std::vector<wl::Color> ScreenFadeControl::DrawnOverlays() {
    std::vector<wl::Color> out;
    DrawnOverlays(out);
    return out;
}

void ScreenFadeControl::DrawnOverlays(std::vector<wl::Color>& out) {
    out.clear();
    wl::World* world = wl::World::Current();
    if (!world) return;
    const std::uint64_t frame = world->time().frameCount;
    world->Walk([&](wl::GameObject& o) {
        // An inactive object is left out even if it was stamped earlier in this frame.
        if (!o.activeInHierarchy()) return false;
        // Stamp 0 means never drawn, so it is ruled out before the comparison; otherwise undrawn
        // overlays would match at frame count 0.
        for (const auto& c : o.components())
            if (const auto* control = wl::ComponentCast<ScreenFadeControl>(*c))
                if (control->drawnInFrame_ != 0 && control->drawnInFrame_ == frame)
                    out.push_back(control->color);
        return false;
    });
}

} // namespace wardlark
