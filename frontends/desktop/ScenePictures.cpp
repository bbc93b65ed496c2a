#include "ScenePictures.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/input/ViewGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/level/PatientPicture.h"

#include <cmath>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace wl::desktop {
namespace {

float Length(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// How large the object's rectangle is drawn now and at the canvas's scale, in pixels.
DrawSize SizeOf(const GameObject& object, const ViewGeometry& geometry) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect) return {};
    Vec3 c[4];
    rect->GetWorldCorners(c);
    const float perWorldUnit = geometry.PixelsPerWorldUnit();
    const float sigma = geometry.PixelsPerCanvasUnit();
    const Vec2 size = rect->size();
    return {Length(c[0], c[3]) * perWorldUnit, Length(c[0], c[1]) * perWorldUnit, size.x * sigma,
            size.y * sigma};
}

class Collected {
public:
    void Add(bool texture, const std::string& name, const DrawSize& size) {
        if (name.empty()) return;
        shown_.emplace(texture, name);
        const TextureSize first = FirstTextureSize(size);
        const auto key = std::make_tuple(texture, name, first.width, first.height,
                                         TextureSide(size.width), TextureSide(size.height));
        if (!seen_.insert(key).second) return;
        pictures_.push_back({texture, name, size, false});
    }
    // Shown by none of the objects walked: neither added nor named.
    void Leave(bool texture, const std::string& name) { left_.emplace(texture, name); }
    void AddNamed(const ScenePicture& named) {
        const auto key = std::make_pair(named.texture, named.name);
        if (named.name.empty() || shown_.count(key) || left_.count(key)) return;
        shown_.insert(key);
        pictures_.push_back({named.texture, named.name, {}, true});
    }
    std::vector<ScenePicture> Take() { return std::move(pictures_); }

private:
    std::set<std::tuple<bool, std::string, int, int, int, int>> seen_;
    std::set<std::pair<bool, std::string>> shown_, left_;
    std::vector<ScenePicture> pictures_;
};

// The sprites the animations of `animator` put on its images, at those images' sizes.
void AddAnimated(const GameObject& object, const Animator& animator, const ViewGeometry& geometry,
                 Collected& out, bool shown) {
    const AnimationController* controller = animator.Controller();
    if (!controller) return;
    for (const AnimationClip& clip : controller->clips)
        for (const AnimationTrack& track : clip.tracks) {
            if (track.property != AnimProperty::Sprite) continue;
            const Transform* target =
                track.path.empty() ? &object.transform() : object.transform().Find(track.path);
            if (!target || !target->gameObject().GetComponent<Image>()) continue;
            const DrawSize size = SizeOf(target->gameObject(), geometry);
            for (const AnimationKey& key : track.keys)
                shown ? out.Add(false, key.sprite, size) : out.Leave(false, key.sprite);
        }
}

// The selected patient's element of a per-patient list (null when it has none).
template <class T> const T* ForPatient(const std::vector<T>& list) {
    const int k = wardlark::GlobalVariables::selectedCharacterIndex;
    return k >= 0 && k < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(k)]
                                                       : nullptr;
}

class Walker {
public:
    Walker(const World& world, const ViewGeometry& geometry) : geometry_(geometry) {
        // The patient templates: one is copied for the level, the others never show.
        for (const auto* level : world.FindAll<wardlark::LevelManager>(true))
            for (const auto& character : level->characters)
                if (const GameObject* object = character.get()) templates_.insert(object);
    }

    void Walk(const Transform& t, bool shown) {
        const GameObject& object = t.gameObject();
        if (object.pendingDestroy()) return;
        shown = shown && !templates_.count(&object);
        const auto* patient = object.GetComponent<wardlark::PatientPicture>();
        if (const auto* image = object.GetComponent<Image>()) {
            const Sprite* sprite = patient ? ForPatient(patient->sprites) : &image->sprite;
            if (sprite && shown) out_.Add(false, sprite->name, SizeOf(object, geometry_));
            if (patient || !shown) out_.Leave(false, image->sprite.name);
        }
        if (patient)
            for (const Sprite& other : patient->sprites)
                out_.Leave(false, other.name);
        if (const auto* raw = object.GetComponent<RawImage>())
            shown ? out_.Add(true, raw->texture.name, SizeOf(object, geometry_))
                  : out_.Leave(true, raw->texture.name);
        if (const auto* effect = object.GetComponent<ParticleEffect>()) {
            const float typical = effect->size * geometry_.PixelsPerWorldUnit();
            shown ? out_.Add(false, effect->sprite.name, {typical, typical, typical, typical})
                  : out_.Leave(false, effect->sprite.name);
        }
        if (const auto* animator = object.GetComponent<Animator>())
            AddAnimated(object, *animator, geometry_, out_, shown);
        for (const Transform* child : t.children())
            Walk(*child, shown);
    }

    Collected& out() { return out_; }

private:
    const ViewGeometry& geometry_;
    std::set<const GameObject*> templates_;
    Collected out_;
};

std::mutex gNamedLock;
std::vector<ScenePicture> gNamed;

void Named(bool texture, const std::string& name) {
    const std::lock_guard lock(gNamedLock);
    gNamed.push_back({texture, name, {}, true});
}

} // namespace

std::vector<ScenePicture> ScenePictures(const World& world, const ViewGeometry& geometry,
                                        const std::vector<ScenePicture>& named) {
    Walker walker(world, geometry);
    for (const Transform* root : world.Roots())
        walker.Walk(*root, true);
    for (const ScenePicture& p : named)
        walker.out().AddNamed(p);
    return walker.out().Take();
}

std::vector<const void*> SceneLabels(const World& world) {
    std::vector<const void*> labels;
    world.Walk([&](GameObject& object) {
        if (const auto* text = object.GetComponent<Text>()) labels.push_back(text);
        return false;
    });
    return labels;
}

void NoteNamedPictures() {
    AssetCatalog::SetPreloader(AssetKind::Sprite,
                               [](const std::string& name) { Named(false, name); });
    AssetCatalog::SetPreloader(AssetKind::Texture,
                               [](const std::string& name) { Named(true, name); });
}

std::vector<ScenePicture> NamedPictures() {
    const std::lock_guard lock(gNamedLock);
    return std::exchange(gNamed, {});
}

} // namespace wl::desktop
