#pragma once
// A small treatment level for the drag and hold-over-target tests, written as
// scene text from the game's prefabs and loaded like a real scene:
//
// Canvas                        Canvas, MenuManager (currentMenu "Canvas/Menu")
//   Menu                        Menu
//   TopLimit                    the top line, at canvas (0, 400): screen y 1040
//   Room                        at the canvas origin
//     <targets>                 the test's targets (prefab instances)
//     Tools                     the level's innerItemsHolder
//       <tools>                 the test's tools, in allItems order
//   Marks                       Shared0..3 (finishedItemsMarkers), <tool>Mark (own marks)
//   Buttons                     the button bar
//   TutorialPanel               HoldTutorialPanel: ToolPicture, CheckIconHolder/CheckIcon
//   PopUps/<popups>             the test's popups and panels
//   Clock/Face                  the small clock
//   SuccessParticles, NextPhaseButton (inactive), Characters/Patient0/Body,
//   CharacterHolder, Wound, DressingItem (unless the test brings its own)
// LevelManager                  inactive until Start(), which runs the level set-up
// SoundManager                  the game's prefab, so played sounds are recorded
//
// On the 720 x 1280 screen canvas (u, v) is pixel (360 + u, 640 + v).
#include "../level/LevelTestScene.h"
#include "Animation.h"
#include "Pointer.h"
#include "Sounds.h"
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerParser.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/audio/AudioOutput.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/shell/MenuManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace wardlark::test {

using nlohmann::json;

inline std::string RoomPath(const std::string& name) {
    return "Canvas/Room/" + name;
}
inline std::string ToolPath(const std::string& name) {
    return "Canvas/Room/Tools/" + name;
}

// A target: an instance of `prefab` at canvas (x, y).
inline json Target(const std::string& name, float x, float y,
                   const std::string& prefab = "TargetFade") {
    return {{"prefab", prefab}, {"name", name}, {"position", {x, y, 0}}};
}

// The candidate lists of a tool whose candidates are the targets `names`
// (their spot pictures and indicators, index for index).
inline json Candidates(const std::vector<std::string>& names, bool pictures = true,
                       bool indicators = true) {
    json targets = json::array(), spots = json::array(), rings = json::array();
    for (const auto& n : names) {
        targets.push_back(RoomPath(n));
        spots.push_back(RoomPath(n) + "/AnimationHolder/Spot");
        rings.push_back(RoomPath(n) + "/Indicator");
    }
    json out = {{"allTargetItems", targets},
                {"targetItemsCountMin", static_cast<int>(names.size())},
                {"targetItemsCountMax", static_cast<int>(names.size())}};
    if (pictures) out["allFadeoutImages"] = spots;
    if (indicators) out["allIndicatorImagesObjectHolders"] = rings;
    return out;
}

// `a` with the entries of `b` added or replaced.
inline json With(json a, const json& b) {
    a.update(b);
    return a;
}

// A tool: an instance of `prefab` with the level's tutorial panel, button bar
// and its own done mark, then the test's fields for its HoldItemOverItem and
// ItemDragScript. The drag speed defaults to 60, so at 60 frames a second the
// tool sits on the pointer each frame and glides home in a few frames.
inline json Tool(const std::string& name, const std::string& prefab, json hold = json::object(),
                 json drag = json::object()) {
    json fields = {{"tutorialObjectHolder", "Canvas/TutorialPanel"},
                   {"tutorialImageHolder", "Canvas/TutorialPanel/ToolPicture"},
                   {"tutorialCheckImageObjectHolder", "Canvas/TutorialPanel/CheckIconHolder"},
                   {"buttonsHolder", "Canvas/Buttons"},
                   {"finishedUsingItemMarkHolder", "Canvas/Marks/" + name + "Mark"}};
    fields.update(hold);
    json dragFields = {{"draggingSpeed", 60}};
    dragFields.update(drag);
    return {{"prefab", prefab},
            {"name", name},
            {"overrides", {{"", {{"HoldItemOverItem", fields}, {"ItemDragScript", dragFields}}}}}};
}

// A popup the menu manager can open.
inline json Popup(const std::string& name) {
    return {{"name", name},
            {"active", false},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
            {"components", json::array({{{"type", "Animator"}, {"controller", "PopupPanel"}},
                                        {{"type", "Menu"}}})}};
}

struct LevelPlan {
    std::vector<json> targets;
    std::vector<json> tools; // each becomes an element of allItems, in order
    std::vector<json> popups;
    std::vector<json> extras; // more objects under the canvas
    std::string perPhase;     // the phase's piece; default: the number of tools
    bool ownDressing = false; // a tool named "DressingItem" is among the tools
    json outerItems = json::array();
};

// States the level plays on the patient and the clock.
inline std::shared_ptr<const wl::AnimationController> MoodsController() {
    static const auto controller =
        wl::test::StatesController({"CharacterIdle", "CharacterSad", "CharacterHappy",
                                    "CharacterClothes", "SmallClockActive"});
    return controller;
}

class HoldLevel {
public:
    HoldLevel(wl::test::TestWorld& world, const LevelPlan& plan)
        : w(world),
          levels_(LevelsXml(LevelXml(
              "1", "1", plan.perPhase.empty() ? std::to_string(plan.tools.size()) : plan.perPhase,
              ItemsList(plan.tools.size())))) {
        GlobalVariables::ResetStatics();
        LevelManager::ResetStatics();
        SoundManager::ResetStatics();
        SoundManager::soundOn = 1;
        const std::string text = SceneText(plan).dump();
        const auto error = wl::test::LoadSceneText(w.world(), "Level", text);
        loaded = !error.has_value();
        EXPECT_FALSE(error) << *error << "\n" << ::testing::PrintToString(w.Errors());
        w->Module<wl::AudioOutput>().ClearRecord();
    }

    ~HoldLevel() {
        LevelManager::ResetStatics();
        GlobalVariables::ResetStatics();
        SoundManager::ResetStatics();
    }

    // Runs the level set-up (placing the tools, choosing their targets) and
    // the first frame.
    void Start() {
        Find("LevelManager")->SetActive(true);
        level = LevelManager::levelManager.get();
        ASSERT_NE(level, nullptr) << "the level did not register";
        if (wl::Animator* patient = level->characterAnimator.get())
            patient->SetController(MoodsController());
        Find("Canvas/Clock/Face")->GetComponent<wl::Animator>()->SetController(MoodsController());
        w.Frames(1);
    }

    wl::GameObject* Find(const std::string& path) const {
        wl::GameObject* o = w->FindPath(path);
        EXPECT_NE(o, nullptr) << "no object at " << path;
        return o;
    }
    wl::GameObject* ToolObject(const std::string& name) const { return Find(ToolPath(name)); }
    HoldItemOverItem* Hold(const std::string& name) const {
        return ToolObject(name)->GetComponent<HoldItemOverItem>();
    }
    ItemDragScript* Drag(const std::string& name) const {
        return ToolObject(name)->GetComponent<ItemDragScript>();
    }
    wl::Image* Spot(const std::string& target) const {
        return Find(RoomPath(target) + "/AnimationHolder/Spot")->GetComponent<wl::Image>();
    }
    static std::string State(const wl::GameObject* o) { return wl::test::StateOf(o); }
    std::string MarkState(const std::string& tool) const {
        return State(Hold(tool)->finishedUsingItemMarkHolder.get());
    }
    std::string CheckIconState() const {
        return State(Find("Canvas/TutorialPanel/CheckIconHolder/CheckIcon"));
    }
    std::string PatientState() const { return State(&level->characterAnimator->gameObject()); }
    int Completed() const { return level->phaseQuestsCompleted.at(0); }
    MenuManager* Menu() const { return Find("Canvas")->GetComponent<MenuManager>(); }

    // Screen pixels of a canvas point, and of an object's place.
    static wl::Vec2 Screen(wl::Vec2 canvas) { return wl::test::ScreenOfCanvas(canvas); }
    static wl::Vec2 ScreenOf(const wl::GameObject* o) { return wl::test::ScreenOf(*o); }
    // The object's place in canvas units.
    static wl::Vec2 CanvasOf(const wl::GameObject* o) { return wl::test::CanvasOf(*o); }

    void Down(wl::Vec2 screen) { wl::test::PointerDown(w.world(), screen); }
    void Move(wl::Vec2 screen) { wl::test::PointerMove(w.world(), screen); }
    void Up(wl::Vec2 screen) { wl::test::PointerUp(w.world(), screen); }

    // Presses on the tool where it is.
    void Grab(const std::string& tool) { Grab(ToolObject(tool)); }
    void Grab(const wl::GameObject* tool) {
        pointer_ = ScreenOf(tool);
        Down(pointer_);
        w.Frames(1);
    }
    // Moves the pointer to the target's place (or a canvas point) and lets a
    // few frames pass, so the tool follows and the zones meet.
    void DragTo(const std::string& target, int frames = 3) {
        DragToScreen(ScreenOf(Find(RoomPath(target))), frames);
    }
    void DragToCanvas(wl::Vec2 canvas, int frames = 3) { DragToScreen(Screen(canvas), frames); }
    void DragToScreen(wl::Vec2 screen, int frames = 3) {
        pointer_ = screen;
        Move(pointer_);
        w.Frames(frames);
    }
    // One pointer move by `step` pixels per frame, for `frames` frames.
    void Rub(wl::Vec2 step, int frames) {
        for (int f = 0; f < frames; ++f) {
            pointer_ += step;
            Move(pointer_);
            w.Frames(1);
        }
    }
    void Release(int frames = 1) {
        Up(pointer_);
        w.Frames(frames);
    }

    int Plays(const std::string& sound) const { return wl::test::Plays(w.world(), sound); }

    wl::test::TestWorld& w;
    LevelManager* level = nullptr;
    bool loaded = false;

private:
    static std::string ItemsList(std::size_t tools) {
        std::string items;
        for (std::size_t i = 0; i < tools; ++i)
            items += (i ? "," : "") + std::to_string(i);
        return items;
    }

    static json Node(const std::string& name, json components = json::array(),
                     json children = json::array()) {
        return {{"name", name}, {"components", components}, {"children", children}};
    }

    static json SceneText(const LevelPlan& plan) {
        json tools = plan.tools;
        json room = plan.targets;
        room.push_back(Node("Tools", json::array(), tools));

        json marks = json::array();
        json shared = json::array();
        for (int m = 0; m < 4; ++m) {
            marks.push_back({{"prefab", "DoneMark"}, {"name", "Shared" + std::to_string(m)}});
            shared.push_back("Canvas/Marks/Shared" + std::to_string(m));
        }
        json allItems = json::array();
        for (const json& tool : plan.tools) {
            const std::string name = tool.at("name");
            marks.push_back({{"prefab", "DoneMark"}, {"name", name + "Mark"}});
            allItems.push_back(ToolPath(name));
        }

        json canvas = json::array({
            Node("Menu", json::array({{{"type", "Animator"}, {"controller", "MenuPanel"}},
                                      {{"type", "Menu"}}})),
            {{"name", "TopLimit"}, {"rect", {{"pos", {0, 400}}, {"size", {10, 10}}}}},
            Node("Room", json::array(), room),
            Node("Marks", json::array(), marks),
            Node("Buttons"),
            {{"prefab", "HoldTutorialPanel"}},
            Node("PopUps", json::array(), plan.popups),
            {{"name", "Clock"},
             {"active", false},
             {"children", json::array({Node("Face", json::array({{{"type", "Animator"}}}))})}},
            Node("SuccessParticles", json::array({{{"type", "ParticleEffect"}}})),
            {{"name", "NextPhaseButton"}, {"active", false}},
            Node("Characters", json::array(),
                 json::array(
                     {{{"name", "Patient0"},
                       {"rect", {{"size", {420, 760}}}},
                       {"children",
                        json::array({Node("Body", json::array({{{"type", "Animator"}}}))})}}})),
            Node("CharacterHolder"),
            Node("Wound", json::array({{{"type", "Image"}}})),
        });
        if (!plan.ownDressing)
            canvas.push_back(
                Node("DressingItem",
                     json::array({{{"type", "DressingItem"},
                                   {"itemImageHolder", "Canvas/DressingItem/Picture"}}}),
                     json::array({Node("Picture", json::array({{{"type", "Image"}}}))})));
        for (const json& extra : plan.extras)
            canvas.push_back(extra);

        json levelFields = {{"type", "LevelManager"},
                            {"allItems", allItems},
                            {"finishedItemsMarkers", shared},
                            {"characters", {"Canvas/Characters/Patient0"}},
                            {"characterHolder", "Canvas/CharacterHolder"},
                            {"sewingWoundImageHolder", "Canvas/Wound"},
                            {"sewingWoundColours", {{1, 1, 1, 1}}},
                            {"dressingSprites", {"tool_dressing"}},
                            {"successParticleHolder", "Canvas/SuccessParticles"},
                            {"nextPhaseButton", "Canvas/NextPhaseButton"},
                            {"outerItems", plan.outerItems},
                            {"innerItemsHolder", "Canvas/Room/Tools"},
                            {"menuManager", "Canvas"},
                            {"clockAnimationHolder", "Canvas/Clock"}};
        return {{"objects",
                 json::array({{{"name", "Canvas"},
                               {"components", json::array({{{"type", "Canvas"}},
                                                           {{"type", "MenuManager"},
                                                            {"currentMenu", "Canvas/Menu"}}})},
                               {"children", canvas}},
                              {{"name", "LevelManager"},
                               {"active", false},
                               {"components", json::array({levelFields})}},
                              {{"prefab", "SoundManager"}}})}};
    }

    LevelsFile levels_;
    wl::Vec2 pointer_{0, 0};
};

} // namespace wardlark::test
