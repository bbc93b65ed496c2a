// The needle stitching game on its real panel, played with the pointer: the
// needle follows a held finger below the top line, a thread is stitched by its
// start point and then its end point, and the third stitch finishes the wound
// the needle tool reached (kept from the moment the panel opened, although the
// tool's activeGameobject is cleared as it glides home).
#include "CaseName.h"
#include "NeedleGame.h"

#include <gmock/gmock.h>

namespace wardlark::test {
namespace {

TEST_F(NeedleGame, StartThenEndOfAThreadStitchesItOnce) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    Open(s, "Cut1");
    EXPECT_EQ(Wound(s), "Empty");
    Visit(s, "Collider11");
    EXPECT_EQ(Needle(s)->GetComponent<NeedleScript>()->lastColliderName, "Collider11");
    Visit(s, "Collider12");
    EXPECT_EQ(game->threadsPatched, 1);
    EXPECT_EQ(s.Plays("WoundStichedSound"), 1);
    EXPECT_EQ(Wound(s), "FirstStich");
    EXPECT_EQ(Thread(s, 1), "Stiched");
    EXPECT_EQ(Needle(s)->GetComponent<NeedleScript>()->lastColliderName, "");

    // The same thread again: its stitch is on, so nothing more.
    Visit(s, "Collider11");
    Visit(s, "Collider12");
    EXPECT_EQ(game->threadsPatched, 1);
    EXPECT_EQ(s.Plays("WoundStichedSound"), 1);
    EXPECT_EQ(Wound(s), "FirstStich");
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

struct Path : wl::test::NamedCase {
    std::vector<std::string> zones;
};

class NeedleWrongPaths : public NeedleGame, public ::testing::WithParamInterface<Path> {};

TEST_P(NeedleWrongPaths, StitchNothing) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    Open(s, "Cut1");
    for (const std::string& zone : GetParam().zones)
        Visit(s, zone);
    EXPECT_EQ(game->threadsPatched, 0);
    EXPECT_EQ(s.Plays("WoundStichedSound"), 0);
    EXPECT_EQ(Wound(s), "Empty");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(Thread(s, k), "Empty") << k;
}

INSTANTIATE_TEST_SUITE_P(Needle, NeedleWrongPaths,
                         ::testing::Values(Path{"EndThenStart", {"Collider12", "Collider11"}},
                                           Path{"StartOneStartTwoEndOne",
                                                {"Collider11", "Collider21", "Collider12"}}),
                         wl::test::CaseName{});

TEST_F(NeedleGame, AFingerAboveTheTopLineMovesTheNeedleOnlyAlongIt) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    Open(s, "Cut1");
    const float topY = HoldLevel::ScreenOf(s.Find("Canvas/TopLimit")).y;
    s.Down(HoldLevel::Screen({100, 600})); // 200 above the top line
    w.Frames(40);
    const wl::Vec2 at = HoldLevel::ScreenOf(Needle(s));
    EXPECT_NEAR(at.x, 460, 0.5);
    EXPECT_NEAR(at.y, topY, 0.5);
    // The needle stays close behind the finger, so it can stitch.
    EXPECT_TRUE(Needle(s)->GetComponent<wl::Zone>()->enabled());

    // Let go: it stays; a fast jump of the finger leaves it behind, unable to stitch.
    s.Up(HoldLevel::Screen({100, 600}));
    w.Frames(5);
    EXPECT_NEAR(HoldLevel::ScreenOf(Needle(s)).y, topY, 0.5);
    s.Down(HoldLevel::Screen({-250, -450}));
    w.Frames(1);
    EXPECT_FALSE(Needle(s)->GetComponent<wl::Zone>()->enabled());
}

TEST_F(NeedleGame, EachWoundHasItsOwnAngleForTheWholeLevel) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    Open(s, "Cut1");
    const int angle1 = game->woundAngle1, angle2 = game->woundAngle2;
    for (int a : {angle1, angle2}) {
        EXPECT_GE(a, -30);
        EXPECT_LE(a, -1);
    }
    const int cut1 = game->TargetIndex();
    const auto rotator = [&] {
        return s.Find(kNeedlePanel + "/Skin/Rotator")->transform().localRotation;
    };
    auto expectTurned = [&](int angle) {
        EXPECT_FLOAT_EQ(rotator(), static_cast<float>(angle));
        EXPECT_FLOAT_EQ(Needle(s)->transform().localRotation, static_cast<float>(angle + 180));
    };
    expectTurned(cut1 == 0 ? angle1 : angle2);

    s.Menu()->ClosePopUpMenu(s.Find(kNeedlePanel));
    w.Seconds(1.5);
    s.Hold("Needle")->EnableMovementForAllItems();
    w.Seconds(0.5);
    Open(s, "Cut2");
    EXPECT_EQ(game->TargetIndex(), 1 - cut1);
    expectTurned(cut1 == 0 ? angle2 : angle1);
    EXPECT_EQ(game->woundAngle1, angle1);
    EXPECT_EQ(game->woundAngle2, angle2);
}

TEST_F(NeedleGame, TheThirdStitchFinishesTheWoundAndTheLastWoundTheTool) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    s.Hold("Sponge")->itemsDone = {true};
    LevelManager::ReportToolFinished("test");
    HoldItemOverItem* needle = s.Hold("Needle");

    for (const std::string cut : {"Cut1", "Cut2"}) {
        Open(s, cut);
        needle->activeGameobject.reset(); // as a zone exit leaves it while the panel is up
        const int index = game->TargetIndex();
        ASSERT_EQ(needle->targetItems.at(index)->name, cut);
        EXPECT_FALSE(s.Drag("Sponge")->enabled()) << "the tools are frozen while the panel is up";
        StitchAll(s);
        EXPECT_EQ(game->threadsPatched, 3);
        EXPECT_EQ(Wound(s), "ThirdStich");
        w.Seconds(0.25);
        EXPECT_TRUE(needle->itemsDone[index]);
        EXPECT_TRUE(s.Find(kNeedlePanel + "/CloseGlow")->activeSelf());
        EXPECT_FALSE(Shows(s, RoomPath(cut) + "/WoundPicture/Open"));
        EXPECT_TRUE(Shows(s, RoomPath(cut) + "/WoundPicture/Stitched"));
        w.Seconds(1);
        EXPECT_TRUE(s.Drag("Sponge")->enabled()) << "movement is given back";
        EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
        w.Seconds(1.5);
        EXPECT_TRUE(w.Logged("Game finished!"));
        s.Menu()->ClosePopUpMenu(s.Find(kNeedlePanel));
        w.Seconds(1.5);
        w.ClearLog();
    }
    EXPECT_EQ(s.Completed(), 2);
    EXPECT_EQ(s.MarkState("Needle"), "ItemDoneAnimation");
    EXPECT_TRUE(s.level->CheckIfPhaseIsFinished());
    EXPECT_GE(s.Plays("BigParticle"), 2);
    EXPECT_EQ(s.Plays("WoundStichedSound"), 6);

    // Shown and completed once more (the scene may bind GameCompleted): no second count.
    s.Menu()->ShowPopUpMenu(s.Find(kNeedlePanel));
    w.Seconds(0.5);
    game->GameCompleted();
    w.Seconds(3);
    EXPECT_EQ(s.Completed(), 2);
}

// Closing the panel while its completion runs settles the tool at once:
// the wound is marked and stitched, and no tool stays frozen.
TEST_F(NeedleGame, HidingThePanelDuringTheCompletionSettlesItsBookkeeping) {
    HoldLevel s(w, NeedleGamePlan());
    s.Start();
    HoldItemOverItem* needle = s.Hold("Needle");
    Open(s, "Cut1");
    const int index = game->TargetIndex();
    for (const char* zone : {"Collider11", "Collider12", "Collider21", "Collider22", "Collider31"})
        Visit(s, zone);
    Visit(s, "Collider32", [&] { return game->threadsPatched == 3; });
    Lift(s);
    ASSERT_EQ(game->threadsPatched, 3);
    ASSERT_FALSE(needle->itemsDone[index]) << "still in the completion's first wait";
    ASSERT_FALSE(s.Find("Canvas/Buttons")->activeSelf());
    s.Find(kNeedlePanel)->SetActive(false);

    EXPECT_TRUE(needle->itemsDone[index]);
    EXPECT_TRUE(Shows(s, RoomPath("Cut1") + "/WoundPicture/Stitched"));
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    w.Frames(2);
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    EXPECT_TRUE(s.Drag("Needle")->enabled());
    EXPECT_EQ(s.Completed(), 0) << "one of two wounds";
    // Shown again, nothing is settled twice.
    s.Find(kNeedlePanel)->SetActive(true);
    w.Seconds(3);
    EXPECT_EQ(s.Completed(), 0);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

} // namespace
} // namespace wardlark::test
