/*
 * Checks the path from recipe text to samples: parsing, with the exact place each error names, and
 * then synthesis. Most synthesis tests write a small JSON recipe inline, pass it through Make()
 * and measure the clip with RMS, peak, tone frequency or zero crossings over a time window.
 * Windows usually stay a few milliseconds clear of note edges, so fades and filter tails do not
 * blur the result. Because the synth levels its output, tests compare clips with each other or use
 * loose bounds, not exact sample values.
 */
#include "CaseName.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"

#include "SoundAnalysis.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace wl {
namespace {

using test::CrossingRate;
using test::Peak;
using test::Rms;
using test::ToneFrequency;
using test::Window;

constexpr int kRate = kSynthSampleRate;

// Parses and synthesizes in one step. A helper that returns a value cannot use ASSERT, so a
// rejected recipe is recorded as a failure and an empty clip comes back; tests that index samples
// should check the size first.
AudioClip Make(const std::string& text) {
    RecipeResult result = ParseRecipe(text, "Test.json");
    EXPECT_TRUE(result) << result.error;
    return result ? Synthesize(*result.recipe) : AudioClip{};
}

// Times are in seconds from the start of the clip, turned into samples at the clip's own rate.
double RmsBetween(const AudioClip& clip, double from, double to) {
    return Rms(Window(clip.samples, clip.sampleRate, from, to));
}

// ---- Recipe errors -------------------------------------------------------------------

struct BadRecipe : wl::test::NamedCase {
    // The recipe text given to the parser. Rows of the table are filled by position, the first
    // string going to the NamedCase base, so a new or moved field here shifts the meaning of every
    // row.
    const char* text;
    const char* entry;   // the entry the error names ("" = the whole file)
    const char* problem; // a fragment of the message
};

class BadRecipeTest : public testing::TestWithParam<BadRecipe> {};

// Runs once per row of kBadRecipes. The message must open with the file and the entry and hold the
// fragment somewhere; the rest of its wording is free to change.
TEST_P(BadRecipeTest, IsRejectedWithFileAndEntry) {
    const BadRecipe& bad = GetParam();
    RecipeResult result = ParseRecipe(bad.text, "ButtonClick.json");
    ASSERT_FALSE(result) << "accepted: " << bad.text;
    std::string prefix = std::string("ButtonClick.json: ") + bad.entry;
    // An error about the whole file has no entry, so its message follows the file name directly.
    // Otherwise the start is, for example, "ButtonClick.json: layers[0].freq: ".
    if (*bad.entry) prefix += ": ";
    // rfind with position 0 tries only the start of the string, so this is a starts-with test.
    EXPECT_EQ(result.error.rfind(prefix, 0), 0u) << result.error;
    EXPECT_NE(result.error.find(bad.problem), std::string::npos) << result.error;
}

// The first string of each row becomes part of a gtest name, so it must be unique and hold only
// letters, digits and underscores. Misspelled keys such as lenght, atack and frq are the point of
// their rows. Entry indices count from zero, so layers[1].wave is the second layer. Some rows sit
// right on a limit: a start of 0.5 in a clip of 0.5 s is already too late. The grains row asks for
// 5000 * 2 = 10000 s of tones against a limit of 600.
const BadRecipe kBadRecipes[] = {
    {"bad_JSON_parse_error", R"({"length": 0.1, "layers": [)", "bad JSON", "parse error"},
    {"bad_JSON_number_overflow", R"({"length": 1e5000, "layers": []})", "bad JSON",
     "number overflow"},
    {"expected_an_object_got_array", R"([1, 2])", "", "expected an object, got array"},
    {"needs_at_least_one_layer_or_voice", R"({"length": 0.1})", "",
     "needs at least one layer or voice"},
    {"needs_length", R"({"layers": [{"wave": "sine", "freq": 440}]})", "", "needs 'length'"},
    {"length_must_be_positive_got_1",
     R"({"length": -1, "layers": [{"wave": "sine", "freq": 440}]})", "length",
     "must be positive, got -1"},
    {"length_must_be_at_most_60", R"({"length": 100, "layers": [{"wave": "sine", "freq": 440}]})",
     "length", "must be at most 60"},
    {"lenght_unknown_key",
     R"({"length": 0.1, "lenght": 2, "layers": [{"wave": "sine", "freq": 440}]})", "lenght",
     "unknown key"},
    {"loop_expected_true_or_false_got_number",
     R"({"length": 0.1, "loop": 1, "layers": [{"wave": "sine", "freq": 440}]})", "loop",
     "expected true or false, got number"},
    {"layers_expected_an_array", R"({"length": 0.1, "layers": {"wave": "sine"}})", "layers",
     "expected an array"},
    {"layers_1_wave_unknown_wave_sqare",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440}, {"wave": "sqare", "freq": 1}]})",
     "layers[1].wave", "unknown wave 'sqare'"},
    {"layers_0_needs_wave", R"({"length": 0.1, "layers": [{"freq": 440}]})", "layers[0]",
     "needs 'wave'"},
    {"layers_0_needs_freq", R"({"length": 0.1, "layers": [{"wave": "sine"}]})", "layers[0]",
     "needs 'freq'"},
    {"layers_0_frq_unknown_key", R"({"length": 0.1, "layers": [{"wave": "sine", "frq": 440}]})",
     "layers[0].frq", "unknown key"},
    {"layers_0_gain_expected_a_number_got_string",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440, "gain": "loud"}]})",
     "layers[0].gain", "expected a number, got string"},
    {"layers_0_freq_between_20_and_20000",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 30000}]})", "layers[0].freq",
     "between 20 and 20000"},
    {"layers_0_freq_unknown_note_name_H4",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": "H4"}]})", "layers[0].freq",
     "unknown note name 'H4'"},
    {"layers_0_slide_to_unknown_note_name_Q2",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440, "slide_to": "Q2"}]})",
     "layers[0].slide_to", "unknown note name 'Q2'"},
    {"layers_0_slide_to_needs_freq",
     R"({"length": 0.1, "layers": [{"wave": "noise", "slide_to": 300}]})", "layers[0].slide_to",
     "needs 'freq'"},
    {"layers_0_envelope_sustain_between_0_and_1_got_2",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440,
        "envelope": {"attack": 0.01, "sustain": 2}}]})",
     "layers[0].envelope.sustain", "between 0 and 1, got 2"},
    {"layers_0_envelope_atack_unknown_key",
     R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440,
        "envelope": {"atack": 0.01}}]})",
     "layers[0].envelope.atack", "unknown key"},
    {"layers_0_filter_lowpass_expected_a_number_or_from_to",
     R"({"length": 0.1, "layers": [{"wave": "noise", "filter": {"lowpass": [1, 2, 3]}}]})",
     "layers[0].filter.lowpass", "expected a number or [from, to]"},
    {"layers_0_filter_lowpass_1_expected_a_number_got_string",
     R"({"length": 0.1, "layers": [{"wave": "noise", "filter": {"lowpass": [500, "x"]}}]})",
     "layers[0].filter.lowpass[1]", "expected a number, got string"},
    {"layers_0_repeat_needs_every",
     R"({"length": 0.1, "layers": [{"wave": "noise", "repeat": {"count": 3}}]})",
     "layers[0].repeat", "needs 'every'"},
    {"layers_0_repeat_count_whole_number",
     R"({"length": 0.1, "layers": [{"wave": "noise", "repeat": {"count": 2.5, "every": 1}}]})",
     "layers[0].repeat.count", "whole number"},
    {"layers_0_grains_needs_count",
     R"({"length": 0.1, "layers": [{"wave": "noise", "grains": {"length": 0.01}}]})",
     "layers[0].grains", "needs 'count'"},
    {"layers_0_grains_gain_min_is_above_max",
     R"({"length": 0.1, "layers": [{"wave": "noise", "grains": {"count": 3,
        "gain": [1, 0.5]}}]})",
     "layers[0].grains.gain", "min is above max"},
    {"layers_0_start_starts_after_the_clip_ends",
     R"({"length": 0.5, "layers": [{"wave": "noise", "start": 0.5}]})", "layers[0].start",
     "starts after the clip ends"},
    {"voices_0_needs_instrument", R"({"voices": [{"notes": ["C4"]}]})", "voices[0]",
     "needs 'instrument'"},
    {"voices_0_notes_needs_at_least_one_note",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": []}]})", "voices[0].notes",
     "needs at least one note"},
    {"voices_0_instrument_freq_not_allowed_in_an_instrument",
     R"({"voices": [{"instrument": {"wave": "sine", "freq": 440}, "notes": ["C4"]}]})",
     "voices[0].instrument.freq", "not allowed in an instrument"},
    {"voices_0_notes_2_unknown_note_name_H5",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": ["C4 1", "E4 1", "H5 1"]}]})",
     "voices[0].notes[2]", "unknown note name 'H5'"},
    {"voices_0_notes_0_unknown_note_name_X4",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": ["C4+X4 1"]}]})",
     "voices[0].notes[0]", "unknown note name 'X4'"},
    {"voices_0_notes_0_bad_beat_count_fast",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": ["C4 fast"]}]})",
     "voices[0].notes[0]", "bad beat count 'fast'"},
    {"voices_0_notes_0_beats_must_be_between_0_and_64",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": ["C4 -1"]}]})", "voices[0].notes[0]",
     "beats must be between 0 and 64"},
    {"voices_0_notes_0_expected_a_note",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": [60]}]})", "voices[0].notes[0]",
     "expected a note"},
    {"voices_0_notes_0_expected_PITCH_BEATS",
     R"({"voices": [{"instrument": {"wave": "sine"}, "notes": ["C4 1 2"]}]})", "voices[0].notes[0]",
     "expected \"PITCH BEATS\""},
    {"grains_more_than_600_s_of_tones",
     R"({"length": 60, "layers": [{"wave": "noise", "grains": {"count": 5000, "length": 2}}]})", "",
     "s of tones, more than 600"},
    {"layers_0_seed_whole_number", R"({"length": 0.1, "layers": [{"wave": "noise", "seed": 1.5}]})",
     "layers[0].seed", "whole number"},
    {"tempo_between_20_and_400",
     R"({"tempo": 0, "voices": [{"instrument": {"wave": "sine"}, "notes": ["C4"]}]})", "tempo",
     "between 20 and 400"},
};

// The last argument is the functor gtest calls to name each case, so a failure shows the row's own
// name instead of a number.
INSTANTIATE_TEST_SUITE_P(Recipes, BadRecipeTest, testing::ValuesIn(kBadRecipes),
                         wl::test::CaseName{});

TEST(RecipeTest, CommentsAreAllowed) {
    RecipeResult result = ParseRecipe(R"(
        // a line comment
        {"length": 0.1, /* a block comment */ "layers": [{"wave": "sine", "freq": 440}]})",
                                      "Commented.json");
    ASSERT_TRUE(result) << result.error;
    // The recipe takes its name from the file name without the extension.
    EXPECT_EQ(result.recipe->name, "Commented");
}

TEST(RecipeTest, MissingFileNamesTheFile) {
    RecipeResult result = LoadRecipe("/nonexistent/folder/Nothing.json");
    ASSERT_FALSE(result);
    // The message starts with the bare file name; the folder is not part of that prefix.
    EXPECT_EQ(result.error.rfind("Nothing.json: ", 0), 0u) << result.error;
}

TEST(RecipeTest, NoteNames) {
    struct Case {
        const char* name;
        double hz;
    };
    // Tuning is equal temperament from A4 = 440 Hz, so C4, nine semitones lower, is 440 *
    // 2^(-9/12) = 261.626. C#5 and Db5 are one pitch, and B#3 is the same as C4 although its
    // octave number is lower.
    for (Case c :
         {Case{"A4", 440.0}, Case{"C4", 261.626}, Case{"C#5", 554.365}, Case{"Db5", 554.365},
          Case{"Bb3", 233.082}, Case{"B#3", 261.626}, Case{"C0", 16.352}, Case{"G9", 12543.854}}) {
        auto f = NoteFrequency(c.name);
        // Has to stop the test here, since the next line reads the value.
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01) << c.name;
    }
    // These lack an octave or a letter, use a letter outside A to G or a lower-case one, go past
    // octave 9, mix two accidentals or put the octave first.
    for (const char* bad : {"", "A", "H4", "a4", "C#", "C10", "C#b4", "4C", "Cx4"})
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(RecipeTest, LengthComesFromLayersAndVoicesWhenOmitted) {
    // The longest part sets the clip's length. The closing rest of half a beat counts too, so one
    // pass of the voice is 1.5 beats even though nothing sounds at its end.
    auto r = ParseRecipe(R"({"tempo": 120, "layers": [
            {"wave": "sine", "freq": 440, "start": 0.2, "length": 0.3,
             "repeat": {"count": 3, "every": 0.25}}],
        "voices": [{"instrument": {"wave": "sine"}, "start": 0.1, "repeat": 2,
                    "notes": ["C4 1", "- 0.5"]}]})",
                         "T.json");
    ASSERT_TRUE(r) << r.error;
    // Layer: 0.2 + 2 * 0.25 + 0.3 = 1.0 s; voice: 0.1 + 2 * 1.5 beats * 0.5 s = 1.6 s.
    EXPECT_DOUBLE_EQ(r.recipe->length, 1.6);
    // Adding 0.5 rounds to the nearest sample; plain truncation would lose one whenever the
    // product lands just below a whole number.
    EXPECT_EQ(Synthesize(*r.recipe).samples.size(), size_t(1.6 * kRate + 0.5));
}

// ---- Synthesis ---------------------------------------------------------------------------

TEST(SynthTest, NotesPlayTheirPitchAtTheirTime) {
    // At tempo 60 a beat lasts one second, so note n starts at second n, counting from zero. A
    // bare number is a distance in semitones from the root, and "-" is a rest. Legato 1 lets a
    // note sound for its whole beat.
    AudioClip clip = Make(R"({"tempo": 60, "voices": [{
        "instrument": {"wave": "sine", "envelope": {"attack": 0.01, "release": 0.01}},
        "root": "A4", "legato": 1,
        "notes": ["A4 1", "- 1", "12 1", "C5 1", "-12 1"]}]})");
    ASSERT_EQ(clip.samples.size(), size_t(5 * kRate));
    // Measures the middle 0.6 s of a one-second note, away from its attack and release and from
    // its neighbours.
    auto freqAt = [&](double t) {
        return ToneFrequency(Window(clip.samples, kRate, t + 0.2, t + 0.8), kRate);
    };
    EXPECT_NEAR(freqAt(0), 440, 1);
    EXPECT_LT(RmsBetween(clip, 1.05, 1.95), 1e-6) << "the rest is silent";
    EXPECT_NEAR(freqAt(2), 880, 2);    // 12 semitones above the root
    EXPECT_NEAR(freqAt(3), 523.25, 1); // C5
    EXPECT_NEAR(freqAt(4), 220, 1);    // an octave below the root
}

TEST(SynthTest, ChordsTransposeAndLegato) {
    // A3 is 220 Hz and 12 semitones up make 440. The two beats last 2 s, and legato 0.5 ends the
    // sound at 1 s, so the silent window opens 50 ms later.
    AudioClip clip = Make(R"({"tempo": 60, "voices": [{
        "instrument": {"wave": "sine"}, "transpose": 12, "legato": 0.5,
        "notes": ["A3 2"]}]})");
    EXPECT_NEAR(ToneFrequency(Window(clip.samples, kRate, 0.1, 0.9), kRate), 440, 1);
    EXPECT_LT(RmsBetween(clip, 1.05, 2.0), 1e-6) << "legato 0.5 sounds half the note";

    AudioClip chord = Make(R"({"tempo": 60, "voices": [{
        "instrument": {"wave": "sine"}, "notes": ["A4+A5 1"]}]})");
    AudioClip single = Make(R"({"tempo": 60, "voices": [{
        "instrument": {"wave": "sine"}, "notes": ["A4 1"]}]})");
    // A lone sine crosses zero twice per cycle. Adding an equal sine an octave higher, started
    // together, makes it four times, so the ratio should be near 2 and 1.3 leaves a wide margin.
    // If the chord played only its first note the ratio would be 1.
    EXPECT_GT(CrossingRate(chord.samples, kRate), 1.3 * CrossingRate(single.samples, kRate));
}

TEST(SynthTest, SlideGlidesFromFreqToSlideTo) {
    AudioClip clip = Make(R"({"length": 1, "layers": [
        {"wave": "sine", "freq": 400, "slide_to": 800, "slide_time": 0.5}]})");
    EXPECT_NEAR(ToneFrequency(Window(clip.samples, kRate, 0.0, 0.03), kRate), 400, 20);
    // Halfway through the slide the pitch is the geometric mean, sqrt(400 * 800) = 566 Hz, so the
    // glide is even in semitones. A slide linear in Hz would be at 600 here and miss the tolerance
    // of 25.
    EXPECT_NEAR(ToneFrequency(Window(clip.samples, kRate, 0.24, 0.26), kRate), 566, 25);
    // The slide ends at 0.5 s and the pitch then holds at the target.
    EXPECT_NEAR(ToneFrequency(Window(clip.samples, kRate, 0.6, 0.95), kRate), 800, 2);
}

TEST(SynthTest, LayersRepeatsAndGrainsStayInTheirSpan) {
    AudioClip clip = Make(R"({"length": 1.5, "layers": [
        {"wave": "sine", "freq": 1000, "start": 0.1, "length": 0.1,
         "repeat": {"count": 3, "every": 0.3}},
        {"wave": "noise", "start": 1.1, "length": 0.2,
         "grains": {"count": 20, "length": [0.005, 0.02]}}]})");
    // The copies start at 0.1, 0.4 and 0.7 s and last 0.1 s each. The gap window opens 5 ms after
    // one copy ends and closes 5 ms before the next would start.
    for (double t : {0.1, 0.4, 0.7}) {
        EXPECT_GT(RmsBetween(clip, t + 0.02, t + 0.08), 0.05) << "copy at " << t;
        EXPECT_LT(RmsBetween(clip, t + 0.105, t + 0.295), 1e-6) << "gap after " << t;
    }
    EXPECT_LT(RmsBetween(clip, 0, 0.099), 1e-6);
    // The grains may fall anywhere in the layer's span of 1.1 to 1.3 s, but none may ring past its
    // end, which the next check covers with 5 ms to spare.
    EXPECT_GT(RmsBetween(clip, 1.1, 1.3), 0.01);
    EXPECT_LT(RmsBetween(clip, 1.305, 1.5), 1e-6);
}

TEST(SynthTest, RepeatsCloserThanAnyCopyCanFollowStillRender) {
    // A step so small that the copies the clip has room for overflow an int.
    AudioClip clip = Make(R"({"length": 0.5, "layers": [
        {"wave": "sine", "freq": 500, "length": 0.2, "repeat": {"count": 2, "every": 1e-38}}]})");
    // Make() gives an empty clip for a refused recipe, so this shows that the tiny step was
    // accepted and rendered. Both copies start practically together, and the window below lies
    // inside their 0.2 s.
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_GT(RmsBetween(clip, 0.05, 0.15), 0.01);
}

TEST(SynthTest, FiltersShapeTheNoise) {
    AudioClip low = Make(R"({"length": 0.5, "layers": [
        {"wave": "noise", "filter": {"lowpass": 500}}]})");
    AudioClip high = Make(R"({"length": 0.5, "layers": [
        {"wave": "noise", "filter": {"highpass": 5000}}]})");
    // Noise crosses zero more often the higher its energy lies, so the crossing rate tells low
    // noise from high without a spectrum.
    EXPECT_LT(3 * CrossingRate(low.samples, kRate), CrossingRate(high.samples, kRate));

    // A pair of filter values is a move from the first to the second, so the centre of the
    // spectrum has to climb. Comparing an early window with a late one also rejects a filter stuck
    // at either end.
    AudioClip sweep = Make(R"({"length": 1, "layers": [
        {"wave": "noise", "filter": {"bandpass": [300, 4000], "q": 3}}]})");
    double early = test::SpectralCentroid(Window(sweep.samples, kRate, 0.05, 0.25), kRate);
    double late = test::SpectralCentroid(Window(sweep.samples, kRate, 0.75, 0.95), kRate);
    EXPECT_GT(late, 2 * early);
}

TEST(SynthTest, EveryWaveMakesSoundWithinTheCeiling) {
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        // The wave name is spliced between two raw strings. Vibrato, tremolo and FM are all
        // switched on, so the ceiling is tested with every modulator at once, and the parser must
        // take them for noise as well.
        AudioClip clip = Make(std::string(R"({"length": 0.3, "layers": [{"wave": ")") + wave +
                              R"(", "freq": 300, "vibrato": {"rate": 5, "depth": 1},
                              "tremolo": {"rate": 8, "depth": 0.5},
                              "fm": {"ratio": 2, "index": [2, 0]}}]})");
        EXPECT_GT(Peak(clip.samples), 0.1) << wave;
        EXPECT_LE(Peak(clip.samples), 0.9f) << wave;
    }
}

// The gains differ by a factor of 400 per layer, and four layers widen the gap further, yet the
// measured loudness must agree within 2 percent. Gain therefore sets the balance between layers,
// not how loud the clip is.
TEST(SynthTest, LevelsEveryRecipeToTheSameLoudnessBelowTheCeiling) {
    AudioClip quiet = Make(R"({"length": 0.5, "layers": [
        {"wave": "sine", "freq": 440, "gain": 0.01}]})");
    AudioClip loud = Make(R"({"length": 0.5, "layers": [
        {"wave": "sine", "freq": 440, "gain": 4}, {"wave": "sine", "freq": 441, "gain": 4},
        {"wave": "sine", "freq": 442, "gain": 4}, {"wave": "sine", "freq": 443, "gain": 4}]})");
    double q = MeasureLoudness(quiet.samples, kRate);
    EXPECT_NEAR(MeasureLoudness(loud.samples, kRate), q, 0.02 * q);

    // A stack of in-phase square waves is all peak: it stops at the ceiling, it never clips.
    AudioClip stacked = Make(R"({"length": 0.2, "layers": [
        {"wave": "square", "freq": 100, "gain": 4}, {"wave": "square", "freq": 200, "gain": 4},
        {"wave": "square", "freq": 300, "gain": 4}, {"wave": "square", "freq": 400, "gain": 4}]})");
    // The slack of 1e-4 is for float rounding. The next check keeps a silent clip from passing.
    EXPECT_LE(Peak(stacked.samples), 0.89f + 1e-4f);
    EXPECT_GT(Peak(stacked.samples), 0.1f);
}

TEST(SynthTest, VolumeScalesTheLevel) {
    AudioClip full = Make(R"({"length": 0.3, "volume": 1, "layers": [
        {"wave": "sine", "freq": 440}]})");
    AudioClip half = Make(R"({"length": 0.3, "volume": 0.5, "layers": [
        {"wave": "sine", "freq": 440}]})");
    // Volume has to be applied after the levelling, which would otherwise cancel it. Both clips
    // hold the same wave, so their peaks compare directly.
    EXPECT_NEAR(Peak(half.samples) / Peak(full.samples), 0.5, 0.001);
}

TEST(SynthTest, OneShotsFadeAtBothEnds) {
    // Attack and release are zero, so the envelope gives no fade of its own, and a square wave
    // would otherwise start at full level. The silent ends must come from the synth itself.
    AudioClip clip = Make(R"({"length": 0.2, "layers": [
        {"wave": "square", "freq": 200, "envelope": {"attack": 0, "release": 0}}]})");
    EXPECT_EQ(clip.samples.front(), 0.0f);
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
    EXPECT_GT(Peak(Window(clip.samples, kRate, 0.05, 0.15)), 0.1f);
    EXPECT_FALSE(clip.loop);
}

TEST(SynthTest, LoopsWrapTheirTailToTheStart) {
    // A note that starts 0.2 s before the loop point rings on after it.
    AudioClip clip = Make(R"({"length": 1, "loop": true, "layers": [
        {"wave": "sine", "freq": 500, "start": 0.8, "length": 0.5,
         "envelope": {"attack": 0.01, "release": 0.1}}]})");
    ASSERT_TRUE(clip.loop);
    ASSERT_EQ(clip.samples.size(), size_t(kRate));
    // The note runs from 0.8 to 1.3 s in a clip of 1 s, so its last 0.3 s is mixed in at the
    // start. The clip keeps its length, and from 0.31 to 0.79 s nothing sounds.
    EXPECT_GT(RmsBetween(clip, 0.0, 0.2), 0.05) << "the tail is at the start";
    EXPECT_LT(RmsBetween(clip, 0.31, 0.79), 1e-6);
    // Across the loop point the wave goes on as smoothly as anywhere inside the note.
    float jump = std::abs(clip.samples.front() - clip.samples.back());
    // Largest change between neighbouring samples from 0.85 to 0.95 s, which is 50 cycles after
    // the attack has ended. The first sample follows the last one in playback, so their difference
    // must stay within this step plus 5 percent.
    float step = 0;
    for (size_t i = size_t(0.85 * kRate); i < size_t(0.95 * kRate); ++i)
        step = std::max(step, std::abs(clip.samples[i + 1] - clip.samples[i]));
    EXPECT_LE(jump, step * 1.05f);
}

TEST(SynthTest, SameRecipeSameSamplesAndSeedsChangeTheNoise) {
    // Serves as a printf format, so the seed's %d must remain its only percent sign.
    const char* recipe = R"({"length": 0.5, "seed": %d, "layers": [
        {"wave": "noise", "filter": {"bandpass": [400, 2000]}},
        {"wave": "sine", "freq": 600, "slide": 5,
         "grains": {"count": 30, "length": [0.01, 0.04], "pitch": [-12, 12], "gain": [0.2, 1]}}]})";
    // A recipe longer than 511 characters would be cut off by snprintf and then fail to parse in
    // Make().
    auto withSeed = [&](int seed) {
        char text[512];
        std::snprintf(text, sizeof text, recipe, seed);
        return Make(text);
    };
    AudioClip a = withSeed(7), b = withSeed(7), c = withSeed(8);
    // Exact equality, not closeness: the random parts must depend on nothing but the recipe and
    // its seed. The seed changes the noise but never the length.
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    EXPECT_EQ(a.samples.size(), c.samples.size());

    // Two noise layers of one recipe get different noise: their sum is not one layer doubled.
    AudioClip one = Make(R"({"length": 0.2, "layers": [{"wave": "noise"}]})");
    AudioClip two = Make(R"({"length": 0.2, "layers": [{"wave": "noise"}, {"wave": "noise"}]})");
    // The levelling would bring a doubled layer back to the level of a single one, so two layers
    // with the same noise would give the same clip as one.
    EXPECT_NE(one.samples, two.samples);
}

} // namespace
} // namespace wl
