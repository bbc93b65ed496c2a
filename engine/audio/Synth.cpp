/*
 * Turns a parsed sound recipe into an AudioClip of float samples. Synthesize sizes one shared Mix
 * buffer, then sends layers straight to RenderLayer and voices through RenderVoice, which calls
 * RenderLayer once per note frequency. RenderLayer expands copies and grains into Tones, and
 * RenderTone computes oscillator, envelope and filters sample by sample and adds the result to the
 * mix. After that the whole buffer is faded at its edges (one-shot clips), scaled to a common
 * loudness and clamped. Randomness comes from seeds derived from the recipe, so equal recipes
 * repeat the same noise and grain choices.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wl {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSynthSampleRate;
constexpr double kTargetLoudness = 0.16; // RMS of the loudest 0.1 s at volume 1
constexpr double kPeakCeiling = 0.89;    // -1 dBFS
constexpr double kEdgeFade = 0.005;      // seconds faded at both ends of a one-shot clip
// Every tone starts and ends with at least this much ramp, so no layer can click.
constexpr double kMinAttack = 0.0005;
constexpr double kMinRelease = 0.002;

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Hashes b before combining, so the pair's order counts: a plain XOR would give 3 for both (1, 2)
// and (2, 1), and the two streams would be identical.
std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) {
    return SplitMix(a ^ SplitMix(b));
}

// Small fixed-seed generator (xorshift64*): the same seed gives the same noise everywhere.
class Random {
public:
    // The `| 1` keeps the state from being zero, a value the xorshift steps could never leave.
    explicit Random(std::uint64_t seed) : state_(SplitMix(seed) | 1) {}
    double Uniform() { // [0, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        // Keeping the top 53 bits fills a double's precision exactly, so the largest result is 1 -
        // 2^-53 and 1 itself is never returned.
        return static_cast<double>((state_ * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

// State-variable filter (trapezoidal form): stable at every cutoff, even while sweeping.
class SvFilter {
public:
    enum class Mode { Low, High, Band };
    SvFilter() = default;
    SvFilter(Mode mode, double q) : mode_(mode), k_(1 / q) {}

    // Must run before Process: with the initial zero coefficients the low and band outputs stay at
    // 0. It leaves the state in ic1_ and ic2_ alone, so the cutoff can change in the middle of a
    // tone. The clamp matters because tan grows without bound as the cutoff nears half the sample
    // rate.
    void SetCutoff(double hz) {
        double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
        a1_ = 1 / (1 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double Process(double x) {
        // One step yields both band (v1) and low (v2) outputs; high is what remains of the input
        // after removing them. ic1_ and ic2_ carry the state to the next sample, so samples must
        // arrive in order and each sound needs its own filter.
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode_) {
        case Mode::Low:
            return v2;
        case Mode::High:
            return x - k_ * v1 - v2;
        case Mode::Band:
            return k_ * v1; // unity gain at the centre
        }
        return v2;
    }

private:
    Mode mode_ = Mode::Low;
    double k_ = 1.414;
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// A layer's filters in series, each following its sweep (exponentially) over the tone.
class FilterChain {
public:
    explicit FilterChain(const Filter& filter) {
        Add(filter.highpass, SvFilter::Mode::High, filter.q);
        Add(filter.lowpass, SvFilter::Mode::Low, filter.q);
        Add(filter.bandpass, SvFilter::Mode::Band, filter.q);
        Update(0);
    }
    // progress: 0 at the tone's start, 1 at its end.
    double Process(double x, double progress, bool recompute) {
        // Fixed cutoffs keep the values set in the constructor, so the pow and tan work is spent
        // only on sweeps, and there only when the caller asks.
        if (recompute && moving_) Update(progress);
        for (int i = 0; i < count_; ++i)
            x = stages_[i].filter.Process(x);
        return x;
    }

private:
    struct Stage {
        SvFilter filter;
        Sweep cutoff;
    };
    void Add(const std::optional<Sweep>& sweep, SvFilter::Mode mode, double q) {
        if (!sweep) return;
        stages_[count_++] = {SvFilter(mode, q), *sweep};
        moving_ = moving_ || sweep->Moves();
    }
    void Update(double progress) {
        for (int i = 0; i < count_; ++i) {
            const Sweep& c = stages_[i].cutoff;
            // Equal steps of progress give equal pitch ratios: a sweep from 200 to 3200 Hz is at
            // 200 * 16^0.5 = 800 Hz halfway. This needs a nonzero `from`, and both ends of the
            // same sign.
            stages_[i].filter.SetCutoff(c.from * std::pow(c.to / c.from, progress));
        }
    }
    // One slot for each Add call in the constructor; another filter kind needs a larger array.
    Stage stages_[3];
    int count_ = 0;
    bool moving_ = false;
};

// Softens the jump of a square or saw wave, which keeps high notes from sounding harsh.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// One cycle of a wave at phase p in [0, 1); dt is the phase step per sample.
double Oscillator(Wave wave, double p, double dt, double duty) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * kPi * p);
    case Wave::Triangle:
        return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
    case Wave::Saw:
        return 2 * p - 1 - PolyBlep(p, dt);
    case Wave::Square: {
        // Shifts the phase so that the falling edge, at p = duty, lands on the wrap where PolyBlep
        // works. With duty 0.25, p = 0.25 gives 0.25 + 0.75 = 1, which wraps to 0.
        double falling = p + (1 - duty);
        falling -= std::floor(falling);
        return (p < duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(falling, dt);
    }
    case Wave::Noise:
        return 0; // made by the caller from its generator
    }
    return 0;
}

// Level at t seconds into a tone. Decay follows a squared curve: with attack 0.005, decay 0.1 and
// sustain 0.5, t = 0.055 gives x = 0.5 and a level of 0.5 + 0.5 * 0.25 = 0.625.
double EnvelopeAt(const Envelope& env, double t, double duration) {
    double attack = std::max(env.attack, kMinAttack);
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (env.decay > 0 && t < attack + env.decay) {
        double x = 1 - (t - attack) / env.decay;
        level = env.sustain + (1 - env.sustain) * x * x;
    } else {
        level = env.sustain;
    }
    // Release multiplies whatever level the earlier stages gave, so a tone too short to finish its
    // attack or decay still fades to zero. Halfway through the release the factor is 0.25.
    double release = std::max(env.release, kMinRelease);
    double left = duration - t;
    if (left < release) {
        double r = std::max(left, 0.0) / release;
        level *= r * r;
    }
    return level;
}

// The clip being built; a looping clip wraps sound that runs past its end to its start,
// so the loop point is seamless.
class Mix {
public:
    Mix(size_t size, bool wrap) : samples_(size, 0.0), wrap_(wrap) {}
    void Add(long index, double v) {
        long n = static_cast<long>(samples_.size());
        // C++'s % keeps the sign of a negative index, hence the added n: with n = 10, index -3
        // becomes -3 + 10 = 7. This needs a buffer that isn't empty, which SampleCount ensures.
        if (wrap_)
            index = ((index % n) + n) % n;
        else if (index < 0 || index >= n)
            return;
        samples_[static_cast<size_t>(index)] += v;
    }
    std::vector<double>& Samples() { return samples_; }

private:
    std::vector<double> samples_;
    bool wrap_;
};

// One sounding of a layer: a frequency (0 for plain noise), a place, a length and a level.
struct Tone {
    double freq;
    double start;
    double duration;
    double gain;
    std::uint64_t seed;
};

void RenderTone(const Layer& layer, const Tone& tone, Mix& mix) {
    long first = std::lround(tone.start * kRate);
    long count = std::lround(tone.duration * kRate);
    // A count of at least 1 also means the duration is above zero, so the divisions by slideTime
    // and count below are sound.
    if (count <= 0 || tone.gain <= 0) return;
    Random noise(tone.seed);
    FilterChain filters(layer.filter);
    double slideTime = layer.slideTime > 0 ? layer.slideTime : tone.duration;
    double phase = 0, modPhase = 0;
    double held = noise.Between(-1, 1);
    for (long k = 0; k < count; ++k) {
        double t = k / kRate;
        double progress = static_cast<double>(k) / static_cast<double>(count);
        // The glide stops at its full value once slideTime has passed and the pitch stays there: a
        // slide of 12 takes 440 Hz to 880 Hz and holds it.
        double semitones = layer.slide * std::min(t / slideTime, 1.0);
        if (layer.vibrato.depth > 0)
            semitones += layer.vibrato.depth * std::sin(2 * kPi * layer.vibrato.rate * t);
        double freq = tone.freq * std::exp2(semitones / 12);
        // Half a cycle per sample is the highest frequency the sample rate can carry, so higher
        // pitches are held at that step.
        double dt = std::min(freq / kRate, 0.5);

        double x;
        if (layer.wave == Wave::Noise) {
            if (tone.freq > 0) { // sample-and-hold noise: a new value each cycle
                phase += dt;
                if (phase >= 1) {
                    phase -= std::floor(phase);
                    held = noise.Between(-1, 1);
                }
                x = held;
            } else {
                x = noise.Between(-1, 1);
            }
        } else {
            // FM shifts only the phase used for this sample, while `phase` itself advances at the
            // plain pitch, so the tone keeps its frequency. The index is in radians: an index of 2
            // moves the phase by up to 2 / (2 * pi), about 0.32 of a cycle. The modulator's step
            // is taken from dt, so it follows slides and vibrato.
            double p = phase;
            if (layer.fm.index.from > 0 || layer.fm.index.to > 0) {
                double index =
                    layer.fm.index.from + (layer.fm.index.to - layer.fm.index.from) * progress;
                p += index * std::sin(2 * kPi * modPhase) / (2 * kPi);
                p -= std::floor(p);
                modPhase += dt * layer.fm.ratio;
                modPhase -= std::floor(modPhase);
            }
            x = Oscillator(layer.wave, p, dt, layer.duty);
            phase += dt;
            phase -= std::floor(phase);
        }

        double level = tone.gain * EnvelopeAt(layer.envelope, t, tone.duration);
        // Tremolo starts at full level and only dips: a depth of 0.4 swings the factor between 1
        // and 0.6.
        if (layer.tremolo.depth > 0)
            level *=
                1 - layer.tremolo.depth * (0.5 - 0.5 * std::cos(2 * kPi * layer.tremolo.rate * t));
        // The level is applied before the filters, so they see a signal that already starts and
        // ends softly. Cutoffs of a sweep are refreshed every 32 samples.
        mix.Add(first + k, filters.Process(x * level, progress, k % 32 == 0));
    }
}

// A layer with its copies and grains. span: seconds each copy lasts (0 = to the clip end).
void RenderLayer(const Layer& layer, double freq, double start, double span, double clipLength,
                 double gain, std::uint64_t seed, Mix& mix) {
    for (int i = 0; i < layer.repeat.count; ++i) {
        // Only a tail may wrap round a loop; nothing starts after the clip's end.
        double copyStart = start + i * layer.repeat.every;
        if (copyStart >= clipLength) break;
        // Capping the span at the clip's length means a tail wraps round a loop at most once. In a
        // 1 s loop, a copy at 0.9 s lasting 0.3 s puts its last 0.2 s at the start; in a one-shot
        // clip Mix drops that part.
        double copySpan = std::min(span > 0 ? span : clipLength - copyStart, clipLength);
        if (copySpan <= 0) continue;
        double copyFreq = freq * std::exp2(i * layer.repeat.semitones / 12);
        double copyGain = gain * layer.gain * std::pow(layer.repeat.gain, i);
        std::uint64_t copySeed = MixSeed(seed, static_cast<std::uint64_t>(i));
        if (layer.grains.count == 0) {
            RenderTone(layer, {copyFreq, copyStart, copySpan, copyGain, copySeed}, mix);
            continue;
        }
        const Grains& g = layer.grains;
        Random pick(MixSeed(copySeed, 0x6772616eull));
        for (int j = 0; j < g.count; ++j) {
            // The order of these draws is part of the sound: swapping or adding one changes the
            // grains of existing recipes. Length is capped at the copy's span first, so the random
            // position keeps the whole grain inside it.
            double length = std::min(pick.Between(g.length.min, g.length.max), copySpan);
            double at = copyStart + pick.Uniform() * (copySpan - length);
            double pitch = pick.Between(g.pitch.min, g.pitch.max);
            double level = pick.Between(g.gain.min, g.gain.max);
            RenderTone(layer,
                       {copyFreq * std::exp2(pitch / 12), at, length, copyGain * level,
                        MixSeed(copySeed, static_cast<std::uint64_t>(j) + 1)},
                       mix);
        }
    }
}

void RenderVoice(const Voice& voice, double tempo, double clipLength, std::uint64_t seed,
                 Mix& mix) {
    // At tempo 120 a beat is 0.5 s, so a two-beat note with legato 0.9 sounds for 0.9 s and the
    // next starts after 1 s. Time advances by the full duration, so legato never shifts the
    // rhythm, and a rest, having no frequencies, just moves t on.
    double beat = 60 / tempo;
    double transpose = std::exp2(voice.transpose / 12);
    double t = voice.start;
    std::uint64_t noteIndex = 0;
    for (int rep = 0; rep < voice.repeat; ++rep) {
        for (const Note& note : voice.notes) {
            double duration = note.beats * beat;
            for (double freq : note.freqs)
                RenderLayer(voice.instrument, freq * transpose, t, duration * voice.legato,
                            clipLength, voice.gain, MixSeed(seed, ++noteIndex), mix);
            t += duration;
        }
    }
}

void FadeEdges(std::vector<double>& s) {
    // Limiting the fade to half the clip keeps the two ramps from overlapping in very short clips.
    size_t fade = std::min(static_cast<size_t>(kEdgeFade * kRate), s.size() / 2);
    for (size_t i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / static_cast<double>(fade);
        s[i] *= w;
        s[s.size() - 1 - i] *= w;
    }
}

// RMS of the loudest 0.1 s window after cutting bass below about 100 Hz. Running sums give each
// window's energy by one subtraction, so the cost stays linear in the clip's length.
template <class T> double Loudness(std::span<const T> samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return 0;
    SvFilter bassCut(SvFilter::Mode::High, 0.707);
    // SetCutoff divides by kRate, so the cutoff is rescaled to stay at 100 Hz for samples at
    // another rate.
    bassCut.SetCutoff(100.0 * kRate / sampleRate);
    size_t window = static_cast<size_t>(0.1 * sampleRate);
    std::vector<double> energy(samples.size() + 1, 0.0); // running sum of squares
    for (size_t i = 0; i < samples.size(); ++i) {
        double y = bassCut.Process(static_cast<double>(samples[i]));
        energy[i + 1] = energy[i] + y * y;
    }
    double loudest = 0;
    // A clip shorter than the window is still divided by the full window, so it measures quieter:
    // 0.05 s at RMS 0.2 counts as about 0.14.
    if (samples.size() <= window) loudest = energy.back();
    for (size_t i = 0; i + window <= samples.size(); ++i)
        loudest = std::max(loudest, energy[i + window] - energy[i]);
    return std::sqrt(loudest / static_cast<double>(window));
}

// Scales the clip to the common loudness, times the recipe's volume, without letting the
// peak pass the ceiling.
void Level(std::vector<double>& s, double volume) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // Silence has no peak to divide by and is left as it is.
    if (peak <= 0) return;
    double loudness = Loudness(std::span<const double>(s), kSynthSampleRate);
    double gain = kPeakCeiling / peak;
    // The smaller gain wins. With peak 0.5 and loudness 0.08 at volume 1, loudness asks for 2.0
    // but the ceiling allows 0.89 / 0.5 = 1.78, so the clip ends up below the common level.
    if (loudness > 1e-9) gain = std::min(gain, volume * kTargetLoudness / loudness);
    for (double& v : s)
        v *= gain;
}

} // namespace

double MeasureLoudness(std::span<const float> samples, int sampleRate) {
    return Loudness(samples, sampleRate);
}

std::size_t SampleCount(const SoundRecipe& recipe) {
    return static_cast<std::size_t>(std::max(1L, std::lround(recipe.length * kRate)));
}

AudioClip Synthesize(const SoundRecipe& recipe) {
    size_t size = SampleCount(recipe);
    Mix mix(size, recipe.loop);
    // The index runs on through layers and voices, so two entries with the same seed still get
    // different noise. Inserting an entry therefore changes the random streams of those after it.
    std::uint64_t index = 0;
    for (const Layer& layer : recipe.layers)
        RenderLayer(layer, layer.freq.value_or(0), layer.start, layer.length.value_or(0),
                    recipe.length, 1, MixSeed(layer.seed, ++index), mix);
    for (const Voice& voice : recipe.voices)
        RenderVoice(voice, recipe.tempo, recipe.length, MixSeed(voice.instrument.seed, ++index),
                    mix);

    std::vector<double>& s = mix.Samples();
    // A loop is left unfaded, since a fade would make a dip at every pass. Fading comes before
    // Level so that peak and loudness are measured on the final shape.
    if (!recipe.loop) FadeEdges(s);
    Level(s, recipe.volume);

    AudioClip clip;
    clip.name = recipe.name;
    clip.sampleRate = kSynthSampleRate;
    clip.loop = recipe.loop;
    clip.samples.reserve(s.size());
    for (double v : s)
        clip.samples.push_back(static_cast<float>(std::clamp(v, -1.0, 1.0)));
    return clip;
}

} // namespace wl
