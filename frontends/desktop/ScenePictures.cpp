/*
 * Walks the world's object tree from its roots and gathers each picture with the pixel size it is
 * drawn at, so textures can be made ahead. Walker visits the objects and passes what it finds to
 * Collected, which drops repeats and remembers which names were shown or left out. Names noted
 * while scenes are built collect in a list behind a lock, which NamedPictures empties.
 * ScenePictures merges such names last, because only a finished walk tells which of them no object
 * accounts for.
 */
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

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace wl::desktop {
namespace {

float Length(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// How large the object's rectangle is drawn now and at the canvas's scale, in pixels.
DrawSize SizeOf(const GameObject& object, const ViewGeometry& geometry) {
    // The edges are measured between corners, so a rotated rectangle keeps its width and height.
    // An object scaled to nothing gives 0 x 0 here but keeps its unscaled size, which SpriteCache
    // uses to tell it from one without a rectangle (all zeros).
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
    // Sizes count as equal when they lead to the same textures, both the first one and the one at
    // the drawn size, so two sizes that differ by less than that rounding give one entry. The size
    // added first is kept.
    void Add(bool texture, const std::string& name, const DrawSize& size) {
        if (name.empty()) return;
        shown_.push_back(Key(texture, name));
        const TextureSize first = FirstTextureSize(size);
        for (const ScenePicture& p : pictures_)
            if (p.texture == texture && p.name == name &&
                FirstTextureSize(p.size).width == first.width &&
                FirstTextureSize(p.size).height == first.height &&
                TextureSide(p.size.width) == TextureSide(size.width) &&
                TextureSide(p.size.height) == TextureSide(size.height))
                return;
        pictures_.push_back({texture, name, size, false});
    }
    // Shown by none of the objects walked: neither added nor named.
    void Leave(bool texture, const std::string& name) { left_.push_back(Key(texture, name)); }
    // After the walk: those named that no object walked shows or leaves out.
    void AddNamed(const std::vector<ScenePicture>& named) {
        // Both lists are sorted for the binary searches below, so this runs after the last Add and
        // Leave.
        std::sort(shown_.begin(), shown_.end());
        std::sort(left_.begin(), left_.end());
        // Keys appended in the loop land behind this mark, unsorted, and are searched one by one.
        // With 3 walked keys, the first named picture goes to index 3 and a second of the same
        // name is found there and skipped.
        const std::size_t walked = shown_.size();
        for (const ScenePicture& p : named) {
            const std::string key = Key(p.texture, p.name);
            if (p.name.empty() ||
                std::binary_search(shown_.begin(), shown_.begin() + walked, key) ||
                std::binary_search(left_.begin(), left_.end(), key) ||
                std::find(shown_.begin() + walked, shown_.end(), key) != shown_.end())
                continue;
            shown_.push_back(key);
            pictures_.push_back({p.texture, p.name, {}, true});
        }
    }
    std::vector<ScenePicture> Take() { return std::move(pictures_); }

private:
    // The prefix keeps the kinds apart: a sprite and a texture both called "bg" become "sbg" and
    // "tbg".
    static std::string Key(bool texture, const std::string& name) {
        return (texture ? "t" : "s") + name;
    }
    std::vector<std::string> shown_, left_;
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
            // An empty path means the animated object itself. Tracks whose target is not found or
            // has no Image are passed over.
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
    // An index outside the list gives null: with two elements, -1 and 2 both do.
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
                if (const GameObject* object = character.get()) templates_.push_back(object);
    }

    void Walk(const Transform& t, bool shown) {
        const GameObject& object = t.gameObject();
        if (object.pendingDestroy()) return;
        // Once false it stays false for the whole subtree, so everything below a template is left
        // out too.
        shown =
            shown && std::find(templates_.begin(), templates_.end(), &object) == templates_.end();
        const auto* patient = object.GetComponent<wardlark::PatientPicture>();
        if (const auto* image = object.GetComponent<Image>()) {
            // A patient picture's own image sprite is replaced by the selected patient's element,
            // or by nothing when that is missing.
            const Sprite* sprite = patient ? ForPatient(patient->sprites) : &image->sprite;
            if (sprite && shown) out_.Add(false, sprite->name, SizeOf(object, geometry_));
            if (patient || !shown) out_.Leave(false, image->sprite.name);
        }
        // The selected element is listed here as well, which is harmless: leaving a name out only
        // stops AddNamed, not what Add has already taken.
        if (patient)
            for (const Sprite& other : patient->sprites)
                out_.Leave(false, other.name);
        const auto* raw = object.GetComponent<RawImage>();
        if (raw && shown) out_.Add(true, raw->texture.name, SizeOf(object, geometry_));
        const auto* effect = object.GetComponent<ParticleEffect>();
        if (effect && shown) {
            // Particles have no rectangle, so one side length serves for all four: a size of 0.5
            // at 100 pixels per world unit gives 50.
            const float typical = effect->size * geometry_.PixelsPerWorldUnit();
            out_.Add(false, effect->sprite.name, {typical, typical, typical, typical});
        }
        if (const auto* animator = object.GetComponent<Animator>())
            AddAnimated(object, *animator, geometry_, out_, shown);
        for (const Transform* child : t.children())
            Walk(*child, shown);
    }

    Collected& out() { return out_; }

private:
    const ViewGeometry& geometry_;
    std::vector<const GameObject*> templates_;
    Collected out_;
};

// Guards gNamed, which building threads append to while another may be taking the list.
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
    // Active state is not tested, so hidden objects count as shown.
    for (const Transform* root : world.Roots())
        walker.Walk(*root, true);
    walker.out().AddNamed(named);
    return walker.out().Take();
}

void NoteNamedPictures() {
    // The handlers only note the name, repeats included; AddNamed drops those later.
    AssetCatalog::SetPreloader(AssetKind::Sprite,
                               [](const std::string& name) { Named(false, name); });
    AssetCatalog::SetPreloader(AssetKind::Texture,
                               [](const std::string& name) { Named(true, name); });
}

std::vector<ScenePicture> NamedPictures() {
    const std::lock_guard lock(gNamedLock);
    // Leaves an empty list behind, so each noted name is handed over once.
    return std::exchange(gNamed, {});
}

} // namespace wl::desktop
