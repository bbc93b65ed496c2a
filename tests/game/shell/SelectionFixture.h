#pragma once
// A patient carousel built in code from the game's card prefab, with the
// real sound manager (so played sounds are recorded) and the menu manager's
// canvas of ShellFixture.h:
//
// CarouselCanvas                 Canvas (the 720 x 1280 reference canvas)
//   View                         ScrollRect, Image (catches drags), viewport at the centre
//     Content                    GridLayoutGroup, ScrollRectSnapController
//       Card0 .. Card<n-1>       the PatientCard prefab
//   BackwardButton, ForwardButton  Image, Button
//
// With the default plan the cells are 200 x 300 with a gap of 20 (taken from
// the carousel's fields): the pitch is 220, T = 110, and the nine snap
// positions run 880, 660, ..., -880.
#include "Animation.h"
#include "ShellFixture.h"
#include "Sounds.h"

#include "engine/audio/AudioOutput.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/shell/LevelSelectManager.h"
#include "game/shell/ScrollRectSnapController.h"

#include <cmath>
#include <string>
#include <vector>

namespace wardlark::test {

struct CarouselPlan {
    int cards = 9;
    bool horizontal = true;
    wl::Vec2 gridCell{0, 0};    // (0, 0): the grid takes the carousel's fields
    wl::Vec2 gridSpacing{0, 0}; // likewise
    float cellSizeX = 200, cellSizeY = 300, spacing = 20;
    float lerpingSpeed = 0.5f;
    float focused = 1, unfocused = 0.5f, shade = 0.6f;
    bool shadeCards = true;
};

inline constexpr float kPitch = 220;

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() {
        ResetShellStatics();
        SoundManager::ResetStatics();
        SoundManager::soundOn = 1;
        wl::test::BuildPrefab(w.world(), "SoundManager");
        w.Frames(1); // the sound manager's first frame
        w->Module<wl::AudioOutput>().ClearRecord();
    }
    ~SelectionTest() override {
        GlobalVariables::ResetStatics();
        SoundManager::ResetStatics();
    }

    // Builds the carousel inactive, lets `configure` set fields, then activates it.
    void BuildCarousel(const CarouselPlan& plan = {}, const std::function<void()>& configure = {}) {
        root = w.InactiveObject("CarouselCanvas");
        root->AddComponent<wl::RectTransform>();
        root->AddComponent<wl::Canvas>();
        view = w.Object("View", root);
        view->AddComponent<wl::RectTransform>();
        view->AddComponent<wl::Image>()->color = {1, 1, 1, 0};
        wl::GameObject* c = w.Object("Content", view);
        content = c->AddComponent<wl::RectTransform>();
        grid = c->AddComponent<wl::GridLayoutGroup>();
        grid->cellSize = plan.gridCell;
        grid->spacing = plan.gridSpacing;
        scroll = view->AddComponent<wl::ScrollRect>();
        scroll->content = wl::Ref<wl::RectTransform>(content);
        carousel = c->AddComponent<ScrollRectSnapController>();
        carousel->cellSizeX = plan.cellSizeX;
        carousel->cellSizeY = plan.cellSizeY;
        carousel->spacing = plan.spacing;
        carousel->horizontalList = plan.horizontal;
        carousel->lerpingSpeed = plan.lerpingSpeed;
        carousel->focusedElementScale = plan.focused;
        carousel->unfocusedElementsScale = plan.unfocused;
        carousel->shadeUnfocusedCharacters = plan.shadeCards;
        carousel->shadePercentage = plan.shade;
        cards.clear();
        for (int k = 0; k < plan.cards; ++k) {
            std::vector<wl::LoadIssue> issues;
            wl::GameObject* card = wl::SceneLoader(w.world()).BuildPrefab("PatientCard", c, issues);
            for (const auto& issue : issues)
                ADD_FAILURE() << issue.ToString();
            card->name = "Card" + std::to_string(k);
            cards.push_back(card);
            carousel->shadeImages.emplace_back(card->GetComponent<wl::Image>());
        }
        backward = MakeButton("BackwardButton", -300);
        forward = MakeButton("ForwardButton", 300);
        carousel->backwardButton = backward;
        carousel->forwardButton = forward;
        if (configure) configure();
        root->SetActive(true);
    }

    // The selection screen as the scene builds it: the menu manager's canvas
    // first (its entry sequence starts), then the carousel, then the manager
    // with the nine cards, their positions, a click blocker and one effect.
    void OpenSelection(const std::function<void(LevelSelectManager&)>& configure = {}) {
        shell = BuildCanvas(w);
        BuildCarousel();
        wl::GameObject* holder = w.InactiveObject("LevelSelect");
        selection = holder->AddComponent<LevelSelectManager>();
        for (wl::GameObject* card : cards)
            selection->listOfLevels.emplace_back(card);
        selection->scrollRectHolder = &content->gameObject();
        for (float x : carousel->snapPositions)
            selection->characterPositions.push_back({x, 0, 0});
        clickBlocker = w.Object("ClickBlocker", shell.canvas);
        clickBlocker->SetActive(false);
        effect = w.Object("Stars", shell.canvas);
        selection->clickBlocker = clickBlocker;
        selection->particles = {wl::Ref<wl::GameObject>(effect), wl::Ref<wl::GameObject>()};
        if (configure) configure(*selection);
        holder->SetActive(true);
        carousel->levelSelectManager = selection;
    }
    // Takes the selection screen down, as leaving the scene does.
    void CloseSelection() {
        for (wl::GameObject* o : {root, shell.canvas, &selection->gameObject()})
            w->Destroy(o);
        w.Frames(1);
        cards.clear();
    }
    bool CurtainBlocks() const { return shell.curtainGroup->blocksRaycasts; }

    wl::GameObject* MakeButton(const std::string& name, float x) {
        wl::GameObject* b = w.Object(name, root);
        auto* rect = b->AddComponent<wl::RectTransform>();
        rect->anchoredPosition = {x, -500};
        rect->sizeDelta = {100, 100};
        b->AddComponent<wl::Image>();
        b->AddComponent<wl::Button>();
        return b;
    }

    // The content's position along the row.
    float X() const { return content->transform().localPosition.x; }
    float Y() const { return content->transform().localPosition.y; }
    // Puts the row there, at rest.
    void MoveTo(float x, float y = 0) {
        content->anchoredPosition = {x, y};
        content->Apply();
        scroll->StopMovement();
    }
    // At least one frame, then frames until the row rests (not gliding, not
    // moving), 10 s at most.
    void Settle() {
        w.Frames(1);
        for (int i = 0; i < 600 && (carousel->IsLerping() || scroll->velocity != wl::Vec2(0, 0) ||
                                    scroll->OutOfBounds() != wl::Vec2(0, 0));
             ++i)
            w.Frames(1);
    }
    float Scale(int card) const {
        return cards[static_cast<std::size_t>(card)]->transform().localScale.x;
    }
    wl::Color Shade(int card) const {
        return cards[static_cast<std::size_t>(card)]->GetComponent<wl::Image>()->color;
    }
    // How far a card's centre is from the viewport's centre, in canvas units
    // (10 to a world unit).
    wl::Vec2 OffCentre(const wl::GameObject* card) const {
        const wl::Vec3 d = (card->transform().position() - view->transform().position()) * 10.0f;
        return {d.x, d.y};
    }

    // Screen pixels of a canvas point, origin at the canvas centre.
    static wl::Vec2 At(float x, float y = 0) { return {360 + x, 640 + y}; }
    void Push(wl::InputEventType type, wl::Vec2 at) { wl::Input::Push(w.world(), {type, at}); }
    // Presses at x = 0, moves to `to` in `frames` equal steps (one a frame); releases unless told.
    void Drag(float to, int frames, bool release = true) {
        Push(wl::InputEventType::PointerDown, At(0));
        w.Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Push(wl::InputEventType::PointerMove, At(to * static_cast<float>(i) / frames));
            w.Frames(1);
        }
        if (release) {
            Push(wl::InputEventType::PointerUp, At(to));
            w.Frames(1);
        }
    }

    int Plays(const std::string& sound) { return wl::test::Plays(w.world(), sound); }
    static std::string State(const wl::GameObject* o) { return wl::test::StateOf(o); }
    static bool LockShown(const wl::GameObject* card) {
        const wl::Transform* lock = card->transform().FindChild("LockImage");
        return lock && lock->gameObject().GetComponent<wl::Image>()->enabled();
    }

    wl::test::TestWorld w;
    wl::GameObject* root = nullptr;
    wl::GameObject* view = nullptr;
    wl::RectTransform* content = nullptr;
    wl::GridLayoutGroup* grid = nullptr;
    wl::ScrollRect* scroll = nullptr;
    ScrollRectSnapController* carousel = nullptr;
    std::vector<wl::GameObject*> cards;
    wl::GameObject* backward = nullptr;
    wl::GameObject* forward = nullptr;
    ShellCanvas shell;
    LevelSelectManager* selection = nullptr;
    wl::GameObject* clickBlocker = nullptr;
    wl::GameObject* effect = nullptr;
};

} // namespace wardlark::test
