// A frame of each mini-game panel of the real "Level" scene while it is
// played: the patient's level is started as the headless runner starts it,
// the phases before the tool's are counted as finished, and the tool is
// brought to its target with the pointer, which opens its panel (the potion,
// whose tool opens only once its phase's other tools are done, is opened
// through the scene's menu manager instead). Then the finger is held on the
// panel and goes round every frame: a bottle carried about, a bone piece
// carried about, the torch light swept over the mouth while bacteria come and
// jump, the needle drawn about. Goal: at most 1 % of a 60 Hz frame, and
// nothing allocated (allocs_per_frame = 0).
#include "alloc_counter.h"
#include "support/GameBench.h"
#include "support/MeasureSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/shell/MenuManager.h"
#include "game/tools/HoldItemOverItem.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {
using namespace wl;
using namespace wl::bench;
using wardlark::LevelManager;

const std::string kInnerItems = "Canvas/LevelMenu/PhasesMover/InnerItems/";
const std::string kPopUps = "Canvas/PopUps/";

struct Panel {
    const char* name; // the panel under Canvas/PopUps
    int patient;      // whose level has its tool
    int phase;        // the tool's phase (0 is the first)
    const char* tool; // the tool that opens it; "" to open it through the menu manager
    // Where the finger goes down once the panel is up (screen pixels).
    std::function<std::optional<Vec2>(GameRun&)> grab;
    Vec2 circleCentre; // the finger's circle, relative to where it went down
    float radius;
};

std::optional<Vec2> PieceOf(const std::vector<Ref<GameObject>>& pieces) {
    for (const auto& p : pieces)
        if (GameObject* o = p.get(); o && o->activeInHierarchy()) return ScreenCentre(*o);
    return std::nullopt;
}

const Panel kPanels[] = {
    {"MagicPotionPanel",
     3,
     0,
     "",
     [](GameRun&) -> std::optional<Vec2> {
         auto* game = wardlark::MagicPotionManager::magicPotionManager.get();
         if (!game) return std::nullopt;
         return PieceOf(game->potionObjects);
     },
     {0, 60},
     50},
    {"BonePuzzlePanel",
     4,
     1,
     "XRay",
     [](GameRun&) -> std::optional<Vec2> {
         auto* game = wardlark::BonePuzzleManager::bonePuzzleManager.get();
         if (!game) return std::nullopt;
         return PieceOf(game->boneParts);
     },
     {0, 60},
     50},
    // The torch light is taken at the panel's dark edge and swept over the mouth.
    {"MouthBacteriaPanel",
     1,
     2,
     "MouthLight",
     [](GameRun&) -> std::optional<Vec2> { return Vec2(40, 240); },
     {320, 400},
     150},
    {"NeedlePanel",
     1,
     1,
     "Needle",
     [](GameRun&) -> std::optional<Vec2> { return Vec2(360, 400); },
     {0, 0},
     80},
};

// Counts the tools of the phases before `phase` as finished and moves on to it.
bool GoToPhase(GameRun& run, int phase) {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level) return false;
    for (int p = 0; p < phase; ++p) {
        while (level->phaseQuestsCompleted.at(p) < level->phaseQuests.at(p))
            LevelManager::ReportToolFinished("bench");
        GameObject* next = level->nextPhaseButton.get();
        auto* button = next ? next->GetComponent<Button>() : nullptr;
        if (!button) return false;
        button->Click();
        run.Seconds(1.3);
    }
    return level->currentPhase == phase;
}

// Brings the tool by its picture (50 units above its place) to its first target.
void BringToolToTarget(GameRun& run, GameObject& tool) {
    auto* hold = tool.GetComponent<wardlark::HoldItemOverItem>();
    if (!hold || hold->targetItems.empty() || !hold->targetItems[0]) return;
    const Vec2 from = ScreenPosition(tool) + Vec2(0, 50);
    const Vec2 to = ScreenPosition(*hold->targetItems[0].get());
    run.Down(from);
    run.Frames(1);
    for (int i = 1; i <= 30; ++i) {
        run.Move(from + (to - from) * (static_cast<float>(i) / 30));
        run.Frames(1);
    }
    run.Frames(10);
    run.Up(to);
}

void BM_PanelFrame(benchmark::State& state, const Panel& panel) {
    GameRun run("Level", panel.patient);
    if (run.error()) return state.SkipWithError(run.error()->c_str());
    run.Seconds(2);
    if (!GoToPhase(run, panel.phase))
        return state.SkipWithError("the tool's phase was not reached");
    GameObject* popup = run.Find(kPopUps + panel.name);
    if (!popup) return state.SkipWithError("no such panel");
    std::string how = "opened by its tool";
    if (*panel.tool) {
        GameObject* tool = run.Find(kInnerItems + panel.tool);
        if (!tool) return state.SkipWithError("no such tool");
        BringToolToTarget(run, *tool);
    } else {
        auto* menu = wardlark::MenuManager::InScene();
        if (!menu) return state.SkipWithError("no menu manager");
        menu->ShowPopUpMenu(popup);
        how = "opened by the menu manager";
    }
    run.Seconds(1.5); // the panel comes in, its game starts
    if (!popup->activeInHierarchy()) return state.SkipWithError("the panel did not open");
    const auto at = panel.grab(run);
    if (!at) return state.SkipWithError("nothing to take hold of on the panel");
    run.Down(*at);
    run.Frames(3);
    const Vec2 centre = *at + panel.circleCentre;
    Vec2 pointer = *at;
    long frame = 0;
    const auto step = [&] {
        pointer = Towards(pointer, OnCircle(centre, panel.radius, frame++, 60), 40);
        run.Move(pointer);
        run.world().Step();
    };
    for (int i = 0; i < 60; ++i)
        step();
    MeasureSteps(state, step);
    state.counters["panel_open"] = popup->activeInHierarchy() ? 1 : 0;
    state.SetLabel(how);
}

const bool kRegistered = [] {
    for (const Panel& p : kPanels)
        benchmark::RegisterBenchmark((std::string("BM_PanelFrame/") + p.name).c_str(),
                                     [&p](benchmark::State& s) { BM_PanelFrame(s, p); });
    return true;
}();

} // namespace
