// The start of a run both front ends share: the first scene, the long-lived
// objects for a run that skips the start scene, the chosen patient on both
// sides of the load, the clock and the folders.
#include "ShellFixture.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/AppData.h"
#include "engine/platform/AssetsFolder.h"
#include "engine/platform/Resources.h"
#include "game/shell/Boot.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace wardlark;

namespace {

// Notes the selected patient when its scene creates it.
struct PatientReader : wl::Component {
    // -1 means that no scene has created a reader yet. The value is static and outlives the world,
    // so the fixture sets it back before a test.
    static inline int seen = -1;
    // Runs while the scene is being created, so it keeps the index as it stood at that moment; a
    // patient set after the load would leave the old value here.
    void OnCreate() override { seen = GlobalVariables::selectedCharacterIndex; }
};
WL_COMPONENT(PatientReader, 0) {}

// "First" starts the list and holds the game state, as the start scene does;
// "Second" reads the patient at once, as "Level" does.
class BootTest : public ::testing::Test {
protected:
    BootTest() {
        test::ResetShellStatics();
        PatientReader::seen = -1;
        // The order counts: a run that names no scene starts with the first entry.
        w->scenes().SetSceneList({"First", "Second"});
        w->scenes().RegisterScene("First", R"({"objects": [
            {"name": "GlobalVariables", "components": [{"type": "GlobalVariables"}]}]})");
        w->scenes().RegisterScene("Second", R"({"objects": [
            {"name": "Reader", "components": [{"type": "PatientReader"}]}]})");
    }
    ~BootTest() override { test::ResetShellStatics(); }

    bool HasLongLivedObjects() {
        return w->FindFirst<GlobalVariables>() && w->FindFirst<SoundManager>() &&
               w->FindFirst<AdsManager>();
    }

    wl::test::TestWorld w;
};

TEST_F(BootTest, WithoutASceneStartsAtTheStartOfTheListAndLeavesItsObjectsToIt) {
    Boot boot(BootOptions{});
    EXPECT_FALSE(boot.Start(w.world()));
    EXPECT_EQ(boot.sceneName(), "First");
    EXPECT_EQ(w->scenes().ActiveSceneName(), "First");
    EXPECT_EQ(w->time().frameCount, 0u) << "no frame before the start scene";
    EXPECT_FALSE(w->FindFirst<SoundManager>()) << "the start scenes make the sound manager";
}

TEST_F(BootTest, ALaterSceneGetsTheLongLivedObjectsAndReadsThePatientAtOnce) {
    Boot boot(BootOptions{.scene = "Second", .patient = 4});
    EXPECT_FALSE(boot.Start(w.world()));
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Second");
    EXPECT_TRUE(HasLongLivedObjects());
    EXPECT_EQ(w->time().frameCount, 1u) << "one frame for the sound manager's first frame";
    // The reader's copy proves the patient was set before the scene was created; the next check
    // proves the load did not overwrite it.
    EXPECT_EQ(PatientReader::seen, 4);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 4);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(BootTest, ThePatientStaysChosenWhenTheStartSceneResetsTheGameState) {
    // No scene is named, so First loads and creates its GlobalVariables object. The index has to
    // read 5 after that, not only before the load.
    Boot boot(BootOptions{.patient = 5});
    EXPECT_FALSE(boot.Start(w.world()));
    EXPECT_TRUE(w->FindFirst<GlobalVariables>());
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 5);
}

TEST_F(BootTest, SeedsTheWorldAndSetsItsClock) {
    Boot boot(BootOptions{.seed = 99, .frameDelta = 0.05f});
    EXPECT_FALSE(boot.Start(w.world()));
    EXPECT_FLOAT_EQ(w->FrameDelta(), 0.05f);
    // Two generators with one seed agree on their first draw, so this also fails if Start itself
    // draws from the world's generator.
    wl::Random same(99);
    EXPECT_EQ(w->random().Range(0, 1000000), same.Range(0, 1000000));
}

TEST_F(BootTest, AnUnknownSceneOrAnEmptyListIsAnError) {
    Boot unknown(BootOptions{.scene = "Nowhere"});
    const auto error = unknown.Start(w.world());
    ASSERT_TRUE(error);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test; the reason after the colon is left open.
    EXPECT_EQ(error->rfind("cannot load scene 'Nowhere': ", 0), 0u) << *error;

    w->scenes().SetSceneList({});
    Boot empty(BootOptions{});
    EXPECT_EQ(empty.Start(w.world()), "the scene list is empty");
}

TEST(BootFolders, AssetsAndPreferencesComeFromTheChosenFolders) {
    wl::test::TestWorld w;
    // Kept for the end: the assets root is process-wide, and later tests need the old one back.
    const std::string assets = wl::AssetCatalog::AssetsRoot();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wardlark-boot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir); // the folders are given relative to it

    Boot boot(BootOptions{.dataDir = "data", .assetsDir = "assets"});
    // An incomplete folder is refused with the one line that names what is missing.
    EXPECT_EQ(boot.UseAssets(), "no assets in assets: scenes.json missing");
    EXPECT_EQ(wl::AssetCatalog::AssetsRoot(), assets);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // UseAssets looks for it.
    std::ofstream(dir / "assets" / "scenes.json") << R"({"scenes": ["Only"]})";
    EXPECT_EQ(boot.UseAssets(), "no assets in assets: scenes/Only.json missing");
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "Only.json") << "{}";

    EXPECT_EQ(boot.UseAssets(), std::nullopt);
    // Given as a relative path, yet reported as a full one, so a later change of working directory
    // cannot move it.
    EXPECT_EQ(wl::AssetCatalog::AssetsRoot(), (dir / "assets").string());
    EXPECT_EQ(wl::Resources::Root(), dir / "assets");
    EXPECT_EQ(wl::ClipLibrary::Root(), dir / "assets");
    boot.OpenPreferences();
    EXPECT_EQ(wl::AppData::Folder(), dir / "data");
    wl::Preferences::Instance().SetInt("probe", 1);
    EXPECT_TRUE(wl::Preferences::Instance().Save().ok);
    // Nothing above creates the data folder, so its presence here comes from opening or saving the
    // preferences.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "preferences.json"));

    wl::AssetsFolder::Use(assets);
    wl::AppData::SetOverride({});
    wl::Preferences::Open("");
    // The working directory lies inside the folder that is about to be deleted, so it has to move
    // out first.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

} // namespace
