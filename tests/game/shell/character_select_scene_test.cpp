// The real "CharacterSelect" scene played with real pointer events: the
// carousel is dragged, flung, stepped with its arrows and tapped; a locked
// card wobbles; the focused unlocked card starts its treatment; a new
// patient's unlock keeps taps away until it has played.
#include "SelectionFixture.h"

#include "engine/scene/SceneManager.h"

namespace wardlark::test {
namespace {

const std::string kContent = "Canvas/SelectMenu/Carousel/Content";

class SelectScene : public SelectionTest {
protected:
    void Open() {
        w->scenes().RegisterScene("Level", R"({"objects": [{"name": "Treatment"}]})");
        auto error = w->scenes().LoadSceneNow("CharacterSelect");
        ASSERT_FALSE(error) << *error;
        carousel = w->FindPath(kContent)->GetComponent<ScrollRectSnapController>();
        selection = w->FindPath("Canvas/LevelSelect")->GetComponent<LevelSelectManager>();
        content = w->FindPath(kContent)->GetComponent<wl::RectTransform>();
        scroll = w->FindPath("Canvas/SelectMenu/Carousel")->GetComponent<wl::ScrollRect>();
        cards.clear();
        for (const auto& card : carousel->listOfCharacters)
            cards.push_back(card.get());
        w.Frames(2);
    }
    void Tap(wl::Vec2 canvas) {
        Push(wl::InputEventType::PointerDown, At(canvas.x, canvas.y));
        w.Frames(2);
        Push(wl::InputEventType::PointerUp, At(canvas.x, canvas.y));
        w.Frames(1);
    }
    // A drag along the row at y = 0 from `from` to `to` in `frames` steps;
    // `hold` frames standing still before the release.
    void Swipe(float from, float to, int frames, int hold) {
        Push(wl::InputEventType::PointerDown, At(from));
        w.Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Push(wl::InputEventType::PointerMove,
                 At(from + (to - from) * static_cast<float>(i) / frames));
            w.Frames(1);
        }
        w.Frames(hold);
        Push(wl::InputEventType::PointerUp, At(to));
        w.Frames(1);
    }
    int Focus() const { return carousel->currentCharacter; }
    float Snap(int k) const { return carousel->snapPositions[static_cast<std::size_t>(k)]; }

    static constexpr wl::Vec2 kForward{290, 0}, kBackward{-290, 0};
    static constexpr wl::Vec2 kFocused{0, 100}, kLeftNeighbour{-320, 150};
};

TEST_F(SelectScene, ItsCardsPositionsAndShadesAreTheCarousels) {
    Open();
    ASSERT_EQ(cards.size(), 9u);
    ASSERT_EQ(selection->listOfLevels.size(), 9u);
    ASSERT_EQ(selection->characterPositions.size(), 9u);
    ASSERT_EQ(carousel->shadeImages.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(selection->listOfLevels[k].get(), cards[k]) << k;
        EXPECT_FLOAT_EQ(selection->characterPositions[k].x, carousel->snapPositions[k]) << k;
        EXPECT_FLOAT_EQ(selection->characterPositions[k].y, 0) << k;
        EXPECT_EQ(carousel->shadeImages[k].get(), cards[k]->GetComponent<wl::Image>()) << k;
        const auto& clicks = cards[k]->GetComponent<wl::Button>()->onClick;
        ASSERT_EQ(clicks.size(), 1u) << k;
        EXPECT_EQ(clicks[0].operation, "SelectCharacter");
        EXPECT_EQ(clicks[0].target.get(), &carousel->gameObject());
        EXPECT_EQ(std::get<int>(clicks[0].argument), static_cast<int>(k));
    }
    EXPECT_EQ(carousel->levelSelectManager.get(), selection);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(SelectScene, TheMouseDragsStepsAndTapsTheCarousel) {
    GlobalVariables::characterLocks[1] = GlobalVariables::LockWord(1);
    GlobalVariables::lastUnlockedCharacterIndex = 1;
    Open();
    EXPECT_EQ(Focus(), 0);
    EXPECT_FLOAT_EQ(X(), Snap(0));
    const float focusedScale = cards[0]->transform().localScale.x;
    EXPECT_GT(focusedScale, cards[1]->transform().localScale.x * 1.3f) << "clearly larger";
    EXPECT_GT(Shade(0).r, Shade(1).r + 0.3f) << "and brighter";

    // A slow drag of one card to the left, held still before the release: patient 1.
    Swipe(150, -216, 20, 20);
    w.Seconds(1);
    EXPECT_EQ(Focus(), 1);
    EXPECT_FLOAT_EQ(X(), Snap(1));
    EXPECT_EQ(Plays("CharacterSelected"), 0) << "a drag is no tap";

    // The arrow forward: patient 2, locked. Its tap wobbles the card and rattles the lock.
    Tap(kForward);
    w.Seconds(0.8);
    EXPECT_EQ(Focus(), 2);
    EXPECT_FLOAT_EQ(X(), Snap(2));
    EXPECT_EQ(Plays("ButtonClick"), 1);
    Tap(kFocused);
    EXPECT_EQ(State(cards[2]), "CharacterLocked");
    EXPECT_EQ(Plays("WrongFruitBlenderedSound"), 1);
    w.Seconds(0.1);
    EXPECT_NE(cards[2]->transform().FindChild("LockImage")->localRotation, 0.0f);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 2);

    // A tap on the neighbour that is not in focus does nothing.
    w.Seconds(1);
    Tap(kLeftNeighbour);
    w.Seconds(1.5);
    EXPECT_EQ(Focus(), 2);
    EXPECT_EQ(Plays("CharacterSelected"), 0);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 2);

    // A fling to the left coasts over several cards and comes to rest on one.
    Swipe(200, -100, 5, 0);
    EXPECT_GT(std::abs(scroll->velocity.x), 500);
    w.Seconds(4);
    EXPECT_GE(Focus(), 4);
    EXPECT_FLOAT_EQ(X(), Snap(Focus()));

    // Back to patient 1 with the arrow, and its tap starts the treatment.
    const int steps = Focus() - 1;
    for (int i = 0; i < steps; ++i) {
        Tap(kBackward);
        w.Seconds(0.5);
    }
    w.Seconds(0.5);
    ASSERT_EQ(Focus(), 1);
    Tap(kFocused);
    EXPECT_EQ(Plays("CharacterSelected"), 1);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 1);
    w.Seconds(3.8); // the jump, the curtain, the scene transition's fade
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Level");
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(SelectScene, DraggedPastTheFirstCardItSpringsBack) {
    Open();
    // From the empty space left of the first card (above the arrow): the whole row drags.
    Push(wl::InputEventType::PointerDown, At(-320, 150));
    w.Frames(1);
    for (int i = 1; i <= 15; ++i) {
        Push(wl::InputEventType::PointerMove, At(-320 + 44.0f * static_cast<float>(i), 150));
        w.Frames(1);
    }
    EXPECT_GT(X(), Snap(0) + carousel->CurrentCharCheckTemp()) << "past the first card's range";
    Push(wl::InputEventType::PointerUp, At(340, 150));
    w.Seconds(2);
    EXPECT_EQ(Focus(), 0);
    EXPECT_FLOAT_EQ(X(), Snap(0));
}

TEST_F(SelectScene, TapsWaitForTheNewPatientsUnlock) {
    GlobalVariables::characterLocks[1] = GlobalVariables::LockWord(1);
    GlobalVariables::lastUnlockedCharacterIndex = 1;
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::playLoadingDepart = true;
    Open();
    EXPECT_EQ(Focus(), 1);
    w.Seconds(1.3);
    EXPECT_EQ(State(cards[1]), "CharacterUnlocked");
    Tap(kForward); // blocked: the unlock is still playing
    w.Seconds(0.5);
    EXPECT_EQ(Focus(), 1);
    EXPECT_EQ(Plays("ButtonClick"), 0);
    w.Seconds(0.5); // past 2.2 s
    Tap(kForward);
    w.Seconds(0.8);
    EXPECT_EQ(Focus(), 2);
    EXPECT_FALSE(LockShown(cards[1]));
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

} // namespace
} // namespace wardlark::test
