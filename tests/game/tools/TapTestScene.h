#pragma once
// A small treatment stage built in code for the tap tool and the items around
// it: a registered level controller whose phase counts are set directly (no
// level file), a row of tools, candidate targets with their "AnimationHolder"
// and "ParticleHolder", the tutorial panel, the button bar, the check icon,
// the success particles, the next-phase button, a menu manager and a sound
// manager. Objects sit in world units outside any canvas, so the pointer finds
// the tools through their zones; the headless screen is 720 x 1280 pixels
// with 10 pixels per world unit and the world origin in its middle.
#include "Animation.h"
#include "Pointer.h"
#include "SoundManagerStage.h"
#include "Sounds.h"
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerParser.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/audio/AudioOutput.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/shell/Menu.h"
#include "game/shell/MenuManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"

#include <memory>
#include <string>
#include <vector>

namespace wardlark::test {

using wl::test::AddStates;
using wl::test::StatesController;

inline wl::Animator* AddController(wl::GameObject* object, const std::string& asset) {
    auto* animator = object->AddComponent<wl::Animator>();
    animator->controller = wl::ControllerAsset{asset};
    return animator;
}

using wl::test::StateOf;

// The screen pixel of a world point.
inline wl::Vec2 ScreenOf(const wl::Vec3& world) {
    return wl::test::ScreenOfWorld(world);
}

inline wl::BoxZone* AddBox(wl::GameObject* object, wl::Vec2 size) {
    auto* zone = object->AddComponent<wl::BoxZone>();
    zone->size = size;
    return zone;
}

struct TapStage {
    static constexpr wl::Vec3 kToolHome{0, -50, 0};

    explicit TapStage(wl::test::TestWorld& world) : w(world) {
        wl::Preferences::Open("");
        GlobalVariables::ResetStatics();
        LevelManager::ResetStatics();
        SoundManager::ResetStatics();

        // The top line of the drag components, and the scene's menu manager.
        canvas = w.InactiveObject("Canvas");
        w.Object("TopLimit", canvas)->transform().localPosition = {0, 60, 0};
        wl::GameObject* gameMenu = w.Object("GameMenu", canvas);
        AddController(gameMenu, "MenuPanel");
        gameMenu->AddComponent<Menu>();
        menus = canvas->AddComponent<MenuManager>();
        menus->currentMenu = gameMenu->GetComponent<Menu>();
        canvas->SetActive(true);

        AddSounds();

        row = w.Object("Tools");
        sibling = w.Object("Sibling", row);
        sibling->transform().localPosition = {20, -50, 0};
        siblingDrag = sibling->AddComponent<ItemDragScript>();
        outer = w.Object("OuterTool");
        outer->transform().localPosition = {-30, -50, 0};
        outerDrag = outer->AddComponent<ItemDragScript>();

        tutorial = w.Object("TutorialPanel");
        tutorialImage = w.Object("TutorialImage", tutorial)->AddComponent<wl::Image>();
        tutorial->SetActive(false);
        buttons = w.Object("ButtonsHolder");
        checkHolder = w.Object("CheckHolder");
        checkIcon = AddStates(w.Object("CheckIcon", checkHolder),
                              {"CheckIconInvis", "CheckIconVisible", "CheckIconFinished"});

        particles = w.Object("SuccessParticles");
        particles->AddComponent<wl::ParticleEffect>();
        nextPhase = w.Object("NextPhaseButton");
        nextPhase->SetActive(false);
        character =
            AddStates(w.Object("Patient"), {"CharacterIdle", "CharacterSad", "CharacterClothes"});

        levelObject = w.InactiveObject("LevelManager"); // never set up from a level file
        level = levelObject->AddComponent<LevelManager>();
        level->phaseQuests = {1, 1};
        level->phaseQuestsCompleted = {0, 0};
        level->successParticleHolder = particles;
        level->nextPhaseButton = nextPhase;
        level->characterAnimator = character;
        level->innerItemsHolder = row;
        level->outerItems = {outer};
        level->menuManager = menus;
        LevelManager::levelManager = level;

        targetsHolder = w.Object("Targets");
        tool = w.Object("Stethoscope", row);
        tool->transform().localPosition = kToolHome;
        drag = tool->AddComponent<ItemDragScript>();
        AddBox(tool, {6, 6});
        wl::GameObject* look = w.Object("Look", tool);
        active = w.Object("Active", look);
        active->AddComponent<wl::Image>();
        inactive = w.Object("Inactive", look);
        inactive->AddComponent<wl::Image>();
        onTarget = w.Object("OnTarget", tool);
        onTarget->SetActive(false);
        hint = w.Object("TapHint", tool);
        hint->SetActive(false);
        anim = AddController(tool, "TapTool");
        mark = w.Object("DoneMark");
        mark->AddComponent<wl::Image>();
        AddController(mark, "TapDoneMark");

        tap = tool->AddComponent<TapingItem>();
        tap->tapsNeeded = 3;
        tap->itemAnimatedWhenOverItem = true;
        tap->anim = anim;
        tap->animationName = "Tapping";
        tap->itemSound = "StetoscopeSound";
        tap->tutorialObjectHolder = tutorial;
        tap->buttonsHolder = buttons;
        tap->tutorialImageHolder = tutorialImage;
        tap->thisItemTutorialImage = wl::Sprite{"tool_stethoscope"};
        tap->tutorialCheckImageObjectHolder = checkHolder;
        tap->swapItemGraphics = true;
        tap->activeItemGraphicsHolder = active;
        tap->inactiveItemGraphicsHoler = inactive;
        tap->tappingAnimationHolder = hint;
        tap->finishedUsingItemMarkHolder = mark;
        AddCandidates(2);
    }

    ~TapStage() {
        LevelManager::ResetStatics();
        SoundManager::ResetStatics();
        GlobalVariables::ResetStatics();
    }

    // Candidate targets along y = 30, 25 units apart, each with an indicator.
    void AddCandidates(int count) {
        for (const auto& t : candidates)
            if (t) w->Destroy(t.get());
        for (const auto& i : indicators)
            if (i) w->Destroy(i.get());
        candidates.clear();
        indicators.clear();
        tap->allTargetItems.clear();
        tap->allIndicatorImagesObjectHolders.clear();
        for (int i = 0; i < count; ++i) {
            const std::string name = "Spot" + std::to_string(i);
            wl::GameObject* target = w.Object(name, targetsHolder);
            target->transform().localPosition = {-25.0f + 25.0f * static_cast<float>(i), 30, 0};
            AddBox(target, {6, 6});
            AddStates(w.Object("AnimationHolder", target), {name + "Idle", name + "Active"});
            w.Object("ParticleHolder", target)->AddComponent<wl::ParticleEffect>();
            wl::GameObject* indicator = w.Object("Indicator" + std::to_string(i));
            candidates.push_back(target);
            indicators.push_back(indicator);
            tap->allTargetItems.push_back(target);
            tap->allIndicatorImagesObjectHolders.push_back(indicator);
        }
    }

    // What the level does when it places the tool.
    void LayOut() {
        tap->SetItemAwake();
        drag->ItemDragAwake();
    }

    // A sound manager with the sources the tools play.
    void AddSounds() {
        AddSoundManager(w, {{"StetoscopeSound", &SoundManager::stetoscopeSound},
                            {"PressurePumpSound", &SoundManager::pressurePumpSound},
                            {"SmallParticle", &SoundManager::smallParticle},
                            {"BigParticle", &SoundManager::bigParticle}});
    }

    // How often the sound `name` was started so far.
    int Plays(const std::string& name) { return wl::test::Plays(w.world(), name); }

    // ---- the pointer, in world units ----
    void Down(const wl::Vec3& at) { wl::test::PointerDown(w.world(), ScreenOf(at)); }
    void Move(const wl::Vec3& at) { wl::test::PointerMove(w.world(), ScreenOf(at)); }
    void Up(const wl::Vec3& at) { wl::test::PointerUp(w.world(), ScreenOf(at)); }
    wl::Vec3 ToolAt() const { return tool->transform().position(); }

    // A press and release on the tool where it is.
    void TapTool() {
        const wl::Vec3 at = ToolAt();
        Down(at);
        w.Frames(1);
        Up(at);
        w.Frames(1);
    }

    // Picks the tool up with the pointer, drags it onto `target` until the
    // tool sits there (or `frames` have passed) and lets go.
    void DragOnto(wl::GameObject* target, int frames = 120) {
        Down(ToolAt());
        w.Frames(1);
        const wl::Vec3 there = target->transform().position();
        Move(there);
        for (int i = 0; i < frames && !tap->readyForTapping; ++i)
            w.Frames(1);
        Up(there);
        w.Frames(1);
    }

    // Taps the tool `n` times, letting each tap play out.
    void TapTimes(int n) {
        for (int i = 0; i < n; ++i) {
            TapTool();
            w.Seconds(0.75);
        }
    }

    wl::test::TestWorld& w;
    wl::GameObject* canvas = nullptr;
    MenuManager* menus = nullptr;
    wl::GameObject* levelObject = nullptr;
    LevelManager* level = nullptr;
    wl::GameObject* row = nullptr;
    wl::GameObject* sibling = nullptr;
    ItemDragScript* siblingDrag = nullptr;
    wl::GameObject* outer = nullptr;
    ItemDragScript* outerDrag = nullptr;
    wl::GameObject* tutorial = nullptr;
    wl::Image* tutorialImage = nullptr;
    wl::GameObject* buttons = nullptr;
    wl::GameObject* checkHolder = nullptr;
    wl::Animator* checkIcon = nullptr;
    wl::GameObject* particles = nullptr;
    wl::GameObject* nextPhase = nullptr;
    wl::Animator* character = nullptr;
    wl::GameObject* targetsHolder = nullptr;
    // Held weakly: the tool destroys the candidates it does not choose.
    std::vector<wl::Ref<wl::GameObject>> candidates;
    std::vector<wl::Ref<wl::GameObject>> indicators;
    wl::GameObject* tool = nullptr;
    ItemDragScript* drag = nullptr;
    wl::GameObject* active = nullptr;
    wl::GameObject* inactive = nullptr;
    wl::GameObject* onTarget = nullptr;
    wl::GameObject* hint = nullptr;
    wl::Animator* anim = nullptr;
    wl::GameObject* mark = nullptr;
    TapingItem* tap = nullptr;
};

} // namespace wardlark::test
