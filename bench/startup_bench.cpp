// From the start of a process to the first frame of the main scene, with the
// real programs and `--scene MainScene --frames 1`: the headless runner, timed
// until it prints its report line after that frame, and the desktop window
// when a display is there, timed until it prints the line of the screenshot
// it takes of that frame (`--screenshot`: the frame drawn, read back and
// written as a PNG, so a little more than the first frame). to_exit_ms adds
// the program's exit. Each run gets a fresh app data folder: a first run.
// Beside each, the same program's bare start (`--version`: loading and
// linking, static set-up). Goals: 0.05 s headless, 0.2 s to the first frame
// in the window. The window's first frame is also timed to the moment it was
// presented (`--first-frame`), with a fresh data folder and with one a first
// run filled, beside the bare SDL2 start to its first presented frame
// (wardlark-quad-bench --first-frame), the yardstick it is held to (1.1x).
// scripts/start-time runs the same starts alternately and prints the ratios.
#include "support/Spawn.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef BENCH_PROGRAM_WARDLARK_HEADLESS
#define BENCH_PROGRAM_WARDLARK_HEADLESS ""
#endif
#ifndef BENCH_PROGRAM_WARDLARK
#define BENCH_PROGRAM_WARDLARK ""
#endif
#ifndef BENCH_PROGRAM_WARDLARK_QUAD_BENCH
#define BENCH_PROGRAM_WARDLARK_QUAD_BENCH ""
#endif

namespace {
using namespace wl::bench;

const std::vector<std::string> kFirstFrame = {"--scene", "MainScene", "--frames", "1"};

// What a run adds to the program's options: a fresh app data folder, and a screenshot into
// it; or one data folder for every run, filled by a first run that is not timed.
enum class Extra { None, DataDir, DataDirAndScreenshot, WarmDataDir };

// Timed until a line of the output starts with `awaited`.
void BM_Start(benchmark::State& state, const std::string& program,
              const std::vector<std::string>& args, const std::string& awaited, Extra extra) {
    double toExit = 0;
    std::int64_t runs = 0;
    const std::string warm = extra == Extra::WarmDataDir ? MakeTemporaryFolder() : "";
    if (!warm.empty()) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--data-dir", warm});
        RunProgram(program, all, awaited);
    }
    for (auto _ : state) {
        const std::string data = warm.empty() ? MakeTemporaryFolder() : warm;
        std::vector<std::string> all = args;
        if (extra != Extra::None) all.insert(all.end(), {"--data-dir", data});
        if (extra == Extra::DataDirAndScreenshot)
            all.insert(all.end(), {"--screenshot", data + "/first-frame.png"});
        const ProgramRun run = RunProgram(program, all, awaited);
        if (warm.empty()) RemoveFolder(data);
        if (!run.started || run.exitCode != 0 || run.toLine < 0) {
            state.SkipWithError(("the run failed (exit " + std::to_string(run.exitCode) +
                                 "): " + run.output.substr(0, 200))
                                    .c_str());
            break;
        }
        state.SetIterationTime(run.toLine);
        toExit += run.toExit;
        ++runs;
    }
    if (runs) state.counters["to_exit_ms"] = 1000 * toExit / static_cast<double>(runs);
    if (!warm.empty()) RemoveFolder(warm);
}

bool DisplayThere() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* d = std::getenv(v); d && *d) return true;
    return false;
}

void Register(const std::string& name, const std::string& program,
              const std::vector<std::string>& args, const std::string& awaited, Extra extra) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [program, args, awaited, extra](benchmark::State& s) {
                                     BM_Start(s, program, args, awaited, extra);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    const std::string headless =
        ProgramPath("WARDLARK_HEADLESS_PROGRAM", BENCH_PROGRAM_WARDLARK_HEADLESS);
    if (headless.empty()) {
        std::fprintf(stderr, "startup_bench: the headless runner is not built; skipped\n");
    } else {
        Register("BM_Start_Headless_Version", headless, {"--version"}, "wardlark-headless",
                 Extra::None);
        Register("BM_Start_Headless_MainSceneFirstFrame", headless, kFirstFrame, "ran scene",
                 Extra::DataDir);
    }
    const std::string window = ProgramPath("WARDLARK_WINDOW_PROGRAM", BENCH_PROGRAM_WARDLARK);
    if (window.empty()) {
        std::fprintf(stderr, "startup_bench: the window is not built; its start is skipped\n");
    } else if (!DisplayThere()) {
        std::fprintf(stderr, "startup_bench: no display (DISPLAY is not set); the window's start "
                             "is skipped (scripts/bench --xvfb runs it on a virtual one)\n");
    } else {
        Register("BM_Start_Window_Version", window, {"--version"}, "wardlark", Extra::None);
        Register("BM_Start_Window_MainSceneFirstFrame", window, kFirstFrame,
                 "screenshot:", Extra::DataDirAndScreenshot);
        std::vector<std::string> presented = kFirstFrame;
        presented.push_back("--first-frame");
        Register("BM_Start_Window_MainSceneFirstPresent_Fresh", window, presented,
                 "first frame presented:", Extra::DataDir);
        Register("BM_Start_Window_MainSceneFirstPresent_Warm", window, presented,
                 "first frame presented:", Extra::WarmDataDir);
        const std::string bare =
            ProgramPath("WARDLARK_QUAD_BENCH_PROGRAM", BENCH_PROGRAM_WARDLARK_QUAD_BENCH);
        if (!bare.empty())
            Register("BM_Start_Window_BareSdlFirstPresent", bare, {"--first-frame"},
                     "first frame presented:", Extra::None);
    }
    return true;
}();

} // namespace
