// Scene and prefab files are parsed once and kept: later loads build the same
// objects from the kept documents, and an edited file is read again.
#include "TestWorld.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentFields.h"
#include "engine/scene/SceneDocuments.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace wl;

namespace {
// The level of 0 appears in none of the test files, so reading 0 back would mean that the loader
// never set the field.
struct Gauge : Component {
    int level = 0;
    std::string label;
};
// Ties the keys used in the scene and prefab texts to the members they fill.
WL_COMPONENT(Gauge, 0) {
    t.Field("level", &Gauge::level);
    t.Field("label", &Gauge::label);
}

// An assets folder of its own (scenes/, prefabs/), current while the fixture lives.
class KeptDocuments : public ::testing::Test {
protected:
    // The previous root is saved before it is replaced. Registered prefab texts are cleared
    // because they are static, and one left over from another test could stand in for the prefab
    // file this test writes.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("wardlark-kept-scenes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "scenes");
        std::filesystem::create_directories(folder_ / "prefabs");
        before_ = AssetCatalog::AssetsRoot();
        AssetCatalog::SetAssetsRoot(folder_.string());
        SceneLoader::ClearRegisteredPrefabs();
        w->scenes().SetSceneList({"Ward"});
    }
    void TearDown() override {
        // The root is put back before the folder is deleted, so the catalog is not left pointing
        // at a folder that is gone.
        AssetCatalog::SetAssetsRoot(before_);
        SceneLoader::ClearRegisteredPrefabs();
        std::filesystem::remove_all(folder_);
    }
    // Replaces the whole file and closes it before returning, so a load right after sees the full
    // text. The parent folder must exist already, as a stream creates none.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(folder_ / file, std::ios::trunc) << text;
    }
    std::string Path(const std::string& file) const { return (folder_ / file).string(); }
    // Gives null both for a path that leads nowhere and for an object without a Gauge.
    const Gauge* GaugeAt(const std::string& path) {
        GameObject* o = w->FindPath(path);
        return o ? o->GetComponent<Gauge>() : nullptr;
    }

    test::TestWorld w;
    std::filesystem::path folder_;
    std::string before_;
};

// Level 1 here and 7 in the scene's override make it visible which of the two an instance ended up
// with.
constexpr const char* kPrefab =
    R"({"name": "Dial", "components": [{"type": "Gauge", "level": 1, "label": "plain"}]})";
// Two instances of one prefab: the first overrides its fields, the second keeps them.
constexpr const char* kScene = R"({"objects": [{"name": "Row", "children": [
    {"prefab": "Dial", "name": "Left", "overrides": {"": {"Gauge": {"level": 7}}}},
    {"prefab": "Dial", "name": "Right"}]}]})";
} // namespace

TEST_F(KeptDocuments, AFileIsParsedOnceAndReadAgainWhenItChanges) {
    Write("scenes/Ward.json", kScene);
    const auto first = SceneDocuments::File(Path("scenes/Ward.json"));
    const auto second = SceneDocuments::File(Path("scenes/Ward.json"));
    ASSERT_TRUE(first.document);
    // Compares the document pointers, not their contents: a second parse would give equal data at
    // another address.
    EXPECT_EQ(first.document, second.document) << "the kept document, not a new parse";

    Write("scenes/Ward.json", R"({"objects": []})"); // another size: edited
    const auto edited = SceneDocuments::File(Path("scenes/Ward.json"));
    ASSERT_TRUE(edited.document);
    EXPECT_TRUE(edited.document->at("objects").empty());

    // Cut off in the middle of the array. The result must give up the earlier good document and
    // tell a broken file, which has an error text, from a missing one.
    Write("scenes/Ward.json", "{\"objects\": [");
    const auto broken = SceneDocuments::File(Path("scenes/Ward.json"));
    EXPECT_FALSE(broken.document);
    EXPECT_FALSE(broken.missing);
    EXPECT_FALSE(broken.error.empty());

    const auto missing = SceneDocuments::File(Path("scenes/Nowhere.json"));
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing.document);
}

TEST_F(KeptDocuments, EveryLoadBuildsTheSameSceneFromTheKeptDocuments) {
    Write("scenes/Ward.json", kScene);
    Write("prefabs/Dial.json", kPrefab);
    // The first round parses the files and the later ones build from the kept documents. If
    // applying the override changed the kept prefab, Right would show 7 instead of 1.
    for (int load = 0; load < 3; ++load) {
        ASSERT_EQ(w->scenes().LoadSceneNow("Ward"), std::nullopt) << "load " << load;
        const Gauge* left = GaugeAt("Row/Left");
        const Gauge* right = GaugeAt("Row/Right");
        ASSERT_TRUE(left && right) << "load " << load;
        EXPECT_EQ(left->level, 7) << "load " << load;
        EXPECT_EQ(right->level, 1) << "an override stays with its instance (load " << load << ")";
        EXPECT_EQ(right->label, "plain");
        EXPECT_EQ(w->FindAll<Gauge>().size(), 2u) << "the old scene is gone (load " << load << ")";
    }
    // Both phases of the latest load must have taken measurable time.
    const SceneLoadTimes& times = w->scenes().LastLoadTimes();
    EXPECT_GT(times.build, 0);
    EXPECT_GT(times.activation, 0);

    // An edited prefab is what the next load builds.
    Write("prefabs/Dial.json",
          R"({"name": "Dial", "components": [{"type": "Gauge", "level": 20}]})");
    ASSERT_EQ(w->scenes().LoadSceneNow("Ward"), std::nullopt);
    // The override still wins for Left, while Right takes the new level from the edited file.
    EXPECT_EQ(GaugeAt("Row/Left")->level, 7);
    EXPECT_EQ(GaugeAt("Row/Right")->level, 20);
}

TEST_F(KeptDocuments, BrokenFilesStillFailEveryLoadWithTheirMistake) {
    Write("scenes/Ward.json", kScene);
    Write("prefabs/Dial.json",
          R"({"name": "Dial", "components": [{"type": "Gauge", "level": "high"}]})");
    // The file does not change between the rounds, yet the second load must fail and name it
    // again. Clearing the log first keeps the message of the first round from satisfying the
    // check.
    for (int load = 0; load < 2; ++load) {
        w.ClearLog();
        // LoadSceneNow returns a value on failure and nullopt on success.
        EXPECT_TRUE(w->scenes().LoadSceneNow("Ward").has_value()) << "load " << load;
        EXPECT_TRUE(w.ErrorContains("prefabs/Dial.json")) << "load " << load;
    }
    // Now the scene file itself is broken, so the error must name it and not the prefab.
    Write("scenes/Ward.json", "[1, 2");
    w.ClearLog();
    EXPECT_TRUE(w->scenes().LoadSceneNow("Ward").has_value());
    EXPECT_TRUE(w.ErrorContains("scenes/Ward.json: not valid JSON"))
        << ::testing::PrintToString(w.Errors());
}

TEST_F(KeptDocuments, APrefabTextGivenAgainReplacesTheKeptOne) {
    Write("scenes/Ward.json", kScene);
    // No prefabs/Dial.json is written in this test, so the prefab can come only from the
    // registered text.
    SceneLoader::RegisterPrefabText("Dial", kPrefab);
    ASSERT_EQ(w->scenes().LoadSceneNow("Ward"), std::nullopt);
    EXPECT_EQ(GaugeAt("Row/Right")->level, 1);
    // Same name, new text: the next load must build level 3, not the level 1 parsed from the first
    // text.
    SceneLoader::RegisterPrefabText(
        "Dial", R"({"name": "Dial", "components": [{"type": "Gauge", "level": 3}]})");
    ASSERT_EQ(w->scenes().LoadSceneNow("Ward"), std::nullopt);
    EXPECT_EQ(GaugeAt("Row/Right")->level, 3);
}

// Assets found under one folder are not taken as present under another.
TEST_F(KeptDocuments, AnAssetFoundInOneFolderIsLookedForAgainInTheNext) {
    std::filesystem::create_directories(folder_ / "sprites");
    Write("sprites/star.svg", "<svg/>");
    EXPECT_TRUE(AssetCatalog::Exists(AssetKind::Sprite, "star"));
    // Lies inside the fixture's folder, so TearDown removes it too.
    const auto other = folder_ / "other";
    std::filesystem::create_directories(other);
    AssetCatalog::SetAssetsRoot(other.string());
    EXPECT_FALSE(AssetCatalog::Exists(AssetKind::Sprite, "star"));
    // Going back must find the sprite again: the negative answer from the other folder may not
    // stick either.
    AssetCatalog::SetAssetsRoot(folder_.string());
    EXPECT_TRUE(AssetCatalog::Exists(AssetKind::Sprite, "star"));
}

namespace {
// Its texture field is what makes the scene text below name an asset.
struct Cloth : Component {
    Texture texture;
};
WL_COMPONENT(Cloth, 0) {
    t.Field("texture", &Cloth::texture);
}
// Lives at namespace scope so that the preloader, a lambda without captures, can add to it.
std::vector<std::string> gPreloaded;
} // namespace

// What a scene names is loaded while the scene is built, before any object of it is active.
TEST_F(KeptDocuments, TheAssetsAKindPreloadsAreLoadedWhileTheSceneIsBuilt) {
    std::filesystem::create_directories(folder_ / "textures");
    // An empty file is enough, because the preloader set below records the name and decodes
    // nothing.
    Write("textures/linen.png", "");
    AssetCatalog::SetPreloader(AssetKind::Texture,
                               [](const std::string& name) { gPreloaded.push_back(name); });
    std::vector<GameObject*> roots;
    std::vector<LoadIssue> issues;
    // Calls the loader directly with the scene's text, so no scene file is needed. The object is
    // inactive, which means that the preload has to come from building it and not from its
    // activation.
    const bool built = SceneLoader(w.world()).BuildScene(
        "scenes/Ward.json",
        R"({"objects": [{"name": "Bed", "active": false, "components": [
            {"type": "Cloth", "texture": "linen"}]}]})",
        roots, issues);
    // Removed before the first ASSERT, which would leave the test early and keep the static
    // preloader in place for later tests.
    AssetCatalog::SetPreloader(AssetKind::Texture, nullptr);
    ASSERT_TRUE(built) << ::testing::PrintToString(issues.size());
    EXPECT_EQ(gPreloaded, std::vector<std::string>{"linen"});
    // These objects were built without the scene manager's load, so the test destroys them itself.
    for (GameObject* r : roots)
        w->DestroyNow(*r);
}
