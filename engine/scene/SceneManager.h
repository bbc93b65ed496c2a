#pragma once
// The scene list (names and indices), the loaded scene, and loading: a load
// asked for takes effect at the start of the next frame, when the old scene's
// objects are destroyed (except those marked to survive), the new scene's
// objects are created and every component hears the loaded scene's index.
#include "engine/core/EngineModule.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wl {

class World;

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

    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }

    void ApplyPending(); // the load asked for, at the start of a frame

private:
    std::optional<std::string> ReadSceneText(std::string_view name, std::string& text);
    void EnsureList();

    World& world_;
    bool listLoaded_ = false;
    std::vector<std::string> list_;
    std::unordered_map<std::string, std::string> registered_;
    std::optional<std::string> pending_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::string activeName_;
    int activeIndex_ = -1;
};

} // namespace wl
