#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wl {
namespace {

// A throw-away assets folder with a sounds/ folder to fill, and a captured log.
class ClipLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("wardlark-cliplib-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "sounds");
        ClipLibrary::SetRoot(root_);
        Log::SetEcho(false);
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Log::SetEcho(true);
        ClipLibrary::SetRoot(WARDLARK_ASSETS_DIR);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    static std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const LogLine& line : Log::Captured())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    std::filesystem::path root_;
};

const char* kBeep = R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 880}]})";

TEST_F(ClipLibraryTest, MakesAClipOnceAndKeepsIt) {
    Write("sounds/Beep.json", kBeep);
    const AudioClip* first = ClipLibrary::Get("Beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Beep");
    EXPECT_EQ(first->samples.size(), 4410u);
    // Changing the file does not change the cached clip.
    Write("sounds/Beep.json", R"({"length": 0.5, "layers": [{"wave": "sine", "freq": 880}]})");
    EXPECT_EQ(ClipLibrary::Get("Beep"), first);
    EXPECT_EQ(first->samples.size(), 4410u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClipLibraryTest, MissingOrBadRecipeLogsOnceAndGivesNothing) {
    Write("sounds/Broken.json",
          R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440}, {"wave": "sqare"}]})");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ClipLibrary::Get("Broken"), nullptr);
        EXPECT_EQ(ClipLibrary::Get("Missing"), nullptr);
    }
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Broken.json: layers[1].wave: unknown wave 'sqare'"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("Missing"), std::string::npos) << errors[1];
}

TEST_F(ClipLibraryTest, NamesThatLeaveTheSoundsFolderAreRefused) {
    Write("Outside.json", kBeep);
    for (const char* name : {"../Outside", "", "sub/Beep", "..", "a\\b"})
        EXPECT_EQ(ClipLibrary::Get(name), nullptr) << name;
    EXPECT_EQ(Errors().size(), 5u);
}

TEST_F(ClipLibraryTest, NamesListsTheRecipesSorted) {
    Write("sounds/Zap.json", kBeep);
    Write("sounds/Beep.json", kBeep);
    Write("sounds/notes.txt", "not a recipe");
    std::filesystem::create_directories(root_ / "sounds" / "Folder.json");
    EXPECT_EQ(ClipLibrary::Names(), (std::vector<std::string>{"Beep", "Zap"}));
}

TEST_F(ClipLibraryTest, ClipsOfAnEarlierRootStayValid) {
    Write("sounds/Beep.json", kBeep);
    const AudioClip* before = ClipLibrary::Get("Beep");
    ASSERT_NE(before, nullptr);

    auto other = root_ / "other";
    std::filesystem::create_directories(other / "sounds");
    std::ofstream(other / "sounds" / "Beep.json")
        << R"({"length": 0.2, "layers": [{"wave": "noise"}]})";
    ClipLibrary::SetRoot(other);
    EXPECT_EQ(ClipLibrary::Root(), other);
    const AudioClip* after = ClipLibrary::Get("Beep");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->samples.size(), 8820u);
    EXPECT_EQ(before->samples.size(), 4410u);
}

TEST_F(ClipLibraryTest, ThreadsAskingTogetherShareOneClip) {
    Write("sounds/Beep.json", kBeep);
    Write("sounds/Hum.json", R"({"length": 0.3, "layers": [{"wave": "saw", "freq": 110}]})");
    std::vector<const AudioClip*> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = ClipLibrary::Get(i % 2 ? "Beep" : "Hum"); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_EQ(got[i], got[i % 2]);
    }
    EXPECT_NE(got[0], got[1]);
}

} // namespace
} // namespace wl
