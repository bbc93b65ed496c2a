#pragma once
// The scene list (names and indices), the loaded scene, and loading: a load
// asked for takes effect at the start of the next frame, when the old scene's
// objects are destroyed (except those marked to survive), the new scene's
// objects are created and every component hears the loaded scene's index.
#include "engine/core/EngineModule.h"
#include "engine/scene/SceneDocuments.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wl {

class World;

// How long the parts of the last scene load took, in seconds: building the new
// scene's objects from its document, removing the old scene's, and the
// activation (every creation and enable callback of the new scene).
struct SceneLoadTimes {
    double build = 0;
    double teardown = 0;
    double activation = 0;
};

// An asynchronous load by name; done once the scene has been loaded.
struct AsyncLoad {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;
};

class SceneManager : public EngineModule {
public:
    explicit SceneManager(World& world);

    void ApplySceneLoad(World&) override { ApplyPending(); }

    // The scene list; read from assets/scenes.json by default.
    void SetSceneList(std::vector<std::string> names);
    const std::vector<std::string>& SceneList();
    int IndexOf(std::string_view name);
    std::optional<std::string> NameOf(int index);

    // Scene text given directly (tests); a registered name not yet in the list is appended.
    void RegisterScene(std::string name, std::string jsonText);

    // Requests; an unknown scene gives back an error message and changes nothing.
    std::optional<std::string> LoadScene(std::string_view name);
    std::optional<std::string> LoadScene(int index);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name, std::string* error = nullptr);
    bool LoadPending() const { return pending_.has_value(); }

    // Loads at once (start-up, tests); returns an error message on failure.
    std::optional<std::string> LoadSceneNow(std::string_view name);

    const SceneLoadTimes& LastLoadTimes() const { return lastLoadTimes_; }

    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }

    void ApplyPending(); // the load asked for, at the start of a frame

private:
    // The scene's parsed document (null with `parseError` when it is not valid
    // JSON), or why it cannot be read.
    std::optional<std::string> ReadScene(std::string_view name,
                                         std::shared_ptr<const nlohmann::json>& document,
                                         std::string& parseError);
    void EnsureList();

    World& world_;
    bool listLoaded_ = false;
    std::vector<std::string> list_;
    struct RegisteredScene {
        std::string text;
        std::optional<SceneDocuments::Parsed> parsed; // on its first load
    };
    std::unordered_map<std::string, RegisteredScene> registered_;
    std::optional<std::string> pending_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::string activeName_;
    int activeIndex_ = -1;
    SceneLoadTimes lastLoadTimes_;
};

} // namespace wl
