// The window draws the local services' test ads: the consent form at the
// start of a fresh run, and nothing of it when the data folder's service
// settings say consent is not required. Skipped, with the reason, when
// xvfb-run or the built window is missing.
#include "engine/platform/Png.h"

#include <gtest/gtest.h>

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

    // The first half second of a run from the start scene; its last frame as a picture.
    wl::RgbaImage StartShot() {
        const fs::path shot = dir / "start.png";
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                                    "1400x1400x24' '" +
                                    program.string() + "' --data-dir '" + (dir / "data").string() +
                                    "' --frames 30 --screenshot '" + shot.string() + "' >'" +
                                    (dir / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        auto png = wl::Png::Read(shot);
        EXPECT_TRUE(png.ok) << png.error << "\n" << output;
        return png.value;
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

} // namespace
