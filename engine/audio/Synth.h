#pragma once
// The sound synthesiser: turns a recipe into a clip. Layers are oscillators or noise with an
// envelope, pitch glide, vibrato, tremolo, FM and filters; voices play note sequences with a
// layer as the instrument. Every clip is levelled to the bank's common loudness (never
// above -1 dBFS) and, unless it loops, faded over a few milliseconds at both ends.
// The same recipe always gives the same samples: all randomness comes from fixed seeds.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"

#include <cstddef>
#include <span>

namespace wl {

constexpr int kSynthSampleRate = 44100;
// Raised whenever the same recipe would give other samples than before, so clips
// cached on disk by an older synthesiser are rendered again.
constexpr int kSynthVersion = 1;

// How many samples the clip of `recipe` holds (at least one).
std::size_t SampleCount(const SoundRecipe& recipe);

AudioClip Synthesize(const SoundRecipe& recipe);

// The loudness every clip is levelled to: the RMS of the loudest 0.1 s, with the bass below
// about 100 Hz discounted (small speakers hardly play it). Clips shorter than 0.1 s count
// as that window with silence after them, so short clicks stay soft.
double MeasureLoudness(std::span<const float> samples, int sampleRate);

} // namespace wl
