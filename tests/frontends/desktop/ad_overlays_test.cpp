// The window draws the local services' test ads: the consent form at the
// start of a fresh run (and nothing of it when the data folder's service
// settings say consent is not required), and a rewarded video that pays its
// coins once watched. Skipped, with the reason, when
// xvfb-run or the built window is missing.
#include "engine/platform/Png.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class AdOverlaysWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        const fs::path self = fs::canonical("/proc/self/exe", ec);
        program = ec ? fs::path() : self.parent_path().parent_path() / "frontends/desktop/wardlark";
        if (!fs::exists(program)) GTEST_SKIP() << "the desktop window was not built";
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is missing (install the xvfb package)";
        dir = fs::temp_directory_path() / ("wardlark-ad-overlays-" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs the window with `arguments` and a fresh data folder; true when it exited with 0.
    bool Run(const std::string& arguments) {
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                                    "1400x1400x24' '" +
                                    program.string() + "' --data-dir '" + (dir / "data").string() +
                                    "' " + arguments + " >'" + (dir / "log.txt").string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    wl::RgbaImage Read(const fs::path& shot) {
        auto png = wl::Png::Read(shot);
        EXPECT_TRUE(png.ok) << png.error << "\n" << output;
        return png.value;
    }
    // The first half second of a run from the start scene; its last frame as a picture.
    wl::RgbaImage StartShot() {
        const fs::path shot = dir / "start.png";
        EXPECT_TRUE(Run("--frames 30 --screenshot '" + shot.string() + "'")) << output;
        return Read(shot);
    }
    static std::string Fixture() {
        return std::string(WARDLARK_TEST_FIXTURES) + "/frontends/desktop/ads_fixture";
    }
    static bool Near(const std::uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 4 && std::abs(p[1] - g) <= 4 && std::abs(p[2] - b) <= 4;
    }

    fs::path program, dir;
    std::string output;
};

TEST_F(AdOverlaysWindow, AFreshRunShowsTheConsentFormMarkedTestAd) {
    const wl::RgbaImage image = StartShot();
    ASSERT_EQ(image.width, 720);
    EXPECT_TRUE(Near(image.At(600, 320), 255, 248, 231)) << "the form's paper\n" << output;
    EXPECT_TRUE(Near(image.At(68, 308), 255, 212, 59)) << "the \"Test ad\" mark\n" << output;
    EXPECT_NE(output.find("Test ad shown: consent form"), std::string::npos) << output;
}

TEST_F(AdOverlaysWindow, TheDataFoldersSettingsCanSayConsentIsNotRequired) {
    std::ofstream(dir / "data" / "services.json") << R"({"consentStatus": "not-required"})";
    const wl::RgbaImage image = StartShot();
    ASSERT_EQ(image.width, 720);
    EXPECT_FALSE(Near(image.At(600, 320), 255, 248, 231)) << output;
    EXPECT_EQ(output.find("Test ad shown"), std::string::npos) << output;
}

TEST_F(AdOverlaysWindow, ARewardedVideoCountsDownThenPaysItsCoins) {
    const fs::path script = dir / "watch.txt";
    const fs::path shot = dir / "rewarded.png";
    std::ofstream(script) << "wait 0.2\ntap @Canvas/Watch\nwait 1\nscreenshot " << shot.string()
                          << "\nwait 3\n";
    ASSERT_TRUE(Run("--assets '" + Fixture() + "' --script '" + script.string() + "'")) << output;
    const wl::RgbaImage image = Read(shot);
    ASSERT_EQ(image.width, 720);
    EXPECT_TRUE(Near(image.At(360, 420), 255, 248, 231)) << "the video's card\n" << output;
    EXPECT_TRUE(Near(image.At(28, 38), 255, 212, 59)) << "the \"Test ad\" mark\n" << output;
    EXPECT_TRUE(Near(image.At(620, 30), 255, 255, 255)) << "the close button\n" << output;
    EXPECT_FALSE(Near(image.At(360, 1180), 192, 224, 255)) << "the game is dimmed\n" << output;
    EXPECT_NE(output.find("Test ad closed: rewarded video"), std::string::npos) << output;
    std::ifstream prefs(dir / "data" / "preferences.json");
    const auto saved = nlohmann::json::parse(prefs, nullptr, false);
    EXPECT_EQ(saved.value("/Coins/int"_json_pointer, 0), 200) << saved.dump();
}

} // namespace
