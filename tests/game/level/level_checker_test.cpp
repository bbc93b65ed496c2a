// The developer check of the level definitions.
#include "CaseName.h"
#include "TestWorld.h"

#include "engine/platform/Resources.h"
#include "game/level/LevelChecker.h"
#include "game/level/LevelDefinition.h"

#include <gtest/gtest.h>

using namespace wardlark;

namespace {

// The Level scene's 29 tools: tap tools at 7 (ice hammer), 16 (blood pressure)
// and 19 (electroshock), hold tools otherwise.
std::vector<ToolKind> LevelSceneTools() {
    // Slots start as Hold and only the tap indices are overwritten below. The length matters as
    // much as the kinds: the IndexOutside row lists tool 29 and expects it to be refused because
    // valid indices run from 0 to 28.
    std::vector<ToolKind> kinds(29, ToolKind::Hold);
    for (int tap : {7, 16, 19})
        kinds[static_cast<std::size_t>(tap)] = ToolKind::Tap;
    return kinds;
}

// Joins the pieces as raw text with no checking, so a row can pass in a bad id, a short list or a
// piece that is no number. The default of 4 phases fits the four sizes in "3,3,3,1"; a row that
// changes the number of sizes passes its own count only when that is meant to agree.
std::string Level(const std::string& id, const std::string& perPhase, const std::string& items,
                  const std::string& dependsOn, const std::string& needsBefore,
                  const std::string& phases = "4") {
    return "<level id=\"" + id + "\"><numberOfPhases>" + phases +
           "</numberOfPhases><itemsPerPhase>" + perPhase + "</itemsPerPhase><itemsList>" + items +
           "</itemsList><itemDependsOnThisItemList>" + dependsOn +
           "</itemDependsOnThisItemList><itemThatNeedsToBeDoneBeforeThisOne>" + needsBefore +
           "</itemThatNeedsToBeDoneBeforeThisOne></level>";
}

// One -1 for each of the ten pieces of kItems, where -1 means that the tool has no dependency. A
// row that lengthens or shortens the item list has to keep these lists in step, or it triggers the
// length messages as well.
const std::string kNone = "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1";
// Ten distinct tool indices, matching 3 + 3 + 3 + 1 = 10 places. List position and tool index are
// different numbers: position 4 holds tool 15, and the dependency lists speak of positions.
const std::string kItems = "0,1,2,14,15,17,23,25,26,27";

// Levels 1..9, with `replace` standing in for the level of id `replacedId`.
std::string Document(const std::string& replacedId = "", const std::string& replace = "") {
    // With the default empty replacedId no id matches, so all nine levels are good. An empty
    // replacement drops the level altogether, which is how the MissingId row gets a document
    // without level 4.
    std::string levels;
    for (int id = 1; id <= 9; ++id) {
        const std::string text = std::to_string(id);
        levels += text == replacedId ? replace : Level(text, "3,3,3,1", kItems, kNone, kNone);
    }
    return "<xml>" + levels + "</xml>";
}

// Turns the problems into their printed lines, in the order the checker gives them. The kinds
// pointer is passed straight on, so null asks for the check that knows nothing of the scene's
// tools.
std::vector<std::string> Messages(const std::string& doc, const std::vector<ToolKind>* kinds) {
    std::vector<std::string> out;
    for (const LevelProblem& p : CheckLevelDefinitions(doc, kinds))
        out.push_back(p.ToString());
    return out;
}

TEST(LevelChecker, TheShippedLevelsHaveNoProblems) {
    const auto text = wl::Resources::LoadText(kLevelsResource);
    // Asserted rather than expected, so that an unreadable resource is shown with its own error
    // and not as a list of level problems.
    ASSERT_TRUE(text.ok) << text.error;
    const auto kinds = LevelSceneTools();
    EXPECT_EQ(Messages(text.value, &kinds), std::vector<std::string>{});
}

// The baseline for the rows below. They change one part of this document, so a clean result here
// shows that their messages come from the change and not from the shared pieces.
TEST(LevelChecker, AGoodDocumentHasNoProblems) {
    const auto kinds = LevelSceneTools();
    EXPECT_EQ(Messages(Document(), &kinds), std::vector<std::string>{});
}

// Rows are filled in order: the case name goes to the base, then the document, then the expected
// text. The order of the fields therefore matters to the table.
struct Bad : wl::test::NamedCase {
    std::string document;
    const char* problem; // a part of one problem line
};

class BadDocuments : public ::testing::TestWithParam<Bad> {};

// One matching line is enough, because a single change can cause several problems. Replacing level
// 4 by "04", for instance, adds an unknown id and also leaves no level with the id "4".
TEST_P(BadDocuments, AreReportedPerPatient) {
    const auto kinds = LevelSceneTools();
    const auto messages = Messages(GetParam().document, &kinds);
    bool found = false;
    for (const auto& m : messages)
        found = found || m.find(GetParam().problem) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(messages);
}

// Elements and pieces are counted from zero in the expected texts. In DependencyOneSided, piece 0
// of the first dependency list names position 1, so piece 1 of the other list would have to be 0;
// it is -1, and the pair is reported. ItemsLong lengthens all three lists together, so that the
// item list is the one that is out of step with the layout.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadDocuments,
    ::testing::Values(
        Bad{"NotXml", "<xml>", "Levels.xml: not well-formed XML"},
        Bad{"MissingId", Document("4", ""), "level \"4\": no level has this id"},
        Bad{"LeadingZero", Document("4", Level("04", "3,3,3,1", kItems, kNone, kNone)),
            "level \"04\": no patient has this id"},
        Bad{"NoIdAttribute",
            Document("2", "<level><numberOfPhases>4</numberOfPhases></level>" +
                              Level("2", "3,3,3,1", kItems, kNone, kNone)),
            "level element 1 has no id attribute"},
        Bad{"Duplicate",
            "<xml>" + Level("1", "3,3,3,1", kItems, kNone, kNone) +
                Level("1", "3,3,3,1", kItems, kNone, kNone) + "</xml>",
            "level \"1\": level element 1 repeats the id of element 0"},
        Bad{"SpaceInPhaseSize", Document("5", Level("5", "3, 3,3,1", kItems, kNone, kNone)),
            "level \"5\": itemsPerPhase piece 1 \" 3\" places no tool"},
        Bad{"OtherLayout", Document("5", Level("5", "2,2,2,2,2", kItems, kNone, kNone, "5")),
            "level \"5\": numberOfPhases is 5: the phase navigation is built for 4"},
        Bad{"OtherLayoutSameCount", Document("5", Level("5", "4,2,3,1", kItems, kNone, kNone)),
            "the phases hold \"4,2,3,1\" tools: the phase navigation and the dressing need "
            "\"3,3,3,1\""},
        Bad{"TooFewPhaseSizes", Document("6", Level("6", "3,3,3", kItems, kNone, kNone)),
            "level \"6\": itemsPerPhase has 3 pieces for 4 phases"},
        Bad{"ItemsShort",
            Document("7", Level("7", "3,3,3,1", "0,1,2,14,15,17,23,25,26", kNone, kNone)),
            "level \"7\": itemsList has 9 pieces, the layout takes 10: the set-up stops"},
        Bad{"ItemsLong",
            Document("7", Level("7", "3,3,3,1", kItems + ",3", kNone + ",-1", kNone + ",-1")),
            "itemsList has 11 pieces, the layout takes 10: the rest are never placed"},
        Bad{"BadPiece",
            Document("8", Level("8", "3,3,3,1", "0,1,x,14,15,17,23,25,26,27", kNone, kNone)),
            "level \"8\": itemsList piece 2 \"x\" is not an integer: the set-up stops"},
        Bad{"DependencyShort", Document("8", Level("8", "3,3,3,1", kItems, "-1,-1", kNone)),
            "itemDependsOnThisItemList has 2 pieces, fewer than the 10 of itemsList"},
        Bad{"DependencyLong", Document("8", Level("8", "3,3,3,1", kItems, kNone + ",-1", kNone)),
            "itemDependsOnThisItemList has 11 pieces for the 10 of itemsList: the rest are "
            "ignored"},
        Bad{"IndexOutside",
            Document("9", Level("9", "3,3,3,1", "0,1,2,14,15,17,23,25,26,29", kNone, kNone)),
            "level \"9\": itemsList piece 9 is 29, not an index of allItems (29 tools)"},
        Bad{"RepeatedTool",
            Document("9", Level("9", "3,3,3,1", "0,1,0,14,15,17,23,25,26,27", kNone, kNone)),
            "itemsList piece 2 repeats tool 0 of piece 0"},
        Bad{"DependencyOneSided",
            Document("3", Level("3", "3,3,3,1", kItems, "1,-1,-1,-1,-1,-1,-1,-1,-1,-1", kNone)),
            "itemDependsOnThisItemList piece 0 names list position 1, whose "
            "itemThatNeedsToBeDoneBeforeThisOne piece is not 0"},
        Bad{"DependencyOutside",
            Document("3", Level("3", "3,3,3,1", kItems, kNone, "-1,12,-1,-1,-1,-1,-1,-1,-1,-1")),
            "itemThatNeedsToBeDoneBeforeThisOne piece 1 is 12, neither -1 nor a list position"}),
    wl::test::CaseName{});

TEST(LevelChecker, AToolOfNeitherKindLeavesItsSlotEmpty) {
    auto kinds = LevelSceneTools();
    // Tool 15 stands at position 4 of kItems, which is why the message below speaks of piece 4 and
    // element 15.
    kinds[15] = ToolKind::Neither;
    const auto messages = Messages(Document(), &kinds);
    ASSERT_EQ(messages.size(), 9u); // every patient lists tool 15
    EXPECT_EQ(messages[0], "Levels.xml: level \"1\": itemsList piece 4: allItems element 15 is "
                           "neither a hold nor a tap tool: its slot stays empty");
}

TEST(LevelChecker, WithoutTheSceneOnlyNegativeIndicesAreReported) {
    // Both -1 and 99 are wrong for a scene of 29 tools, but without the scene the upper bound is
    // unknown. The single message expected below is therefore the one for -1, at piece 8.
    const std::string doc =
        Document("2", Level("2", "3,3,3,1", "0,1,2,14,15,17,23,25,-1,99", kNone, kNone));
    const auto messages = Messages(doc, nullptr);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("itemsList piece 8 is -1"), std::string::npos);
}

TEST(LevelChecker, ReadsTheToolKindsOfALevelScene) {
    // This world is the current one while the scene is read; the pointer check further down shows
    // that reading the tools leaves it current.
    wl::test::TestWorld w;
    const auto kinds = ReadLevelSceneTools("scenes/Level.json", R"({"objects": [
        {"name": "Hold", "components": [{"type": "HoldItemOverItem"}]},
        {"name": "Tap", "components": [{"type": "TapingItem"}]},
        {"name": "Both", "components": [{"type": "TapingItem"}, {"type": "HoldItemOverItem"}]},
        {"name": "Plain"},
        {"name": "Level", "components": [{"type": "LevelManager",
            "allItems": ["Hold", "Tap", "Both", "Plain", null]}]}]})");
    ASSERT_TRUE(kinds.ok) << kinds.error;
    // The result has one entry for each allItems element, in order, so list indices still fit. An
    // object with both components counts as Hold even though TapingItem comes first, and a plain
    // object or a null element keeps its place as Neither.
    EXPECT_EQ(kinds.value, (std::vector<ToolKind>{ToolKind::Hold, ToolKind::Tap, ToolKind::Hold,
                                                  ToolKind::Neither, ToolKind::Neither}));
    EXPECT_EQ(wl::World::Current(), &w.world());

    // A scene without a LevelManager has no allItems to read, so this is an error and not an empty
    // list. Text that is not JSON fails in the same way.
    EXPECT_FALSE(ReadLevelSceneTools("scenes/Level.json", R"({"objects": [{"name": "A"}]})").ok);
    EXPECT_FALSE(ReadLevelSceneTools("scenes/Level.json", "not json").ok);
}

} // namespace
