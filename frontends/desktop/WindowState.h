#pragma once
// The window's size and full-screen state, kept in the app data folder
// (window.json) so that the game opens as the player left it.
#include "engine/platform/Status.h"

#include <string>
#include <string_view>

namespace wl::desktop {

struct WindowState {
    int width = 0, height = 0; // the windowed size in points, also while full screen
    bool fullScreen = false;
    bool operator==(const WindowState&) const = default;
};

// The file's name in the app data folder.
inline constexpr const char* kWindowStateFile = "window.json";

// The state in `json`; a failure says what is wrong (bad JSON, a missing
// field, a size outside 90 x 160 to 16384 x 16384).
Result<WindowState> ParseWindowState(std::string_view json);
std::string WindowStateJson(const WindowState& state);

// The saved state from the app data folder. A missing file is no state, without
// a word; a damaged one logs a warning and is no state.
Result<WindowState> LoadWindowState();
// Saves the state atomically into the app data folder (failures are logged).
Status SaveWindowState(const WindowState& state);

} // namespace wl::desktop
