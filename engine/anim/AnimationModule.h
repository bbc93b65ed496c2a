#pragma once
// The world's animation module (world.Module<AnimationModule>()): advances every
// enabled Animator and playing ParticleEffect in the frame's animation phase, in
// the order they were enabled. Components add and remove themselves.
//
// When a tree is built (a scene loaded, a copy made) every Animator in it is
// bound to its controller at once, active or not, with its state names resolved
// and room made for its tracks, and every ParticleEffect gets room for its
// particles, so enabling or playing one during play allocates nothing.
// The first tree also starts reading every controller in the background.
#include "engine/core/EngineModule.h"

#include <vector>

namespace wl {

class Animator;
class ParticleEffect;

class AnimationModule : public EngineModule {
public:
    explicit AnimationModule(World& world);

    void Animate(World& world, float dt) override;
    void TreeBuilt(World& world, GameObject& root) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ParticleEffect& effect);
    void Remove(ParticleEffect& effect);

    int AnimatorCount() const;
    int ParticleEffectCount() const;
    // The effects advanced every frame, in the order they started (a front end
    // draws their particles from here; an entry is null only during the walk).
    const std::vector<ParticleEffect*>& ParticleEffects() const { return effects_.items; }

private:
    // Removal during the animation phase leaves a hole that is closed afterwards, so
    // a callback that disables another component never shifts the walk.
    template <class T> struct List {
        std::vector<T*> items;
        bool holes = false;
        void Add(T& item);
        void Remove(T& item, bool walking);
        void Compact();
        int Count() const;
    };
    List<Animator> animators_;
    List<ParticleEffect> effects_;
    bool walking_ = false;
    bool readingStarted_ = false;
};

} // namespace wl
