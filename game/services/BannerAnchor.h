/*
 * Defines the banner positions together with their translation to the SDK's positions and the
 * names under which a component field can read them.
 */
#pragma once
// Where the standard banner sits: one of the six positions the ad SDK offers.
// Scene files write the names ("BottomCenter").
#include "engine/platform/AdSdk.h"
#include "engine/ui/EnumField.h"

namespace wardlark {

// A new position also needs a case in ToAdPosition, an entry in EnumNames and a case in
// AdsManager::RaiseFlag.
enum class BannerAnchor { TopCenter = 0, TopLeft, TopRight, BottomCenter, BottomLeft, BottomRight };

inline wl::AdPosition ToAdPosition(BannerAnchor anchor) {
    switch (anchor) {
    case BannerAnchor::TopCenter:
        return wl::AdPosition::Top;
    case BannerAnchor::TopLeft:
        return wl::AdPosition::TopLeft;
    case BannerAnchor::TopRight:
        return wl::AdPosition::TopRight;
    case BannerAnchor::BottomCenter:
        return wl::AdPosition::Bottom;
    case BannerAnchor::BottomLeft:
        return wl::AdPosition::BottomLeft;
    case BannerAnchor::BottomRight:
        return wl::AdPosition::BottomRight;
    }
    // Reached only by a value outside the enum, such as 6 made by a cast. The switch has no
    // default label, so compilers can warn when a position lacks its case.
    return wl::AdPosition::Bottom;
}

} // namespace wardlark

namespace wl {
// These strings are what scene files contain, so changing one breaks the scenes that use it.
template <> struct EnumNames<wardlark::BannerAnchor> {
    static constexpr const char* type = "banner anchor";
    static constexpr std::pair<wardlark::BannerAnchor, const char*> values[] = {
        {wardlark::BannerAnchor::TopCenter, "TopCenter"},
        {wardlark::BannerAnchor::TopLeft, "TopLeft"},
        {wardlark::BannerAnchor::TopRight, "TopRight"},
        {wardlark::BannerAnchor::BottomCenter, "BottomCenter"},
        {wardlark::BannerAnchor::BottomLeft, "BottomLeft"},
        {wardlark::BannerAnchor::BottomRight, "BottomRight"}};
};
// Lets AdsManager register bannerPosition with t.Field like a field of any built-in type.
template <> struct FieldTraits<wardlark::BannerAnchor> : EnumFieldTraits<wardlark::BannerAnchor> {};
} // namespace wl
