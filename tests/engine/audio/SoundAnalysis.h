#pragma once
// Measurements the audio tests make on synthesised samples: levels, pitch, and a small
// fingerprint (spectrum and loudness over time) that tells sounds apart.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace wl::test {

inline float Peak(std::span<const float> s) {
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    return peak;
}

inline double Rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

// Samples between two times (seconds), clamped to the clip.
inline std::span<const float> Window(const std::vector<float>& s, int rate, double from,
                                     double to) {
    auto a = std::min(s.size(), size_t(std::max(0.0, from * rate)));
    auto b = std::min(s.size(), size_t(std::max(0.0, to * rate)));
    return std::span<const float>(s).subspan(a, b > a ? b - a : 0);
}

// Unweighted RMS of the loudest 0.1 s (silence counted past the end of short clips).
inline double LoudestRms(const std::vector<float>& s, int rate) {
    size_t w = size_t(0.1 * rate);
    double best = 0;
    for (size_t i = 0; i == 0 || i + w <= s.size(); i += w / 10) {
        double sum = 0;
        for (size_t k = i; k < std::min(s.size(), i + w); ++k)
            sum += double(s[k]) * s[k];
        best = std::max(best, sum);
        if (s.size() <= w) break;
    }
    return std::sqrt(best / double(w));
}

// Frequency of a clean tone from its rising zero crossings.
inline double ToneFrequency(std::span<const float> s, int rate) {
    int first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = int(i);
            last = int(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return double(crossings - 1) * rate / double(last - first);
}

// Zero crossings per second: a rough measure of how bright a noise is.
inline double CrossingRate(std::span<const float> s, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return s.size() > 1 ? crossings * double(rate) / double(s.size()) : 0;
}

inline void Fft(std::vector<std::complex<double>>& a) {
    size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = -2 * std::numbers::pi / double(len);
        std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t j = 0; j < len / 2; ++j) {
                auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power-weighted mean frequency over 2048-sample frames.
inline double SpectralCentroid(std::span<const float> s, int rate) {
    constexpr size_t kFrame = 2048;
    double weighted = 0, total = 0;
    for (size_t start = 0; start + kFrame <= s.size(); start += kFrame) {
        std::vector<std::complex<double>> frame(s.begin() + long(start),
                                                s.begin() + long(start + kFrame));
        Fft(frame);
        for (size_t k = 1; k < kFrame / 2; ++k) {
            weighted += double(k) * rate / kFrame * std::norm(frame[k]);
            total += std::norm(frame[k]);
        }
    }
    return total > 0 ? weighted / total : 0;
}

// Spectrum in 12 bands (60 Hz to 16 kHz, log-spaced) and loudness in 16 time slices, both
// scaled to unit length, and the clip's length: enough to tell every sound of the bank apart
// and to find a copied or barely changed recipe.
struct Fingerprint {
    std::vector<double> bands;
    std::vector<double> envelope;
    double length = 0;
};

inline void Normalise(std::vector<double>& v) {
    double norm = 0;
    for (double x : v)
        norm += x * x;
    norm = std::sqrt(norm);
    if (norm > 0)
        for (double& x : v)
            x /= norm;
}

inline Fingerprint MakeFingerprint(const std::vector<float>& s, int rate) {
    constexpr size_t kFrame = 2048;
    constexpr int kBands = 12, kSlices = 16;
    Fingerprint f;
    f.length = double(s.size()) / rate;
    f.bands.assign(kBands, 0.0);
    for (size_t start = 0; start < s.size(); start += kFrame / 2) {
        std::vector<std::complex<double>> frame(kFrame);
        for (size_t i = 0; i < kFrame; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (kFrame - 1));
            frame[i] = start + i < s.size() ? s[start + i] * w : 0.0;
        }
        Fft(frame);
        for (size_t k = 1; k < kFrame / 2; ++k) {
            double hz = double(k) * rate / kFrame;
            if (hz < 60 || hz >= 16000) continue;
            int band = int(kBands * std::log(hz / 60) / std::log(16000.0 / 60));
            f.bands[size_t(band)] += std::norm(frame[k]);
        }
    }
    for (double& b : f.bands)
        b = std::sqrt(b);
    Normalise(f.bands);
    for (int i = 0; i < kSlices; ++i) {
        size_t a = s.size() * size_t(i) / kSlices, b = s.size() * size_t(i + 1) / kSlices;
        f.envelope.push_back(Rms(std::span<const float>(s).subspan(a, b - a)));
    }
    Normalise(f.envelope);
    return f;
}

inline double Distance(const Fingerprint& a, const Fingerprint& b) {
    double spectrum = 0, shape = 0;
    for (size_t i = 0; i < a.bands.size(); ++i)
        spectrum += std::pow(a.bands[i] - b.bands[i], 2);
    for (size_t i = 0; i < a.envelope.size(); ++i)
        shape += std::pow(a.envelope[i] - b.envelope[i], 2);
    return std::sqrt(spectrum) + 0.5 * std::sqrt(shape) + std::abs(std::log(a.length / b.length));
}

} // namespace wl::test
