/*
 * Changes scenes behind a cover whose opacity rises to 1 before the load and falls back to 0 after
 * it. One component per world runs this as a sequence, and the static queries read its state
 * through a cached lookup. Queries never create the component; Get, and so LoadScene and Prepare,
 * does.
 */
#include "engine/scene/SceneTransition.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace wl {

WL_COMPONENT(SceneTransition, -95) {
    t.Field("fadeSeconds", &SceneTransition::fadeSeconds);
}

namespace {
// The transition of the current world, remembered so queries need no search;
// a world without one is searched again only once its tree changed shape.
struct Remembered {
    Ref<SceneTransition> transition;
    const World* noneIn = nullptr;
    std::uint64_t noneAt = 0;
};
Remembered& Cached() {
    static Remembered cached;
    return cached;
}

// Answers from the cache when the remembered component belongs to the current world. A failed
// search is remembered with the world's structure version, so it is repeated only once that
// version or the world differs.
SceneTransition* Existing() {
    World* w = World::Current();
    if (!w) return nullptr;
    Remembered& c = Cached();
    SceneTransition* t = c.transition.get();
    if (t && &t->world() == w) return t;
    if (c.noneIn == w && c.noneAt == w->structureVersion()) return nullptr;
    GameObject* o = w->Find("SceneTransition");
    t = o ? o->GetComponent<SceneTransition>() : nullptr;
    c.transition = Ref<SceneTransition>(t);
    c.noneIn = t ? nullptr : w;
    c.noneAt = w->structureVersion();
    return t;
}
} // namespace

SceneTransition* SceneTransition::Get() {
    if (SceneTransition* t = Existing()) return t;
    World* w = World::Current();
    if (!w) return nullptr;
    GameObject* o = w->CreateObject("SceneTransition");
    // The sequence runs across the load, so its object must outlive the old scene.
    o->MarkSurvivesLoads();
    auto* t = o->AddComponent<SceneTransition>();
    Cached().transition = Ref<SceneTransition>(t);
    Cached().noneIn = nullptr;
    return t;
}

void SceneTransition::Prepare() {
    Get();
}

std::optional<std::string> SceneTransition::LoadScene(const std::string& name) {
    SceneTransition* t = Get();
    if (!t) return "no world is running";
    return t->Begin(name);
}

std::optional<std::string> SceneTransition::LoadScene(int index) {
    World* w = World::Current();
    if (!w) return "no world is running";
    auto name = w->scenes().NameOf(index);
    if (!name) return "No scene at index " + std::to_string(index) + " of the scene list";
    return LoadScene(*name);
}

// An unknown name is refused before any fading starts. A request during a running transition is
// dropped with a warning, yet the caller gets no error.
std::optional<std::string> SceneTransition::Begin(const std::string& name) {
    if (world().scenes().IndexOf(name) < 0)
        return "Scene '" + name + "' couldn't be loaded because it is not in the scene list";
    if (running_) {
        Log::Warningf("scene transition to '{}' ignored: another transition is running", name);
        return std::nullopt;
    }
    StartSequence(Run(name), "Transition");
    return std::nullopt;
}

// Takes the name by value because the sequence outlives the call to Begin, and a reference could
// dangle after the first wait.
Sequence SceneTransition::Run(std::string name) {
    running_ = true;
    const float fade = std::max(fadeSeconds, 0.0f);
    // With a fade of 1 second and frames of 0.25, the cover goes 0, 0.25, 0.5, 0.75 and then 1
    // below. A zero or negative fadeSeconds skips both loops.
    for (float t = 0; t < fade; t += world().time().unscaledDeltaTime) {
        cover_ = fade > 0 ? t / fade : 1;
        co_await NextFrame();
    }
    cover_ = 1;
    // A refused load is only logged; the fade out still follows, so the cover does not stay up.
    if (auto e = world().scenes().LoadScene(name)) Log::Errorf("scene transition: {}", *e);
    co_await NextFrame(); // the load applies at the start of this frame
    for (float t = 0; t < fade; t += world().time().unscaledDeltaTime) {
        cover_ = fade > 0 ? 1 - t / fade : 0;
        co_await NextFrame();
    }
    cover_ = 0;
    running_ = false;
}

float SceneTransition::CoverAlpha() {
    SceneTransition* t = Existing();
    return t ? t->cover_ : 0;
}

bool SceneTransition::BlocksInput() {
    // On the first frame of a fade the cover is still 0, so the running flag is needed to block
    // input from the start.
    return CoverAlpha() > 0 || Running();
}

bool SceneTransition::Running() {
    SceneTransition* t = Existing();
    return t && t->running_;
}

} // namespace wl
