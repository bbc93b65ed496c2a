/*
 * Turns the JSON text of a sound recipe into a checked SoundRecipe, or into one error message that
 * names the file and the faulty entry. ParseRecipe parses the text and hands the root to ToRecipe,
 * which walks down through one converter per kind of entry. Each converter receives the JSON value
 * with its path and throws a RecipeError at the first mistake, which ParseRecipe catches and turns
 * into the result. Once the layers and voices are read, ToRecipe settles the clip's length and
 * then uses it to estimate the rendering work and refuse recipes that ask for too much.
 */
#include "engine/audio/SoundRecipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace wl {
namespace {

using nlohmann::json;

// Limits that keep a mistyped number from asking for minutes of sound or inaudible pitches.
constexpr double kMaxSeconds = 60;
constexpr double kMinHz = 20;
constexpr double kMaxHz = 20000;
constexpr double kMaxToneSeconds = 600; // a few seconds of work at most

// The first mistake found: the entry's path and what is wrong with it.
struct RecipeError {
    std::string entry;
    std::string message;
};

// A JSON value together with its path in the file, so every error can name its entry.
struct Entry {
    // A reference into the parsed document, so an Entry must not outlive the root held by
    // ParseRecipe.
    const json& value;
    std::string path;

    // Being noreturn lets a converter such as ToWave end in a Fail without a return after it.
    [[noreturn]] void Fail(const std::string& message) const { throw RecipeError{path, message}; }

    bool Has(const char* key) const { return value.contains(key); }
    // The key must exist, since at() throws a JSON exception otherwise; callers ask Has first.
    // Paths grow as in "voices[0].instrument.filter".
    Entry Child(const char* key) const {
        return {value.at(key), path.empty() ? key : path + "." + key};
    }
    Entry At(size_t i) const { return {value.at(i), path + "[" + std::to_string(i) + "]"}; }
};

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

// A stream prints 60.0 as "60", where std::to_string would give "60.000000".
std::string Format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void ExpectType(const Entry& e, bool ok, const char* what) {
    if (!ok) e.Fail(std::string("expected ") + what + ", got " + e.value.type_name());
}

// Refuses keys outside the list, so a misspelt optional key is reported under its own path instead
// of being silently replaced by its default. A new recipe key has to be added to the list of its
// converter as well.
void ExpectObject(const Entry& e, std::initializer_list<const char*> keys) {
    ExpectType(e, e.value.is_object(), "an object");
    for (auto it = e.value.begin(); it != e.value.end(); ++it) {
        const std::string& key = it.key();
        bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
        if (!known) throw RecipeError{e.path.empty() ? key : e.path + "." + key, "unknown key"};
    }
}

// Both bounds are allowed values.
double ToNumber(const Entry& e, double lo, double hi) {
    ExpectType(e, e.value.is_number(), "a number");
    double v = e.value.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        e.Fail("must be between " + Format(lo) + " and " + Format(hi) + ", got " + Format(v));
    return v;
}

// For values where zero makes no sense, such as a length or a step: the lower bound is excluded,
// which ToNumber cannot express.
double ToPositive(const Entry& e, double hi) {
    ExpectType(e, e.value.is_number(), "a number");
    double v = e.value.get<double>();
    if (!(v > 0)) e.Fail("must be positive, got " + Format(v));
    if (v > hi) e.Fail("must be at most " + Format(hi) + ", got " + Format(v));
    return v;
}

// JSON 3.0 passes as 3 and 2.5 is refused. The range is checked before the cast, so the value fits
// an int.
int ToInt(const Entry& e, int lo, int hi) {
    double v = ToNumber(e, lo, hi);
    if (v != std::floor(v)) e.Fail("expected a whole number, got " + Format(v));
    return static_cast<int>(v);
}

// The fallback is returned without a range check; the bounds apply to what the file says.
double Number(const Entry& obj, const char* key, double fallback, double lo, double hi) {
    return obj.Has(key) ? ToNumber(obj.Child(key), lo, hi) : fallback;
}

// A number, or [from, to] for a value that moves over the span.
Sweep ToSweep(const Entry& e, double lo, double hi) {
    // The two ends may come in either order, since a sweep can fall as well as rise. ToRange, in
    // contrast, insists on min before max.
    if (e.value.is_array()) {
        if (e.value.size() != 2) e.Fail("expected a number or [from, to]");
        return {ToNumber(e.At(0), lo, hi), ToNumber(e.At(1), lo, hi)};
    }
    // Checked here although ToNumber checks it too, so that the message mentions the pair form.
    ExpectType(e, e.value.is_number(), "a number or [from, to]");
    double v = ToNumber(e, lo, hi);
    return {v, v};
}

// A number, or [min, max] for a random pick.
Range ToRange(const Entry& e, double lo, double hi) {
    if (e.value.is_array()) {
        if (e.value.size() != 2) e.Fail("expected a number or [min, max]");
        Range r{ToNumber(e.At(0), lo, hi), ToNumber(e.At(1), lo, hi)};
        if (r.max < r.min) e.Fail("min is above max");
        return r;
    }
    ExpectType(e, e.value.is_number(), "a number or [min, max]");
    double v = ToNumber(e, lo, hi);
    return {v, v};
}

// A frequency in Hz or a pitch name such as "A4".
double ToFrequency(const Entry& e) {
    if (e.value.is_string()) {
        const auto& name = e.value.get_ref<const std::string&>();
        auto f = NoteFrequency(name);
        if (!f) e.Fail("unknown note name " + Quoted(name));
        // A valid name can still lie outside the limits: C0 is about 16.35 Hz and is refused.
        if (*f < kMinHz || *f > kMaxHz) e.Fail("note " + Quoted(name) + " is out of range");
        return *f;
    }
    ExpectType(e, e.value.is_number(), "a frequency in Hz or a note name");
    return ToNumber(e, kMinHz, kMaxHz);
}

Wave ToWave(const Entry& e) {
    ExpectType(e, e.value.is_string(), "a string");
    const auto& name = e.value.get_ref<const std::string&>();
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
    for (const auto& [n, w] : kWaves)
        if (name == n) return w;
    e.Fail("unknown wave " + Quoted(name) + " (sine, square, triangle, saw, noise)");
}

// Goes through ToInt, so the largest seed is 2147483647 although the result is unsigned.
std::uint32_t ToSeed(const Entry& e) {
    return static_cast<std::uint32_t>(ToInt(e, 0, std::numeric_limits<int>::max()));
}

// The caller sets the limits, since the two uses differ: depth goes up to 12 for vibrato and up to
// 1 for tremolo. A missing rate or depth counts as 0.
Modulation ToModulation(const Entry& e, double maxRate, double maxDepth) {
    ExpectObject(e, {"rate", "depth"});
    return {Number(e, "rate", 0, 0, maxRate), Number(e, "depth", 0, 0, maxDepth)};
}

Envelope ToEnvelope(const Entry& e) {
    ExpectObject(e, {"attack", "decay", "sustain", "release"});
    Envelope env;
    // The fields of a fresh Envelope serve as fallbacks, so the defaults are kept in that type and
    // not repeated here.
    env.attack = Number(e, "attack", env.attack, 0, kMaxSeconds);
    env.decay = Number(e, "decay", env.decay, 0, kMaxSeconds);
    env.sustain = Number(e, "sustain", env.sustain, 0, 1);
    env.release = Number(e, "release", env.release, 0, kMaxSeconds);
    return env;
}

Filter ToFilter(const Entry& e) {
    ExpectObject(e, {"lowpass", "highpass", "bandpass", "q"});
    Filter f;
    if (e.Has("lowpass")) f.lowpass = ToSweep(e.Child("lowpass"), kMinHz, kMaxHz);
    if (e.Has("highpass")) f.highpass = ToSweep(e.Child("highpass"), kMinHz, kMaxHz);
    if (e.Has("bandpass")) f.bandpass = ToSweep(e.Child("bandpass"), kMinHz, kMaxHz);
    f.q = Number(e, "q", f.q, 0.1, 30);
    return f;
}

Repeat ToRepeat(const Entry& e) {
    ExpectObject(e, {"count", "every", "semitones", "gain"});
    Repeat r;
    // A step is required as soon as there is more than one copy, because NaturalLength and the
    // work estimate both compute with it. A single copy may leave it out.
    r.count = e.Has("count") ? ToInt(e.Child("count"), 1, 1000) : 1;
    if (e.Has("every"))
        r.every = ToPositive(e.Child("every"), kMaxSeconds);
    else if (r.count > 1)
        e.Fail("needs 'every' (seconds between copies)");
    r.semitones = Number(e, "semitones", 0, -48, 48);
    r.gain = Number(e, "gain", 1, 0, 4);
    return r;
}

Grains ToGrains(const Entry& e) {
    ExpectObject(e, {"count", "length", "pitch", "gain"});
    Grains g;
    if (!e.Has("count")) e.Fail("needs 'count'");
    g.count = ToInt(e.Child("count"), 1, 5000);
    // A fixed value becomes a range with equal ends, so what uses the grains has one form to deal
    // with.
    g.length = e.Has("length") ? ToRange(e.Child("length"), 0.001, 2) : Range{0.03, 0.03};
    g.pitch = e.Has("pitch") ? ToRange(e.Child("pitch"), -48, 48) : Range{0, 0};
    g.gain = e.Has("gain") ? ToRange(e.Child("gain"), 0, 4) : Range{1, 1};
    return g;
}

// A layer of a recipe, or (asInstrument) a voice's instrument, whose notes give the
// frequency and the timing.
Layer ToLayer(const Entry& e, bool asInstrument, std::uint32_t defaultSeed) {
    ExpectObject(e, {"wave", "freq", "slide_to", "slide", "slide_time", "duty", "vibrato",
                     "tremolo", "fm", "envelope", "filter", "gain", "start", "length", "repeat",
                     "grains", "seed"});
    // These keys pass the check above because layers share it, so instruments refuse them here
    // with a message that says why.
    if (asInstrument) {
        for (const char* key : {"freq", "slide_to", "start", "length"})
            if (e.Has(key)) e.Child(key).Fail("not allowed in an instrument (the notes set it)");
    }
    Layer layer;
    layer.seed = defaultSeed;
    if (!e.Has("wave")) e.Fail("needs 'wave'");
    layer.wave = ToWave(e.Child("wave"));
    // Read before the slide, which may need it as its starting pitch. Noise can do without a
    // frequency, and an instrument gets its own from the notes.
    if (e.Has("freq"))
        layer.freq = ToFrequency(e.Child("freq"));
    else if (!asInstrument && layer.wave != Wave::Noise)
        e.Fail("needs 'freq'");
    if (e.Has("slide_to") && e.Has("slide"))
        e.Child("slide").Fail("give either 'slide' or 'slide_to'");
    if (e.Has("slide_to")) {
        auto to = e.Child("slide_to");
        if (!layer.freq) to.Fail("needs 'freq' to slide from");
        // Turns the target pitch into semitones relative to freq: from 440 to 880 Hz gives 12,
        // from 440 to 220 Hz gives -12.
        layer.slide = 12 * std::log2(ToFrequency(to) / *layer.freq);
    }
    // When the key is absent this keeps the value computed from slide_to, so it has to come after
    // that block. The limit of 48 semitones applies to a written 'slide', not to a computed one.
    layer.slide = Number(e, "slide", layer.slide, -48, 48);
    layer.slideTime = Number(e, "slide_time", 0, 0, kMaxSeconds);
    layer.duty = Number(e, "duty", layer.duty, 0.05, 0.95);
    if (e.Has("vibrato")) layer.vibrato = ToModulation(e.Child("vibrato"), 100, 12);
    if (e.Has("tremolo")) layer.tremolo = ToModulation(e.Child("tremolo"), 500, 1);
    if (e.Has("fm")) {
        auto fm = e.Child("fm");
        ExpectObject(fm, {"ratio", "index"});
        layer.fm.ratio = Number(fm, "ratio", 1, 0.01, 16);
        if (fm.Has("index")) layer.fm.index = ToSweep(fm.Child("index"), 0, 20);
    }
    if (e.Has("envelope")) layer.envelope = ToEnvelope(e.Child("envelope"));
    if (e.Has("filter")) layer.filter = ToFilter(e.Child("filter"));
    layer.gain = Number(e, "gain", 1, 0, 4);
    layer.start = Number(e, "start", 0, 0, kMaxSeconds);
    if (e.Has("length")) layer.length = ToPositive(e.Child("length"), kMaxSeconds);
    if (e.Has("repeat")) layer.repeat = ToRepeat(e.Child("repeat"));
    if (e.Has("grains")) layer.grains = ToGrains(e.Child("grains"));
    // A seed in the file replaces the default handed in by ToRecipe, so two layers given the same
    // seed share their noise on purpose.
    if (e.Has("seed")) layer.seed = ToSeed(e.Child("seed"));
    return layer;
}

// A pitch given as text: a pitch name, or a number of semitones above the voice's root.
std::optional<double> PitchFrequency(std::string_view pitch, double root) {
    // Note names are tried first; none of them can be mistaken for a number, as they start with a
    // letter from A to G. With the root at C4, "7" gives 261.63 * 2^(7/12), about 392 Hz, the same
    // as "G4".
    if (auto f = NoteFrequency(pitch)) return f;
    double semitones = 0;
    auto [end, ec] = std::from_chars(pitch.data(), pitch.data() + pitch.size(), semitones);
    // The whole text must be used up, otherwise "7x" would pass as 7.
    if (ec != std::errc() || end != pitch.data() + pitch.size()) return std::nullopt;
    if (semitones < -96 || semitones > 96) return std::nullopt;
    return root * std::exp2(semitones / 12);
}

// "C5 0.5", "C4+E4+G4 2", "- 1" / "rest 1", "7 0.5" (semitones above the root); beats
// default to 1.
Note ToNote(const Entry& e, double root) {
    ExpectType(e, e.value.is_string(), "a note such as \"C5 0.5\"");
    std::istringstream in(e.value.get<std::string>());
    // Splits on white space. The third word exists to catch surplus text; a missing beat count
    // leaves the string empty and the note's default in place.
    std::string pitch, beats, extra;
    in >> pitch >> beats >> extra;
    if (pitch.empty()) e.Fail("empty note");
    if (!extra.empty())
        e.Fail("expected \"PITCH BEATS\", got " + Quoted(e.value.get<std::string>()));
    Note note;
    if (!beats.empty()) {
        auto [end, ec] = std::from_chars(beats.data(), beats.data() + beats.size(), note.beats);
        if (ec != std::errc() || end != beats.data() + beats.size())
            e.Fail("bad beat count " + Quoted(beats));
        // Written as a negation so that a NaN, which from_chars accepts as text, is refused too.
        if (!(note.beats > 0) || note.beats > 64)
            e.Fail("beats must be between 0 and 64, got " + beats);
    }
    // A rest is a note without frequencies. It still takes up its beats in SequenceBeats but adds
    // nothing to ToneSeconds.
    if (pitch == "-" || pitch == "rest") return note;
    size_t from = 0;
    // The <= matters for a trailing plus: in "C4+" the second round starts at 3, the end of the
    // text, gets an empty part and reports it. With < the slip would go unnoticed.
    while (from <= pitch.size()) {
        size_t plus = pitch.find('+', from);
        std::string_view part = std::string_view(pitch).substr(
            from, plus == std::string::npos ? std::string::npos : plus - from);
        auto f = PitchFrequency(part, root);
        if (!f) e.Fail("unknown note name " + Quoted(part));
        if (*f < kMinHz || *f > kMaxHz) e.Fail("note " + Quoted(part) + " is out of range");
        note.freqs.push_back(*f);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return note;
}

Voice ToVoice(const Entry& e, std::uint32_t defaultSeed) {
    ExpectObject(e,
                 {"instrument", "notes", "gain", "legato", "start", "repeat", "transpose", "root"});
    Voice v;
    if (!e.Has("instrument")) e.Fail("needs 'instrument'");
    v.instrument = ToLayer(e.Child("instrument"), true, defaultSeed);
    // The root has to be known before the notes are read, because notes given in semitones are
    // turned into Hz right away.
    double root = NoteFrequency("C4").value();
    if (e.Has("root")) root = ToFrequency(e.Child("root"));
    if (!e.Has("notes")) e.Fail("needs 'notes'");
    auto notes = e.Child("notes");
    ExpectType(notes, notes.value.is_array(), "an array of notes");
    if (notes.value.empty()) notes.Fail("needs at least one note");
    for (size_t i = 0; i < notes.value.size(); ++i)
        v.notes.push_back(ToNote(notes.At(i), root));
    v.gain = Number(e, "gain", 1, 0, 4);
    if (e.Has("legato")) v.legato = ToPositive(e.Child("legato"), 4);
    v.start = Number(e, "start", 0, 0, kMaxSeconds);
    v.repeat = e.Has("repeat") ? ToInt(e.Child("repeat"), 1, 100) : 1;
    v.transpose = Number(e, "transpose", 0, -48, 48);
    return v;
}

// Rests count, and the total covers all repeats: four notes of one beat with repeat 2 make 8
// beats.
double SequenceBeats(const Voice& v) {
    double beats = 0;
    for (const auto& n : v.notes)
        beats += n.beats;
    return beats * v.repeat;
}

// Where the recipe's sound ends when the file gives no length: the last layer with a length
// of its own, or the last note.
double NaturalLength(const SoundRecipe& r) {
    double end = 0;
    for (const auto& l : r.layers) {
        if (!l.length) continue;
        // The last copy starts (count - 1) steps after the first. With start 0.5, three copies
        // every 0.2 and length 0.4, the layer ends at 0.5 + 0.4 + 0.4 = 1.3 s.
        end = std::max(end, l.start + (l.repeat.count - 1) * l.repeat.every + *l.length);
    }
    for (const auto& v : r.voices)
        end = std::max(end, v.start + SequenceBeats(v) * 60 / r.tempo);
    return end;
}

// Seconds of tones one sounding of a layer renders, copies and grains included.
double LayerToneSeconds(const Layer& l, double span, double available) {
    // Copies that would start after the available time are not counted: with 1 s available and a
    // step of 0.3 s, floor(3.33) + 1 = 4 copies count, even if the recipe asks for 1000.
    int copies = l.repeat.count;
    if (l.repeat.every > 0) // in doubles: a tiny step gives more copies than an int holds
        copies = static_cast<int>(
            std::min<double>(copies, std::floor(std::max(available, 0.0) / l.repeat.every) + 1));
    // Grains are charged at their longest possible length, capped by the span, so the estimate
    // does not depend on the random picks. A thousand grains of up to 2 s in a 3 s layer count as
    // 2000 s.
    double perCopy =
        l.grains.count > 0 ? l.grains.count * std::min(l.grains.length.max, span) : span;
    return copies * perCopy;
}

// How much rendering the recipe asks for, so that a slip of the pen (a thousand grains of
// two seconds each) is refused instead of keeping the synthesiser busy for minutes.
double ToneSeconds(const SoundRecipe& r) {
    // Needs r.length to be set already, since it caps each span.
    double total = 0;
    for (const Layer& l : r.layers) {
        // Negative when the layer starts after the end; ToRecipe refuses such a layer after this
        // estimate.
        double available = r.length - l.start;
        total += LayerToneSeconds(l, std::min(l.length.value_or(available), r.length), available);
    }
    for (const Voice& v : r.voices) {
        for (const Note& n : v.notes) {
            // How long one note sounds: 2 beats at tempo 120 with legato 0.5 give 0.5 s.
            double sounding = std::min(n.beats * 60 / r.tempo * v.legato, r.length);
            // Each pitch of a chord is a tone of its own, so C4+E4+G4 costs three times a single
            // note.
            total += v.repeat * static_cast<double>(n.freqs.size()) *
                     LayerToneSeconds(v.instrument, sounding, r.length);
        }
    }
    return total;
}

// The order of steps matters: tempo, layers and voices come first because the natural length is
// derived from them, then the length, and last the checks that compare against it.
SoundRecipe ToRecipe(const json& root, std::string name) {
    Entry e{root, ""};
    ExpectObject(e, {"length", "volume", "loop", "tempo", "layers", "voices", "seed"});
    SoundRecipe r;
    r.name = std::move(name);
    r.volume = e.Has("volume") ? ToPositive(e.Child("volume"), 2) : 1;
    if (e.Has("loop")) {
        auto loop = e.Child("loop");
        ExpectType(loop, loop.value.is_boolean(), "true or false");
        r.loop = loop.value.get<bool>();
    }
    if (e.Has("tempo")) r.tempo = ToNumber(e.Child("tempo"), 20, 400);
    // Without a seed the first layer gets 1001 and the second 1002, and the voices carry on from
    // there. Adding a layer therefore shifts the default seeds of all voices and changes how their
    // noise sounds.
    std::uint32_t seed = e.Has("seed") ? ToSeed(e.Child("seed")) : 1;
    // Each layer and voice gets its own default seed, so two noise layers never share
    // their noise unless the file asks for it.
    std::uint32_t nextSeed = seed * 1000;
    if (e.Has("layers")) {
        auto layers = e.Child("layers");
        ExpectType(layers, layers.value.is_array(), "an array of layers");
        for (size_t i = 0; i < layers.value.size(); ++i)
            r.layers.push_back(ToLayer(layers.At(i), false, ++nextSeed));
    }
    if (e.Has("voices")) {
        auto voices = e.Child("voices");
        ExpectType(voices, voices.value.is_array(), "an array of voices");
        for (size_t i = 0; i < voices.value.size(); ++i)
            r.voices.push_back(ToVoice(voices.At(i), ++nextSeed));
    }
    if (r.layers.empty() && r.voices.empty()) e.Fail("needs at least one layer or voice");

    double natural = NaturalLength(r);
    if (e.Has("length")) {
        r.length = ToPositive(e.Child("length"), kMaxSeconds);
    } else {
        // Happens for instance when the recipe consists of layers without a length of their own,
        // which last as long as the clip and so cannot define it.
        if (natural <= 0) e.Fail("needs 'length' (no layer or voice gives one)");
        if (natural > kMaxSeconds) e.Fail("lasts " + Format(natural) + " s, more than 60 s");
        r.length = natural;
    }
    double work = ToneSeconds(r);
    if (work > kMaxToneSeconds)
        e.Fail("asks for " + Format(work) + " s of tones, more than " + Format(kMaxToneSeconds) +
               " (fewer grains, copies or notes)");
    // A layer without 'start' begins at 0, which is below any accepted length, so when the test
    // succeeds the key is in the file and the lookups by at() find it.
    for (size_t i = 0; i < r.layers.size(); ++i) {
        if (r.layers[i].start >= r.length)
            Entry{root.at("layers").at(i).at("start"), "layers[" + std::to_string(i) + "].start"}
                .Fail("starts after the clip ends (" + Format(r.length) + " s)");
    }
    return r;
}

} // namespace

// Accepts a capital letter A to G, an optional '#' or 'b', and one octave digit; anything else
// gives nothing, which lets PitchFrequency try the text as a number.
std::optional<double> NoteFrequency(std::string_view name) {
    // Semitones of the natural notes above C.
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kOffsets[letter - 'A'];
    size_t pos = 1;
    if (name[pos] == '#')
        ++semitone, ++pos;
    else if (name[pos] == 'b')
        --semitone, ++pos;
    // Exactly one character must be left for the octave: "C#" has none and "C44" has two, so both
    // are refused.
    if (pos != name.size() - 1) return std::nullopt;
    char octave = name[pos];
    if (octave < '0' || octave > '9') return std::nullopt;
    // The accidental may cross the octave border without special care: Cb4 is 5 * 12 - 1 = 59, the
    // same as B3. A4 gives 5 * 12 + 9 = 69 and thus exactly 440 Hz.
    int midi = (octave - '0' + 1) * 12 + semitone; // C4 = 60
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// Does not touch the disk: fileName supplies the recipe's name, without its extension, and the
// start of the error messages.
RecipeResult ParseRecipe(std::string_view text, std::string_view fileName) {
    std::string name = std::filesystem::path(fileName).stem().string();
    std::string file(fileName);
    json root;
    try {
        // The last two arguments make syntax errors throw and allow comments in the recipe files.
        root = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::exception& ex) { // syntax errors, numbers out of range
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = ex.what();
        auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
        return {std::nullopt, file + ": bad JSON: " + what};
    }
    try {
        return {ToRecipe(root, name), {}};
    } catch (const RecipeError& err) {
        // The path is empty for a mistake in the root object itself, such as a recipe without
        // layers and voices, and the message then follows the file name directly.
        std::string where = err.entry.empty() ? "" : err.entry + ": ";
        return {std::nullopt, file + ": " + where + err.message};
    } catch (const json::exception& ex) { // not expected: every access is checked first
        return {std::nullopt, file + ": " + ex.what()};
    }
}

// Messages from parsing carry the bare file name; the full path appears when the file cannot be
// opened.
RecipeResult LoadRecipe(const std::filesystem::path& path) {
    std::string fileName = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, fileName + ": cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRecipe(text.str(), fileName);
}

} // namespace wl
