#pragma once
// A particle effect: plays (restarting), stops, and has a start colour.
//
// The emitter is simulated by the engine, headless as in the window, so the
// live particles are known everywhere; the desktop renderer draws them
// (Particles(): world position, size, colour) with `sprite`. Particles live
// in world space: they stay where they were emitted when the object moves.
//
// Emission: `burstCount` particles at once when a cycle starts, plus
// `ratePerSecond` spread over the cycle of `duration` seconds; with `loop` the
// cycles repeat until Stop. Each particle leaves the object's position in the
// direction `direction` (degrees, 90 = up, turned with the object) plus a random
// angle within ±spreadAngle/2, at `speed` world units per second, falls with
// `gravity`, and lives `lifetime` seconds. Its colour is the start colour it was
// emitted with, times a tint that goes from `colorOverLifeStart` to
// `colorOverLifeEnd` over its life.
//
// Randomness is deterministic: each Play seeds the effect's own generator from
// `randomSeed` and the number of plays so far (so repeated plays differ), or,
// with `randomSeed` 0, from the world's random source.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <cstdint>
#include <vector>

namespace wl {

struct Particle {
    Vec3 position{0, 0, 0}; // world units
    Vec2 velocity{0, 0};    // world units per second
    float size = 1;         // world units
    Color color;            // current colour
    Color startColor;       // the effect's start colour when it was emitted
    float age = 0;          // seconds
    float lifetime = 1;     // seconds
};

class ParticleEffect : public Component {
public:
    Color startColor{1, 1, 1, 1};

    // The emitter description.
    int burstCount = 10;
    float ratePerSecond = 0;
    float lifetime = 1;
    float speed = 5;
    float direction = 90;
    float spreadAngle = 360;
    float gravity = 0; // world units per second², downwards
    float size = 1;
    Color colorOverLifeStart{1, 1, 1, 1};
    Color colorOverLifeEnd{1, 1, 1, 0};
    Sprite sprite;
    float duration = 1;
    bool loop = false;
    bool playOnStart = false; // plays whenever the effect becomes active
    int maxParticles = 500;
    int randomSeed = 1;

    ~ParticleEffect() override;

    void Play();
    void Stop(); // ends emission and removes every live particle
    // From Play until Stop, or until a non-looping effect's last cycle has ended and its
    // last particle has died.
    bool IsPlaying() const;
    int LiveParticleCount() const;
    const std::vector<Particle>& Particles() const { return particles_; }

    void OnEnable() override;
    // Makes room for the most particles the effect can have alive at once (Play
    // does it too); the AnimationModule calls it when the effect's tree is built,
    // so a first play allocates nothing.
    void PrepareStorage();
    void OnDisable() override;

private:
    friend class AnimationModule;
    void Simulate(float dt); // called by the AnimationModule
    void Emit(int count);
    void Register();
    void Unregister();

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;     // seconds into the current emission cycle
    float rateCarry_ = 0;     // fraction of a particle owed by the rate
    std::uint32_t plays_ = 0; // plays so far, mixed into the seed
    bool registered_ = false;
};

} // namespace wl
