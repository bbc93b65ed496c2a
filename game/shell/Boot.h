#pragma once
// The start of a run, the same for the desktop window and the headless runner:
// where the assets come from, where the preferences live, and how the first
// scene is entered. A run normally starts at the start of the scene list,
// whose scenes make the long-lived objects; a developer's run may start in a
// later scene with a chosen patient, and then gets those objects here.
#include <optional>
#include <string>

namespace wl {
class World;
}

namespace wardlark {

struct BootOptions {
    std::string scene;               // the first scene; "" for the start of the scene list
    std::optional<int> patient;      // the selected patient (0 to 8) for that scene
    std::string dataDir;             // the app data folder; "" for the default one
    std::string assetsDir;           // another assets folder; "" for the program's own
    unsigned seed = 12345;           // the world's random source
    float frameDelta = 1.0f / 60.0f; // the fixed frame clock, in seconds
};

class Boot {
public:
    explicit Boot(BootOptions options) : options_(std::move(options)) {}

    // Reads scenes, sprites, controllers, sounds and levels from `assetsDir`
    // (made absolute) when one is given, else from the program's own folder
    // (wl::AssetsFolder::Default()). Before any world is made: its scene list
    // comes from the assets. Returns the one line that says what is missing
    // ("no assets in DIR: scenes/Level.json missing") when the folder cannot be used.
    std::optional<std::string> UseAssets() const;
    // Opens the preferences store in the app data folder (`dataDir` when given).
    void OpenPreferences() const;
    // Seeds the world, sets its frame clock and loads the first scene. A scene
    // other than the start of the list gets the long-lived objects first, and
    // one frame so the sound manager reads the stored sound switch. The patient
    // is chosen before the load, for a scene that reads it at once, and again
    // after it, for a start scene whose game state resets it on creation.
    // Returns the error when there is no scene to start in or the load fails.
    std::optional<std::string> Start(wl::World& world);

    // The scene the run started in (known after Start).
    const std::string& sceneName() const { return scene_; }
    const BootOptions& options() const { return options_; }

private:
    BootOptions options_;
    std::string scene_;
};

} // namespace wardlark
