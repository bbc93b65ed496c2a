#pragma once
// Turns a scroll view of patient cards into a carousel that always comes to
// rest with one card centred in a one-card viewport. It sits on the scroll
// view's content object (a grid layout whose children are the cards, in
// patient order); the parent carries the ScrollRect and is the viewport.
//
// The row is dragged or flung (the ScrollRect moves it) or stepped with the
// forward and backward buttons; once it is slower than 100 units a second it
// glides to the card it is in. The focused card is drawn at
// focusedElementScale, and its neighbours shrink (and darken) with their
// distance from the centre. A tap on the focused card chooses that patient.
//
// A column (horizontalList false) follows the same rules mirrored on the y
// axis: card 0 is at the top, and the content's y is the row's x negated.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace wl {
class Image;
class ScrollRect;
} // namespace wl

namespace wardlark {

class LevelSelectManager;

class ScrollRectSnapController : public wl::Component {
public:
    // Set by the level designer (creation may overwrite the first three from the grid).
    float cellSizeX = 0;
    float cellSizeY = 0;
    float spacing = 0;
    bool horizontalList = true;
    float lerpingSpeed = 0.2f; // fraction of the remaining way per frame, used clamped to 0..1
    float focusedElementScale = 1;
    float unfocusedElementsScale = 0.7f;
    wl::Ref<wl::GameObject> backwardButton, forwardButton;
    bool shadeUnfocusedCharacters = false;
    float shadePercentage = 0.6f; // brightness of a card a pitch or more from the focus
    std::vector<wl::Ref<wl::Image>> shadeImages;
    // When set, a tap on the focused card goes through the selection screen's
    // choice (lock check, interstitial); otherwise the carousel chooses itself.
    wl::Ref<LevelSelectManager> levelSelectManager;

    // Set by the component.
    std::vector<wl::Ref<wl::GameObject>> listOfCharacters;
    std::vector<float> snapPositions;
    int currentCharacter = 0;
    wl::Vec3 newLerpPosition{0, 0, 0};

    void SetCurrentCharacter();
    void SetLerpPositionToClosestSnapPoint();
    void ForwardButtonPressed();
    void BackwardButtonPressed();
    // The button cooldown: steps are refused for 0.4 s after an accepted one.
    wl::Sequence ButtonPressed();
    void SetButtonActive(wl::GameObject* button);
    void SetButtonInactive(wl::GameObject* button);
    void SelectCharacter(int index);

    // The private state, for tests and the scene checks.
    bool IsLerping() const { return lerping; }
    bool IsHoldingRect() const { return holdingRect; }
    bool IsButtonCoolingDown() const { return buttonPressed; }
    float CurrentCharCheckTemp() const { return currentCharCheckTemp; }

    void OnCreate() override;
    void OnFrame() override;

private:
    // The content's position along the row (x; for a column, -y), and back.
    float Along() const;
    wl::Vec3 PositionAt(float along, bool keepAcross) const;
    // The first card whose focus range holds `along`; -1 beyond both ends.
    int FocusScan(float along) const;
    void Layout();
    void ScaleAndShadeAroundFocus(float along);
    void Glide();
    void UpdateStepButtons(float along);
    void Step(int to);
    void SetShade(int card, float brightness);
    wl::ScrollRect* ScrollView() const;
    wl::Sequence SelectSequence();

    float currentCharCheckTemp = 0; // half the card pitch, T
    bool lerping = false;
    bool holdingRect = false;
    bool buttonPressed = false;
};

} // namespace wardlark
