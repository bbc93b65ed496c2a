// Frames of the real "Level" scene of patient 0, started as the headless
// runner starts it, with the pointer moving every frame through wl::Input:
// at rest (nothing touched), the first tool (the sponge) picked up and dragged
// around below the patient, and the sponge rubbed on its targets until they
// are clean (then the level starts again, untimed, and the rubbing goes on).
// Goal: a frame costs at most 1 % of a 60 Hz frame (167 µs) and allocates
// nothing (allocs_per_frame = 0).
//
// Then whole play-throughs, counted frame by frame: each treatment script of
// the tests (a patient's level with its popups and mini-games, played as a
// child would) and the automatic player curing all nine patients from the
// first scene. Every frame after its scene's load counts as played; the loads
// are reported apart (allocs_per_load). Goal: allocs_per_frame = 0.
#include "alloc_counter.h"
#include "support/GameBench.h"
#include "support/MeasureSteps.h"
#include "support/PlayCounts.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "frontends/autoplay/AutoPlayer.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/shell/Boot.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {
using namespace wl;
using namespace wl::bench;

const std::string kSponge = "Canvas/LevelMenu/PhasesMover/InnerItems/Sponge";
constexpr float kPointerSpeed = 40; // pixels per frame: 2,400 per second

// The level, settled, with the sponge in hand; null (and the state skipped) when that fails.
struct Level {
    std::unique_ptr<GameRun> run;
    GameObject* tool = nullptr;
    wardlark::HoldItemOverItem* hold = nullptr;
    wardlark::ItemDragScript* drag = nullptr;
    Vec2 pointer{0, 0};

    std::optional<std::string> Start(bool pickUp) {
        run = std::make_unique<GameRun>("Level", 0);
        if (run->error()) return run->error();
        run->Seconds(2); // the level's opening: tools come in, the patient settles
        tool = run->Find(kSponge);
        hold = tool ? tool->GetComponent<wardlark::HoldItemOverItem>() : nullptr;
        drag = tool ? tool->GetComponent<wardlark::ItemDragScript>() : nullptr;
        if (!hold || !drag) return "no sponge in the level";
        if (!pickUp) return std::nullopt;
        // A tool is taken by its picture, 50 units above its place in the row.
        pointer = ScreenCentre(*tool) + Vec2(0, 50);
        run->Down(pointer);
        run->Frames(3);
        if (!drag->isHoldingItem) return "the sponge was not picked up";
        return std::nullopt;
    }
    World& world() { return run->world(); }
};

void BM_LevelFrame_AtRest(benchmark::State& state) {
    Level level;
    if (auto error = level.Start(false)) return state.SkipWithError(error->c_str());
    MeasureSteps(state, [&] { level.world().Step(); });
}
BENCHMARK(BM_LevelFrame_AtRest);

// The sponge goes round a circle below the patient, one turn a second.
void BM_LevelFrame_ToolDragged(benchmark::State& state) {
    Level level;
    if (auto error = level.Start(true)) return state.SkipWithError(error->c_str());
    const Vec2 centre(360, 330);
    long frame = 0;
    const auto step = [&] {
        level.pointer = Towards(level.pointer, OnCircle(centre, 120, frame++, 60), kPointerSpeed);
        level.run->Move(level.pointer);
        level.world().Step();
    };
    for (int i = 0; i < 60; ++i) // to the circle, and once round it
        step();
    MeasureSteps(state, step);
    state.counters["holding"] = level.drag->isHoldingItem ? 1 : 0;
}
BENCHMARK(BM_LevelFrame_ToolDragged);

// The sponge's zone is steered onto its first unfinished target and circles
// there (a rub); once every target is clean the level starts again, untimed.
void BM_LevelFrame_ToolRubbedOnTarget(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    if (auto error = level->Start(true)) return state.SkipWithError(error->c_str());
    long frame = 0;
    std::int64_t frames = 0, restarts = 0, cleaned = 0, rubbing = 0;
    const auto step = [&] {
        wardlark::HoldItemOverItem& hold = *level->hold;
        GameObject* target = nullptr;
        for (std::size_t i = 0; i < hold.targetItems.size(); ++i)
            if (!(i < hold.itemsDone.size() && hold.itemsDone[i])) {
                target = hold.targetItems[i].get();
                break;
            }
        if (target) {
            const Vec2 zone = ZoneCentre(*level->tool);
            const Vec2 goal = OnCircle(ZoneCentre(*target), 28, frame, 24);
            if (Distance(zone, ZoneCentre(*target)) < 60) ++rubbing;
            level->pointer = Towards(level->pointer, level->pointer + (goal - zone), kPointerSpeed);
            level->run->Move(level->pointer);
        }
        ++frame;
        level->world().Step();
    };
    const auto finished = [&] {
        return level->hold->CheckIfAllItemsAreFinished() || !level->drag->isHoldingItem;
    };
    AllocationMeter meter;
    meter.Start();
    for (auto _ : state) {
        step();
        ++frames;
        if (finished()) {
            meter.Stop();
            state.PauseTiming();
            if (level->hold->CheckIfAllItemsAreFinished()) ++cleaned;
            ++restarts;
            level = std::make_unique<Level>();
            if (auto error = level->Start(true)) {
                state.SkipWithError(error->c_str());
                break;
            }
            state.ResumeTiming();
            meter.Start();
        }
    }
    meter.Stop();
    meter.Report(state, frames);
    state.counters["frames_on_target"] =
        static_cast<double>(rubbing) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["levels_cleaned"] = static_cast<double>(cleaned);
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_LevelFrame_ToolRubbedOnTarget);

// ---------------------------------------------------------------- whole play-throughs

struct TreatmentScript {
    const char* name;
    int patient;
    const char* file; // under the source tree
};
const TreatmentScript kTreatments[] = {
    {"patient0_level", 0, "tests/game/content/patient0_level.script"},
    {"patient1_level", 1, "tests/game/content/patient1_level.script"},
    {"patient3_potion", 3, "tests/game/minigames/patient3_potion.script"},
    {"patient4_xray", 4, "tests/game/minigames/patient4_xray.script"},
};
constexpr int kScriptFrameCap = 60 * 60 * 5;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReportTime(benchmark::State& state, double seconds, std::int64_t frames) {
    state.counters["us_per_frame"] = frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
}

// One treatment script played in its level, from the scene's load to its end.
void BM_ScriptedTreatment(benchmark::State& state, const TreatmentScript& t) {
    std::string error;
    auto actions = script::ParseFile(SourceFolder() + "/" + t.file, &error);
    if (!actions) return state.SkipWithError(error.c_str());
    PlayCounts counts;
    int problems = 0;
    double seconds = 0;
    for (auto _ : state) {
        GameRun run("Level", t.patient);
        if (run.error()) return state.SkipWithError(run.error()->c_str());
        script::Player player(*actions);
        const auto start = std::chrono::steady_clock::now();
        while (player.Update(run.world()) && counts.frames + counts.loads < kScriptFrameCap)
            counts.Step(run.world());
        counts.Step(run.world()); // the last action's events reach the game
        seconds = SecondsSince(start);
        problems = player.Problems();
        if (!player.Finished()) state.SkipWithError("the script did not reach its end");
    }
    counts.Report(state);
    ReportTime(state, seconds, counts.frames + counts.loads);
    state.counters["script_problems"] = problems;
}

// The automatic player cures every patient, from the first scene, through the menus.
void BM_AutoplayAllPatients(benchmark::State& state) {
    PlayCounts counts;
    int cured = 0;
    double seconds = 0;
    for (auto _ : state) {
        GameRun run("");
        if (run.error()) return state.SkipWithError(run.error()->c_str());
        autoplay::AutoPlayer player(wardlark::BootOptions{}.seed);
        const auto start = std::chrono::steady_clock::now();
        while (player.Update(run.world()))
            counts.Step(run.world());
        seconds = SecondsSince(start);
        cured = player.PatientsCured();
    }
    counts.Report(state);
    ReportTime(state, seconds, counts.frames + counts.loads);
    state.counters["patients_cured"] = cured;
}
BENCHMARK(BM_AutoplayAllPatients)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool kTreatmentsRegistered = [] {
    for (const TreatmentScript& t : kTreatments)
        benchmark::RegisterBenchmark((std::string("BM_ScriptedTreatment/") + t.name).c_str(),
                                     [&t](benchmark::State& s) { BM_ScriptedTreatment(s, t); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
