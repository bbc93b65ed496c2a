// Particle effects: play restarts, stop clears, the start colour, and a deterministic
// simulation of the live particles.
#include "TestWorld.h"
#include "engine/anim/ParticleEffect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wl;
using ::testing::HasSubstr;

namespace {

// Drives particle effects inside a `TestWorld`, where time moves only when a test asks for frames
// or seconds, so counts and ages can be worked out beforehand. `Effect` builds a component with
// known settings, a test adjusts its fields and calls `Play`, then steps the world and inspects
// the live particles. One frame is 1/60 s, so six frames make 0.1 s.
class ParticleTest : public ::testing::Test {
protected:
    ParticleEffect* Effect(const std::string& name = "Sparkles") {
        auto* e = w.Object(name)->AddComponent<ParticleEffect>();
        // Twelve particles live 0.5 s while emission lasts 0.25 s, so a one-shot effect stops
        // emitting well before its particles die.
        e->burstCount = 12;
        e->lifetime = 0.5f;
        e->duration = 0.25f;
        return e;
    }
    test::TestWorld w;
};

TEST_F(ParticleTest, PlayEmitsTheBurstAndPlayingAgainRestarts) {
    ParticleEffect* e = Effect();
    EXPECT_FALSE(e->IsPlaying());
    e->Play();
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_EQ(e->LiveParticleCount(), 12);
    w.Frames(3);
    // Three frames are 0.05 s, a tenth of the lifetime, so none has died yet.
    EXPECT_EQ(e->LiveParticleCount(), 12);
    e->Play(); // restarts: a fresh burst, not a second one on top
    EXPECT_EQ(e->LiveParticleCount(), 12);
    // A particle left over from the first burst would have an age of about 0.05.
    for (const Particle& p : e->Particles())
        EXPECT_EQ(p.age, 0);
}

TEST_F(ParticleTest, StopEndsTheEffectAndRemovesItsParticles) {
    ParticleEffect* e = Effect();
    e->ratePerSecond = 60;
    e->loop = true;
    e->Play();
    w.Seconds(0.2);
    e->Stop();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->LiveParticleCount(), 0);
    // At 60 per second, an effect that was still emitting would have new particles by now.
    w.Seconds(0.5);
    EXPECT_EQ(e->LiveParticleCount(), 0);
}

TEST_F(ParticleTest, AOneShotEffectEndsWhenItsLastParticleDies) {
    ParticleEffect* e = Effect();
    e->Play();
    w.Seconds(0.4);
    // At 0.4 s emission has ended but the particles are younger than 0.5 s, and the effect counts
    // as playing until they are gone. The next step reaches 0.6 s.
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_EQ(e->LiveParticleCount(), 12);
    w.Seconds(0.2);
    EXPECT_EQ(e->LiveParticleCount(), 0);
    EXPECT_FALSE(e->IsPlaying());
}

TEST_F(ParticleTest, RateAndLoopingKeepTheEffectGoing) {
    ParticleEffect* e = Effect();
    // Without a burst, each particle counted below comes from the rate.
    e->burstCount = 0;
    e->ratePerSecond = 30;
    e->lifetime = 2;
    e->duration = 0.5f;
    e->loop = true;
    e->Play();
    EXPECT_EQ(e->LiveParticleCount(), 0);
    w.Seconds(1);
    // 30 per second for 1 s gives 30, give or take one for frame rounding. Without looping,
    // emission would end at 0.5 s with about 15.
    EXPECT_NEAR(e->LiveParticleCount(), 30, 1);
    w.Seconds(3);
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_NEAR(e->LiveParticleCount(), 60, 1); // a steady 30/s living 2 s
}

TEST_F(ParticleTest, StartColourIsReadWrittenAndGivenToNewParticles) {
    ParticleEffect* e = Effect();
    e->colorOverLifeStart = {1, 1, 1, 1};
    e->colorOverLifeEnd = {1, 1, 1, 0};
    e->startColor = {1, 0, 0, 1};
    EXPECT_EQ(e->startColor, (Color{1, 0, 0, 1}));
    e->Play();
    EXPECT_EQ(e->Particles().front().color, (Color{1, 0, 0, 1}));
    // Half-way through their life the tint has faded them half-way.
    w.Seconds(0.25);
    // 0.25 s is half of the 0.5 s lifetime, so alpha has gone from 1 to about 0.5; the tolerance
    // covers frame steps. Red is 1 at both ends and stays exact.
    EXPECT_NEAR(e->Particles().front().color.a, 0.5, 0.05);
    EXPECT_EQ(e->Particles().front().color.r, 1);
    // A new start colour reaches the next particles, not the ones already out.
    e->startColor = {0, 1, 0, 1};
    EXPECT_EQ(e->Particles().front().startColor, (Color{1, 0, 0, 1}));
    e->Play();
    EXPECT_EQ(e->Particles().front().color, (Color{0, 1, 0, 1}));
}

TEST_F(ParticleTest, ParticlesFlyFromTheObjectWithinTheSpread) {
    ParticleEffect* e = Effect();
    // Starting away from the origin shows that particles leave from the object's position.
    e->transform().localPosition = {3, 4, 0};
    e->direction = 90;
    e->spreadAngle = 60;
    e->speed = 10;
    e->Play();
    w.Frames(6); // 0.1 s
    for (const Particle& p : e->Particles()) {
        const Vec2 moved{p.position.x - 3, p.position.y - 4};
        // Speed 10 for 0.1 s gives a distance of 1. The spread of 60 is the full angle, so the
        // lowest upward part is cos 30° = 0.866, just over the limit below.
        EXPECT_NEAR(glm::length(moved), 1, 1e-3);
        EXPECT_GE(moved.y, 0.86f); // within 30 degrees of straight up
    }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesAndReplaysDiffer) {
    ParticleEffect* a = Effect("A");
    ParticleEffect* b = Effect("B");
    a->Play();
    b->Play();
    w.Frames(5);
    ASSERT_EQ(a->LiveParticleCount(), b->LiveParticleCount());
    std::vector<Vec3> first;
    for (size_t i = 0; i < a->Particles().size(); ++i) {
        // Exact equality is intended: the same seed and the same steps must repeat the same
        // arithmetic.
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
        first.push_back(a->Particles()[i].position);
    }
    // The replay runs for the same five frames, so a difference in position cannot come from
    // elapsed time.
    a->Play();
    w.Frames(5);
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i)
        differs = differs || a->Particles()[i].position != first[i];
    EXPECT_TRUE(differs);
}

TEST_F(ParticleTest, InactiveEffectsDoNotPlayAndDeactivationClears) {
    ParticleEffect* e = Effect();
    e->Play();
    e->gameObject().SetActive(false);
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->LiveParticleCount(), 0);
    // On an inactive object `Play` is refused with a warning and is not saved for later.
    e->Play();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_THAT(w.Lines(LogLevel::Warning).back(), HasSubstr("Play ignored"));
    e->playOnStart = true;
    e->gameObject().SetActive(true);
    // Activation alone started it through `playOnStart`; there was no further `Play` call.
    EXPECT_TRUE(e->IsPlaying());
}

TEST_F(ParticleTest, MaxParticlesCapsTheCount) {
    ParticleEffect* e = Effect();
    e->burstCount = 100;
    e->maxParticles = 40;
    e->Play();
    // The cap already holds inside a single burst: 100 are asked for and 40 appear.
    EXPECT_EQ(e->LiveParticleCount(), 40);
}

} // namespace
