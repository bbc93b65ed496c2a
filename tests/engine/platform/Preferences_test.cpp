/*
 * Exercises a store of int and string values kept in one JSON file and reached through a single
 * instance per process. Open points that instance at a file and replaces what it holds; the Set
 * and Delete calls change memory, and Save or SaveIfDirty writes the file by way of a temporary
 * one that is renamed. Tests therefore open the file again to show that a value came from disk.
 * The rest covers damaged files, interrupted and failing saves, a store without a file, and two
 * processes sharing one.
 */
#include "engine/platform/Preferences.h"

#include "engine/platform/AtomicFile.h"

#include "PlatformTestSupport.h"

#include <climits>

#include <sys/wait.h>
#include <unistd.h>

namespace wl {
namespace {

using test::ErrorLines;
using test::ReadText;
using test::Snapshot;
using test::WriteText;

class PreferencesTest : public test::QuietLogTest {
protected:
    // The store outlives the fixture, so it is detached here, before the folder member is
    // destroyed and the file with it. The crash switch is also cleared, in case a test ended while
    // it was on.
    void TearDown() override {
        AtomicFile::SimulateCrashBeforeRename(false);
        Preferences::Open({}); // leave an empty store in memory for the next test
        QuietLogTest::TearDown();
    }
    // Asks for the instance on every use, so the tests need not know whether Open replaces the
    // object or just its content.
    Preferences& Store() { return Preferences::Instance(); }

    test::TempFolder folder;
    // Needs folder, so it must stay declared after it. The file itself appears only with the first
    // save.
    std::filesystem::path file = folder / "preferences.json";
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndReopen) {
    Preferences::Open(file);
    EXPECT_FALSE(Store().HasKey("Coins"));
    Store().SetInt("Coins", 200);
    // Both ends of the int range must come back exactly.
    Store().SetInt("min", INT_MIN);
    Store().SetInt("max", INT_MAX);
    Store().SetString("Karakteri", "0,1,1,1");
    // Quotes and control characters have to be escaped in JSON, and the multi-byte characters must
    // return unchanged.
    Store().SetString("quotes", "say \"hi\"\n\tčšž 🙂");
    Store().SetString("empty", "");
    ASSERT_TRUE(Store().Save().ok);

    Preferences::Open(folder / "other.json"); // forget everything in memory
    EXPECT_FALSE(Store().HasKey("Coins"));
    Preferences::Open(file);

    EXPECT_EQ(Store().GetInt("Coins"), 200);
    EXPECT_EQ(Store().GetInt("min"), INT_MIN);
    EXPECT_EQ(Store().GetInt("max"), INT_MAX);
    EXPECT_EQ(Store().GetString("Karakteri"), "0,1,1,1");
    EXPECT_EQ(Store().GetString("quotes"), "say \"hi\"\n\tčšž 🙂");
    EXPECT_TRUE(Store().HasKey("empty"));
    // A stored empty text counts as present, so the fallback is not used.
    EXPECT_EQ(Store().GetString("empty", "fallback"), "");
    // Loading values from disk does not count as a change.
    EXPECT_FALSE(Store().IsDirty());
    EXPECT_TRUE(ErrorLines().empty()); // a missing file at the first open is not an error
}

TEST_F(PreferencesTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
    Preferences::Open(file);
    Store().SetInt("number", 7);
    // This text would parse as a number, so the default returned below shows that the stored type
    // decides, not the content.
    Store().SetString("text", "12");

    EXPECT_EQ(Store().GetInt("absent"), 0);
    EXPECT_EQ(Store().GetInt("absent", -3), -3);
    EXPECT_EQ(Store().GetString("absent"), "");
    EXPECT_EQ(Store().GetString("absent", "x"), "x");
    EXPECT_EQ(Store().GetInt("text", 5), 5);          // a string is not read as a number
    EXPECT_EQ(Store().GetString("number", "n"), "n"); // nor a number as a string
    // HasKey looks at the key whatever its type, so it can be true while the getter of the other
    // type returns its default.
    EXPECT_TRUE(Store().HasKey("number"));
    EXPECT_TRUE(Store().HasKey("text"));

    Store().SetString("number", "now text"); // setting replaces the type
    EXPECT_EQ(Store().GetInt("number", -1), -1);
    EXPECT_EQ(Store().GetString("number"), "now text");
}

TEST_F(PreferencesTest, DeletionsArePersisted) {
    Preferences::Open(file);
    Store().SetInt("a", 1);
    Store().SetInt("b", 2);
    Store().SetString("c", "3");
    ASSERT_TRUE(Store().Save().ok);

    Store().DeleteKey("a");
    // Deleting an absent key is harmless, and the save after it still succeeds.
    Store().DeleteKey("never there");
    ASSERT_TRUE(Store().Save().ok);
    Preferences::Open(file);
    EXPECT_FALSE(Store().HasKey("a"));
    EXPECT_EQ(Store().GetInt("b"), 2);

    Store().DeleteAll();
    // The deletion reaches the disk only with this save; without it the reopened store would still
    // hold "b" and "c".
    ASSERT_TRUE(Store().Save().ok);
    Preferences::Open(file);
    EXPECT_FALSE(Store().HasKey("b"));
    EXPECT_FALSE(Store().HasKey("c"));
}

TEST_F(PreferencesTest, CrashBeforeRenameLeavesTheOldStoreIntact) {
    Preferences::Open(file);
    Store().SetInt("Coins", 100);
    Store().SetString("VremeQuit", "2024-05-01 10:00:00");
    ASSERT_TRUE(Store().Save().ok);
    // Kept as raw bytes, because the old file must be untouched, not merely still readable.
    const std::string oldBytes = ReadText(file);

    Store().SetInt("Coins", 300);
    // A key the old file does not have, so a mixture of the old and new store would be noticed.
    Store().SetInt("LevelReward", 2);
    AtomicFile::SimulateCrashBeforeRename(true);
    EXPECT_FALSE(Store().Save().ok);
    AtomicFile::SimulateCrashBeforeRename(false);
    EXPECT_TRUE(Store().IsDirty()); // the changes are still waiting for a save
    EXPECT_EQ(ErrorLines().size(), 1u);

    // The "process" died here: the new store sits in the temporary file only.
    ASSERT_TRUE(std::filesystem::exists(AtomicFile::TemporaryPathFor(file)));
    EXPECT_EQ(ReadText(file), oldBytes);

    // Drops the error of the failed save, so the check below covers the reopening alone.
    Log::ClearCaptured();
    Preferences::Open(file);
    EXPECT_EQ(Store().GetInt("Coins"), 100);
    EXPECT_EQ(Store().GetString("VremeQuit"), "2024-05-01 10:00:00");
    EXPECT_FALSE(Store().HasKey("LevelReward"));
    EXPECT_TRUE(ErrorLines().empty());

    // The leftover temporary file does not get in the way of the next save.
    Store().SetInt("Coins", 400);
    ASSERT_TRUE(Store().Save().ok);
    Preferences::Open(file);
    EXPECT_EQ(Store().GetInt("Coins"), 400);
    // The successful save renamed the temporary file into place, so it no longer exists under its
    // own name.
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPathFor(file)));
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndNothingElseIsTouched) {
    // These spoil the file as a whole. 1e400 is well-formed JSON but lies beyond the largest
    // double, about 1.8e308, so it is treated like a file that does not parse, unlike an int that
    // is merely too large.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"not JSON", "{\"Coins\": {\"int\": 3}"},
        {"empty file", ""},
        {"not an object", "[1, 2, 3]"},
        {"number beyond a double", "{\"Coins\": {\"int\": 1e400}}"},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // A new folder for each case, since the number in the set-aside name depends on what
        // already lies beside the file.
        test::TempFolder here;
        const std::filesystem::path prefs = here / "preferences.json";
        WriteText(prefs, bytes);
        // Occupies number 1, so the new copy has to take 2 and must leave this one as it is.
        WriteText(here / "preferences.json.damaged-1", "an earlier damaged store");
        WriteText(here / "shots" / "picture.png", "picture bytes");
        // The expected state is worked out from the state before: the same bytes move to the new
        // name, the old name disappears and an empty lock file is added. Comparing everything also
        // proves that the picture is untouched.
        auto expected = Snapshot(here.Path());
        expected.erase("preferences.json");
        expected["preferences.json.damaged-2"] = bytes;
        expected["preferences.json.lock"] = "";

        Log::ClearCaptured();
        Preferences::Open(prefs);

        EXPECT_FALSE(Store().HasKey("Coins"));
        EXPECT_EQ(Snapshot(here.Path()), expected);
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The single line names both the damaged file and the place where its content can be
        // found.
        EXPECT_NE(errors[0].find(prefs.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("preferences.json.damaged-2"), std::string::npos) << errors[0];

        // The store starts afresh and saves normally.
        Store().SetInt("Coins", 5);
        ASSERT_TRUE(Store().Save().ok);
        Preferences::Open(prefs);
        EXPECT_EQ(Store().GetInt("Coins"), 5);
    }
}

TEST_F(PreferencesTest, ADamagedValueDropsOnlyItsKeyAndTheOriginalIsKept) {
    // Each value is valid JSON but not the form the store expects, an object with one tag, "int"
    // or "string", and a value of that type. The largest int is 2147483647, and -2147483649 is one
    // below the smallest.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"untyped value", "3"},
        {"wrong type tag", "{\"float\": 3}"},
        {"int holding text", "{\"int\": \"3\"}"},
        {"two types", "{\"int\": 3, \"string\": \"3\"}"},
        {"int out of range", "{\"int\": 99999999999}"},
        {"below the int range", "{\"int\": -2147483649}"},
        {"fraction", "{\"int\": 1.5}"},
        {"list", "{\"int\": [1]}"},
        {"string holding a number", "{\"string\": 4}"},
    };
    for (const auto& [what, value] : damaged) {
        SCOPED_TRACE(what);
        test::TempFolder here;
        const std::filesystem::path prefs = here / "preferences.json";
        // The bad entry stands between two good ones, and both must survive it.
        const std::string bytes =
            "{\"Karakteri\": {\"string\": \"ja,xdag,nein\"}, \"Coins\": " + value +
            ", \"SoundOn\": {\"int\": 0}}";
        WriteText(prefs, bytes);
        WriteText(here / "preferences.json.damaged-1", "an earlier damaged store");
        auto expected = Snapshot(here.Path());
        // Here preferences.json stays in the expected state: the original is copied, not moved,
        // and opening does not rewrite it.
        expected["preferences.json.damaged-2"] = bytes;
        expected["preferences.json.lock"] = "";

        Log::ClearCaptured();
        Preferences::Open(prefs);

        EXPECT_FALSE(Store().HasKey("Coins"));
        EXPECT_EQ(Store().GetString("Karakteri"), "ja,xdag,nein");
        // The default is 1, so a 0 can only come from the file.
        EXPECT_EQ(Store().GetInt("SoundOn", 1), 0);
        EXPECT_EQ(Snapshot(here.Path()), expected);
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The line has to say which key was lost as well as where the original is kept.
        EXPECT_NE(errors[0].find("\"Coins\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("preferences.json.damaged-2"), std::string::npos) << errors[0];

        // The next save keeps the readable keys.
        Store().SetInt("Coins", 5);
        ASSERT_TRUE(Store().Save().ok);
        Preferences::Open(prefs);
        EXPECT_EQ(Store().GetInt("Coins"), 5);
        EXPECT_EQ(Store().GetString("Karakteri"), "ja,xdag,nein");
    }
}

TEST_F(PreferencesTest, SaveIfDirtyWritesOnlyAfterAChange) {
    Preferences::Open(file);
    // A clean store reports success without writing.
    ASSERT_TRUE(Store().SaveIfDirty().ok);
    EXPECT_FALSE(std::filesystem::exists(file)); // nothing set yet

    Store().SetInt("appStartedNumber", 1);
    EXPECT_TRUE(Store().IsDirty());
    ASSERT_TRUE(Store().SaveIfDirty().ok);
    EXPECT_FALSE(Store().IsDirty());
    Preferences::Open(file);
    EXPECT_EQ(Store().GetInt("appStartedNumber"), 1);

    // Clean: SaveIfDirty leaves the disk alone (the removed file stays away).
    std::filesystem::remove(file);
    Store().SetInt("appStartedNumber", 1); // the value it already has
    ASSERT_TRUE(Store().SaveIfDirty().ok);
    // Setting an equal value does not mark the store as changed; if it did, the file would be
    // back.
    EXPECT_FALSE(std::filesystem::exists(file));

    Store().DeleteKey("appStartedNumber");
    ASSERT_TRUE(Store().SaveIfDirty().ok);
    // Removing an existing key is a change, so the file is written even though no keys are left.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PreferencesTest, SaveCreatesTheFolderAndReportsFailures) {
    // Two folder levels are missing, data and wardlark, and the save has to create both.
    const std::filesystem::path nested = folder / "data" / "wardlark" / "preferences.json";
    Preferences::Open(nested);
    Store().SetInt("MusicOn", 1);
    ASSERT_TRUE(Store().Save().ok);
    EXPECT_TRUE(std::filesystem::exists(nested));

    // A folder that cannot exist: its parent is a plain file.
    WriteText(folder / "plain-file", "x");
    Preferences::Open(folder / "plain-file" / "preferences.json");
    Store().SetInt("MusicOn", 1);
    const Status saved = Store().Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.empty());
    // A failed save keeps the changes pending, so a later one can still write them.
    EXPECT_TRUE(Store().IsDirty());
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(PreferencesTest, StoreWithoutAFileKeepsValuesInMemoryOnly) {
    // An empty path means a store without a file. Save still succeeds, so callers need no special
    // case.
    Preferences::Open({});
    Store().SetInt("SoundOn", 1);
    EXPECT_TRUE(Store().Save().ok);
    EXPECT_EQ(Store().GetInt("SoundOn"), 1);
    // Nothing at all may appear on disk, not even a lock file.
    EXPECT_TRUE(test::Snapshot(folder.Path()).empty());
    EXPECT_TRUE(ErrorLines().empty());
}

} // namespace
} // namespace wl

namespace wl {
namespace {

// Two processes save the same file 300 times each. No save may fail, but the stores are not
// merged: the last rename decides whose content remains. That is why the end checks only "Coins",
// a key that both copies hold.
TEST_F(PreferencesTest, TwoCopiesSavingOneFolderBothSucceedAndTheSecondIsTold) {
    Preferences::Open(file);
    Store().SetInt("Coins", 1);
    ASSERT_TRUE(Store().Save().ok);
    // The first copy is alone on the folder, so it must not be told of another.
    EXPECT_TRUE(ErrorLines().empty());

    // A second copy of the game: a child process on the same data folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit: returning would carry on with the remaining tests in a
    // second process and delete the folder the parent still uses. Its result travels in the exit
    // code, since the parent would not see a failed assertion made here.
    if (child == 0) {
        // The child inherits the parent's captured log, so it is cleared before looking for the
        // message its own Open must produce.
        Log::ClearCaptured();
        Preferences::Open(file);
        bool told = false;
        for (const auto& line : ErrorLines())
            told = told || line.find("another copy of the game") != std::string::npos;
        int failures = 0;
        for (int i = 0; i < 300; ++i) {
            Store().SetInt("Child", i);
            failures += Store().Save().ok ? 0 : 1;
        }
        ::_exit(told && failures == 0 ? 0 : 1);
    }
    // Runs while the child is saving, so the writes can overlap. Failures are counted, not
    // asserted, so the loop ends normally and the child is waited for.
    int failures = 0;
    for (int i = 0; i < 300; ++i) {
        Store().SetInt("Coins", i);
        failures += Store().Save().ok ? 0 : 1;
    }
    int status = 0;
    // Nothing is checked on disk, and the folder is not removed, until the child has finished.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(failures, 0);
    // The exit code has a meaning only after a normal exit, so that is tested first; a child that
    // crashed fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child was not told of the other copy, or one of its saves failed";
    Preferences::Open(file);
    EXPECT_TRUE(Store().HasKey("Coins")); // one copy's store, whole
}

} // namespace
} // namespace wl
