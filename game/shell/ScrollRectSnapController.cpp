/*
 * Keeps a row or column of cards resting on one of a list of snap positions. Layout, run once on
 * creation, sizes the grid and derives those positions and the half pitch that the later methods
 * rely on. Each frame then reads the content's position, finds the focused card from it, starts or
 * continues a glide, and refreshes scales, shades and step buttons. Step buttons feed the same
 * glide by setting its target and the lerping flag, while a short cooldown refuses further steps.
 * Choosing the focused card either goes to the level select manager or starts a delayed scene load
 * here.
 */
#include "game/shell/ScrollRectSnapController.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/shell/LevelSelectManager.h"
#include "game/shell/MenuManager.h"

#include <algorithm>
#include <cmath>

namespace wardlark {

WL_COMPONENT(ScrollRectSnapController, -30) {
    t.Field("cellSizeX", &ScrollRectSnapController::cellSizeX);
    t.Field("cellSizeY", &ScrollRectSnapController::cellSizeY);
    t.Field("spacing", &ScrollRectSnapController::spacing);
    t.Field("horizontalList", &ScrollRectSnapController::horizontalList);
    t.Field("lerpingSpeed", &ScrollRectSnapController::lerpingSpeed);
    t.Field("focusedElementScale", &ScrollRectSnapController::focusedElementScale);
    t.Field("unfocusedElementsScale", &ScrollRectSnapController::unfocusedElementsScale);
    t.Field("backwardButton", &ScrollRectSnapController::backwardButton);
    t.Field("forwardButton", &ScrollRectSnapController::forwardButton);
    t.Field("shadeUnfocusedCharacters", &ScrollRectSnapController::shadeUnfocusedCharacters);
    t.Field("shadePercentage", &ScrollRectSnapController::shadePercentage);
    t.Field("shadeImages", &ScrollRectSnapController::shadeImages);
    t.Field("levelSelectManager", &ScrollRectSnapController::levelSelectManager);
    t.Op("SetCurrentCharacter", &ScrollRectSnapController::SetCurrentCharacter);
    t.Op("SetLerpPositionToClosestSnapPoint",
         &ScrollRectSnapController::SetLerpPositionToClosestSnapPoint);
    t.Op("ForwardButtonPressed", &ScrollRectSnapController::ForwardButtonPressed);
    t.Op("BackwardButtonPressed", &ScrollRectSnapController::BackwardButtonPressed);
    t.Op("ButtonPressed", &ScrollRectSnapController::ButtonPressed);
    t.Op("SetButtonActive", &ScrollRectSnapController::SetButtonActive);
    t.Op("SetButtonInactive", &ScrollRectSnapController::SetButtonInactive);
    t.Op("SelectCharacter", &ScrollRectSnapController::SelectCharacter);
}

namespace {
constexpr float kCoastingSpeed = 100;   // units per second: slower than this, the row snaps
constexpr float kLandingDistance = 1;   // units: closer than this, the glide lands exactly
constexpr double kButtonCooldown = 0.4; // seconds
constexpr double kSelectDelay = 1.2;    // seconds between the choice and the curtain
constexpr float kUsableAlpha = 1;
constexpr float kUnusableAlpha = 0.3f;

void SetScale(wl::GameObject* card, float scale) {
    if (card) card->transform().localScale = {scale, scale, 1};
}
} // namespace

// ---- creation ----

void ScrollRectSnapController::OnCreate() {
    currentCharacter = 0;
    lerping = false;
    buttonPressed = false;
    Layout();
}

// Settles the sizes first, because the half pitch, the content length and the snap positions are
// all computed from cellSizeX, cellSizeY and spacing as they stand after the grid has been
// consulted.
void ScrollRectSnapController::Layout() {
    auto* grid = GetComponent<wl::GridLayoutGroup>();
    auto* content = GetComponent<wl::RectTransform>();
    wl::Transform* parent = transform().parent();
    auto* viewport = parent ? parent->gameObject().GetComponent<wl::RectTransform>() : nullptr;
    if (!grid || !content || !viewport)
        wl::Log::Errorf("{}: needs a GridLayoutGroup and a RectTransform on its object and a "
                        "RectTransform on its parent (the viewport)",
                        DebugName());

    // A grid with a zero cell size takes the component's values; otherwise the grid's own size
    // wins and is copied back.
    if (grid) {
        if (grid->cellSize == wl::Vec2(0, 0))
            grid->cellSize = {cellSizeX, cellSizeY};
        else {
            cellSizeX = grid->cellSize.x;
            cellSizeY = grid->cellSize.y;
        }
    }
    // The viewport is exactly one cell large, so a centred card fills it.
    if (viewport) viewport->SetSize({cellSizeX, cellSizeY});

    if (wl::ScrollRect* scroll = ScrollView()) {
        scroll->horizontal = horizontalList;
        scroll->vertical = !horizontalList;
    }
    // Spacing follows the same rule as the cell size, but is copied back only if the grid's value
    // along the list isn't zero; a grid spaced only across it leaves the component's value in
    // force.
    if (grid) {
        const int along = horizontalList ? 0 : 1;
        if (grid->spacing == wl::Vec2(0, 0))
            grid->spacing = horizontalList ? wl::Vec2(spacing, 0) : wl::Vec2(0, spacing);
        else if (grid->spacing[along] != 0)
            spacing = grid->spacing[along];
        // One row (cells filled down a one-cell column, then to the right), or one column.
        grid->startAxis = horizontalList ? wl::GridAxis::Vertical : wl::GridAxis::Horizontal;
        grid->constraint = horizontalList ? wl::GridConstraint::FixedRowCount
                                          : wl::GridConstraint::FixedColumnCount;
        grid->constraintCount = 1;
    }

    const float cell = horizontalList ? cellSizeX : cellSizeY;
    // Half the distance between two card centres: cells of 300 with spacing 20 give 160.
    currentCharCheckTemp = (cell + spacing) * 0.5f;
    snapPositions.clear();
    for (wl::Transform* child : transform().children())
        listOfCharacters.emplace_back(&child->gameObject());

    const int n = static_cast<int>(listOfCharacters.size());
    // One gap fewer than cards: three cells of 300 with spacing 20 make 940.
    const float length = cell * static_cast<float>(n) + spacing * static_cast<float>(n - 1);
    if (content) {
        if (horizontalList) {
            content->SetSize({length, cellSizeY});
            content->anchoredPosition = {length - 2 * spacing, content->anchoredPosition.y};
        } else {
            content->SetSize({cellSizeX, length});
            content->anchoredPosition = {content->anchoredPosition.x, -(length - 2 * spacing)};
        }
    }
    // Positions fall as the index rises, since the content moves backwards to show later cards.
    // With three cells of 300 and spacing 20 the first is 470 - 150 = 320, then 0 and -320. The
    // step buttons rely on this descending order.
    float snap = length * 0.5f - cell * 0.5f;
    for (int i = 0; i < n; ++i) {
        snapPositions.push_back(snap);
        snap -= cell + spacing;
    }

    for (int i = 0; i < n; ++i) {
        wl::GameObject* card = listOfCharacters[static_cast<std::size_t>(i)].get();
        if (i == 0) {
            SetScale(card, focusedElementScale); // its shade stays as designed
            continue;
        }
        SetScale(card, unfocusedElementsScale);
        if (shadeUnfocusedCharacters) SetShade(i, shadePercentage);
    }
}

// ---- the focus ----

float ScrollRectSnapController::Along() const {
    const wl::Vec3& p = transform().localPosition;
    return horizontalList ? p.x : -p.y;
}

// The inverse of Along, with z set to 0. keepAcross keeps the present offset on the other axis;
// without it that offset becomes 0.
wl::Vec3 ScrollRectSnapController::PositionAt(float along, bool keepAcross) const {
    const wl::Vec3& p = transform().localPosition;
    if (horizontalList) return {along, keepAcross ? p.y : 0, 0};
    return {keepAcross ? p.x : 0, -along, 0};
}

// A card's range runs from its snap position minus half a pitch minus 1 (excluded) to the position
// plus half a pitch (included). With snaps 320, 0 and -320 and half pitch 160, card 0 holds 159 to
// 480 and card 1 holds -161 to 160, so 160 belongs to card 0 and 481 to none.
int ScrollRectSnapController::FocusScan(float along) const {
    const float t = currentCharCheckTemp;
    // Neighbouring ranges overlap by one unit; the lower index wins there.
    for (std::size_t i = 0; i < snapPositions.size(); ++i)
        if (snapPositions[i] - t - 1 < along && along <= snapPositions[i] + t)
            return static_cast<int>(i);
    return -1;
}

void ScrollRectSnapController::SetCurrentCharacter() {
    // Beyond both ends no range matches and the previous focus is kept, so currentCharacter never
    // becomes -1 here.
    if (const int i = FocusScan(Along()); i >= 0) currentCharacter = i;
}

void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
    const int i = FocusScan(Along());
    if (i < 0) return;
    newLerpPosition = PositionAt(snapPositions[static_cast<std::size_t>(i)], false);
    lerping = true;
    currentCharacter = i;
}

// ---- every frame ----

void ScrollRectSnapController::OnFrame() {
    // Everything below indexes the snap positions or takes their first and last, so an empty list
    // must stop here.
    if (snapPositions.empty()) return;
    // During a step's cooldown a press isn't taken as a hold; otherwise it would overwrite the
    // target and halt the step's glide.
    if ((wl::Input::PointerWentDown() || wl::Input::PointerHeld()) && !buttonPressed) {
        holdingRect = true;
        SetCurrentCharacter();
        // With the target at the present position, Glide below finds no distance left, lands at
        // once and clears lerping.
        newLerpPosition = transform().localPosition; // halts a glide
    }
    if (wl::Input::PointerWentUp()) holdingRect = false;

    const wl::ScrollRect* scroll = ScrollView();
    const float speed =
        scroll ? std::abs(horizontalList ? scroll->velocity.x : scroll->velocity.y) : 0.0f;
    // A row at rest passes here every frame: it gets its target anew and Glide lands it again in
    // the same frame. In the other branch the focus follows the position, so during a step
    // currentCharacter reads the card being left until the row enters the next card's range.
    if (!lerping && !holdingRect && speed < kCoastingSpeed)
        SetLerpPositionToClosestSnapPoint();
    else
        SetCurrentCharacter();

    // Scales use the position before this frame's glide, the step buttons the one after it.
    ScaleAndShadeAroundFocus(Along());
    if (lerping) Glide();
    UpdateStepButtons(Along());
}

// Updates just the focused card and its direct neighbours; cards farther away keep their last
// scale until a landing resets it.
void ScrollRectSnapController::ScaleAndShadeAroundFocus(float along) {
    const int n = static_cast<int>(listOfCharacters.size());
    const int c = std::clamp(currentCharacter, 0, n - 1);
    const float f = focusedElementScale;
    const float u = unfocusedElementsScale;
    const float p = shadePercentage;
    // Zero when cell size and spacing cancel out, which would make the divisions below fail.
    const float pitch = std::abs(2 * currentCharCheckTemp);
    const float sc = snapPositions[static_cast<std::size_t>(c)];
    for (int j = std::max(c - 1, 0); j <= std::min(c + 1, n - 1); ++j) {
        // The first two terms give card j's own snap position, so d is its distance from the
        // centre. With scales 1 and 0.7, pitch 320 and d = 160 the scale is |160 * 0.3 / 320 - 1|
        // = 0.85; a shade of 0.6 gives brightness 0.8.
        const float d = std::abs(sc + static_cast<float>(c - j) * 2 * currentCharCheckTemp - along);
        float scale, brightness;
        if (pitch > 0) {
            // f at the centre, falling linearly to u one pitch away.
            scale = std::max(u, std::abs(d * (f - u) / pitch - f));
            brightness = p == u ? scale : std::abs(d * (1 - p) / pitch - 1);
        } else { // all cards on one spot: only the focus is in front
            scale = j == c ? f : u;
            brightness = j == c ? 1 : (p == u ? scale : p);
        }
        SetScale(listOfCharacters[static_cast<std::size_t>(j)].get(), scale);
        if (shadeUnfocusedCharacters) SetShade(j, brightness);
    }
}

void ScrollRectSnapController::Glide() {
    wl::Vec3& position = transform().localPosition;
    // The step is a share of the remaining way per frame, not per second: at 0.2 a distance of 320
    // shrinks to 256, then 204.8. The clamp prevents overshooting the target.
    position += (newLerpPosition - position) * std::clamp(lerpingSpeed, 0.0f, 1.0f);
    // Such shrinking steps would never quite arrive, so the last unit is jumped.
    if (glm::length(newLerpPosition - position) >= kLandingDistance) return;
    position = newLerpPosition;
    // Any speed left in the scroll view would carry the row off its snap position again.
    if (wl::ScrollRect* scroll = ScrollView()) scroll->velocity = {0, 0};
    lerping = false;
    // Resets cards that a quick move left at an in-between scale; the focused one keeps the scale
    // just computed for it.
    for (std::size_t j = 0; j < listOfCharacters.size(); ++j)
        if (static_cast<int>(j) != currentCharacter)
            SetScale(listOfCharacters[j].get(), unfocusedElementsScale);
}

// Forward works while the row is more than half a gap short of the last card, backward likewise
// for the first. With snaps 320 to -320 and spacing 20, forward is usable above -310 and backward
// below 310. This runs every frame, so a state set elsewhere on these buttons doesn't last.
void ScrollRectSnapController::UpdateStepButtons(float along) {
    const float margin = std::abs(spacing) * 0.5f;
    if (along > snapPositions.back() + margin)
        SetButtonActive(forwardButton.get());
    else
        SetButtonInactive(forwardButton.get());
    if (along < snapPositions.front() - margin)
        SetButtonActive(backwardButton.get());
    else
        SetButtonInactive(backwardButton.get());
}

void ScrollRectSnapController::SetButtonActive(wl::GameObject* button) {
    if (!button) return;
    if (auto* image = button->GetComponent<wl::Image>()) image->color = {1, 1, 1, kUsableAlpha};
    if (auto* b = button->GetComponent<wl::Button>()) b->interactable = true;
}

void ScrollRectSnapController::SetButtonInactive(wl::GameObject* button) {
    if (!button) return;
    if (auto* image = button->GetComponent<wl::Image>()) image->color = {1, 1, 1, kUnusableAlpha};
    if (auto* b = button->GetComponent<wl::Button>()) b->interactable = false;
}

// Shade images are matched to cards by index; a shorter list or an unset entry simply leaves that
// card unshaded.
void ScrollRectSnapController::SetShade(int card, float brightness) {
    if (card < 0 || card >= static_cast<int>(shadeImages.size())) return;
    if (wl::Image* shade = shadeImages[static_cast<std::size_t>(card)].get())
        shade->color = {brightness, brightness, brightness, shade->color.a};
}

// ---- the step buttons ----

void ScrollRectSnapController::ForwardButtonPressed() {
    if (currentCharacter < static_cast<int>(snapPositions.size()) - 1 && !buttonPressed)
        Step(currentCharacter + 1);
}

void ScrollRectSnapController::BackwardButtonPressed() {
    if (currentCharacter > 0 && !buttonPressed) Step(currentCharacter - 1);
}

void ScrollRectSnapController::Step(int to) {
    if (to < 0 || to >= static_cast<int>(snapPositions.size())) return;
    // Set before the cooldown starts; ButtonPressed clears it after the wait.
    buttonPressed = true;
    currentCharacter = to;
    // A step keeps the offset across the row, unlike snapping to the closest card.
    newLerpPosition = PositionAt(snapPositions[static_cast<std::size_t>(to)], true);
    lerping = true;
    SoundManager::PlaySound("ButtonClick");
    StartSequence(ButtonPressed(), "ButtonPressed");
}

wl::Sequence ScrollRectSnapController::ButtonPressed() {
    co_await wl::Wait(kButtonCooldown);
    buttonPressed = false;
}

// ---- choosing ----

void ScrollRectSnapController::SelectCharacter(int index) {
    if (index != currentCharacter) return; // only the card in focus can be chosen
    // With a manager set, the choice is handed over whole: the sound, stored index and delayed
    // load below belong to the other path.
    if (LevelSelectManager* selection = levelSelectManager.get()) {
        selection->SelectCharacter(index);
        return;
    }
    MenuManager* menu = MenuManager::InScene();
    if (!menu) {
        wl::Log::Errorf("{}: the scene has no menu manager on \"Canvas\"", DebugName());
        return;
    }
    SoundManager::PlaySound("CharacterSelected");
    GlobalVariables::selectedCharacterIndex = index;
    wl::GameObject* holder = menu->loadingHolder.get();
    // Raised before the delay, so that the holder can already catch taps while the chosen card's
    // animation plays.
    if (auto* group = holder ? holder->GetComponent<wl::CanvasGroup>() : nullptr)
        group->blocksRaycasts = true;
    const std::size_t card = static_cast<std::size_t>(index);
    if (wl::GameObject* chosen =
            card < listOfCharacters.size() ? listOfCharacters[card].get() : nullptr)
        if (auto* animator = chosen->GetComponent<wl::Animator>())
            animator->Play("CharacterSelected", 0, 0);
    StartSequence(SelectSequence(), "SelectCharacter");
}

wl::Sequence ScrollRectSnapController::SelectSequence() {
    co_await wl::Wait(kSelectDelay);
    GlobalVariables::playLoadingDepart = true;
    // Looked up again because the wait lies between this and the first lookup. The load runs as
    // the menu manager's sequence, not the carousel's.
    if (MenuManager* menu = MenuManager::InScene())
        menu->StartSequence(menu->LoadSceneWithLoading("Level"), "LoadSceneWithLoading");
}

// Null without a parent or a ScrollRect on it; callers test for that, and OnFrame then takes the
// speed as 0.
wl::ScrollRect* ScrollRectSnapController::ScrollView() const {
    wl::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<wl::ScrollRect>() : nullptr;
}

} // namespace wardlark
