// The level set-up of each of the nine patients from the shipped Levels.xml:
// read the definition, lay the tools out, remove the unused ones with their
// targets, copy the patient and register. Goal: at most 2 ms per patient.
#include "alloc_counter.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace wardlark;

// The Level scene's 28 tools in allItems order; 7, 16 and 19 are tap tools.
constexpr int kToolCount = 28;
bool IsTapTool(int i) {
    return i == 7 || i == 16 || i == 19;
}

// Builds the level tree and returns the inactive object carrying the controller.
wl::GameObject* BuildLevel(wl::World& world) {
    wl::GameObject* tools = world.CreateObject("InnerItems");
    wl::GameObject* targets = world.CreateObject("Targets");
    wl::GameObject* marks = world.CreateObject("Marks");
    std::vector<wl::Ref<wl::GameObject>> allItems;
    for (int i = 0; i < kToolCount; ++i) {
        wl::GameObject* tool = world.CreateObject(
            i == kToolCount - 1 ? "DressingItem" : "Item" + std::to_string(i), tools);
        tool->AddComponent<ItemDragScript>();
        wl::GameObject* mark = world.CreateObject("Mark" + std::to_string(i), marks);
        mark->AddComponent<wl::Animator>();
        std::vector<wl::Ref<wl::GameObject>> candidates;
        for (int t = 0; t < 3; ++t)
            candidates.emplace_back(world.CreateObject("Spot", targets));
        if (IsTapTool(i)) {
            auto* tap = tool->AddComponent<TapingItem>();
            tap->allTargetItems = candidates;
            tap->finishedUsingItemMarkHolder = mark;
        } else {
            auto* hold = tool->AddComponent<HoldItemOverItem>();
            hold->allTargetItems = candidates;
            hold->finishedUsingItemMarkHolder = mark;
        }
        if (i == kToolCount - 1) {
            auto* dressing = tool->AddComponent<DressingItem>();
            dressing->itemImageHolder =
                world.CreateObject("Picture", tool)->AddComponent<wl::Image>();
        }
        allItems.emplace_back(tool);
    }

    wl::GameObject* level = world.CreateObject("LevelManager");
    level->SetActive(false);
    auto* manager = level->AddComponent<LevelManager>();
    manager->allItems = allItems;
    for (int m = 0; m < 4; ++m) {
        wl::GameObject* mark = world.CreateObject("Shared", marks);
        mark->AddComponent<wl::Animator>();
        manager->finishedItemsMarkers.emplace_back(mark);
    }
    wl::GameObject* pictures = world.CreateObject("Patients");
    for (int p = 0; p < 9; ++p) {
        wl::GameObject* picture = world.CreateObject("Patient", pictures);
        picture->AddComponent<wl::RectTransform>();
        world.CreateObject("Body", picture)->AddComponent<wl::Animator>();
        manager->characters.emplace_back(picture);
        manager->sewingWoundColours.push_back({1, 0.5f, 0.5f, 1});
        manager->dressingSprites.push_back(wl::Sprite{"dressing"});
    }
    manager->characterHolder = world.CreateObject("CharacterHolder");
    manager->sewingWoundImageHolder = world.CreateObject("SewingWound")->AddComponent<wl::Image>();
    manager->successParticleHolder = world.CreateObject("Success");
    manager->innerItemsHolder = tools;
    return level;
}

void BM_LevelSetUp(benchmark::State& state) {
    wl::Log::SetEcho(false);
    wl::Preferences::Open("");
    const int patient = static_cast<int>(state.range(0));
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        wl::World world;
        wl::GameObject* level = BuildLevel(world);
        GlobalVariables::selectedCharacterIndex = patient;
        LevelManager::ResetStatics();
        const std::uint64_t before = wl::bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        level->SetActive(true);
        const auto end = std::chrono::steady_clock::now();
        allocations += wl::bench::Allocations() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!LevelManager::levelManager) state.SkipWithError("the level did not register");
        world.StepFrames(1); // the removed tools go at the end of the frame
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    LevelManager::ResetStatics();
    GlobalVariables::ResetStatics();
}

BENCHMARK(BM_LevelSetUp)
    ->DenseRange(0, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("patient");

} // namespace
