// The window's remembered size and full-screen state: read back as written,
// and a damaged file is ignored with a warning instead of opening a broken window.
#include "frontends/desktop/WindowState.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace wl::desktop {
namespace {

// Sizes from 90 x 160 up to 16384 x 16384 must survive the trip through JSON, with full screen
// both on and off.
TEST(WindowState, ReadsBackWhatItWrites) {
    for (const WindowState state : {WindowState{540, 960, false}, WindowState{90, 160, true},
                                    WindowState{16384, 16384, false}}) {
        const auto back = ParseWindowState(WindowStateJson(state));
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.value, state);
    }
}

// `name` becomes part of the test's name, so it has to be unique and made of letters and digits
// only.
struct Damaged {
    const char* name;
    const char* json;
};

// Shown by name in the test list.
void PrintTo(const Damaged& damaged, std::ostream* out) {
    *out << damaged.name;
}

class DamagedWindowState : public ::testing::TestWithParam<Damaged> {};

// Requires some explanation in `error` but not its wording.
TEST_P(DamagedWindowState, IsRefused) {
    const auto state = ParseWindowState(GetParam().json);
    EXPECT_FALSE(state.ok);
    EXPECT_FALSE(state.error.empty());
}

// From NoWidth on, each text is valid JSON with a single thing wrong, so a refusal points at that
// one check. Width 10 is refused where 90 passes above, and height 20000 where 16384 does.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWindowState,
    ::testing::Values(
        Damaged{"Empty", ""}, Damaged{"Cut", R"({"width": 540, "hei)"},
        Damaged{"NotAnObject", "[540, 960]"},
        Damaged{"NoWidth", R"({"height": 960, "fullScreen": false})"},
        Damaged{"WidthAsText", R"({"width": "540", "height": 960, "fullScreen": false})"},
        Damaged{"TooNarrow", R"({"width": 10, "height": 960, "fullScreen": false})"},
        Damaged{"TooTall", R"({"width": 540, "height": 20000, "fullScreen": false})"},
        Damaged{"Negative", R"({"width": -540, "height": 960, "fullScreen": false})"},
        Damaged{"FractionalSize", R"({"width": 540.5, "height": 960, "fullScreen": false})"},
        Damaged{"NoFullScreen", R"({"width": 540, "height": 960})"},
        Damaged{"FullScreenAsNumber", R"({"width": 540, "height": 960, "fullScreen": 1})"}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

// Gives each test its own temporary data folder and captures the log, so that warnings can be
// counted.
class SavedWindowState : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, hence a writable string that afterwards holds the
        // real folder name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wardlark-window-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        AppData::SetOverride(folder / "data");
        Log::SetEcho(false);
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        AppData::SetOverride({});
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    size_t Warnings() const {
        size_t n = 0;
        for (const LogLine& line : Log::Captured())
            n += line.level == LogLevel::Warning;
        return n;
    }
    std::filesystem::path folder;
};

// A missing file and a damaged one both give a result that is not ok; only the damaged one logs a
// warning.
TEST_F(SavedWindowState, IsKeptInTheDataFolderBetweenRuns) {
    EXPECT_FALSE(LoadWindowState().ok); // a first run has none, and says nothing
    EXPECT_EQ(Warnings(), 0u);

    // The test creates no data folder itself, so it must exist by the time the save returns.
    ASSERT_TRUE(SaveWindowState({600, 1000, true}).ok);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "data" / kWindowStateFile));
    const auto back = LoadWindowState();
    ASSERT_TRUE(back.ok) << back.error;
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(back.value, (WindowState{600, 1000, true}));
}

TEST_F(SavedWindowState, ADamagedFileIsIgnoredWithAWarning) {
    std::filesystem::create_directories(folder / "data");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. It lacks its closing brace.
    std::ofstream(folder / "data" / kWindowStateFile) << R"({"width": 0, "height": 0)";
    EXPECT_FALSE(LoadWindowState().ok);
    EXPECT_EQ(Warnings(), 1u);
}

} // namespace
} // namespace wl::desktop
