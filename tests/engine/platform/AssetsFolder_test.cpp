// Which assets folder a program uses, and the one line that says what is
// missing from a damaged one.
#include "engine/platform/AssetsFolder.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/platform/Resources.h"

#include "PlatformTestSupport.h"

#include <fstream>

namespace wl {
namespace {
namespace fs = std::filesystem;

// Makes the parent folders first, since ofstream does not. An existing file is truncated, which
// lets a test replace scenes.json step by step.
void Touch(const fs::path& file, const std::string& text = "{}") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// From prefix/bin/wardlark the answer is prefix/share/wardlark, whether or not that folder exists
// yet. An incomplete installation thus shows as a missing folder there and does not fall back to
// the source assets unnoticed.
TEST(AssetsFolder, AnInstalledProgramUsesTheAssetsBesideItAndNeverTheSourceFolder) {
    test::TempFolder prefix;
    Touch(prefix / "bin" / "wardlark", "");
    // Before the assets are installed the program still looks beside itself.
    EXPECT_EQ(AssetsFolder::DefaultFor(prefix / "bin" / "wardlark"), prefix / "share" / "wardlark");
    fs::create_directories(prefix / "share" / "wardlark");
    EXPECT_EQ(AssetsFolder::DefaultFor(prefix / "bin" / "wardlark"), prefix / "share" / "wardlark");
}

TEST(AssetsFolder, AProgramInTheBuildFolderUsesTheSourceAssets) {
    // This very test program lives in the build folder.
    EXPECT_EQ(AssetsFolder::DefaultFor(), fs::path(WARDLARK_ASSETS_DIR));
    EXPECT_EQ(AssetsFolder::Default(), fs::path(WARDLARK_ASSETS_DIR));
    // Runs against the real assets, so a scene listed there without its file fails this test.
    EXPECT_EQ(AssetsFolder::Problem(AssetsFolder::Default()), std::nullopt);
}

// The folder is mended one step at a time and each step uncovers the next problem, in the order
// folder, scenes.json, its content, scene files.
TEST(AssetsFolder, ADamagedFolderIsNamedInOneLine) {
    test::TempFolder root;
    const fs::path dir = root / "assets";
    const std::string prefix = "no assets in " + dir.string() + ": ";
    EXPECT_EQ(AssetsFolder::Problem(dir), prefix + "the folder is missing");
    fs::create_directories(dir);
    EXPECT_EQ(AssetsFolder::Problem(dir), prefix + "scenes.json missing");
    // Cut off after the key, so the file exists but does not parse.
    Touch(dir / "scenes.json", "{\"scenes\": ");
    EXPECT_EQ(AssetsFolder::Problem(dir), prefix + "scenes.json cannot be read");
    Touch(dir / "scenes.json", "{\"scenes\": []}");
    EXPECT_EQ(AssetsFolder::Problem(dir), prefix + "scenes.json lists no scenes");

    // Five scenes are listed and none has a file: three are named and 5 - 3 = 2 are only counted.
    // The first line also shows that a // comment in the list is accepted.
    Touch(dir / "scenes.json", "// the list\n{\"scenes\": [\"A\", \"B\", \"C\", \"D\", \"E\"]}");
    EXPECT_EQ(AssetsFolder::Problem(dir),
              prefix + "scenes/A.json, scenes/B.json, scenes/C.json and 2 more missing");
    // Leaves out one from the middle of the list; a single missing file is named without a count.
    for (const char* name : {"A", "B", "D", "E"})
        Touch(dir / "scenes" / (std::string(name) + ".json"));
    EXPECT_EQ(AssetsFolder::Problem(dir), prefix + "scenes/C.json missing");
    Touch(dir / "scenes" / "C.json");
    EXPECT_EQ(AssetsFolder::Problem(dir), std::nullopt);
}

TEST(AssetsFolder, UsePointsEveryAssetReaderAtTheFolder) {
    test::TempFolder root;
    // Nothing here has created this folder; the three roots must follow it all the same.
    AssetsFolder::Use(root / "assets");
    EXPECT_EQ(fs::path(AssetCatalog::AssetsRoot()), root / "assets");
    EXPECT_EQ(Resources::Root(), root / "assets");
    EXPECT_EQ(ClipLibrary::Root(), root / "assets");
    // The roots outlast the test, so the default is put back before the temporary folder goes
    // away.
    AssetsFolder::Use(AssetsFolder::Default());
    EXPECT_EQ(Resources::Root(), AssetsFolder::Default());
}

} // namespace
} // namespace wl
