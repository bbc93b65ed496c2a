// The bone puzzle on the real "Level" scene: patient 4's X-ray viewer, in the
// second phase, opens it on the broken bone; the pieces are dragged with
// pointer events.
#include "../MiniGameLevel.h"

#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "game/minigames/bones/BonePartScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace wardlark::test {
namespace {

// Plays a four-piece bone puzzle from opening to completion and checks what it reports back to the
// level. SetUp leaves the panel open for every test: it fills the first phase with reported tools,
// moves to the second and drags the X-ray viewer onto the bone. The tests then move pieces with
// Fit or plain drags and read the outcome from the pieces, the manager's points, the viewer's
// itemsDone and the phase counter. Much of that outcome arrives over time, so the waits are chosen
// to outlast, or stay short of, a glide, a popup change or the 0.2 s completion delay.
const std::string kPanel = "Canvas/PopUps/BonePuzzlePanel";
const std::string kBoard = kPanel + "/AnimationHolder/Body/Board";

class BonePuzzle : public ::testing::Test {
protected:
    BonePuzzle() : level(w, 4) {}

    // The assertions are fatal, so a test body does not run unless the puzzle is open and started;
    // the tests use xray, panel and game without null checks.
    void SetUp() override {
        ASSERT_FALSE(level.scene.loadError) << *level.scene.loadError;
        LevelManager* l = level.scene.level;
        ASSERT_NE(l, nullptr);
        w.Seconds(0.5);
        // This ends because the reports raise the count of the phase in progress. Phase 0 has to
        // be full before the button can lead to phase 1.
        while (l->phaseQuestsCompleted.at(0) < l->phaseQuests.at(0))
            LevelManager::ReportToolFinished("test");
        l->nextPhaseButton->GetComponent<wl::Button>()->Click();
        w.Seconds(1.3);
        ASSERT_EQ(l->currentPhase, 1);
        xray = level.scene.Tool("XRay")->GetComponent<HoldItemOverItem>();
        ASSERT_NE(xray, nullptr);
        panel = level.scene.Find(kPanel);
        // The X-ray viewer slid onto the broken bone opens the puzzle.
        const wl::Vec2 bone = MiniGameLevel::ScreenOf(xray->targetItems.at(0).get());
        // The pointer stops 50 units under the bone because the tool's picture, which has to touch
        // the target, sits 50 units above the tool's place.
        level.DragTo(&xray->gameObject(), bone - wl::Vec2{0, 50}, 30);
        level.Up(bone - wl::Vec2{0, 50});
        w.Seconds(1.3);
        ASSERT_TRUE(panel->activeSelf()) << wl::test::Joined(w.Errors());
        game = BonePuzzleManager::bonePuzzleManager.get();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->gameStarted);
    }

    wl::GameObject* Piece(int k) const {
        return level.scene.Find(kBoard + "/Piece" + std::to_string(k));
    }
    wl::GameObject* Slot(int k) const {
        return level.scene.Find(kBoard + "/Slot" + std::to_string(k));
    }
    BonePartScript* Part(int k) const { return Piece(k)->GetComponent<BonePartScript>(); }
    // Drags piece `k` toward slot `slot` and lets go, at once when it snaps in.
    void Fit(int k, int slot) {
        const wl::Vec2 from = MiniGameLevel::ScreenOf(Piece(k));
        const wl::Vec2 to = MiniGameLevel::ScreenOf(Slot(slot));
        level.Down(from);
        w.Frames(1);
        wl::Vec2 at = from;
        // The pointer covers the way in 20 frames, so frame 10 is halfway, and then rests on the
        // slot for up to 20 more. A wrong slot uses all 40 frames, and the release then happens on
        // the slot itself.
        for (int f = 1; f <= 40 && !Part(k)->boneMatched; ++f) {
            at = from + (to - from) * std::min(1.0f, f / 20.0f);
            level.Move(at);
            w.Frames(1);
        }
        level.Up(at);
        w.Frames(1);
    }
    bool AtStart(int k) const {
        return glm::length(Piece(k)->transform().localPosition - Part(k)->startPosition) < 0.01f;
    }
    // Local positions compare directly because pieces and slots are children of the same board.
    bool InSlot(int k) const {
        return glm::length(Piece(k)->transform().localPosition -
                           Slot(k)->transform().localPosition) < 0.01f;
    }
    int Counted() const { return level.scene.level->phaseQuestsCompleted.at(1); }

    // Declared before `level`, which is built from it: members are destroyed in reverse order, so
    // the world outlives the level.
    wl::test::TestWorld w;
    MiniGameLevel level;
    HoldItemOverItem* xray = nullptr;
    wl::GameObject* panel = nullptr;
    BonePuzzleManager* game = nullptr;
};

TEST_F(BonePuzzle, APieceLetGoOffItsSlotGoesBackAndOneLetGoNearItsStartStays) {
    Fit(0, 1); // the wrong slot
    EXPECT_FALSE(Part(0)->boneMatched);
    EXPECT_FALSE(Piece(0)->GetComponent<wl::Zone>()->enabled()) << "the zone is on only while held";
    w.Seconds(1.5);
    EXPECT_TRUE(AtStart(0));
    EXPECT_EQ(BonePuzzleManager::points, 0);

    // The offset is about 1.44 units long (the root of 1.44 + 0.64), between the bounds 0.5 and
    // 2.0 below. A piece that had gone back would measure about 0.
    const wl::Vec2 near = MiniGameLevel::ScreenOf(Piece(1)) + wl::Vec2{1.2f, 0.8f};
    level.DragTo(Piece(1), near, 5);
    level.Up(near);
    w.Seconds(0.5);
    const float off = glm::length(Piece(1)->transform().localPosition - Part(1)->startPosition);
    EXPECT_GT(off, 0.5f) << "it stays where it was let go";
    EXPECT_LT(off, 2.0f);
    EXPECT_EQ(level.scene.Plays("BoneMatchedSound"), 0);
}

TEST_F(BonePuzzle, AMatchingPieceSnapsIntoItsSlotForGood) {
    Fit(2, 2);
    EXPECT_TRUE(Part(2)->boneMatched);
    EXPECT_EQ(level.scene.Plays("BoneMatchedSound"), 1);
    EXPECT_EQ(LevelScene::State(Slot(2)), "BonesSuccess");
    EXPECT_FALSE(Part(2)->smallImageObject->activeSelf());
    EXPECT_FALSE(Piece(2)->GetComponent<ItemDragScript>()->enabled());
    w.Seconds(1);
    EXPECT_TRUE(InSlot(2));
    EXPECT_EQ(BonePuzzleManager::points, 1);
    // Pressed and dragged again, it stays in its slot.
    level.DragTo(Piece(2), {60, 100});
    level.Up({60, 100});
    w.Seconds(1);
    EXPECT_TRUE(InSlot(2));
    EXPECT_EQ(BonePuzzleManager::points, 1);
}

// Completion waits for the end of the last match's frame, then 0.2 s; the
// X-ray tool's target is then done and the tool counts in its phase.
TEST_F(BonePuzzle, TheLastMatchCompletesThePuzzleAndFinishesTheXRay) {
    for (int k = 0; k < 3; ++k)
        Fit(k, k);
    w.Seconds(1);
    EXPECT_EQ(BonePuzzleManager::points, 3);
    EXPECT_FALSE(game->completed());
    EXPECT_EQ(Counted(), 0);

    // Fit returns one frame after the match: late enough for the points message, still well inside
    // the 0.2 s delay.
    Fit(3, 3);
    EXPECT_EQ(BonePuzzleManager::points, 4);
    EXPECT_TRUE(w.Logged("Game finished points!"));
    EXPECT_FALSE(xray->itemsDone.at(0)) << "not before the 0.2 s";
    w.Seconds(0.25);
    EXPECT_TRUE(game->completed());
    EXPECT_TRUE(xray->itemsDone.at(0));
    EXPECT_TRUE(xray->CheckIfAllItemsAreFinished());
    EXPECT_EQ(Counted(), 1);
    EXPECT_TRUE(game->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_EQ(LevelScene::State(xray->finishedUsingItemMarkHolder.get()), "ItemDoneAnimation");
    EXPECT_TRUE(w.Logged("Game finished!"));
    EXPECT_GE(level.scene.Plays("BigParticle"), 1);
    w.Seconds(2);
    EXPECT_EQ(Counted(), 1) << "counted once";
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());

    // Closed, the tools move again.
    level.scene.Find(kPanel + "/AnimationHolder/Body/CloseButton")
        ->GetComponent<wl::Button>()
        ->Click();
    w.Seconds(1.3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(level.scene.Tool("ReflexHammer")->GetComponent<ItemDragScript>()->enabled());
}

TEST_F(BonePuzzle, TheFinishedMarksWaitForEveryTargetOfTheXRay) {
    // A second target still to do.
    xray->targetItems.push_back(xray->targetItems.at(0));
    // itemsDone runs parallel to targetItems, so both must grow together. The puzzle sets index 0,
    // and this false entry keeps the tool unfinished.
    xray->itemsDone.push_back(false);
    for (int k = 0; k < 4; ++k)
        Fit(k, k);
    w.Seconds(0.5);
    EXPECT_TRUE(xray->itemsDone.at(0));
    EXPECT_FALSE(xray->CheckIfAllItemsAreFinished());
    EXPECT_NE(LevelScene::State(xray->finishedUsingItemMarkHolder.get()), "ItemDoneAnimation");
}

TEST_F(BonePuzzle, ClosingAndReopeningMidPuzzleGoesOnWithTheSamePuzzle) {
    Fit(1, 1);
    const wl::Vec2 away{600, 200};
    level.DragTo(Piece(0), away);
    level.Up(away);
    // Closed straight after the release, with no wait for piece 0 to get home; AtStart(0) below
    // shows it is not left where it was dropped.
    level.scene.Find(kPanel + "/AnimationHolder/Body/CloseButton")
        ->GetComponent<wl::Button>()
        ->Click();
    w.Seconds(1.3);
    ASSERT_FALSE(panel->activeSelf());
    // The X-ray viewer on the bone again opens the same puzzle.
    const wl::Vec2 bone = MiniGameLevel::ScreenOf(xray->targetItems.at(0).get());
    level.DragTo(&xray->gameObject(), bone - wl::Vec2{0, 50}, 30);
    level.Up(bone - wl::Vec2{0, 50});
    w.Seconds(1.3);
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(BonePuzzleManager::points, 1);
    EXPECT_TRUE(Part(1)->boneMatched);
    EXPECT_TRUE(InSlot(1));
    EXPECT_TRUE(AtStart(0));
    for (int k : {0, 2, 3})
        Fit(k, k);
    w.Seconds(0.5);
    EXPECT_EQ(BonePuzzleManager::points, 4);
    EXPECT_TRUE(game->completed());
    EXPECT_EQ(Counted(), 1);
}

// Hidden between the last match and its completion, the puzzle completes when shown again.
TEST_F(BonePuzzle, ACompletionCutOffByHidingIsCarriedOutOnReopening) {
    for (int k = 0; k < 4; ++k)
        Fit(k, k);
    ASSERT_FALSE(game->completed());
    ASSERT_FALSE(InSlot(3)) << "still gliding in";
    // Switching the panel off directly cuts in before the 0.2 s are over. The full second that
    // follows would be ample for the completion if it still ran while hidden.
    panel->SetActive(false);
    w.Seconds(1);
    EXPECT_FALSE(game->completed());
    panel->SetActive(true);
    w.Seconds(0.3);
    EXPECT_TRUE(game->completed());
    EXPECT_TRUE(xray->itemsDone.at(0));
    EXPECT_EQ(Counted(), 1);
    EXPECT_TRUE(InSlot(3)) << "its cut-off glide is finished at once";
}

TEST_F(BonePuzzle, AReturnWithoutSpeedPlacesThePieceAtOnce) {
    game->bonePartsReturningSpeed = 0;
    // This puts the piece 50 units from its start (40 across, 30 up). No frame runs between the
    // call and the checks, so ReturnToStartPosition itself has to place the piece.
    Piece(3)->transform().localPosition = Part(3)->startPosition + wl::Vec3{40, 30, 0};
    Part(3)->ReturnToStartPosition();
    EXPECT_TRUE(AtStart(3));
    EXPECT_EQ(Part(3)->RunningSequenceCount(), 0);
}

} // namespace
} // namespace wardlark::test
