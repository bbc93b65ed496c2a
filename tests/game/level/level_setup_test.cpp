// The level controller's set-up: the layout tables, the done marks, the
// dressing hook-up, removing the tools the level does not use, and the patient.
#include "CaseName.h"
#include "LevelTestScene.h"
#include "game/level/LevelChecker.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// A failed ASSERT leaves this helper, not the calling test, which runs on after a null object.
// Positions are local, so they are relative to the parent.
void ExpectAt(const wl::GameObject* o, float x, float y) {
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->transform().localPosition.x, x) << o->name;
    EXPECT_FLOAT_EQ(o->transform().localPosition.y, y) << o->name;
    EXPECT_FLOAT_EQ(o->transform().localPosition.z, 0) << o->name;
}

class LevelSetUp : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

// A tool's x is its phase centre plus its place in the row. Phase 1 has its centre at 720, so
// tools 3, 4 and 5 land at 520, 720 and 920; the single tool of phase 3 sits on its centre, 2160.
TEST_F(LevelSetUp, FourPhasesOfThreeThreeThreeAndOne) {
    LevelsFile levels(kFourPhases);
    LevelScene s(w, TenTools());
    s.Start();

    ASSERT_TRUE(s.Registered());
    EXPECT_TRUE(w.Errors().empty());
    EXPECT_EQ(s.level->numberOfPhases, 4);
    EXPECT_EQ(s.level->phaseQuests, (std::vector<int>{3, 3, 3, 1}));
    EXPECT_EQ(s.level->phaseQuestsCompleted, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(s.level->thisCharacterItemsIndices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.level->itemDependOnThisItemIndices, std::vector<int>(10, -1));

    // Rows at the phase centres 0, 720, 1440 and 2160.
    const float xs[] = {-200, 0, 200, 520, 720, 920, 1240, 1440, 1640, 2160};
    for (int i = 0; i < 10; ++i) {
        ExpectAt(s.tools[static_cast<std::size_t>(i)], xs[i], -600);
        // The drag component recorded the placed position and the rest scale.
        auto* drag = s.tools[static_cast<std::size_t>(i)]->GetComponent<ItemDragScript>();
        EXPECT_FLOAT_EQ(drag->startPosition.x, xs[i]);
        EXPECT_FLOAT_EQ(drag->startPosition.y, -600);
        EXPECT_FLOAT_EQ(drag->originalScale.x, 0.8f);
    }
    // Phase 0 takes the shared marks 0..2; the later three-tool phases keep their
    // own marks where they are; the hold tool of the one-tool phase takes mark 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.MarkOf(i), s.sharedMarks[static_cast<std::size_t>(i)]);
        // A mark stands 45 to the right of its tool and 35 below it: tool 0 at (-200, -600) puts
        // its mark at (-155, -635).
        ExpectAt(s.sharedMarks[static_cast<std::size_t>(i)], xs[i] + 45, -635);
    }
    // Phase 0 holds the three shared marks at this point. Later phases get them when the player
    // moves on, so set-up leaves these tools with their own marks, not moved beside them.
    for (int i = 3; i < 9; ++i) {
        EXPECT_EQ(s.MarkOf(i), s.ownMarks[static_cast<std::size_t>(i)]);
        ExpectAt(s.ownMarks[static_cast<std::size_t>(i)], kUnmoved.x, kUnmoved.y);
    }
    EXPECT_EQ(s.MarkOf(9), s.sharedMarks[3]);
    ExpectAt(s.sharedMarks[3], 2205, -635);

    // The dressing waits for the tools at list positions 6 and 7.
    auto* dressing = s.dressing->GetComponent<DressingItem>();
    ASSERT_EQ(dressing->lastTwoItems.size(), 2u);
    EXPECT_EQ(dressing->lastTwoItems[0].get(), s.tools[6]);
    EXPECT_EQ(dressing->lastTwoItems[1].get(), s.tools[7]);
    EXPECT_EQ(s.dressing->GetComponent<HoldItemOverItem>()->thisItemTutorialImage.name,
              "dressing0");
    EXPECT_EQ(s.dressingPicture->sprite.name, "dressing0");
}

// One row of the table. kinds, xs and marks run in parallel, one entry per tool, and the test
// loops over kinds.size(), so a shorter xs or marks would be read past its end.
struct PhaseZeroLayout : wl::test::NamedCase {
    const char* piece;
    std::vector<Kind> kinds;
    std::vector<float> xs;
    std::vector<int> marks; // shared mark taken, -1 for the tool's own (moved beside it)
};

class PhaseZeroLayouts : public LevelSetUp,
                         public ::testing::WithParamInterface<PhaseZeroLayout> {};

TEST_P(PhaseZeroLayouts, PlaceToolsAndMarks) {
    const PhaseZeroLayout& c = GetParam();
    std::string items;
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
        items += (i ? "," : "") + std::to_string(i);
    LevelsFile levels(LevelsXml(LevelXml("1", "1", c.piece, items)));
    LevelScene s(w, c.kinds);
    s.level->distanceBetweenPhases = 333; // phase 0 sits at 0 whatever the distance
    s.Start();

    ASSERT_TRUE(s.Registered());
    EXPECT_TRUE(w.Errors().empty());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        ExpectAt(s.tools[i], c.xs[i], -600);
        // A negative entry picks the tool's own mark, otherwise the entry is an index into the
        // shared marks. Either way the mark must end up beside the tool.
        wl::GameObject* expected =
            c.marks[i] < 0 ? s.ownMarks[i] : s.sharedMarks[static_cast<std::size_t>(c.marks[i])];
        EXPECT_EQ(s.MarkOf(static_cast<int>(i)), expected) << "tool " << i;
        ExpectAt(expected, c.xs[i] + 45, -635);
    }
}

// In a row of two the first tool decides: one that can be held stands at -110 and takes shared
// mark 3, while a tap tool stands at -70 and both tools use their own marks. Three tools take
// shared marks 0 to 2 whatever their kind. Rows of four and five are spaced 140 apart around 0, so
// four tools start at -210 and five at -280, and they use their own marks.
INSTANTIATE_TEST_SUITE_P(
    Tables, PhaseZeroLayouts,
    ::testing::Values(
        PhaseZeroLayout{"OneHold", "1", {Kind::Hold}, {0}, {3}},
        PhaseZeroLayout{"OneTap", "1", {Kind::Tap}, {0}, {-1}},
        // Hold then tap: -110 with shared mark 3 at (-65, -635); tap at 70, own mark at 115.
        PhaseZeroLayout{"TwoHoldThenTap", "2", {Kind::Hold, Kind::Tap}, {-110, 70}, {3, -1}},
        PhaseZeroLayout{"TwoTapThenHold", "2", {Kind::Tap, Kind::Hold}, {-70, 70}, {-1, -1}},
        PhaseZeroLayout{"TwoBothCountsAsHold", "2", {Kind::Both, Kind::Hold}, {-110, 70}, {3, -1}},
        PhaseZeroLayout{"ThreeSharedEvenForTaps",
                        "3",
                        {Kind::Tap, Kind::Hold, Kind::Tap},
                        {-200, 0, 200},
                        {0, 1, 2}},
        PhaseZeroLayout{"Four",
                        "4",
                        {Kind::Hold, Kind::Tap, Kind::Hold, Kind::Hold},
                        {-210, -70, 70, 210},
                        {-1, -1, -1, -1}},
        PhaseZeroLayout{"Five",
                        "5",
                        {Kind::Hold, Kind::Hold, Kind::Tap, Kind::Hold, Kind::Hold},
                        {-280, -140, 0, 140, 280},
                        {-1, -1, -1, -1, -1}}),
    wl::test::CaseName{});

// Tool 1 uses up both its slot and its list position: tool 2 still goes to the third slot at 200
// with shared mark 2, and phase 1 starts with tool 3. Closing the gap would put tool 2 at 0 with
// mark 1.
TEST_F(LevelSetUp, ASlotWhoseToolIsNeitherKindStaysEmptyAndTheNextSlotTakesTheNextTool) {
    LevelsFile levels(LevelsXml(LevelXml("1", "2", "3,1", "0,1,2,3")));
    LevelScene s(w, {Kind::Hold, Kind::Neither, Kind::Hold, Kind::Tap});
    s.Start();

    ASSERT_TRUE(s.Registered());
    EXPECT_TRUE(w.Errors().empty());
    ExpectAt(s.tools[0], -200, -600);
    EXPECT_EQ(s.MarkOf(0), s.sharedMarks[0]);
    ExpectAt(s.tools[1], -5000, -5000); // not placed
    EXPECT_EQ(s.sharedMarks[1]->transform().localPosition, kUnmoved);
    ExpectAt(s.tools[2], 200, -600);
    EXPECT_EQ(s.MarkOf(2), s.sharedMarks[2]);
    ExpectAt(s.sharedMarks[2], 245, -635);
    // The next phase starts at the list position after them.
    ExpectAt(s.tools[3], 720, -600);
    ExpectAt(s.ownMarks[3], 765, -635);
}

// One bad piece refuses the whole level: the controller does not register, although the last
// piece, 2, is a valid count.
TEST_F(LevelSetUp, PiecesOtherThanOneToFiveAreRefusedAsTheCheckRefusesThem) {
    // "6" and " 3" would count tools but place none: the phase could never end.
    LevelsFile levels(LevelsXml(LevelXml("1", "3", "6, 3,2", "0,1")));
    LevelScene s(w, {Kind::Hold, Kind::Tap});
    s.Start();

    EXPECT_FALSE(s.Registered());
    const auto errors = w.Errors();
    // Two pieces are bad but set-up logs one error, for the first. The ASSERT also guards the
    // reads of errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("itemsPerPhase piece 0 \"6\" places no tool"), std::string::npos)
        << errors[0];
    // The check says the same of the same text.
    const auto problems =
        CheckLevelDefinitions(LevelsXml(LevelXml("1", "3", "6, 3,2", "0,1")), nullptr);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const LevelProblem& p) {
        return p.levelId == "1" &&
               p.message.find("itemsPerPhase piece 0 \"6\" places no tool") != std::string::npos;
    }));
}

// The list "4,0" names two of six tools. Tools 1, 2 and 3 can be held or tapped and are removed;
// tool 5 is neither kind and stays, though it is unlisted too.
TEST_F(LevelSetUp, UnlistedToolsAreDestroyedWithTheirCandidateTargets) {
    LevelsFile levels(LevelsXml(LevelXml("1", "1", "2", "4,0")));
    LevelScene s(w, {Kind::Hold, Kind::Tap, Kind::Hold, Kind::Both, Kind::Tap, Kind::Neither});
    s.Start();
    ASSERT_TRUE(s.Registered());

    // A Ref turns false once its object is destroyed, so it can be tested after the frame, where a
    // raw pointer would dangle. The refs must be collected before that frame runs.
    std::vector<wl::Ref<wl::GameObject>> removed, kept;
    for (std::size_t i : {1u, 2u, 3u}) {
        removed.emplace_back(s.tools[i]);
        for (wl::GameObject* t : s.targets[i])
            removed.emplace_back(t);
    }
    // A kept tool keeps the targets it chose; it destroys the other candidates itself.
    for (std::size_t i : {0u, 4u}) {
        kept.emplace_back(s.tools[i]);
        const auto* hold = s.tools[i]->GetComponent<HoldItemOverItem>();
        const auto* tap = s.tools[i]->GetComponent<TapingItem>();
        for (const auto& t : hold ? hold->targetItems : tap->targetItems)
            kept.push_back(t);
    }
    kept.emplace_back(s.tools[5]); // neither kind: left alone
    w.Frames(1);

    for (const auto& r : removed)
        EXPECT_FALSE(r) << "should be destroyed";
    for (const auto& k : kept)
        EXPECT_TRUE(k) << "should stay";
    // Listed in the order 4, 0: the tap tool comes first in the row.
    ExpectAt(s.tools[4], -70, -600);
    // List order, not scene order, sets the place. With a tap tool first, the pair stands at -70
    // and 70.
    ExpectAt(s.tools[0], 70, -600);
}

// With no matching level no tool is listed, so the hold and tap tools are removed as unlisted
// ones. The controller still registers, with zero phases, and the phase check has to answer false
// although there is no phase entry to look at.
TEST_F(LevelSetUp, NoLevelForThePatientRemovesEveryToolAndStillRegisters) {
    // The id "01" shows that ids are compared as text: read as a number it would match "1".
    LevelsFile levels(LevelsXml(LevelXml("2", "1", "1", "0") + LevelXml("01", "1", "1", "0")));
    LevelScene s(w, {Kind::Hold, Kind::Tap, Kind::Neither});
    s.Start();

    EXPECT_TRUE(s.Registered());
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("no level has the id \"1\""));
    EXPECT_EQ(s.level->numberOfPhases, 0);
    EXPECT_TRUE(s.level->phaseQuests.empty());
    EXPECT_FALSE(s.level->CheckIfPhaseIsFinished());
    const wl::Ref<wl::GameObject> hold(s.tools[0]), tap(s.tools[1]), other(s.tools[2]),
        target(s.targets[1][0]);
    w.Frames(1);
    EXPECT_FALSE(hold);
    EXPECT_FALSE(tap);
    EXPECT_FALSE(target);
    EXPECT_TRUE(other);
}

// Index 4 selects the level with id "5", since ids count from 1. The same index picks the patient
// template, the wound colour and the dressing picture, and it has to be set before Start.
TEST_F(LevelSetUp, ThePatientCopyTheWoundTintAndTheDressingFollowTheSelectedPatient) {
    LevelsFile levels(LevelsXml(LevelXml("5", "1", "1", "0")));
    LevelScene s(w, {Kind::Hold});
    GlobalVariables::selectedCharacterIndex = 4;
    s.Start();

    ASSERT_TRUE(s.Registered());
    EXPECT_TRUE(w.Errors().empty());
    ASSERT_EQ(s.characterHolder->transform().childCount(), 1);
    wl::GameObject& copy = s.characterHolder->transform().GetChild(0)->gameObject();
    EXPECT_NE(&copy, s.patients[4]);
    EXPECT_EQ(s.patients[4]->parent()->name, "Patients"); // the template stays
    ExpectAt(&copy, 40, -40);
    EXPECT_FLOAT_EQ(copy.transform().localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(copy.transform().localScale.y, 0.5f);
    // The animator must be the one on the copy's first child; the template's would animate a
    // patient outside the holder.
    ASSERT_TRUE(s.level->characterAnimator);
    EXPECT_EQ(&s.level->characterAnimator->gameObject(),
              &copy.transform().GetChild(0)->gameObject());
    EXPECT_EQ(s.wound->color, s.level->sewingWoundColours[4]);
    EXPECT_EQ(s.dressingPicture->sprite.name, "dressing4");
}

// A tool may report after the controller is gone. The static reference reads false by then, so the
// report is skipped and logged under the tool's name.
TEST_F(LevelSetUp, ADestroyedControllerIsNoLongerRegistered) {
    LevelsFile levels(LevelsXml(LevelXml("1", "1", "1", "0")));
    LevelScene s(w, {Kind::Hold});
    s.Start();
    ASSERT_TRUE(s.Registered());

    w->Destroy(s.levelObject);
    w.Frames(1);
    EXPECT_FALSE(LevelManager::levelManager);
    EXPECT_EQ(LevelManager::ReportToolFinished("Sponge"), ToolReport::Skipped);
    EXPECT_TRUE(w.ErrorContains("Sponge: no level controller is registered"));
}

} // namespace
