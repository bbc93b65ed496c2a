#include "Check.h"

#include "engine/core/Assets.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace wl::headless {
namespace {
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

int Report(const std::vector<LoadIssue>& issues) {
    for (const auto& i : issues)
        std::printf("%s\n", i.ToString().c_str());
    return static_cast<int>(issues.size());
}
} // namespace

bool CheckContent() {
    const std::filesystem::path root = AssetCatalog::AssetsRoot();
    int problems = 0, files = 0;
    for (const auto& p : JsonFiles(root / "prefabs")) {
        ++files;
        problems += Report(SceneLoader::CheckPrefab(p.stem().string()));
    }
    for (const auto& p : JsonFiles(root / "scenes")) {
        ++files;
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        problems +=
            Report(SceneLoader::CheckSceneText("scenes/" + p.filename().string(), ss.str()));
    }
    std::printf("checked %d files: %d problem(s)\n", files, problems);
    return problems == 0;
}

} // namespace wl::headless
