// From the start of a process to the first frame of the main scene, with the
// real programs: the headless runner (`--scene MainScene --frames 1`, timed
// until it prints its report line after that frame; to_exit_ms adds its
// exit), and the desktop window when a display is there (the same options,
// timed until the process has exited: the window has no line to wait for).
// Each run gets a fresh app data folder: a first run. Beside each, the same
// program's bare start (`--version`: loading and linking, static set-up).
// Goals: 0.05 s headless, 0.2 s to the first frame in the window.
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

namespace {
using namespace wl::bench;

const std::vector<std::string> kFirstFrame = {"--scene", "MainScene", "--frames", "1"};

// `awaited` empty: timed to the exit.
void BM_Start(benchmark::State& state, const std::string& program,
              const std::vector<std::string>& args, const std::string& awaited) {
    double toExit = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const std::string data = MakeTemporaryFolder();
        std::vector<std::string> all = args;
        if (args != std::vector<std::string>{"--version"})
            all.insert(all.end(), {"--data-dir", data});
        const ProgramRun run = RunProgram(program, all, awaited);
        RemoveFolder(data);
        if (!run.started || run.exitCode != 0 || (!awaited.empty() && run.toLine < 0)) {
            state.SkipWithError(("the run failed (exit " + std::to_string(run.exitCode) +
                                 "): " + run.output.substr(0, 200))
                                    .c_str());
            break;
        }
        state.SetIterationTime(awaited.empty() ? run.toExit : run.toLine);
        toExit += run.toExit;
        ++runs;
    }
    if (runs) state.counters["to_exit_ms"] = 1000 * toExit / static_cast<double>(runs);
}

bool DisplayThere() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* d = std::getenv(v); d && *d) return true;
    return false;
}

void Register(const std::string& name, const std::string& program,
              const std::vector<std::string>& args, const std::string& awaited) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [program, args, awaited](benchmark::State& s) { BM_Start(s, program, args, awaited); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    const std::string headless =
        ProgramPath("WARDLARK_HEADLESS_PROGRAM", BENCH_PROGRAM_WARDLARK_HEADLESS);
    if (headless.empty()) {
        std::fprintf(stderr, "startup_bench: the headless runner is not built; skipped\n");
    } else {
        Register("BM_Start_Headless_Version", headless, {"--version"}, "wardlark-headless");
        Register("BM_Start_Headless_MainSceneFirstFrame", headless, kFirstFrame, "ran scene");
    }
    const std::string window = ProgramPath("WARDLARK_WINDOW_PROGRAM", BENCH_PROGRAM_WARDLARK);
    if (window.empty()) {
        std::fprintf(stderr, "startup_bench: the window is not built; its start is skipped\n");
    } else if (!DisplayThere()) {
        std::fprintf(stderr, "startup_bench: no display (DISPLAY is not set); the window's start "
                             "is skipped (scripts/bench --xvfb runs it on a virtual one)\n");
    } else {
        Register("BM_Start_Window_Version", window, {"--version"}, "wardlark");
        Register("BM_Start_Window_MainSceneFirstFrameAndExit", window, kFirstFrame, "");
    }
    return true;
}();

} // namespace
