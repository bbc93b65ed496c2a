/*
 * Adds up the problems found in the JSON files of four asset folders and in Levels.xml, printing
 * each one as it is found. CheckContent takes the assets root from AssetCatalog and walks the
 * prefabs, the scenes, the controllers and sounds, then the levels. The helpers return problem
 * counts or add to a shared file count, and a zero total is the pass result.
 */
#include "Check.h"

#include "engine/anim/ControllerParser.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "game/level/LevelChecker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace wl::headless {
namespace {
// Looks at the folder itself, not its subfolders. The paths are sorted because directory order is
// unspecified and the printed report should be stable. A folder that cannot be opened gives an
// empty list through `ec`, so it adds neither files nor problems.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the number of issues printed so that the caller can add it to its total.
int Report(const std::vector<LoadIssue>& issues) {
    for (const auto& i : issues)
        std::printf("%s\n", i.ToString().c_str());
    return static_cast<int>(issues.size());
}

// A file that cannot be opened reads as an empty string; the checker given the text then has to
// judge it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The level definitions, against the tools of the "Level" scene when it exists.
int CheckLevels(const std::filesystem::path& root) {
    const std::filesystem::path levels = root / "Levels.xml";
    if (!std::filesystem::is_regular_file(levels)) {
        std::printf("Levels.xml: there is no %s\n", levels.string().c_str());
        return 1;
    }
    const std::filesystem::path scene = root / "scenes" / "Level.json";
    Result<std::vector<wardlark::ToolKind>> tools;
    std::optional<int> dressing;
    if (std::filesystem::exists(scene)) {
        const std::string sceneText = ReadFile(scene);
        tools = wardlark::ReadLevelSceneTools("scenes/Level.json", sceneText);
        dressing = wardlark::ReadLevelSceneDressing("scenes/Level.json", sceneText);
    } else
        tools = Result<std::vector<wardlark::ToolKind>>::Failure("there is no scenes/Level.json");
    // Without the tool list the levels are still checked. This note is not counted as a problem,
    // and the null pointer below stands for the absent list.
    if (!tools.ok)
        std::printf("Levels.xml: note: tool indices are not checked against allItems: %s\n",
                    tools.error.c_str());
    const auto problems = wardlark::CheckLevelDefinitions(
        ReadFile(levels), tools.ok ? &tools.value : nullptr, dressing);
    for (const auto& p : problems)
        std::printf("%s\n", p.ToString().c_str());
    return static_cast<int>(problems.size());
}
// Every animation controller and sound recipe parses.
int CheckAnimationsAndSounds(const std::filesystem::path& root, int& files) {
    int problems = 0;
    for (const auto& p : JsonFiles(root / "anim")) {
        ++files;
        for (const auto& e : LoadControllerFile(p).errors) {
            std::printf("%s\n", e.c_str());
            ++problems;
        }
    }
    for (const auto& p : JsonFiles(root / "sounds")) {
        ++files;
        if (RecipeResult r = LoadRecipe(p); !r) {
            std::printf("%s\n", r.error.c_str());
            ++problems;
        }
    }
    return problems;
}
} // namespace

bool CheckContent() {
    const std::filesystem::path root = AssetCatalog::AssetsRoot();
    int problems = 0, files = 0;
    for (const auto& p : JsonFiles(root / "prefabs")) {
        ++files;
        // CheckPrefab takes the bare name, so prefabs/Door.json is passed as "Door", while scenes
        // below are passed as a relative path plus their text.
        problems += Report(SceneLoader::CheckPrefab(p.stem().string()));
    }
    for (const auto& p : JsonFiles(root / "scenes")) {
        ++files;
        problems +=
            Report(SceneLoader::CheckSceneText("scenes/" + p.filename().string(), ReadFile(p)));
    }
    problems += CheckAnimationsAndSounds(root, files);
    // Levels.xml counts as one file even when it is absent, so 3 prefabs, 2 scenes, 4 controllers
    // and 5 sounds report 15 files.
    ++files;
    problems += CheckLevels(root);
    std::printf("checked %d files: %d problem(s)\n", files, problems);
    return problems == 0;
}

} // namespace wl::headless
