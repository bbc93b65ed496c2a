/*
 * Converts a WindowState to a small JSON object and back, and moves that text to and from the app
 * data folder. Parsing is strict: each of the three fields must be present, of the right type and
 * in range, or the whole state is refused, so callers never get a half-filled one.
 */
#include "WindowState.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace wl::desktop {
namespace {
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 16384;

bool Side(const nlohmann::json& json, const char* key, int min, int& out) {
    const auto it = json.find(key);
    // Only whole numbers pass: 720 is accepted, 720.0 is not.
    if (it == json.end() || !it->is_number_integer()) return false;
    // Checked while still wide: read as an int, 4294967386 could wrap to 90 and pass.
    const auto value = it->get<long long>();
    if (value < min || value > kMaxSide) return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

Result<WindowState> ParseWindowState(std::string_view json) {
    using R = Result<WindowState>;
    // The false turns exceptions off; bad syntax then yields a discarded value, tested next.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return R::Failure("not a JSON object");
    WindowState state;
    if (!Side(parsed, "width", kMinWidth, state.width) ||
        !Side(parsed, "height", kMinHeight, state.height))
        return R::Failure("no window size from 90 x 160 to 16384 x 16384");
    const auto full = parsed.find("fullScreen");
    if (full == parsed.end() || !full->is_boolean())
        return R::Failure("no fullScreen true or false");
    state.fullScreen = full->get<bool>();
    return R::Success(state);
}

std::string WindowStateJson(const WindowState& state) {
    // These keys must match the ones ParseWindowState looks up, or saved states would be refused.
    const nlohmann::json json = {
        {"width", state.width}, {"height", state.height}, {"fullScreen", state.fullScreen}};
    return json.dump() + "\n";
}

Result<WindowState> LoadWindowState() {
    const auto file = AppData::Folder() / kWindowStateFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<WindowState>::Failure("no saved window state");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file also ends up here as a parse failure, and so is logged, unlike a file that
    // cannot be opened.
    auto state = ParseWindowState(text.str());
    if (!state.ok)
        Log::Warningf("{}: {}; the window opens at its usual size", file.string(), state.error);
    return state;
}

Status SaveWindowState(const WindowState& state) {
    return AppData::WriteFile(kWindowStateFile, WindowStateJson(state));
}

} // namespace wl::desktop
