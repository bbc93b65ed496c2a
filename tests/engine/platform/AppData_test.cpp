/*
 * Exercises the per-user data folder: where it lies, how directories and files are made in it, and
 * which names are refused. The fixture points AppData at a not yet existing folder inside a
 * temporary one, so the tests stay away from real user data. Each test then compares the disk,
 * through ReadText and Snapshot, and the captured error lines with what the calls reported. The
 * override and the environment variables belong to the whole process, so both are put back after
 * use.
 */
#include "engine/platform/AppData.h"

#include "engine/platform/AtomicFile.h"

#include "PlatformTestSupport.h"

#include <cstdlib>
#include <optional>

namespace wl {
namespace {

using test::ErrorLines;
using test::ReadText;
using test::Snapshot;

// Sets an environment variable for the length of a test, then restores it.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv below. A null value removes the variable, which is not the same as setting it to an
    // empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Held as a pointer, not a copy, so the name must outlive this object; the string literals
    // used here do.
    const char* name_;
    // Holds nothing when the variable was unset before, so the destructor unsets it again instead
    // of leaving an empty value.
    std::optional<std::string> old_;
};

class AppDataTest : public test::QuietLogTest {
protected:
    void SetUp() override {
        QuietLogTest::SetUp();
        AppData::SetOverride(data);
    }
    void TearDown() override {
        // An empty path ends the override; otherwise later tests would still point into this
        // test's folder.
        AppData::SetOverride({});
        QuietLogTest::TearDown();
    }

    test::TempFolder folder;
    // Built from folder, so it must stay declared after it. Only the path is made here, not the
    // directory.
    std::filesystem::path data = folder / "data";
};

TEST_F(AppDataTest, FolderFollowsXdgThenHomeUnlessOverridden) {
    AppData::SetOverride({});
    // Stays set for the whole test, so the fallback has a known answer whoever runs it.
    const ScopedEnv home("HOME", "/home/player");
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(AppData::Folder(), std::filesystem::path("/xdg/data/wardlark"));
    }
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "relative/data"); // ignored, as the XDG rules ask
        EXPECT_EQ(AppData::Folder(), std::filesystem::path("/home/player/.local/share/wardlark"));
    }
    {
        const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(AppData::Folder(), std::filesystem::path("/home/player/.local/share/wardlark"));
        // The override wins over the fallback that was in force one line earlier.
        AppData::SetOverride("/custom/place");
        EXPECT_EQ(AppData::Folder(), std::filesystem::path("/custom/place"));
    }
}

TEST_F(AppDataTest, DirectoriesAreCreatedWithTheDataFolder) {
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(AppData::DirectoryExists("Pictures"));

    ASSERT_TRUE(AppData::CreateDirectory("Pictures").ok);
    EXPECT_TRUE(AppData::DirectoryExists("Pictures"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "Pictures"));
    EXPECT_TRUE(AppData::CreateDirectory("Pictures").ok); // already there is fine

    test::WriteText(data / "notes", "a file, not a folder");
    EXPECT_FALSE(AppData::DirectoryExists("notes"));
    EXPECT_FALSE(AppData::CreateDirectory("notes").ok);
    // The one error comes from the refused creation; asking whether a plain file is a directory
    // logs nothing.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(AppDataTest, WritesReplaceWholeFiles) {
    // The explicit length of 7 keeps the zero byte; from the literal alone the string would end
    // after "one".
    ASSERT_TRUE(AppData::WriteFile("state.bin", std::string("one\0two", 7)).ok);
    EXPECT_EQ(ReadText(data / "state.bin"), std::string("one\0two", 7));
    // Shorter than the first text on purpose: writing over the old bytes in place would leave
    // "2ne" and the rest.
    ASSERT_TRUE(AppData::WriteFile("state.bin", "2").ok);
    EXPECT_EQ(ReadText(data / "state.bin"), "2");

    ASSERT_TRUE(AppData::CreateDirectory("Pictures").ok);
    ASSERT_TRUE(AppData::WriteFileIn("Pictures", "cat.png", "first picture, longer").ok);
    ASSERT_TRUE(AppData::WriteFileIn("Pictures", "cat.png", "second").ok);
    EXPECT_EQ(ReadText(data / "Pictures" / "cat.png"), "second");

    // Only the written files remain: no temporary files left behind.
    const std::map<std::string, std::string> expected = {
        {"state.bin", "2"}, {"Pictures", "<folder>"}, {"Pictures/cat.png", "second"}};
    EXPECT_EQ(Snapshot(data), expected);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AppDataTest, WriteIntoAMissingFolderFails) {
    const Status written = AppData::WriteFileIn("Pictures", "cat.png", "x");
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find("Pictures"), std::string::npos) << written.error;
    // The failed write must not have made the folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(data / "Pictures"));
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(AppDataTest, UnsafeNamesAreRefused) {
    // A name has to be one plain path component. "a\\b" holds a single backslash, which POSIX
    // allows in a file name, yet it is refused too. The explicit length of 3 keeps the zero byte
    // in the last of the std::string entries.
    const std::vector<std::string> unsafe = {
        "",          ".",           "..",
        "../escape", "a/b",         "/etc/passwd",
        "a\\b",      "Pictures/..", std::string("a\0b", 3),
        "/",         "./x",
    };
    ASSERT_TRUE(AppData::CreateDirectory("Pictures").ok);
    // Lies beside the data folder, and the snapshot starts one level above that folder, so a name
    // that climbs out would show up.
    test::WriteText(folder / "outside.txt", "must stay");
    const auto before = Snapshot(folder.Path());

    for (const std::string& name : unsafe) {
        SCOPED_TRACE("name \"" + name + "\"");
        Log::ClearCaptured();
        const std::vector<Status> refused = {
            AppData::WriteFile(name, "x"),
            AppData::WriteFileIn(name, "ok.png", "x"),
            AppData::WriteFileIn("Pictures", name, "x"),
            AppData::CreateDirectory(name),
        };
        for (const Status& status : refused) {
            EXPECT_FALSE(status.ok);
            EXPECT_FALSE(status.error.empty());
        }
        EXPECT_FALSE(AppData::DirectoryExists(name));
        // Four refused calls and the DirectoryExists query make 4 + 1 = 5 lines. The query returns
        // only a bool, so the log is where its reason can be seen.
        EXPECT_EQ(ErrorLines().size(), refused.size() + 1);
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST_F(AppDataTest, CrashBeforeRenameKeepsTheOldFile) {
    ASSERT_TRUE(AppData::WriteFile("state.bin", "old").ok);
    AtomicFile::SimulateCrashBeforeRename(true);
    EXPECT_FALSE(AppData::WriteFile("state.bin", "new").ok);
    // Switched off straight after the one write it is meant for, so that it cannot reach later
    // ones.
    AtomicFile::SimulateCrashBeforeRename(false);
    EXPECT_EQ(ReadText(data / "state.bin"), "old");
}

} // namespace
} // namespace wl
