// Scripts that include other scripts: actions come in place, paths are read
// from the including script's folder, and a missing file or a loop of
// includes is a mistake that plays nothing.
#include "frontends/script/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives a test a folder of its own for real script files, because ParseFile resolves an include
// against the folder of the file that holds it.
class ScriptIncludes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wardlark-include-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creating parts also creates dir above it. Write opens files but makes no folders, so
        // both must exist first.
        fs::create_directories(dir / "parts");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // ParseFile opens the file.
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
};

TEST_F(ScriptIncludes, PlayTheIncludedActionsInPlaceFromTheIncludingScriptsFolder) {
    Write("main.script", "wait 1\ninclude parts/middle.script\nlog last\n");
    // Seen from parts, ../leaf.script is dir/leaf.script; resolved from main.script's folder it
    // would point above dir. The trailing comment must not become part of the path.
    Write("parts/middle.script", "tap 10 20\ninclude ../leaf.script  # one folder up\n");
    Write("leaf.script", "frames 3\n");
    std::string error;
    auto actions = wl::script::ParseFile((dir / "main.script").string(), &error);
    ASSERT_TRUE(actions) << error;
    std::vector<std::string> sources;
    for (const auto& a : *actions)
        sources.push_back(a.source);
    // The include lines leave no action of their own, and "log last" comes after everything
    // middle.script brought in.
    EXPECT_EQ(sources, (std::vector<std::string>{"wait 1", "tap 10 20", "frames 3", "log last"}));
}

TEST_F(ScriptIncludes, AMissingFileOrALoopIsAMistakeNamingTheLine) {
    Write("missing.script", "wait 1\ninclude nowhere.script\n");
    std::string error;
    EXPECT_FALSE(wl::script::ParseFile((dir / "missing.script").string(), &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("nowhere.script"), std::string::npos) << error;

    // A file that includes itself is stopped by the nesting limit, so the message speaks of depth.
    Write("loop.script", "wait 1\ninclude loop.script\n");
    error.clear();
    EXPECT_FALSE(wl::script::ParseFile((dir / "loop.script").string(), &error));
    EXPECT_NE(error.find("nested more than"), std::string::npos) << error;

    EXPECT_FALSE(wl::script::Parse("include\n", &error));
    EXPECT_NE(error.find("include needs a file"), std::string::npos) << error;
}

} // namespace
