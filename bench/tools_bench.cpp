// Ten hold tools held over thirty targets (three each), every target being
// treated at every physics step: the cost of one physics step with their stay
// handling (goal: negligible next to a 60 Hz frame of 16.7 ms), and a steady
// frame with the pointer rubbing, reporting heap allocations per frame (goal 0).
#include "alloc_counter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
using namespace wl;
using wardlark::HoldItemOverItem;
using wardlark::ItemDragScript;

constexpr int kTools = 10;
constexpr int kTargetsPerTool = 3;

// A canvas with the top line, and the tools in a row of spots: tool t lies
// over its three targets; every other tool rubs. The treatment never ends.
std::vector<HoldItemOverItem*> BuildLevel(World& w) {
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    w.CreateObject("TopLimit", canvas)->AddComponent<RectTransform>()->anchoredPosition = {0, 400};

    std::vector<HoldItemOverItem*> tools;
    for (int t = 0; t < kTools; ++t) {
        const float x = -300.0f + 65.0f * static_cast<float>(t);
        const float y = static_cast<float>((t % 2) * 200);
        GameObject* tool = w.CreateObject("Tool" + std::to_string(t), canvas);
        tool->SetActive(false);
        tool->transform().localPosition = {x, y, 0};
        auto* drag = tool->AddComponent<ItemDragScript>();
        drag->draggingSpeed = 0; // held, but staying over its targets
        auto* hold = tool->AddComponent<HoldItemOverItem>();
        tool->AddComponent<CircleZone>()->radius = 40;
        hold->progressTime = 1e9f;
        hold->fadeout = true;
        hold->rub = t % 2 == 1;
        hold->targetItemsCountMin = hold->targetItemsCountMax = kTargetsPerTool;
        for (int k = 0; k < kTargetsPerTool; ++k) {
            GameObject* target =
                w.CreateObject("Target" + std::to_string(t) + "_" + std::to_string(k), canvas);
            target->transform().localPosition = {x, y - 35.0f + 35.0f * static_cast<float>(k), 0};
            target->AddComponent<BoxZone>()->size = {30, 30};
            GameObject* spot = w.CreateObject("Spot", target);
            spot->AddComponent<RectTransform>()->sizeDelta = {30, 30};
            hold->allTargetItems.emplace_back(target);
            hold->allFadeoutImages.emplace_back(spot->AddComponent<Image>());
        }
        tool->SetActive(true);
        hold->SetItemAwake();
        drag->ItemDragAwake();
        drag->isHoldingItem = true;
        tools.push_back(hold);
    }
    return tools;
}

void BM_PhysicsStepTenToolsOverThirtyTargets(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    BuildLevel(world);
    world.StepFrames(3); // lay out, enable, first overlaps
    PhysicsModule& physics = world.Module<PhysicsModule>();
    const auto before = bench::Allocations();
    std::int64_t steps = 0;
    for (auto _ : state) {
        physics.FixedStep(world, 0.02f);
        ++steps;
    }
    state.counters["pairs"] = physics.pairCount();
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStepTenToolsOverThirtyTargets);

void BM_SteadyFrameTenToolsRubbing(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    BuildLevel(world);
    float x = 100;
    const auto move = [&] {
        x = x > 600 ? 100 : x + 2; // to the right: the rubbing tools work
        Input::Push(world, {InputEventType::PointerMove, {x, 700}});
        world.Step();
    };
    for (int i = 0; i < 60; ++i) // warm up: every buffer at its working size
        move();
    const auto before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        move();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["pairs"] = world.Module<PhysicsModule>().pairCount();
}
BENCHMARK(BM_SteadyFrameTenToolsRubbing);
} // namespace
