/*
 * Keeps the list of loadable scenes and swaps the world from one scene to the next. LoadScene and
 * LoadSceneAsync only check the name and remember it; ApplyPending later hands it to LoadSceneNow,
 * which does the work. That builds the new objects first, then destroys the old ones, then
 * activates the new ones, so a scene that fails to build leaves the current one in place.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"
#include "engine/scene/SceneDocuments.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace wl {

SceneManager::SceneManager(World& world) : world_(world) {}

// Runs before each lookup but does its work once. The flag is set before the file is opened, so a
// missing or broken file is not tried again and the list stays as it is until SetSceneList or
// RegisterScene changes it.
void SceneManager::EnsureList() {
    if (listLoaded_) return;
    listLoaded_ = true;
    const std::string path = AssetCatalog::AssetsRoot() + "/scenes.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    try {
        std::stringstream ss;
        ss << in.rdbuf();
        // The last two arguments make bad JSON throw, which the catch below logs, and let the file
        // contain comments.
        auto j = nlohmann::json::parse(ss.str(), nullptr, true, true);
        // Repeated names are skipped, which shifts the indices after them: A, B, A, C gives C
        // index 2. If an entry is not a string, the names read before it stay in the list.
        for (const auto& n : j.at("scenes"))
            if (std::find(list_.begin(), list_.end(), n.get<std::string>()) == list_.end())
                list_.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        Log::Errorf("{}: cannot read the scene list: {}", path, e.what());
    }
}

void SceneManager::SetSceneList(std::vector<std::string> names) {
    // Marks the list as loaded so that a later EnsureList does not append the file's names to this
    // one.
    listLoaded_ = true;
    list_ = std::move(names);
}

const std::vector<std::string>& SceneManager::SceneList() {
    EnsureList();
    return list_;
}

int SceneManager::IndexOf(std::string_view name) {
    EnsureList();
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneManager::NameOf(int index) {
    EnsureList();
    if (index < 0 || index >= static_cast<int>(list_.size())) return std::nullopt;
    return list_[static_cast<size_t>(index)];
}

// IndexOf reads the file's list first, so a new name lands after those from the file. Registering
// a name again replaces the text and drops its parsed document, so the next load sees the new
// text.
void SceneManager::RegisterScene(std::string name, std::string jsonText) {
    if (IndexOf(name) < 0) list_.push_back(name);
    registered_[std::move(name)] = {std::move(jsonText), std::nullopt};
}

std::optional<std::string> SceneManager::LoadScene(std::string_view name) {
    if (IndexOf(name) < 0)
        return "Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the scene list";
    // Holds one request: a second one before the frame starts replaces the first.
    pending_ = std::string(name);
    return std::nullopt;
}

std::optional<std::string> SceneManager::LoadScene(int index) {
    auto name = NameOf(index);
    if (!name) return "No scene at index " + std::to_string(index) + " of the scene list";
    pending_ = *name;
    return std::nullopt;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name, std::string* error) {
    if (auto e = LoadScene(name)) {
        if (error) *error = *e;
        return nullptr;
    }
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName = std::string(name);
    asyncLoads_.push_back(op);
    return op;
}

std::optional<std::string> SceneManager::ReadScene(std::string_view name,
                                                   std::shared_ptr<const nlohmann::json>& document,
                                                   std::string& parseError) {
    // Registered text wins over a file of the same name and is parsed on its first load only.
    if (auto it = registered_.find(std::string(name)); it != registered_.end()) {
        if (!it->second.parsed) it->second.parsed = SceneDocuments::Text(it->second.text);
        document = it->second.parsed->document;
        parseError = it->second.parsed->error;
        return std::nullopt;
    }
    const std::string path = AssetCatalog::AssetsRoot() + "/scenes/" + std::string(name) + ".json";
    SceneDocuments::Parsed parsed = SceneDocuments::File(path);
    // Only an unreadable file is an error here. Invalid JSON returns normally with a null document
    // and the reason in parseError, which LoadSceneNow turns into a load issue.
    if (parsed.missing) return "cannot read " + path;
    document = std::move(parsed.document);
    parseError = std::move(parsed.error);
    return std::nullopt;
}

std::optional<std::string> SceneManager::LoadSceneNow(std::string_view name) {
    if (IndexOf(name) < 0)
        return "Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the scene list";
    // The scene's document is parsed on its first load and kept for the run.
    std::shared_ptr<const nlohmann::json> document;
    std::string parseError;
    if (auto e = ReadScene(name, document, parseError)) return e;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const Clock::time_point start = Clock::now();
    SceneLoader loader(world_);
    std::vector<GameObject*> roots;
    std::vector<LoadIssue> issues;
    const std::string label = "scenes/" + std::string(name) + ".json";
    if (!document) issues.push_back({label, "", "", "not valid JSON: " + parseError});
    // The null test must come first, as the second operand dereferences the document.
    if (!document || !loader.BuildParsedScene(label, *document, roots, issues)) {
        for (const auto& i : issues)
            Log::Error(i.ToString());
        return "scene '" + std::string(name) + "' has " + std::to_string(issues.size()) +
               " mistake(s)";
    }
    const Clock::time_point built = Clock::now();
    // The new roots already live in the world beside the old objects, so they have to be named as
    // exceptions or they would go too.
    WorldInternal::DestroyAllExcept(world_, roots);
    // Set before activation, so creation and enable callbacks that ask for the active scene get
    // the new one.
    activeName_ = std::string(name);
    activeIndex_ = IndexOf(name);
    const Clock::time_point oldGone = Clock::now();
    // The loader ended its own build; activate the new scene's objects now that the old are gone.
    world_.BeginBuild();
    world_.EndBuild(roots);
    const Clock::time_point active = Clock::now();
    lastLoadTimes_ = {seconds(start, built), seconds(built, oldGone), seconds(oldGone, active)};
    ComponentRegistry::Get().PrepareCastAnswers();
    detail::StockSequenceFrames();
    WorldInternal::NotifySceneLoaded(world_, activeIndex_);
    // Every handle waiting for this name completes together, also when LoadSceneNow was called
    // directly. Progress jumps from 0 to 1, and callers keep their handle through their own shared
    // pointer after it leaves the list.
    for (auto& op : asyncLoads_)
        if (op->sceneName == name) {
            op->isDone = true;
            op->progress = 1;
        }
    asyncLoads_.erase(
        std::remove_if(asyncLoads_.begin(), asyncLoads_.end(), [](auto& op) { return op->isDone; }),
        asyncLoads_.end());
    return std::nullopt;
}

void SceneManager::ApplyPending() {
    if (!pending_) return;
    const std::string name = *pending_;
    // Cleared before loading, so a LoadScene call made by a callback during the load is kept for
    // the next ApplyPending instead of being wiped.
    pending_.reset();
    if (auto e = LoadSceneNow(name)) Log::Errorf("cannot load scene '{}': {}", name, *e);
}

} // namespace wl
