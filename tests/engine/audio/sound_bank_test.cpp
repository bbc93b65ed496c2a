// The game's sound bank: one recipe for every sound name, each loading, audible, unclipped,
// of a sensible length, about as loud as the rest, and unlike every other.
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"

#include "SoundAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace wl {
namespace {

// The sound names the game plays, letter for letter.
const std::vector<std::string> kSoundNames = {"ButtonClick",
                                              "PopupArrive",
                                              "PopupDepart",
                                              "SmallParticle",
                                              "BigParticle",
                                              "IceMelting",
                                              "LiquidSuck",
                                              "RendgenSound",
                                              "LaserSound",
                                              "SpraySound",
                                              "BandageSound",
                                              "PowderSound",
                                              "PressurePumpSound",
                                              "DryerSound",
                                              "FillingSound",
                                              "StetoscopeSound",
                                              "BoneMatchedSound",
                                              "WoundStichedSound",
                                              "SmallClockSound",
                                              "CharacterSelected",
                                              "CameraSound",
                                              "CremeSound",
                                              "SpongeSound",
                                              "GlassSound",
                                              "SnowShowelSound",
                                              "IceHammerSound",
                                              "ElectroshockSound",
                                              "ThermometerSound",
                                              "BlanketSound",
                                              "ScissorsSound",
                                              "DressingSound",
                                              "SyrupSound",
                                              "FruitInBlenderSound",
                                              "WrongFruitBlenderedSound",
                                              "CharacterUnlockedSound",
                                              "Music",
                                              "MouthLightSound"};

// Each recipe is one JSON file here, named after its sound; the assets root is a macro set by the
// build.
std::filesystem::path SoundsFolder() {
    return std::filesystem::path(WARDLARK_ASSETS_DIR) / "sounds";
}

// Every clip of the bank, made once for all the tests here.
const std::map<std::string, AudioClip>& Bank() {
    // Built on the first call and kept for the rest of the run, so the synthesis is paid for once
    // however many tests ask. The map keeps the clips in name order, not in the order of
    // kSoundNames.
    static const std::map<std::string, AudioClip> bank = [] {
        std::map<std::string, AudioClip> clips;
        for (const std::string& name : kSoundNames) {
            RecipeResult r = LoadRecipe(SoundsFolder() / (name + ".json"));
            // A recipe that fails to load is left out, so loops over the bank never see it.
            // EveryRecipeLoads reports its error, and the size check in the length test fails as
            // well.
            if (r) clips.emplace(name, Synthesize(*r.recipe));
        }
        return clips;
    }();
    return bank;
}

TEST(SoundBankTest, HasExactlyOneRecipePerSoundName) {
    // The library takes the assets root, not the sounds folder, and needs it before Names() is
    // asked.
    ClipLibrary::SetRoot(WARDLARK_ASSETS_DIR);
    std::vector<std::string> expected = kSoundNames;
    std::sort(expected.begin(), expected.end());
    // Whole lists are compared, so a missing recipe, a stray file and a doubled name each fail.
    // Only the expected list is sorted here, so Names() has to return its names in sorted order.
    EXPECT_EQ(ClipLibrary::Names(), expected);
}

TEST(SoundBankTest, EveryRecipeLoads) {
    // Loads each file afresh instead of going through Bank(), which drops the error text along
    // with the failed recipe.
    for (const std::string& name : kSoundNames) {
        RecipeResult r = LoadRecipe(SoundsFolder() / (name + ".json"));
        EXPECT_TRUE(r) << r.error;
    }
}

TEST(SoundBankTest, EveryClipIsAudibleUnclippedAndOfItsKindsLength) {
    for (const auto& [name, clip] : Bank()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(clip.name, name);
        EXPECT_EQ(clip.sampleRate, kSynthSampleRate);
        EXPECT_GT(test::Peak(clip.samples), 0.15f) << "nearly silent";
        // The synth holds peaks to a ceiling of 0.89, which synth_test.cpp checks, so 0.9 leaves
        // only a little room for rounding.
        EXPECT_LE(test::Peak(clip.samples), 0.9f) << "too close to clipping";
        // Music is the one name expected to loop. Another looping sound would need a case of its
        // own, or it would fall into the one-shot branch and fail there.
        if (name == "Music") {
            EXPECT_TRUE(clip.loop);
            EXPECT_GE(clip.Length(), 8.0f);
            EXPECT_LE(clip.Length(), 16.0f);
        } else {
            EXPECT_FALSE(clip.loop);
            EXPECT_GE(clip.Length(), 0.05f);
            EXPECT_LE(clip.Length(), 2.0f);
            // One-shots start and end in silence, so they never click.
            EXPECT_EQ(clip.samples.front(), 0.0f);
            EXPECT_LT(std::abs(clip.samples.back()), 1e-3f);
        }
    }
    // A clip missing from the bank is never visited by the loop above. With 36 clips for the 37
    // names each check could pass, and only this one would fail.
    EXPECT_EQ(Bank().size(), kSoundNames.size());
}

TEST(SoundBankTest, LoudnessIsEvenAcrossTheBank) {
    std::vector<double> levels;
    for (const auto& [name, clip] : Bank())
        levels.push_back(test::LoudestRms(clip.samples, clip.sampleRate));
    // An empty bank would leave no middle element to read below.
    ASSERT_FALSE(levels.empty());
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    // With 37 clips this is index 18, with 18 clips on either side; an even count would take the
    // upper of the two middle ones. A median hardly moves when one clip is far off, so that clip
    // cannot shift the level it is judged by.
    double median = sorted[sorted.size() / 2];
    for (const auto& [name, clip] : Bank()) {
        double level = test::LoudestRms(clip.samples, clip.sampleRate);
        // For a median of 0.1 a clip has to lie between 0.04 and 0.2, both ends excluded.
        EXPECT_LT(level, 2.0 * median) << name << " is much louder than the rest";
        EXPECT_GT(level, 0.4 * median) << name << " is much quieter than the rest";
    }
}

TEST(SoundBankTest, MusicLoopsSeamlessly) {
    // at() throws when the Music recipe did not load, which fails this test instead of passing it
    // on an empty clip.
    const AudioClip& music = Bank().at("Music");
    const std::vector<float>& s = music.samples;
    ASSERT_GT(s.size(), 2u);
    // The step across the loop point is no bigger than the tune's usual steps.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::abs(s[i] - s[i - 1]));
    // Puts the 99th percentile step in its sorted place without sorting the rest: of 1000 steps,
    // index 990 has nine after it. Taking the largest step instead would let one sharp note onset
    // excuse a click at the loop point.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    float usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), usual);
    // And the tune plays on up to the loop point: no silent gap before it wraps.
    int rate = music.sampleRate;
    double end = music.Length();
    // The last and the first half second must each carry at least a fifth of the whole tune's RMS,
    // so a fade to silence on either side of the wrap fails.
    EXPECT_GT(test::Rms(test::Window(s, rate, end - 0.5, end)), 0.2 * test::Rms(s));
    EXPECT_GT(test::Rms(test::Window(s, rate, 0, 0.5)), 0.2 * test::Rms(s));
}

// The fingerprint tells a barely changed recipe from a different one: this sets the bar
// that every pair of the bank must clear.
constexpr double kAlike = 0.2;

TEST(SoundBankTest, FingerprintSpotsANearCopy) {
    auto click = LoadRecipe(SoundsFolder() / "ButtonClick.json");
    ASSERT_TRUE(click) << click.error;
    SoundRecipe tweaked = *click.recipe;
    // Both changes are small: 1.3 times the gain of one layer, and 3 percent in pitch, about half
    // a semitone. The first layer must have a freq, which the parser does not demand of noise
    // layers.
    tweaked.layers.back().gain *= 1.3;
    tweaked.layers.front().freq = *tweaked.layers.front().freq * 1.03;
    AudioClip a = Synthesize(*click.recipe), b = Synthesize(tweaked);
    EXPECT_LT(test::Distance(test::MakeFingerprint(a.samples, a.sampleRate),
                             test::MakeFingerprint(b.samples, b.sampleRate)),
              kAlike);
}

TEST(SoundBankTest, NoTwoSoundsAreAlike) {
    std::vector<std::pair<std::string, test::Fingerprint>> prints;
    for (const auto& [name, clip] : Bank())
        prints.emplace_back(name, test::MakeFingerprint(clip.samples, clip.sampleRate));
    double closest = 1e9;
    std::string closestPair;
    for (size_t i = 0; i < prints.size(); ++i) {
        // Starting at i + 1 compares each pair once and no clip with itself: 37 clips make 37 * 36
        // / 2 = 666 pairs.
        for (size_t j = i + 1; j < prints.size(); ++j) {
            double d = test::Distance(prints[i].second, prints[j].second);
            EXPECT_GT(d, kAlike) << prints[i].first << " sounds like " << prints[j].first;
            if (d < closest) {
                closest = d;
                closestPair = prints[i].first + " / " + prints[j].first;
            }
        }
    }
    // Goes into the test report even when the test passes, so it shows which two sounds have the
    // least room before a change makes them alike.
    RecordProperty("closest_pair", closestPair);
}

} // namespace
} // namespace wl
