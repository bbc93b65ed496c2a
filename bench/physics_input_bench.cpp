// One physics step with 60 overlap zones (goal: well under 1 % of a 60 Hz
// frame, i.e. far below 167 µs), and a steady frame of a treatment-like
// screen (a canvas of about 300 elements, 60 zones of which a few overlap, and
// a scroll view being dragged every frame) that reports heap allocations per
// frame (goal 0).
#include "alloc_counter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiModule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
using namespace wl;

struct Treatment : Component {
    int stays = 0;
    void OnOverlapStay(GameObject&) override { ++stays; }
};

GameObject* Element(World& w, const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* o = w.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

GameObject* MakeCanvas(World& w) {
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    return canvas;
}

// 40 targets on the patient (a grid of boxes, some rotated) and 20 tools
// (circles and boxes) in two rows at the bottom; four tools lie over
// targets, so a few pairs overlap as in play.
void AddZones(World& w, GameObject* canvas) {
    for (int i = 0; i < 40; ++i) {
        GameObject* t = Element(
            w, "Target" + std::to_string(i), canvas,
            {-280.0f + 80.0f * static_cast<float>(i % 8), 300.0f - 80.0f * (i / 8)}, {60, 60});
        t->transform().localRotation = static_cast<float>((i % 4) * 20);
        t->AddComponent<BoxZone>()->size = {60, 60};
        t->AddComponent<Treatment>();
    }
    for (int i = 0; i < 20; ++i) {
        const bool overTarget = i % 5 == 0;
        const Vec2 at = overTarget ? Vec2{-280.0f + 80.0f * static_cast<float>(i / 5), 300.0f - 30}
                                   : Vec2{-330.0f + 70.0f * static_cast<float>(i % 10),
                                          i < 10 ? -600.0f : -500.0f};
        GameObject* t = Element(w, "Tool" + std::to_string(i), canvas, at, {60, 60});
        if (i % 2)
            t->AddComponent<CircleZone>()->radius = 30;
        else
            t->AddComponent<BoxZone>()->size = {60, 60};
        t->AddComponent<Image>();
        t->AddComponent<Treatment>();
    }
}

void BM_PhysicsStep60Zones(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    AddZones(world, MakeCanvas(world));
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
BENCHMARK(BM_PhysicsStep60Zones);

void BM_SteadyFrameCanvasZonesDrag(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    GameObject* canvas = MakeCanvas(world);
    AddZones(world, canvas);
    // Popups with groups, buttons and labels.
    for (int p = 0; p < 10; ++p) {
        GameObject* popup = Element(world, "Popup" + std::to_string(p), canvas, {0, 0}, {600, 800});
        popup->AddComponent<CanvasGroup>()->alpha = 0.5f;
        popup->AddComponent<Image>();
        for (int b = 0; b < 10; ++b) {
            GameObject* button =
                Element(world, "Button" + std::to_string(b), popup, {0, 60.0f * b}, {200, 50});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            GameObject* label = Element(world, "Label", button, {0, 0}, {180, 40});
            label->AddComponent<Text>()->text = "Press";
        }
        popup->SetActive(p == 0);
    }
    // A carousel-like scroll view with nine cards in a grid, dragged all the time.
    GameObject* view = Element(world, "ScrollView", canvas, {0, 300}, {300, 400});
    view->AddComponent<Image>();
    GameObject* content = Element(world, "Content", view, {0, 0}, {9 * 320.0f, 400});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {300, 400};
    grid->spacing = {20, 0};
    grid->startAxis = GridAxis::Vertical;
    grid->constraint = GridConstraint::FixedRowCount;
    grid->constraintCount = 1;
    for (int c = 0; c < 9; ++c)
        Element(world, "Card" + std::to_string(c), content, {0, 0}, {300, 400})
            ->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = Ref<RectTransform>(content->GetComponent<RectTransform>());
    scroll->vertical = false;
    scroll->movementType = ScrollMovement::Unrestricted;
    // Press the scroll view and move past its drag threshold once.
    Input::Push(world, {InputEventType::PointerDown, {360, 940}});
    world.StepFrames(2);
    Input::Push(world, {InputEventType::PointerMove, {330, 940}});
    world.StepFrames(10);
    float x = 330;
    for (int i = 0; i < 30; ++i) { // warm up: every buffer at its working size
        x = x < 100 ? 600 : x - 3;
        Input::Push(world, {InputEventType::PointerMove, {x, 940}});
        world.Step();
    }
    const auto before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        x = x < 100 ? 600 : x - 3;
        Input::Push(world, {InputEventType::PointerMove, {x, 940}});
        world.Step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["drawn"] = static_cast<double>(world.Module<UiModule>().drawList().size());
    state.counters["dragging"] = scroll->dragging() ? 1 : 0;
}
BENCHMARK(BM_SteadyFrameCanvasZonesDrag);
} // namespace
