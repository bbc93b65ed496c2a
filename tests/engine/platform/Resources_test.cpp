/*
 * Checks that asset names resolve to files under one root folder, that names leading out of it are
 * refused, and that the root follows the asset catalog. The fixture fills a temporary folder and
 * points the static Resources root at it, so the tests read known text back through LoadText. An
 * empty root hands the choice of folder back to the catalog, which is how the fixture cleans up.
 */
#include "engine/platform/Resources.h"

#include "PlatformTestSupport.h"

#include "engine/core/Assets.h"

namespace wl {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteText(root / "Levels.xml", "<xml/>");
        test::WriteText(root / "notes.txt", "notes");
        test::WriteText(root / "config.json", "{}");
        test::WriteText(root / "plain", "no extension");
        // Loading "both" must give this text: an exact file name wins over the same name completed
        // with .xml.
        test::WriteText(root / "both", "exact name");
        test::WriteText(root / "both.xml", "with extension");
        test::WriteText(root / "sounds" / "ButtonClick.json", "click");
        test::WriteText(root / "sounds.json", "the list, not the folder");
        // Lies one level above root, so "../secret" names something real and its refusal is not
        // just a missing file.
        test::WriteText(folder / "secret.txt", "outside the assets");
        Resources::SetRoot(root);
    }
    void TearDown() override { Resources::SetRoot({}); }

    // Declared before root, whose initializer reads it.
    test::TempFolder folder;
    std::filesystem::path root = folder / "assets";
};

TEST_F(ResourcesTest, NamesFindTheFileWithOrWithoutExtension) {
    const std::vector<std::pair<std::string, std::string>> found = {
        {"Levels", "<xml/>"},
        {"Levels.xml", "<xml/>"},
        {"notes", "notes"},
        {"config", "{}"},
        {"plain", "no extension"},
        {"both", "exact name"},
        {"sounds/ButtonClick", "click"},
        {"sounds", "the list, not the folder"}, // a folder is not a resource
    };
    for (const auto& [name, text] : found) {
        const Result<std::string> loaded = Resources::LoadText(name);
        ASSERT_TRUE(loaded.ok) << name << ": " << loaded.error;
        EXPECT_EQ(loaded.value, text) << name;
    }
}

TEST_F(ResourcesTest, MissingAndEscapingNamesAreErrors) {
    // "levels" differs from Levels.xml by case alone; "sounds/../../secret" enters a real
    // subfolder before climbing out.
    const std::vector<std::string> refused = {
        "Missing",
        "levels",
        "",
        "../secret",
        "sounds/../../secret",
        "/etc/hostname",
        (folder / "secret.txt").string(),
        "..",
    };
    for (const std::string& name : refused) {
        const Result<std::string> loaded = Resources::LoadText(name);
        EXPECT_FALSE(loaded.ok) << name;
        EXPECT_TRUE(loaded.value.empty()) << name;
        EXPECT_FALSE(loaded.error.empty()) << name;
    }
    EXPECT_NE(Resources::LoadText("Missing").error.find("\"Missing\""), std::string::npos);
}

TEST_F(ResourcesTest, RootDefaultsToTheAssetsFolderAndMovesWithIt) {
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), std::filesystem::path(WARDLARK_ASSETS_DIR));

    // Another assets folder (the runners' --assets) brings its own Levels.xml.
    const std::string before = AssetCatalog::AssetsRoot();
    AssetCatalog::SetAssetsRoot(root.string());
    EXPECT_EQ(Resources::Root(), root);
    EXPECT_EQ(Resources::LoadText("Levels").value, "<xml/>");
    // The catalog root is static, so it is put back for later tests.
    AssetCatalog::SetAssetsRoot(before);
}

} // namespace
} // namespace wl
