/*
 * Runs a particle emitter on the CPU. Play seeds the generator, empties the particle list, emits
 * the first burst and registers with the AnimationModule, which then drives Simulate. Each
 * Simulate ages, retires and moves the existing particles before it emits new ones. playing_ spans
 * the whole play, while emitting_ goes false earlier, when a non-looping cycle runs out and the
 * last particles are still alive. Stop, OnDisable and the natural end all unregister the effect.
 */
#include "engine/anim/ParticleEffect.h"

#include "engine/anim/AnimationModule.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wl {

WL_COMPONENT(ParticleEffect, 0) {
    t.Field("startColor", &ParticleEffect::startColor);
    t.Field("burstCount", &ParticleEffect::burstCount);
    t.Field("ratePerSecond", &ParticleEffect::ratePerSecond);
    t.Field("lifetime", &ParticleEffect::lifetime);
    t.Field("speed", &ParticleEffect::speed);
    t.Field("direction", &ParticleEffect::direction);
    t.Field("spreadAngle", &ParticleEffect::spreadAngle);
    t.Field("gravity", &ParticleEffect::gravity);
    t.Field("size", &ParticleEffect::size);
    t.Field("colorOverLifeStart", &ParticleEffect::colorOverLifeStart);
    t.Field("colorOverLifeEnd", &ParticleEffect::colorOverLifeEnd);
    t.Field("sprite", &ParticleEffect::sprite);
    t.Field("duration", &ParticleEffect::duration);
    t.Field("loop", &ParticleEffect::loop);
    t.Field("playOnStart", &ParticleEffect::playOnStart);
    t.Field("maxParticles", &ParticleEffect::maxParticles);
    t.Field("randomSeed", &ParticleEffect::randomSeed);
}

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
} // namespace

// The module was handed this object by reference, so the effect has to be removed before its
// memory goes. Unlike Register, this looks the module up with a null check.
ParticleEffect::~ParticleEffect() {
    if (registered_)
        if (auto* module = world().FindModule<AnimationModule>()) module->Remove(*this);
}

void ParticleEffect::OnEnable() {
    if (playOnStart) Play();
}

// Drops the live particles as well, so enabling the effect again does not resume the old play; it
// starts a new one if playOnStart is set.
void ParticleEffect::OnDisable() {
    playing_ = emitting_ = false;
    particles_.clear();
    Unregister();
}

void ParticleEffect::Register() {
    if (registered_) return;
    world().Module<AnimationModule>().Add(*this);
    registered_ = true;
}

void ParticleEffect::Unregister() {
    if (!registered_) return;
    if (auto* module = world().FindModule<AnimationModule>()) module->Remove(*this);
    registered_ = false;
}

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy() || !enabled()) {
        Log::Warningf("{}: Play ignored: the effect is not active", DebugName());
        return;
    }
    // With randomSeed 1 the first play uses 2654435761 and the second 2654476264, so repeated
    // plays differ but a rerun gives the same series. The unsigned arithmetic wraps by definition.
    const std::uint32_t seed =
        randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) * 2654435761u + plays_ * 40503u
                        : static_cast<std::uint32_t>(
                              world().random().Range(1, std::numeric_limits<int>::max()));
    ++plays_;
    random_.Seed(seed);
    particles_.clear();
    PrepareStorage();
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    Emit(burstCount);
    Register();
}

void ParticleEffect::PrepareStorage() {
    // Room for the most particles this description can have alive at once, so a
    // playing effect never allocates.
    const float life = std::max(lifetime, 0.0f);
    // Counts the bursts that can be alive together when looping: with lifetime 1 and duration 0.4
    // that is ceil(2.5) + 1 = 4.
    const float cycles = loop && duration > 0 ? std::ceil(life / duration) + 1 : 1;
    const float most = static_cast<float>(std::max(burstCount, 0)) * cycles +
                       std::ceil(std::max(ratePerSecond, 0.0f) * life) + 1;
    particles_.reserve(
        static_cast<size_t>(std::clamp(most, 0.0f, static_cast<float>(std::max(maxParticles, 0)))));
}

void ParticleEffect::Stop() {
    playing_ = emitting_ = false;
    particles_.clear();
    Unregister();
}

bool ParticleEffect::IsPlaying() const {
    return playing_;
}

int ParticleEffect::LiveParticleCount() const {
    return static_cast<int>(particles_.size());
}

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    const Vec3 origin = transform().position();
    const float baseAngle = direction + transform().rotation();
    const float halfSpread = std::max(spreadAngle, 0.0f) * 0.5f;
    const Color born = Times(startColor, colorOverLifeStart);
    // Particles beyond maxParticles are dropped, not postponed: Simulate has already taken them
    // off rateCarry_.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float angle = (baseAngle + random_.Range(-halfSpread, halfSpread)) * kDegrees;
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.size = size;
        p.startColor = startColor;
        // Simulate colours only the particles that existed before its emission step, so a new one
        // needs its age 0 tint here.
        p.color = born;
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float dt) {
    if (!playing_) return;
    // Age, retire, then move what is left.
    for (Particle& p : particles_)
        p.age += dt;
    // The negated comparison also retires a particle whose lifetime is NaN. Survivors have an age
    // below their lifetime, so with a non-negative dt the division by p.lifetime below has a
    // positive divisor.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return !(p.age < p.lifetime); }),
                     particles_.end());
    for (Particle& p : particles_) {
        // Velocity changes before position, so this step already moves with the new speed.
        p.velocity.y -= gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        const float life = p.age / p.lifetime;
        p.color = Times(p.startColor, Lerp(colorOverLifeStart, colorOverLifeEnd, life));
    }

    if (emitting_) {
        cycleTime_ += dt;
        rateCarry_ += std::max(ratePerSecond, 0.0f) * dt;
        // Only whole particles are emitted and the fraction is carried over: at 10 per second and
        // dt 0.25, the first step owes 2.5 and emits 2, the next owes 3 and emits 3.
        const int owed = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(owed);
        Emit(owed);
        if (!(cycleTime_ < duration)) {
            if (loop && duration > 0) {
                // Keeps the time past the cycle's end, so looping does not drift: with duration 1,
                // a cycleTime_ of 1.25 becomes 0.25.
                cycleTime_ = std::fmod(cycleTime_, duration);
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        Unregister();
    }
}

} // namespace wl
