#pragma once
// Names of assets that components refer to. An empty name means "none".
// Scene loading checks that a named asset exists (see AssetCatalog).
#include <string>
#include <string_view>

namespace wl {

enum class AssetKind { Sprite, Controller, Sound, Font, Texture, Material };

template <AssetKind K> struct AssetName {
    static constexpr AssetKind kind = K;
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AssetName&) const = default;
};

using Sprite = AssetName<AssetKind::Sprite>;
using ControllerAsset = AssetName<AssetKind::Controller>;
using SoundClip = AssetName<AssetKind::Sound>;
using Font = AssetName<AssetKind::Font>;
using Texture = AssetName<AssetKind::Texture>;
using Material = AssetName<AssetKind::Material>;

// Where each kind of asset lives under the assets folder; used by the checks.
class AssetCatalog {
public:
    static const char* KindName(AssetKind kind);
    // True when an asset of that kind and name exists (or is built in).
    static bool Exists(AssetKind kind, const std::string& name);
    static std::string AssetsRoot();
    static void SetAssetsRoot(std::string root);

    // Loads an asset of one kind ahead of its first use. A scene being built
    // calls it for every asset of that kind it names, so what the scene needs
    // is read while it loads, not when an object first shows (the animation
    // controllers register theirs).
    using Preloader = void (*)(const std::string& name);
    static void SetPreloader(AssetKind kind, Preloader preload);
    static void Preload(AssetKind kind, const std::string& name);
    // Changes whenever the root is set: lets a cache notice a new root without
    // copying the path.
    static unsigned RootVersion();
};

// Whether `name` is a plain file stem (not empty, no folder, not "." or ".."), so a
// file made from it stays inside its asset folder.
bool IsPlainAssetName(std::string_view name);

} // namespace wl
