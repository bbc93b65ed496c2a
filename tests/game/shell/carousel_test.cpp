// The snap carousel: its one-row layout, the focus ranges and their overlap,
// the glide and its exact landing, the ends, a fling, the step buttons and
// their cooldown, the scale and shade of the cards around the focus, a tap on
// a card, a column, and carousels too small to divide by.
#include "CaseName.h"
#include "SelectionFixture.h"

namespace wardlark::test {
namespace {

// In card order for nine cards: the row is 9 x 200 + 8 x 20 = 1960 wide, so card 0 is centred at
// 980 - 100 = 880 and the next ones follow at steps of 220.
const std::vector<float> kSnaps{880, 660, 440, 220, 0, -220, -440, -660, -880};

using Carousel = SelectionTest;

TEST_F(Carousel, LaysTheCardsOutInOneRowBehindAOneCardViewport) {
    // The colour is set before activation, so the carousel meets it as the card's own. At full
    // focus it comes back unchanged, alpha included.
    BuildCarousel({}, [&] { cards[0]->GetComponent<wl::Image>()->color = {1, 0, 0, 0.8f}; });
    EXPECT_EQ(grid->cellSize, wl::Vec2(200, 300));
    EXPECT_EQ(grid->spacing, wl::Vec2(20, 0));
    EXPECT_EQ(grid->startAxis, wl::GridAxis::Vertical);
    EXPECT_EQ(grid->constraint, wl::GridConstraint::FixedRowCount);
    EXPECT_EQ(grid->constraintCount, 1);
    EXPECT_EQ(view->GetComponent<wl::RectTransform>()->size(), wl::Vec2(200, 300));
    EXPECT_EQ(content->size(), wl::Vec2(1960, 300));
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(1920, 0)); // until a selection screen sets it
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_FLOAT_EQ(carousel->CurrentCharCheckTemp(), 110);
    EXPECT_EQ(carousel->snapPositions, kSnaps);
    ASSERT_EQ(carousel->listOfCharacters.size(), 9u);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(carousel->listOfCharacters[static_cast<std::size_t>(k)].get(),
                  cards[static_cast<std::size_t>(k)]);
    // Card 0 in focus, every other card small and shaded; card 0's shade as designed.
    EXPECT_FLOAT_EQ(Scale(0), 1);
    EXPECT_EQ(Shade(0), (wl::Color{1, 0, 0, 0.8f}));
    // One pitch or more from the centre the look stays at its minimum: scale 0.5, and white times
    // 0.6, with alpha left alone.
    for (int k = 1; k < 9; ++k) {
        EXPECT_FLOAT_EQ(Scale(k), 0.5f) << k;
        EXPECT_EQ(Shade(k), (wl::Color{0.6f, 0.6f, 0.6f, 1})) << k;
    }
    // Each snap position puts its card in the middle of the viewport.
    for (int k = 0; k < 9; ++k) {
        // No frame runs inside this loop, so the row stays exactly where it is put and only the
        // layout is measured.
        MoveTo(kSnaps[static_cast<std::size_t>(k)]);
        const wl::Vec2 off = OffCentre(cards[static_cast<std::size_t>(k)]);
        EXPECT_NEAR(off.x, 0, 0.01f) << "card " << k;
        EXPECT_NEAR(off.y, 0, 0.01f) << "card " << k;
    }
}

TEST_F(Carousel, TheGridsOwnSizesWinOverTheFields) {
    CarouselPlan plan;
    // Non-zero grid values replace the plan's 200, 300 and 20. The pitch becomes 150 + 30 = 180,
    // half of it 90, the row 1590 wide and the first snap position 795 - 75 = 720.
    plan.gridCell = {150, 250};
    plan.gridSpacing = {30, 0};
    BuildCarousel(plan);
    EXPECT_FLOAT_EQ(carousel->cellSizeX, 150);
    EXPECT_FLOAT_EQ(carousel->cellSizeY, 250);
    EXPECT_FLOAT_EQ(carousel->spacing, 30);
    EXPECT_FLOAT_EQ(carousel->CurrentCharCheckTemp(), 90);
    EXPECT_EQ(content->size(), wl::Vec2(150 * 9 + 30 * 8, 250));
    EXPECT_FLOAT_EQ(carousel->snapPositions.front(), (150 * 9 + 30 * 8) * 0.5f - 75);
    EXPECT_FLOAT_EQ(carousel->snapPositions[1] - carousel->snapPositions[2], 180);
}

struct ReleaseCase : wl::test::NamedCase {
    float x;
    int focus; // -1: beyond the ends, nothing glides
};

class CarouselRelease : public SelectionTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(CarouselRelease, PicksTheCardWhoseRangeHoldsTheRow) {
    const ReleaseCase& c = GetParam();
    BuildCarousel();
    // Card 4 is in none of the expected results, so a change of focus and the lack of one can be
    // told apart.
    carousel->currentCharacter = 4;
    MoveTo(c.x);
    w.Frames(1);
    if (c.focus < 0) {
        EXPECT_FALSE(carousel->IsLerping());
        EXPECT_EQ(carousel->currentCharacter, 4);
    } else {
        // Where two ranges overlap the earlier card wins: 769.5 lies in card 0's (769, 990] and in
        // card 1's (549, 770], and card 0 is chosen. The target is compared and not the row, which
        // may still be on its way after one frame.
        EXPECT_EQ(carousel->currentCharacter, c.focus);
        EXPECT_EQ(carousel->newLerpPosition,
                  wl::Vec3(kSnaps[static_cast<std::size_t>(c.focus)], 0, 0));
    }
}

// Card 0 holds (769, 990], card 1 (549, 770], card 8 (-991, -770].
INSTANTIATE_TEST_SUITE_P(Positions, CarouselRelease,
                         ::testing::Values(ReleaseCase{"ExactlyBetweenCardsZeroAndOne", 770, 0},
                                           ReleaseCase{"InTheOneUnitOverlap", 769.5f, 0},
                                           ReleaseCase{"JustPastTheOverlap", 769, 1},
                                           ReleaseCase{"FarEdgeOfTheFirstCard", 990, 0},
                                           ReleaseCase{"BeyondTheFirstCard", 990.5f, -1},
                                           ReleaseCase{"FarEdgeOfTheLastCard", -990, 8},
                                           ReleaseCase{"BeyondTheLastCard", -991, -1}),
                         wl::test::CaseName{});

TEST_F(Carousel, GlidesByItsFractionEachFrameAndLandsExactly) {
    BuildCarousel();
    MoveTo(700, 5); // in card 1's range
    std::vector<float> path;
    // The first pass runs unconditionally because the glide starts only in a frame; the limit of
    // ten keeps a glide that fails to land from looping forever.
    for (int i = 0; i < 10 && (i == 0 || carousel->IsLerping()); ++i) {
        w.Frames(1);
        // From 661.25 half the way would give 660.625. That is within one unit of 660, so the
        // landing happens in the same frame and 660.625 is not recorded.
        path.push_back(X());
    }
    // Half the way each frame; within one unit it jumps onto the snap
    // position, y included, and the scroll view stops.
    EXPECT_EQ(path, (std::vector<float>{680, 670, 665, 662.5f, 661.25f, 660}));
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_FALSE(carousel->IsLerping());
    EXPECT_EQ(carousel->currentCharacter, 1);
    w.Frames(1); // the scales of a frame follow the row before it glides
    EXPECT_FLOAT_EQ(Scale(1), 1);
    for (int k : {0, 2, 3, 8})
        EXPECT_FLOAT_EQ(Scale(k), 0.5f) << k;

    // A speed above 1 is used as 1: the glide lands in one frame.
    carousel->lerpingSpeed = 3;
    // 500 is in card 2's range. Unlimited, a speed of 3 would carry the row by 3 x 60 = 180 to
    // 320, past the target at 440.
    MoveTo(500);
    w.Frames(1);
    EXPECT_FLOAT_EQ(X(), 440);
    EXPECT_FALSE(carousel->IsLerping());
}

TEST_F(Carousel, DraggedPastEitherEndItWaitsForTheElasticityThenSnaps) {
    BuildCarousel();
    struct End {
        float from, drag;
        int card;
    };
    for (const End end : {End{880, 300, 0}, End{-880, -300, 8}}) {
        MoveTo(end.from);
        Settle();
        Drag(end.drag, 10);
        const float edge = end.from + (end.drag > 0 ? 110 : -110);
        ASSERT_GT(std::abs(X()), std::abs(edge)) << "dragged past the end";
        // No range holds the row there: it is the scroll view's spring that
        // brings it back, and only then the glide takes over.
        int frames = 0;
        for (; frames < 600 && (carousel->IsLerping() || X() != end.from); ++frames) {
            // The one unit of slack is for the last card, whose range reaches down to just above
            // -991 and so may start a glide slightly beyond -990.
            if (std::abs(X()) > std::abs(edge) + 1) {
                EXPECT_FALSE(carousel->IsLerping()) << "x " << X();
            }
            w.Frames(1);
        }
        EXPECT_LT(frames, 600);
        EXPECT_FLOAT_EQ(X(), end.from);
        EXPECT_EQ(carousel->currentCharacter, end.card);
    }
}

TEST_F(Carousel, AFlingCoastsWithTheFocusFollowingUntilBelowAHundredUnitsASecond) {
    BuildCarousel();
    MoveTo(880);
    Settle();
    Drag(-200, 8);
    ASSERT_LT(scroll->velocity.x, -600) << "a fling";
    std::vector<int> focuses;
    bool glided = false;
    for (int i = 0; i < 600 && !glided; ++i) {
        // Read before the frame, because the frame itself slows the row; read afterwards, a speed
        // just under 100 could be matched with a decision made on a higher one.
        const float speed = std::abs(scroll->velocity.x); // what this frame's step sees
        w.Frames(1);
        if (focuses.empty() || focuses.back() != carousel->currentCharacter)
            focuses.push_back(carousel->currentCharacter);
        // A glide may start and land within one frame, which leaves IsLerping false; resting
        // exactly on the snap position counts as well.
        glided = carousel->IsLerping() ||
                 X() == kSnaps[static_cast<std::size_t>(carousel->currentCharacter)];
        if (speed >= 100) {
            EXPECT_FALSE(glided) << "still coasting at " << speed;
        }
    }
    ASSERT_TRUE(glided);
    EXPECT_GE(focuses.size(), 2u) << "the focus follows the row";
    // The row moves towards negative x, so the focus may only go up; a step back would break the
    // order.
    EXPECT_TRUE(std::is_sorted(focuses.begin(), focuses.end()));
    Settle();
    const int c = carousel->currentCharacter;
    EXPECT_FLOAT_EQ(X(), kSnaps[static_cast<std::size_t>(c)]);
    // The drag of 200 alone brings the row to about 680, in card 1's range. Reaching card 2 takes
    // the coasting.
    EXPECT_GE(c, 2);
    EXPECT_EQ(scroll->velocity, wl::Vec2(0, 0));
}

TEST_F(Carousel, StepButtonsMoveOneCardWithACooldownAndStopAtTheEnds) {
    BuildCarousel();
    w.Frames(1);
    // Interactable and colour are tested together: a button that only looks faded, or only refuses
    // presses, satisfies neither helper.
    auto usable = [](const wl::GameObject* b) {
        return b->GetComponent<wl::Button>()->interactable &&
               b->GetComponent<wl::Image>()->color == wl::Color{1, 1, 1, 1};
    };
    auto faded = [](const wl::GameObject* b) {
        return !b->GetComponent<wl::Button>()->interactable &&
               b->GetComponent<wl::Image>()->color == wl::Color{1, 1, 1, 0.3f};
    };
    EXPECT_TRUE(faded(backward));
    EXPECT_TRUE(usable(forward));

    // Backward on the first card: ignored, silently.
    carousel->BackwardButtonPressed();
    EXPECT_FALSE(carousel->IsLerping());
    EXPECT_EQ(Plays("ButtonClick"), 0);

    // Forward: one card on, keeping the row's y; a second press within 0.4 s is ignored.
    MoveTo(880, 7);
    // This press comes straight after the ignored one, so it also shows that an ignored press
    // starts no cooldown.
    carousel->ForwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 1);
    EXPECT_EQ(carousel->newLerpPosition, wl::Vec3(660, 7, 0));
    EXPECT_EQ(Plays("ButtonClick"), 1);
    // A press during the cooldown does not halt the glide.
    Push(wl::InputEventType::PointerDown, {5, 5});
    w.Seconds(0.3);
    carousel->ForwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 1);
    EXPECT_EQ(Plays("ButtonClick"), 1);
    EXPECT_TRUE(carousel->IsButtonCoolingDown());
    Push(wl::InputEventType::PointerUp, {5, 5});
    // 0.3 + 0.15 = 0.45 s since the accepted press, just over the cooldown of 0.4 s. The refused
    // press at 0.3 s has not extended it.
    w.Seconds(0.15);
    EXPECT_FALSE(carousel->IsButtonCoolingDown());
    EXPECT_FLOAT_EQ(X(), 660);
    EXPECT_TRUE(usable(backward));
    EXPECT_TRUE(usable(forward));
    carousel->ForwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 2);
    EXPECT_EQ(Plays("ButtonClick"), 2);
    Settle();
    EXPECT_FLOAT_EQ(X(), 440);
    EXPECT_FLOAT_EQ(Y(), 0) << "at rest the row snaps onto its line again";

    // Forward on the last card: ignored, silently.
    MoveTo(-880);
    Settle();
    // Waits out any cooldown, so that the forward press below can be refused only for being at the
    // end.
    w.Seconds(0.5);
    EXPECT_EQ(carousel->currentCharacter, 8);
    EXPECT_TRUE(usable(backward));
    EXPECT_TRUE(faded(forward));
    carousel->ForwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 8);
    EXPECT_EQ(Plays("ButtonClick"), 2);
    carousel->BackwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 7);
    EXPECT_EQ(Plays("ButtonClick"), 3);
}

struct LookCase : wl::test::NamedCase {
    float shade; // shadePercentage
    float x;     // the row, held there
    int card;
    // The expected scale is 1 - 0.5 x d / 220 and the brightness 1 - (1 - shade) x d / 220, with d
    // the distance from the centre. For d = 55 and shade 0.6 that gives 0.875 and 0.9; for d =
    // 165, 0.625 and 0.7.
    float scale, brightness;
};

class CarouselLook : public SelectionTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(CarouselLook, ScaleAndShadeFallWithTheDistanceFromTheCentre) {
    const LookCase& c = GetParam();
    CarouselPlan plan;
    plan.shade = c.shade;
    BuildCarousel(plan);
    // Held (the press lands on nothing): no glide, the row stays where it is put.
    Push(wl::InputEventType::PointerDown, {5, 5});
    // The pointer has to be down before the row is moved: at 825 with no pointer held, the row
    // would glide towards card 0 and the distances would be wrong.
    MoveTo(c.x);
    w.Frames(1);
    ASSERT_FLOAT_EQ(X(), c.x);
    EXPECT_NEAR(Scale(c.card), c.scale, 1e-5f);
    EXPECT_NEAR(Shade(c.card).r, c.brightness, 1e-5f);
    EXPECT_EQ(Shade(c.card).g, Shade(c.card).r);
    EXPECT_FLOAT_EQ(Shade(c.card).a, 1);
}

// f = 1, u = 0.5, pitch 220. At x = 825 card 0 is 55 from the centre, card 1 165.
INSTANTIATE_TEST_SUITE_P(
    Distances, CarouselLook,
    ::testing::Values(LookCase{"FocusedAtTheCentre", 0.6f, 660, 1, 1, 1},
                      LookCase{"FocusedAQuarterPitchOff", 0.6f, 825, 0, 0.875f, 0.9f},
                      LookCase{"NeighbourThreeQuartersOff", 0.6f, 825, 1, 0.625f, 0.7f},
                      LookCase{"NeighbourOnePitchOff", 0.6f, 660, 2, 0.5f, 0.6f},
                      LookCase{"BrightnessIsTheScaleWhenShadeEqualsUnfocused", 0.5f, 825, 1, 0.625f,
                               0.625f},
                      LookCase{"AndAtTheFocus", 0.5f, 825, 0, 0.875f, 0.875f}),
    wl::test::CaseName{});

TEST_F(Carousel, OnlyTheFocusedCardCanBeChosen) {
    BuildCarousel();
    BuildCanvas(w);
    w->scenes().RegisterScene("Level", R"({"objects": [{"name": "Treatment"}]})");
    w.Frames(1);
    MoveTo(660);
    Settle();
    ASSERT_EQ(carousel->currentCharacter, 1);

    carousel->SelectCharacter(2);
    // Longer than the 1.1 to 1.3 s after which a valid choice sets playLoadingDepart, so a late
    // reaction to the refused card would show as well.
    w.Seconds(1.5);
    EXPECT_EQ(Plays("CharacterSelected"), 0);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0);
    EXPECT_NE(State(cards[2]), "CharacterSelected");
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);

    // Without a selection screen the carousel chooses itself: no lock check, no ad.
    AdsManager* ads = AddAdsManager(w);
    // Index 1 is "nein" in the starting locks, and the card is chosen all the same.
    carousel->SelectCharacter(1);
    EXPECT_EQ(Plays("CharacterSelected"), 1);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 1);
    EXPECT_TRUE(
        MenuManager::InScene()->loadingHolder->GetComponent<wl::CanvasGroup>()->blocksRaycasts);
    EXPECT_EQ(State(cards[1]), "CharacterSelected");
    w.Seconds(1.1);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    w.Seconds(0.2);
    EXPECT_TRUE(GlobalVariables::playLoadingDepart);
    EXPECT_EQ(ads->interstitialRequests, 0);
    w.Seconds(2.6); // the curtain, then the scene transition's fade
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Level");
}

TEST_F(Carousel, ATapOnTheFocusedCardGoesThroughTheSelectionScreen) {
    BuildCarousel();
    wl::GameObject* holder = w.InactiveObject("LevelSelect");
    auto* selection = holder->AddComponent<LevelSelectManager>();
    for (wl::GameObject* card : cards)
        selection->listOfLevels.emplace_back(card);
    selection->scrollRectHolder = &content->gameObject();
    for (float x : kSnaps)
        selection->characterPositions.push_back({x, 0, 0});
    // The manager's object is created inactive and switched on only here, once its cards and
    // positions are filled in, so that its start-up finds them complete.
    holder->SetActive(true);
    carousel->levelSelectManager = selection;
    MoveTo(440);
    Settle();
    ASSERT_EQ(carousel->currentCharacter, 2);
    carousel->SelectCharacter(2); // patient 2 is locked
    // The index is written even for a locked card. The locked animation and the missing
    // CharacterSelected sound show that the manager decided, not the carousel alone.
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 2);
    EXPECT_EQ(State(cards[2]), "CharacterLocked");
    EXPECT_EQ(Plays("WrongFruitBlenderedSound"), 1);
    EXPECT_EQ(Plays("CharacterSelected"), 0);
}

TEST_F(Carousel, AColumnMirrorsTheRowOnTheYAxis) {
    CarouselPlan plan;
    plan.horizontal = false;
    plan.cellSizeX = 300; // the pitch down the column: 200 + 20
    plan.cellSizeY = 200;
    BuildCarousel(plan);
    EXPECT_EQ(grid->spacing, wl::Vec2(0, 20));
    EXPECT_EQ(grid->startAxis, wl::GridAxis::Horizontal);
    EXPECT_EQ(grid->constraint, wl::GridConstraint::FixedColumnCount);
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
    EXPECT_EQ(view->GetComponent<wl::RectTransform>()->size(), wl::Vec2(300, 200));
    EXPECT_EQ(content->size(), wl::Vec2(300, 1960));
    EXPECT_EQ(content->anchoredPosition.y, -1920);
    // The list keeps the row's signs; they are turned only when applied to y, so card 0 rests at y
    // = -880 and card 8 at 880.
    EXPECT_EQ(carousel->snapPositions, kSnaps);
    // Card 0 at the top: card k is centred at y = -s(k).
    for (int k : {0, 3, 8}) {
        MoveTo(0, -kSnaps[static_cast<std::size_t>(k)]);
        EXPECT_NEAR(OffCentre(cards[static_cast<std::size_t>(k)]).y, 0, 0.01f) << k;
    }
    // -650 mirrors to 650, in card 1's range (549, 770]. The x of 3 is dropped from the target, as
    // y is in a row.
    MoveTo(3, -650);
    w.Frames(1);
    EXPECT_EQ(carousel->currentCharacter, 1);
    EXPECT_EQ(carousel->newLerpPosition, wl::Vec3(0, -660, 0));
    Settle();
    EXPECT_TRUE(backward->GetComponent<wl::Button>()->interactable);
    carousel->ForwardButtonPressed();
    EXPECT_EQ(carousel->currentCharacter, 2);
    EXPECT_EQ(carousel->newLerpPosition, wl::Vec3(0, -440, 0));
    Settle();
    w.Frames(1);
    EXPECT_FLOAT_EQ(Y(), -440);
    EXPECT_FLOAT_EQ(Scale(2), 1);
    EXPECT_FLOAT_EQ(Scale(1), 0.5f);
    MoveTo(0, -880);
    Settle();
    EXPECT_FALSE(backward->GetComponent<wl::Button>()->interactable);
}

struct SmallCase : wl::test::NamedCase {
    int cards;
    float cell, spacing;
};

class CarouselTooSmall : public SelectionTest, public ::testing::WithParamInterface<SmallCase> {};

// With three cards of size 0 and no gap the pitch is 0, so a distance divided by it would be
// infinite or not a number; both fail the finite checks below.
TEST_P(CarouselTooSmall, NeverDividesByZero) {
    const SmallCase& c = GetParam();
    CarouselPlan plan;
    plan.cards = c.cards;
    plan.cellSizeX = plan.cellSizeY = c.cell;
    plan.spacing = c.spacing;
    BuildCarousel(plan);
    // Both buttons are pressed before the first frame, then the row is dragged and left for two
    // seconds, so that presses, dragging and the work of each frame run on these sizes.
    carousel->ForwardButtonPressed();
    carousel->BackwardButtonPressed();
    Drag(-80, 5);
    w.Seconds(2);
    EXPECT_TRUE(std::isfinite(X()));
    EXPECT_TRUE(std::isfinite(Y()));
    for (std::size_t k = 0; k < cards.size(); ++k) {
        EXPECT_TRUE(std::isfinite(Scale(static_cast<int>(k)))) << k;
        EXPECT_TRUE(std::isfinite(Shade(static_cast<int>(k)).r)) << k;
    }
    EXPECT_GE(carousel->currentCharacter, 0);
    // With no cards the limit is 1 and not 0, so index 0 is still the valid resting value.
    EXPECT_LT(carousel->currentCharacter, std::max(c.cards, 1));
    // A single card is the first and the last at once, so both ends are reached and neither button
    // is usable.
    if (c.cards == 1) {
        EXPECT_FALSE(forward->GetComponent<wl::Button>()->interactable);
        EXPECT_FALSE(backward->GetComponent<wl::Button>()->interactable);
    }
}

INSTANTIATE_TEST_SUITE_P(Carousels, CarouselTooSmall,
                         ::testing::Values(SmallCase{"NoCards", 0, 200, 20},
                                           SmallCase{"OneCard", 1, 200, 20},
                                           SmallCase{"ZeroPitch", 3, 0, 0}),
                         wl::test::CaseName{});

} // namespace
} // namespace wardlark::test
