#pragma once
// A sound recipe: the small JSON description from which the synthesiser makes a clip.
// ParseRecipe checks every key, type and range and names the file and the entry of the
// first mistake ("ButtonClick.json: layers[1].wave: unknown wave 'sqare'").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// A value that moves from `from` to `to` over the span it belongs to
// (a filter sweep, a fading FM index). A plain number in the file gives from == to.
struct Sweep {
    double from = 0;
    double to = 0;
    bool Moves() const { return from != to; }
};

// A random range [min, max]; a plain number gives min == max.
struct Range {
    double min = 0;
    double max = 0;
};

// Attack, decay to the sustain level, and a release over the last seconds of the span.
struct Envelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
};

struct Filter {
    std::optional<Sweep> lowpass;  // Hz
    std::optional<Sweep> highpass; // Hz
    std::optional<Sweep> bandpass; // Hz (centre)
    double q = 0.707;
};

// Periodic modulation: vibrato depth in semitones, tremolo depth as a fraction of the level.
struct Modulation {
    double rate = 0; // Hz
    double depth = 0;
};

// Frequency modulation by a sine at `ratio` times the layer's frequency.
struct Fm {
    double ratio = 1;
    Sweep index; // modulation index (0 = none)
};

// Copies of the layer at even intervals, each a little higher and softer if asked.
struct Repeat {
    int count = 1;
    double every = 0;     // seconds between copies
    double semitones = 0; // pitch step per copy
    double gain = 1;      // level factor per copy
};

// Short copies of the layer scattered at random over its span (bubbles, crackle, sparkle).
struct Grains {
    int count = 0; // 0 = no grains: the layer sounds once over its span
    Range length;  // seconds per grain
    Range pitch;   // semitones from the layer's frequency
    Range gain;    // level factor per grain
};

struct Layer {
    Wave wave = Wave::Sine;
    std::optional<double> freq; // Hz; required for every wave but noise (unless a note sets it)
    double slide = 0;           // semitones the pitch glides by (exponentially)
    double slideTime = 0;       // seconds of the slide; 0 = the whole span
    double duty = 0.5;          // square wave's high fraction
    Modulation vibrato;
    Modulation tremolo;
    Fm fm;
    Envelope envelope;
    Filter filter;
    double gain = 1;
    double start = 0;             // seconds from the clip's start
    std::optional<double> length; // seconds; none = to the clip's end
    Repeat repeat;
    Grains grains;
    std::uint32_t seed = 1; // noise and grains
};

// One note of a voice: its frequencies (several for a chord, none for a rest) and beats.
struct Note {
    std::vector<double> freqs;
    double beats = 1;
};

// A note sequence played with an instrument (a layer whose frequency each note sets).
struct Voice {
    Layer instrument;
    std::vector<Note> notes;
    double gain = 1;
    double legato = 0.9;  // fraction of each note's time that sounds; above 1 rings on
    double start = 0;     // seconds from the clip's start
    int repeat = 1;       // times the whole sequence plays
    double transpose = 0; // semitones
};

struct SoundRecipe {
    std::string name;
    double length = 0; // seconds (computed from layers and voices when the file omits it)
    double volume = 1; // loudness relative to the bank's common level
    bool loop = false;
    double tempo = 120; // beats per minute for the voices
    std::vector<Layer> layers;
    std::vector<Voice> voices;
};

struct RecipeResult {
    std::optional<SoundRecipe> recipe;
    std::string error; // "<file>: <entry>: <problem>" when recipe is empty
    explicit operator bool() const { return recipe.has_value(); }
};

// Parses recipe text; `fileName` (e.g. "ButtonClick.json") names the errors and its stem
// names the recipe.
RecipeResult ParseRecipe(std::string_view text, std::string_view fileName);

// Reads and parses a recipe file.
RecipeResult LoadRecipe(const std::filesystem::path& path);

// Frequency of a pitch name: "A4" = 440 Hz, "C#5", "Bb3", octaves 0..9.
std::optional<double> NoteFrequency(std::string_view name);

} // namespace wl
