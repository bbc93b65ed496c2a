// Reading one patient's level from the level definitions.
#include "CaseName.h"
#include "engine/platform/Resources.h"
#include "game/level/LevelDefinition.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace wardlark;

namespace {

// The body is passed in separately so that a test can leave out a child element or add a foreign
// one.
std::string Level(const std::string& id, const std::string& body) {
    return "<level id=\"" + id + "\">" + body + "</level>";
}

// Writes the five children the reader requires, as raw text. The rows about a missing child write
// their elements out by hand instead, since an empty argument here would still produce the
// element.
std::string Body(const std::string& phases, const std::string& perPhase, const std::string& items,
                 const std::string& dependsOn, const std::string& needsBefore) {
    return "<numberOfPhases>" + phases + "</numberOfPhases><itemsPerPhase>" + perPhase +
           "</itemsPerPhase><itemsList>" + items + "</itemsList><itemDependsOnThisItemList>" +
           dependsOn + "</itemDependsOnThisItemList><itemThatNeedsToBeDoneBeforeThisOne>" +
           needsBefore + "</itemThatNeedsToBeDoneBeforeThisOne>";
}

// Puts the levels directly under the root element, the one depth at which the reader looks for
// them.
std::string Doc(const std::string& levels) {
    return "<?xml version=\"1.0\"?><xml>" + levels + "</xml>";
}

// Two phases of 2 and 1 tools, so three items. The dependency lists name each other: piece 0 of
// the first is 1, and piece 1 of the second is 0, both being list positions and not the tool
// indices 4 and 7.
const std::string kGood = Body("2", "2,1", "4,7,9", "1,-1,-1", "-1,0,-1");

TEST(LevelDefinition, ReadsTheLevelWhoseIdIsThePatientPlusOne) {
    // Level 2 comes first, so a reader that took levels by position would return tool 5 here.
    // Patient 0 maps to the id "1".
    const std::string text = Doc(Level("2", Body("1", "1", "5", "-1", "-1")) + Level("1", kGood));
    const auto read = ReadLevelDefinition(text, LevelIdOf(0));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.value.found);
    EXPECT_EQ(read.value.numberOfPhases, 2);
    EXPECT_EQ(read.value.phaseSizes, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(read.value.itemsList, (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(read.value.itemDependsOnThisItemList, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(read.value.itemThatNeedsToBeDoneBeforeThisOne, (std::vector<int>{-1, 0, -1}));
}

TEST(LevelDefinition, IdsAreComparedAsText) {
    EXPECT_EQ(LevelIdOf(0), "1");
    EXPECT_EQ(LevelIdOf(8), "9");
    // Read as numbers, these would all equal 1. Compared as text none matches, so a level written
    // with such an id is not found.
    for (const char* id : {"01", " 1", "+1", "1.0"}) {
        const auto read = ReadLevelDefinition(Doc(Level(id, kGood)), "1");
        // An id that is not there is no error: ok stays true, found is false and the values stay
        // at zero and empty. A caller has to look at both flags.
        ASSERT_TRUE(read.ok) << id;
        EXPECT_FALSE(read.value.found) << id;
        EXPECT_EQ(read.value.numberOfPhases, 0);
        EXPECT_TRUE(read.value.itemsList.empty());
    }
}

TEST(LevelDefinition, OnlyTheFirstOfTwoEqualIdsIsUsed) {
    // The second level 3 holds pieces that are no integers, and the last level has no id. Either
    // would be an error if it were read, so success shows that reading ends at the first match. A
    // level without an id placed before the match does stop the read, as a row of the table below
    // shows.
    const std::string text =
        Doc(Level("3", kGood) + Level("3", Body("1", "1", "x", "y", "z")) + "<level/>");
    const auto read = ReadLevelDefinition(text, "3");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value.itemsList, (std::vector<int>{4, 7, 9}));
}

TEST(LevelDefinition, OnlyLevelsDirectlyUnderTheRootAreRead) {
    // The level is complete and has the right id, but it sits one element deeper than the root's
    // own children, so it counts as not found.
    const std::string text = Doc("<group>" + Level("1", kGood) + "</group>");
    const auto read = ReadLevelDefinition(text, "1");
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.value.found);
}

TEST(LevelDefinition, ListRules) {
    // Children in any order, other children ignored, spaces around integers
    // accepted, itemsPerPhase pieces kept as text, extra dependency pieces ignored.
    const std::string body =
        "<comment>x</comment><itemsList>4, 7</itemsList><numberOfPhases> 4 </numberOfPhases>"
        "<itemThatNeedsToBeDoneBeforeThisOne>-1,-1,junk</itemThatNeedsToBeDoneBeforeThisOne>"
        "<itemsPerPhase>3, 3,3,1,</itemsPerPhase>"
        "<itemDependsOnThisItemList>+1 ,-1</itemDependsOnThisItemList>";
    // The item list has two pieces, which sets how many pieces are taken from each dependency
    // list. The third piece, "junk", is past that limit and so never causes an integer error.
    const auto read = ReadLevelDefinition(Doc(Level("1", body)), "1");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value.numberOfPhases, 4);
    EXPECT_EQ(read.value.itemsList, (std::vector<int>{4, 7}));
    // A trailing comma makes an empty last piece, giving five pieces for four phases, and the
    // space before the second 3 is kept. The same comma in itemsList would be an error, because
    // those pieces are turned into integers here.
    EXPECT_EQ(read.value.phaseSizes, (std::vector<std::string>{"3", " 3", "3", "1", ""}));
    EXPECT_EQ(read.value.itemDependsOnThisItemList, (std::vector<int>{1, -1}));
    EXPECT_EQ(read.value.itemThatNeedsToBeDoneBeforeThisOne, (std::vector<int>{-1, -1}));
}

// The first value of a row names the case through the base, followed by the document and the
// expected part of the error.
struct BadLevel : wl::test::NamedCase {
    std::string text;
    const char* error; // a part of the error text
};

class BadLevels : public ::testing::TestWithParam<BadLevel> {};

TEST_P(BadLevels, StopWithAnErrorNamingTheElementAndPiece) {
    // The id asked for is the same in each row, so a document has to put its fault in level 1 or
    // in something the reader meets before it.
    const auto read = ReadLevelDefinition(GetParam().text, "1");
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find(GetParam().error), std::string::npos) << read.error;
}

// Built from kGood, which stands earlier in the same file and is therefore initialised first.
// Moving this above kGood would read a string that is not yet constructed.
const std::string kNoId = "<level>" + kGood + "</level>";

// A row should hold a single fault, since the read stops with one error text. In
// TrailingCommaInItemsList the list "0,1," splits into three pieces, the last one empty, so its
// dependency lists also have three pieces; with two, a complaint about their length would be
// possible as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadLevels,
    ::testing::Values(
        BadLevel{"NotWellFormed", "<xml><level id=\"1\">", "not well-formed"},
        BadLevel{"Empty", "", "not well-formed"},
        BadLevel{"LevelBeforeTheMatchWithoutId", Doc(Level("2", kGood) + kNoId + Level("1", kGood)),
                 "level element 1 has no id"},
        BadLevel{"NoNumberOfPhases",
                 Doc(Level("1", "<itemsPerPhase>1</itemsPerPhase><itemsList>0</itemsList>"
                                "<itemDependsOnThisItemList>-1</itemDependsOnThisItemList>"
                                "<itemThatNeedsToBeDoneBeforeThisOne>-1"
                                "</itemThatNeedsToBeDoneBeforeThisOne>")),
                 "no element numberOfPhases"},
        BadLevel{"NoItemsPerPhase",
                 Doc(Level("1", "<numberOfPhases>1</numberOfPhases><itemsList>0</itemsList>"
                                "<itemDependsOnThisItemList>-1</itemDependsOnThisItemList>"
                                "<itemThatNeedsToBeDoneBeforeThisOne>-1"
                                "</itemThatNeedsToBeDoneBeforeThisOne>")),
                 "no element itemsPerPhase"},
        BadLevel{"NoItemsList",
                 Doc(Level("1", "<numberOfPhases>1</numberOfPhases><itemsPerPhase>1</itemsPerPhase>"
                                "<itemDependsOnThisItemList>-1</itemDependsOnThisItemList>"
                                "<itemThatNeedsToBeDoneBeforeThisOne>-1"
                                "</itemThatNeedsToBeDoneBeforeThisOne>")),
                 "no element itemsList"},
        BadLevel{"NoDependsOnList",
                 Doc(Level("1", "<numberOfPhases>1</numberOfPhases><itemsPerPhase>1</itemsPerPhase>"
                                "<itemsList>0</itemsList><itemThatNeedsToBeDoneBeforeThisOne>-1"
                                "</itemThatNeedsToBeDoneBeforeThisOne>")),
                 "no element itemDependsOnThisItemList"},
        BadLevel{"NoNeedsBeforeList",
                 Doc(Level("1", "<numberOfPhases>1</numberOfPhases><itemsPerPhase>1</itemsPerPhase>"
                                "<itemsList>0</itemsList>"
                                "<itemDependsOnThisItemList>-1</itemDependsOnThisItemList>")),
                 "no element itemThatNeedsToBeDoneBeforeThisOne"},
        BadLevel{"NumberOfPhasesNotAnInteger", Doc(Level("1", Body("four", "1", "0", "-1", "-1"))),
                 "numberOfPhases \"four\" is not an integer"},
        BadLevel{"ItemsListPieceNotAnInteger",
                 Doc(Level("1", Body("1", "3", "0,x,2", "-1,-1,-1", "-1,-1,-1"))),
                 "itemsList piece 1 \"x\" is not an integer"},
        BadLevel{"TrailingCommaInItemsList",
                 Doc(Level("1", Body("1", "2", "0,1,", "-1,-1,-1", "-1,-1,-1"))),
                 "itemsList piece 2 \"\" is not an integer"},
        BadLevel{"DependsOnPieceNotAnInteger",
                 Doc(Level("1", Body("1", "2", "0,1", "-1,one", "-1,-1"))),
                 "itemDependsOnThisItemList piece 1 \"one\" is not an integer"},
        BadLevel{"NeedsBeforePieceNotAnInteger",
                 Doc(Level("1", Body("1", "2", "0,1", "-1,-1", "-1,1.5"))),
                 "itemThatNeedsToBeDoneBeforeThisOne piece 1 \"1.5\" is not an integer"},
        BadLevel{"DependsOnListShorter", Doc(Level("1", Body("1", "2", "0,1", "-1", "-1,-1"))),
                 "itemDependsOnThisItemList has 1 pieces, fewer than the 2 of itemsList"},
        BadLevel{"NeedsBeforeListShorter", Doc(Level("1", Body("1", "2", "0,1", "-1,-1", "-1"))),
                 "itemThatNeedsToBeDoneBeforeThisOne has 1 pieces, fewer than the 2"}),
    wl::test::CaseName{});

TEST(LevelDefinition, AMissingResourceIsAnError) {
    // The root is shared by the whole process. Pointing it at a folder that does not exist makes
    // the load fail before there is any text to parse.
    wl::Resources::SetRoot(std::string(WARDLARK_TEST_FIXTURES) + "/game/level/no-such-folder");
    const auto read = LoadLevelDefinition("1");
    // Put back before the checks, so that the tests that follow read the shipped resources again.
    wl::Resources::SetRoot({});
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("\"Levels\" cannot be read"), std::string::npos) << read.error;
}

TEST(LevelDefinition, TheShippedLevelsHoldNinePatientsOfFourPhases) {
    // Patients 0 to 8 map to the ids "1" to "9".
    for (int patient = 0; patient < 9; ++patient) {
        const auto read = LoadLevelDefinition(LevelIdOf(patient));
        ASSERT_TRUE(read.ok) << read.error;
        // Asserted on its own because a missing id still gives ok. Without this, an absent level
        // would show up only as wrong values below.
        ASSERT_TRUE(read.value.found) << patient;
        EXPECT_EQ(read.value.numberOfPhases, 4);
        EXPECT_EQ(read.value.phaseSizes, (std::vector<std::string>{"3", "3", "3", "1"}));
        EXPECT_EQ(read.value.itemsList.size(), 10u);
        // The last phase has one tool, so the last of the ten pieces is alone in it: tool 27 has
        // to be there in each level.
        EXPECT_EQ(read.value.itemsList.back(), 27) << "the dressing ends every treatment";
    }
}

// The levels are kept once read; a different text (another folder, an edited
// file) is read afresh, never answered from the old one.
TEST(LevelDefinition, ADifferentLevelsTextIsReadAfreshNotFromTheKeptOne) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wardlark-kept-levels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    wl::Resources::SetRoot(folder);
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the load opens the file. Giving it a name would leave it open, and the text possibly
    // unwritten, during the load.
    const auto readWith = [&](const std::string& items) {
        std::ofstream(folder / "Levels.xml")
            << Doc(Level("1", Body("1", "2", items, "-1,-1", "-1,-1")));
        return LoadLevelDefinition("1");
    };
    const auto first = readWith("3,4");
    // Loads again without writing, so the same text must give the same answer before the edit.
    const auto again = LoadLevelDefinition("1");
    const auto edited = readWith("5,6");
    // The root and the folder are cleaned up before the first assertion, because a failed ASSERT
    // leaves the test at once and would skip anything after it.
    wl::Resources::SetRoot({});
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(first.ok && again.ok && edited.ok) << first.error << again.error << edited.error;
    EXPECT_EQ(first.value.itemsList, (std::vector<int>{3, 4}));
    EXPECT_EQ(again.value.itemsList, (std::vector<int>{3, 4}));
    EXPECT_EQ(edited.value.itemsList, (std::vector<int>{5, 6}));
}

// The file is read once and kept while its size and modification time stay:
// a same-sized text written under the old stamp is not seen, a new stamp is.
// A broken or missing file is an error every time, never the kept levels.
TEST(LevelDefinition, TheLevelsFileIsReadAgainOnlyWhenItsStampChanges) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wardlark-levels-stamp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    wl::Resources::SetRoot(folder);
    const auto file = folder / "Levels.xml";
    // The times are set by hand from a fixed point in the past, so the result depends neither on
    // how fast the test runs nor on how finely the file system records time.
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The stamp is set after the write, once the temporary stream has closed; writing afterwards
    // would replace it with the current time.
    const auto write = [&](const std::string& text, std::filesystem::file_time_type when) {
        std::ofstream(file, std::ios::trunc) << text;
        std::filesystem::last_write_time(file, when);
    };
    // A failed load becomes an empty list. None of the expected lists is empty, so a failure
    // cannot pass for a correct answer.
    const auto items = [&] {
        const auto read = LoadLevelDefinition("1");
        return read.ok ? read.value.itemsList : std::vector<int>{};
    };
    // This text and the next differ only in two digits, so they have the same size. That leaves
    // the modification time as the only part of the stamp that can tell them apart.
    const std::string levels34 = Doc(Level("1", Body("1", "2", "3,4", "-1,-1", "-1,-1")));
    const std::string levels56 = Doc(Level("1", Body("1", "2", "5,6", "-1,-1", "-1,-1")));

    write(levels34, anHourAgo);
    const std::vector<int> first = items();
    write(levels56, anHourAgo); // same size, same stamp: the kept levels answer
    const std::vector<int> sameStamp = items();
    // The text is the one already on disk; only the time moves, by one second. The answer changes
    // from 3,4 to 5,6, which shows that the stamp alone causes the new read.
    write(levels56, anHourAgo + std::chrono::seconds(1));
    const std::vector<int> newStamp = items();

    // A new stamp forces a read of a text that cannot be parsed. The error has to come through
    // although good levels were read just before.
    write("<xml><level id=\"1\">", anHourAgo + std::chrono::seconds(2));
    const auto broken = LoadLevelDefinition("1");
    // A good text after the broken one must load normally, so an earlier failure is not kept
    // either.
    write(levels34, anHourAgo + std::chrono::seconds(3));
    const std::vector<int> mended = items();
    // Levels 3,4 have just been read when the file goes away, so an answer from memory would be
    // possible here; an error is expected instead.
    std::filesystem::remove(file);
    const auto gone = LoadLevelDefinition("1");

    wl::Resources::SetRoot({});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(first, (std::vector<int>{3, 4}));
    EXPECT_EQ(sameStamp, (std::vector<int>{3, 4}));
    EXPECT_EQ(newStamp, (std::vector<int>{5, 6}));
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("not well-formed XML"), std::string::npos) << broken.error;
    EXPECT_EQ(mended, (std::vector<int>{3, 4}));
    EXPECT_FALSE(gone.ok);
    EXPECT_NE(gone.error.find("\"Levels\" cannot be read"), std::string::npos) << gone.error;
}

} // namespace
