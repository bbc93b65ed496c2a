// Bad level data and gaps in the level scene: each stops the set-up at its
// step with one error line naming the level, and the controller does not
// register; the game goes on.
#include "CaseName.h"
#include "LevelTestScene.h"
#include "engine/physics/Zone.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// The table fills the fields in order after the case name. A row without a scene change passes
// nullptr, which makes an empty function that the test checks for before calling.
struct Failure : wl::test::NamedCase {
    std::optional<std::string> levels; // nullopt: no "Levels" resource at all
    std::vector<Kind> kinds;
    std::function<void(LevelScene&)> change; // a gap in the scene, or nothing
    const char* error;                       // a part of the one error line
};

// Three tools, at allItems indices 0 to 2, which is why the index rows speak of "3 tools". The tap
// tool is at index 1, and the row that removes a tool's own done mark relies on that.
const std::vector<Kind> kThree{Kind::Hold, Kind::Tap, Kind::Hold};

// For rows that need a level 1 with a child element left out, written by hand.
std::string One(const std::string& body) {
    return LevelsXml("<level id=\"1\">" + body + "</level>");
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Failure>& Rows() {
    // The arguments of LevelXml run in this order: id, number of phases, phase sizes, item list
    // and, where given, the two dependency lists. In FewerPhaseSizesThanPhases, 2 phases with the
    // single size "3" leave phase 1 without a piece. In SharedMarkBeyondTheMarks the marks are cut
    // to elements 0 and 1, so the third tool, at position 2, has none. Where a row lengthens the
    // item list, it gives dependency lists of the same length so that they do not fail first.
    static const std::vector<Failure> rows{
        {"MissingResource", std::nullopt, kThree, nullptr, "\"Levels\" cannot be read"},
        {"NotWellFormed", "<xml><level id=\"1\"><numberOfPhases>1</xml>", kThree, nullptr,
         "not well-formed"},
        {"LevelBeforeTheMatchWithoutId",
         LevelsXml("<level><numberOfPhases>1</numberOfPhases></level>" +
                   LevelXml("1", "1", "3", "0,1,2")),
         kThree, nullptr, "has no id attribute"},
        {"MissingChild",
         One("<numberOfPhases>1</numberOfPhases><itemsPerPhase>3</itemsPerPhase>"
             "<itemDependsOnThisItemList>-1,-1,-1</itemDependsOnThisItemList>"
             "<itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne>"),
         kThree, nullptr, "no element itemsList"},
        {"NumberOfPhasesNotAnInteger", LevelsXml(LevelXml("1", "1x", "3", "0,1,2")), kThree,
         nullptr, "numberOfPhases \"1x\""},
        {"ItemsListPieceNotAnInteger", LevelsXml(LevelXml("1", "1", "3", "0,one,2")), kThree,
         nullptr, "itemsList piece 1 \"one\""},
        {"TrailingComma", LevelsXml(LevelXml("1", "1", "3", "0,1,2,", "-1,-1,-1,-1")), kThree,
         nullptr, "itemsList piece 3 \"\""},
        {"DependencyListShorter", LevelsXml(LevelXml("1", "1", "3", "0,1,2", "-1,-1", "-1,-1,-1")),
         kThree, nullptr, "itemDependsOnThisItemList has 2 pieces"},
        {"DependencyPieceNotAnInteger",
         LevelsXml(LevelXml("1", "1", "3", "0,1,2", "-1,-1,-1", "-1,?,-1")), kThree, nullptr,
         "itemThatNeedsToBeDoneBeforeThisOne piece 1 \"?\""},
        {"FewerPhaseSizesThanPhases", LevelsXml(LevelXml("1", "2", "3", "0,1,2")), kThree, nullptr,
         "itemsPerPhase has no piece for phase 1"},
        {"PhaseSizeNotAnInteger", LevelsXml(LevelXml("1", "2", "3,x", "0,1,2")), kThree, nullptr,
         "itemsPerPhase piece 1 \"x\""},
        {"ItemsListShorterThanTheLayout", LevelsXml(LevelXml("1", "1", "3", "0,1")), kThree,
         nullptr, "itemsList has no piece 2"},
        // Layouts that could never be finished, refused with the check's message.
        {"NoPhases", LevelsXml(LevelXml("1", "0", "3", "0,1,2")), kThree, nullptr,
         "numberOfPhases is 0: the level has no phase to finish"},
        {"NegativePhases", LevelsXml(LevelXml("1", "-2", "3", "0,1,2")), kThree, nullptr,
         "numberOfPhases is -2"},
        {"PhaseOfSixTools", LevelsXml(LevelXml("1", "2", "6,3", "0,1,2")), kThree, nullptr,
         "itemsPerPhase piece 0 \"6\" places no tool"},
        {"PhaseOfNoTools", LevelsXml(LevelXml("1", "2", "3,0", "0,1,2")), kThree, nullptr,
         "itemsPerPhase piece 1 \"0\" places no tool"},
        {"DependencyOutsideTheList", LevelsXml(LevelXml("1", "1", "3", "0,1,2", "-1,7,-1")), kThree,
         nullptr, "itemDependsOnThisItemList piece 1 is 7, neither -1 nor a list position"},
        {"DependencyNotNamedBack",
         LevelsXml(LevelXml("1", "1", "3", "0,1,2", "1,-1,-1", "-1,-1,-1")), kThree, nullptr,
         "itemDependsOnThisItemList piece 0 names list position 1"},
        {"ToolZoneWithoutRadius", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.tools[1]->AddComponent<wl::CircleZone>()->radius = 0; },
         "the tool \"Tool1\" at list position 1 has a zone of radius 0"},
        {"ToolZoneWithNegativeSize", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) {
             // One bad side is enough: the height of 20 is valid, yet the zone is refused for its
             // width of -5.
             s.tools[2]->AddComponent<wl::BoxZone>()->size = {-5, 20};
         },
         "the tool \"Tool2\" at list position 2 has a zone of size -5 x 20"},
        {"IndexOutsideAllItems", LevelsXml(LevelXml("1", "1", "3", "0,1,12")), kThree, nullptr,
         "itemsList piece 2 is 12, not an index of allItems (3 tools)"},
        {"NegativeIndex", LevelsXml(LevelXml("1", "1", "3", "-1,1,2")), kThree, nullptr,
         "itemsList piece 0 is -1"},
        {"EmptyAllItemsElement", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.level->allItems[1].reset(); }, "allItems element 1"},
        {"SharedMarkBeyondTheMarks", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.level->finishedItemsMarkers.resize(2); },
         "finishedItemsMarkers has no element 2 for the tool \"Tool2\""},
        {"OwnDoneMarkMissing", LevelsXml(LevelXml("1", "1", "2", "0,1")), kThree,
         [](LevelScene& s) { s.Tap(1)->finishedUsingItemMarkHolder.reset(); },
         "the tool \"Tool1\" at list position 1 has no done mark"},
        {"ToolWithoutDragComponent", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) {
             // The frame that follows lets the removal take effect before the set-up looks for the
             // component. The row that removes a patient's first child uses DestroyNow and runs no
             // frame.
             s.w->Destroy(s.tools[2]->GetComponent<ItemDragScript>());
             s.w.Frames(1);
         },
         "\"Tool2\" at list position 2 has no ItemDragScript"},
        {"NoDressingObject", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.dressing->name = "Dressing"; }, "no object named \"DressingItem\""},
        {"NoDressingObjectAtTheHookUp", kFourPhases, TenTools(),
         [](LevelScene& s) { s.dressing->name = "Dressing"; }, "no object named \"DressingItem\""},
        {"DressingWithoutPictureSlot", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.dressing->GetComponent<DressingItem>()->itemImageHolder.reset(); },
         "has no itemImageHolder"},
        {"NoPatientPicture", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.level->characters.resize(0); },
         "characters has no element for patient 0"},
        {"PatientPictureWithoutFirstChild", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) {
             s.w->DestroyNow(s.patients[0]->transform().GetChild(0)->gameObject());
         },
         "no first child with an animation controller"},
        {"NoWoundImage", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.level->sewingWoundImageHolder.reset(); },
         "sewingWoundImageHolder is not set"},
        {"NoWoundColourForThePatient", LevelsXml(LevelXml("1", "1", "3", "0,1,2")), kThree,
         [](LevelScene& s) { s.level->sewingWoundColours.clear(); },
         "sewingWoundColours has no element for patient 0"},
    };
    return rows;
}

class SetUpFailures : public ::testing::TestWithParam<Failure> {
protected:
    // A member of the fixture, so each row gets a fresh world, and it outlives the scene that the
    // test body builds on it.
    wl::test::TestWorld w;
};

TEST_P(SetUpFailures, StopWithOneErrorLineAndNoRegistration) {
    const Failure& row = GetParam();
    // Declared out here so that the levels file lasts until the end of the test; inside the branch
    // it would be gone before the set-up reads it.
    std::optional<LevelsFile> levels;
    if (row.levels)
        levels.emplace(*row.levels);
    else
        wl::Resources::SetRoot(std::string(WARDLARK_TEST_FIXTURES) + "/game/level/no-such-folder");
    LevelScene s(w, row.kinds);
    // The gap is made after the scene is complete and before Start, so the set-up is the first to
    // meet it.
    if (row.change) row.change(s);
    // Drops whatever building and changing the scene has logged. The count of exactly one error
    // below then covers the set-up alone.
    w.ClearLog();
    s.Start();
    // Only the rows without levels moved the root. It is put back before the assertions, since a
    // failed ASSERT would return early and leave later tests with the wrong folder.
    if (!row.levels) wl::Resources::SetRoot({});

    EXPECT_FALSE(s.Registered());
    // The shared pointer must stay empty too, or other code could reach a controller whose set-up
    // was never completed.
    EXPECT_FALSE(LevelManager::levelManager);
    const auto errors = w.Errors();
    // Asserted because the lines below read element 0, which would not exist in an empty list.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("LevelManager: level \"1\": "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the level set-up stops"), std::string::npos) << errors[0];
    // The game goes on.
    w.Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetUpFailures, ::testing::ValuesIn(Rows()), wl::test::CaseName{});

TEST(SetUpFailure, PhasesBeforeAMissingPhaseSizeAreLaidOut) {
    wl::test::TestWorld w;
    // Three phases but only two sizes: phase 0 takes two tools, phase 1 takes one, and phase 2
    // finds no piece. The set-up meets the fault late, after real work has been done.
    LevelsFile levels(LevelsXml(LevelXml("1", "3", "2,1", "0,1,2")));
    LevelScene s(w, kThree);
    s.Start();

    EXPECT_FALSE(s.Registered());
    EXPECT_TRUE(w.ErrorContains("itemsPerPhase has no piece for phase 2"));
    // The stop undoes nothing. The sizes of the first two phases stay recorded, and their tools
    // keep the places given to them: the pair of phase 0 at -110 and 70, which is 180 apart, and
    // the single tool of phase 1 at 720.
    EXPECT_EQ(s.level->phaseQuests, (std::vector<int>{2, 1}));
    EXPECT_FLOAT_EQ(s.tools[0]->transform().localPosition.x, -110);
    EXPECT_FLOAT_EQ(s.tools[1]->transform().localPosition.x, 70);
    EXPECT_FLOAT_EQ(s.tools[2]->transform().localPosition.x, 720);
}

TEST(SetUpFailure, TheErrorNamesTheSelectedPatientsLevel) {
    wl::test::TestWorld w;
    // Level 1 is good and level 9 asks for tool 7 where the scene has only three. An error can
    // therefore come up only if the selected patient's level is the one read.
    LevelsFile levels(
        LevelsXml(LevelXml("1", "1", "3", "0,1,2") + LevelXml("9", "1", "3", "0,1,7")));
    LevelScene s(w, kThree);
    // Patient index 8 gives the level id "9". It has to be set before Start, because the set-up
    // picks its level there.
    GlobalVariables::selectedCharacterIndex = 8;
    s.Start();

    EXPECT_FALSE(s.Registered());
    EXPECT_TRUE(w.ErrorContains("LevelManager: level \"9\": itemsList piece 2 is 7"));
}

} // namespace
