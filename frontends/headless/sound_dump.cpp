// wardlark-sound-dump: writes sound recipes to WAV files to listen to.
//   wardlark-sound-dump [--out DIR] [--assets DIR] [NAME...]
// Without names it writes every recipe. One line per file; exits 1 if any recipe failed.
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

void PrintUsage() {
    std::puts("usage: wardlark-sound-dump [--out DIR] [--assets DIR] [NAME...]\n"
              "  --out DIR     folder for the WAV files (default: ./sound-dump)\n"
              "  --assets DIR  assets folder holding sounds/ (default: the project's)\n"
              "  NAME...       sound names to write (default: every recipe)");
}

// The largest distance from zero, so samples of 0.5 and -0.8 give 0.8. A clip without samples
// gives 0.
float Peak(const wl::AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = "sound-dump";
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the run at once, before any folder is created or sound written, even when
        // names came earlier on the line.
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        }
        // Both options take the next argument as their value whatever it looks like; `++i` below
        // steps over it so that it is not read again as a sound name.
        if (arg == "--out" || arg == "--assets") {
            if (i + 1 >= argc) {
                fmt::print(stderr, "error: {} needs a folder\n", arg);
                return 2;
            }
            if (arg == "--out")
                out = argv[++i];
            else
                wl::ClipLibrary::SetRoot(argv[++i]);
            continue;
        }
        // This comes after the known options, so whatever still starts with a dash is refused and
        // a sound name cannot begin with one.
        if (arg.starts_with("-")) {
            fmt::print(stderr, "error: unknown option {}\n", arg);
            PrintUsage();
            return 2;
        }
        names.push_back(arg);
    }
    // The full list is asked for only after the loop, when --assets has already set the root, so
    // the options work in any order.
    if (names.empty()) names = wl::ClipLibrary::Names();
    if (names.empty()) {
        fmt::print(stderr, "error: no recipes in {}\n",
                   (wl::ClipLibrary::Root() / "sounds").string());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    if (ec) {
        fmt::print(stderr, "error: cannot create {}: {}\n", out.string(), ec.message());
        return 1;
    }

    fmt::print("writing {} sounds to {}\n", names.size(), out.string());
    int failed = 0;
    for (const std::string& name : names) {
        const wl::AudioClip* clip = wl::ClipLibrary::Get(name); // logs why it failed
        if (!clip) {
            // A sound that fails is counted and skipped, so the others are still written and the
            // exit code tells of the failure at the end.
            ++failed;
            continue;
        }
        // The extension is appended to the name instead of replacing one, so a name with a dot in
        // it keeps all its parts.
        std::filesystem::path file = out / (name + ".wav");
        std::string error;
        if (!wl::WriteWav(file, *clip, error)) {
            fmt::print(stderr, "error: {}\n", error);
            ++failed;
            continue;
        }
        // Names are padded to 30 columns so the figures line up. Printed only after the WAV was
        // written, so each such line stands for a finished file.
        fmt::print("{:<30} {:6.3f} s  peak {:.2f}  loudness {:.3f}{}\n", name + ".wav",
                   clip->Length(), Peak(*clip),
                   wl::MeasureLoudness(clip->samples, clip->sampleRate),
                   clip->loop ? "  loop" : "");
    }
    if (failed > 0) {
        fmt::print(stderr, "{} of {} sounds failed\n", failed, names.size());
        return 1;
    }
    return 0;
}
