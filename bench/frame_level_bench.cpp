// The engine's frame cost in the real scenes, headless, started the way the
// headless runner starts them: the "Level" scene of patient 0 at rest, with the
// sponge dragged around below the patient, and with the sponge rubbed on its
// targets; the patient carousel of "CharacterSelect" flung to and fro; and the
// magic potion panel of patient 3 being stirred. Each reports heap allocations
// per frame (goal 0) and, for the Level scene, the cost of the layout pass on
// its own (UiModule::Refresh, as a front end calls it before drawing).
// Goal: a Level frame costs far below 1 % of a 60 Hz frame (167 µs).
#include "alloc_counter.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/AssetsFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/shell/Boot.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {
using namespace wl;

void ResetStatics() {
    using namespace wardlark;
    GlobalVariables::ResetStatics();
    LevelManager::ResetStatics();
    SoundManager::ResetStatics();
    MagicPotionManager::ResetStatics();
    BonePuzzleManager::ResetStatics();
    MouthBacteriaItemGameManager::ResetStatics();
    NeedleControls::ResetStatics();
}

// A run of the game in `scene` with `patient` selected, on a fresh in-memory
// preferences store; error() says why it could not start.
class Run {
public:
    Run(const std::string& scene, int patient) {
        Log::SetEcho(false);
        const char* env = std::getenv("WARDLARK_ASSETS");
        const std::filesystem::path folder =
            env && *env ? std::filesystem::path(env) : AssetsFolder::Default();
        if (auto problem = AssetsFolder::Problem(folder)) {
            error_ = *problem;
            return;
        }
        AssetsFolder::Use(folder);
        ResetStatics();
        Preferences::Open("");
        world_ = std::make_unique<World>();
        wardlark::BootOptions options;
        options.scene = scene;
        options.patient = patient;
        error_ = wardlark::Boot(options).Start(*world_);
    }
    ~Run() {
        world_.reset();
        ResetStatics();
    }
    const std::optional<std::string>& error() const { return error_; }
    World& world() { return *world_; }
    void Move(Vec2 at) { Input::Push(*world_, {InputEventType::PointerMove, at}); }
    void Down(Vec2 at) {
        Move(at);
        Input::Push(*world_, {InputEventType::PointerDown, at});
    }
    void Up(Vec2 at) { Input::Push(*world_, {InputEventType::PointerUp, at}); }

private:
    std::unique_ptr<World> world_;
    std::optional<std::string> error_;
};

Vec2 ScreenOf(const GameObject& o, Vec2 localOffset = {0, 0}) {
    const Vec3 at = o.transform().TransformPoint(Vec3(localOffset.x, localOffset.y, 0));
    const Vec3 s = Camera::WorldToScreenPoint(at);
    return {s.x, s.y};
}

Vec2 OnCircle(Vec2 centre, float radius, long frame, int framesPerTurn) {
    const double a =
        2 * 3.14159265358979323846 * static_cast<double>(frame % framesPerTurn) / framesPerTurn;
    return centre +
           Vec2(radius * static_cast<float>(std::cos(a)), radius * static_cast<float>(std::sin(a)));
}

// Times `step` per iteration and reports the allocations it made per frame.
template <class Step> void Measure(benchmark::State& state, World& world, Step&& step) {
    for (int i = 0; i < 120; ++i) // warm up: every buffer at its working size
        step();
    const auto before = bench::Allocations();
    const std::uint64_t shapeBefore = world.structureVersion();
    std::int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    // Changes of the tree's shape per frame: each makes the layout rebuild its list.
    state.counters["shape_changes_per_frame"] =
        static_cast<double>(world.structureVersion() - shapeBefore) / static_cast<double>(frames);
}

const char* kSponge = "Canvas/LevelMenu/PhasesMover/InnerItems/Sponge";

// The Level scene of patient 0, settled, with the sponge in hand when asked.
struct Level {
    Run run{"Level", 0};
    GameObject* sponge = nullptr;
    wardlark::HoldItemOverItem* hold = nullptr;
    wardlark::ItemDragScript* drag = nullptr;
    Vec2 pointer{0, 0};

    std::optional<std::string> Start(bool pickUp) {
        if (run.error()) return run.error();
        run.world().StepSeconds(2); // tools come in, the patient settles
        sponge = run.world().FindPath(kSponge);
        hold = sponge ? sponge->GetComponent<wardlark::HoldItemOverItem>() : nullptr;
        drag = sponge ? sponge->GetComponent<wardlark::ItemDragScript>() : nullptr;
        if (!hold || !drag) return std::string("no sponge in the level");
        if (!pickUp) return std::nullopt;
        pointer = ScreenOf(*sponge) + Vec2(0, 50); // a tool is taken by its picture
        run.Down(pointer);
        run.world().StepFrames(3);
        if (!drag->isHoldingItem) return std::string("the sponge was not picked up");
        return std::nullopt;
    }
};

void BM_LevelFrame_AtRest(benchmark::State& state) {
    Level level;
    if (auto e = level.Start(false)) return state.SkipWithError(e->c_str());
    Measure(state, level.run.world(), [&] { level.run.world().Step(); });
}
BENCHMARK(BM_LevelFrame_AtRest);

// The sponge circles below the patient, one turn a second, touching nothing.
void BM_LevelFrame_ToolDragged(benchmark::State& state) {
    Level level;
    if (auto e = level.Start(true)) return state.SkipWithError(e->c_str());
    long frame = 0;
    Measure(state, level.run.world(), [&] {
        level.run.Move(OnCircle({360, 330}, 120, frame++, 60));
        level.run.world().Step();
    });
    state.counters["holding"] = level.drag->isHoldingItem ? 1 : 0;
}
BENCHMARK(BM_LevelFrame_ToolDragged);

// The sponge rubs small circles on its first target. Its progress time is
// made endless, so the rubbing goes on (sounds, fading) for every iteration.
void BM_LevelFrame_ToolRubbed(benchmark::State& state) {
    Level level;
    if (auto e = level.Start(true)) return state.SkipWithError(e->c_str());
    // Argument 0: without the headless record of sounds played (its allocations apart).
    if (state.range(0) == 0) level.run.world().Module<AudioOutput>().SetRecording(false);
    level.hold->progressTime = 1e9f;
    for (float& left : level.hold->progressTimeByItem)
        left = 1e9f;
    GameObject* target =
        level.hold->targetItems.empty() ? nullptr : level.hold->targetItems[0].get();
    if (!target) return state.SkipWithError("the sponge has no target");
    // The picture touches the target: the pointer is held 50 units below it.
    const Vec2 centre = ScreenOf(*target) - Vec2(0, 50);
    long frame = 0;
    Measure(state, level.run.world(), [&] {
        level.run.Move(OnCircle(centre, 25, frame++, 20));
        level.run.world().Step();
    });
    state.counters["holding"] = level.drag->isHoldingItem ? 1 : 0;
    state.counters["done"] = level.hold->itemsDone.empty() ? 0 : level.hold->itemsDone[0];
}
BENCHMARK(BM_LevelFrame_ToolRubbed)->ArgName("soundRecord")->Arg(1)->Arg(0);

// The layout pass alone, as the front end asks for it before drawing.
void BM_LevelLayoutRefresh(benchmark::State& state) {
    Level level;
    if (auto e = level.Start(true)) return state.SkipWithError(e->c_str());
    UiModule& ui = level.run.world().Module<UiModule>();
    Measure(state, level.run.world(), [&] { benchmark::DoNotOptimize(ui.Refresh().size()); });
    state.counters["drawn"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_LevelLayoutRefresh);

// The patient carousel: pressed, swept 400 pixels in 8 frames, let go, and
// left to glide and snap for 40 frames; then back the other way.
void BM_CarouselFlung(benchmark::State& state) {
    Run run("CharacterSelect", 0);
    if (run.error()) return state.SkipWithError(run.error()->c_str());
    run.world().StepSeconds(1);
    long frame = 0;
    Measure(state, run.world(), [&] {
        const long phase = frame % 96;
        const float dir = (frame / 96) % 2 == 0 ? -1.0f : 1.0f;
        const Vec2 start{360 - dir * 200, 640};
        if (phase == 0)
            run.Down(start);
        else if (phase <= 8)
            run.Move(start + Vec2(dir * 50.0f * static_cast<float>(phase), 0));
        else if (phase == 9)
            run.Up(start + Vec2(dir * 400, 0));
        ++frame;
        run.world().Step();
    });
}
BENCHMARK(BM_CarouselFlung);

// Patient 3's level with the magic potion panel open, the pointer stirring
// round the middle of the screen.
void BM_PotionPanelInPlay(benchmark::State& state) {
    Run run("Level", 3);
    if (run.error()) return state.SkipWithError(run.error()->c_str());
    run.world().StepSeconds(1);
    GameObject* panel = run.world().Find("MagicPotionPanel");
    if (!panel) return state.SkipWithError("no potion panel in the level");
    panel->SetActive(true);
    run.world().StepSeconds(1);
    run.Down({360, 640});
    long frame = 0;
    Measure(state, run.world(), [&] {
        run.Move(OnCircle({360, 640}, 150, frame++, 40));
        run.world().Step();
    });
}
BENCHMARK(BM_PotionPanelInPlay);

} // namespace
