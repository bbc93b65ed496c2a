// The whole game, played through real input: the automatic player cures all
// nine patients headless from a fresh data folder; and a play recorded in the
// window replays headless to the same end.
#include "engine/platform/Preferences.h"
#include "game/core/GlobalVariables.h"
#include "game/core/PrefsKeys.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A program of the same build: tests/../frontends/<path>.
fs::path Program(const std::string& path) {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "frontends" / path;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line of `text` that starts with `prefix`, or "".
std::string LineStarting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

class Played : public ::testing::Test {
protected:
    void SetUp() override {
        headless = Program("headless/wardlark-headless");
        if (!fs::exists(headless)) GTEST_SKIP() << headless << " was not built";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() /
              ("wardlark-autoplay-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs `command` with its output in `output`; returns the exit code.
    int Run(const std::string& command, const std::string& logName) {
        const fs::path log = dir / logName;
        const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
        output = ReadFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path headless, dir;
    std::string output;
};

class AutoPlay : public Played, public ::testing::WithParamInterface<unsigned> {};

// Fresh data folder, first scene, nothing but pointer input: all nine cured,
// no error line, no stretch of 60 game seconds without progress (the player
// gives up and fails then), and every patient's lock word stored.
TEST_P(AutoPlay, CuresAllNinePatientsFromAFreshProfile) {
    const fs::path data = dir / "data";
    const int code = Run("'" + headless.string() + "' --autoplay --seed " +
                             std::to_string(GetParam()) + " --data-dir '" + data.string() + "'",
                         "autoplay.txt");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("patients cured: 9 of 9"), std::string::npos) << output;
    EXPECT_NE(output.find("error lines: 0"), std::string::npos) << output;
    EXPECT_EQ(output.find("stalled:"), std::string::npos) << output;
    EXPECT_NE(output.find("autoplay: all patients cured"), std::string::npos) << output;

    wl::Preferences::Open(data / "preferences.json");
    const std::string locks = wl::Preferences::Instance().GetString(wardlark::PrefsKeys::Karakteri);
    // Entry k holds patient k's word once unlocked (patient 0 is never locked).
    std::vector<std::string> entries;
    std::istringstream in(locks);
    for (std::string entry; std::getline(in, entry, ',');)
        entries.push_back(entry);
    ASSERT_EQ(entries.size(), 9u) << locks;
    for (int p = 1; p < 9; ++p)
        EXPECT_EQ(entries[static_cast<std::size_t>(p)], wardlark::GlobalVariables::LockWord(p))
            << "patient " << p << " in '" << locks << "'";
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoPlay, ::testing::Values(1u, 20261225u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// A scripted play in the window (under a virtual display) is recorded; the
// recording, replayed headless from another fresh data folder, ends in the
// same scene with the same sounds played and the same saved preferences.
TEST_F(Played, ARecordedWindowPlayReplaysHeadlessToTheSameEnd) {
    const fs::path window = Program("desktop/wardlark");
    if (!fs::exists(window)) GTEST_SKIP() << "the desktop window was not built";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is missing";
    const std::string play =
        std::string(WARDLARK_TEST_FIXTURES) + "/frontends/autoplay/fixture/short_play.script";
    const fs::path recording = dir / "recorded.script";
    ASSERT_EQ(Run("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1400x1400x24' '" +
                      window.string() + "' --script '" + play + "' --record '" +
                      recording.string() + "' --data-dir '" + (dir / "window").string() + "'",
                  "window.txt"),
              0)
        << output;
    const std::string windowRun = output;
    const std::string script = ReadFile(recording);
    EXPECT_NE(script.find("down "), std::string::npos) << script;
    EXPECT_NE(script.find("wait "), std::string::npos) << script;

    ASSERT_EQ(Run("'" + headless.string() + "' --script '" + recording.string() + "' --data-dir '" +
                      (dir / "replay").string() + "'",
                  "replay.txt"),
              0)
        << output;
    EXPECT_EQ(LineStarting(output, "scene:"), "scene: Level (place 3 in the scene list)") << output;
    EXPECT_EQ(LineStarting(output, "scene:"), LineStarting(windowRun, "scene:"));
    EXPECT_EQ(LineStarting(output, "sounds played:"), LineStarting(windowRun, "sounds played:"))
        << windowRun << "\n---\n"
        << output;
    EXPECT_NE(LineStarting(output, "sounds played:").find("SpongeSound"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "replay" / "preferences.json"),
              ReadFile(dir / "window" / "preferences.json"));
}

} // namespace
