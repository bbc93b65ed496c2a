/*
 * Turns a resource name into a file under a root folder and reads it whole. LoadText goes through
 * Locate, which refuses unsuitable names before touching the disk and then tries the candidate
 * files in order. The root is shared by all callers and guarded by a mutex, and failures travel
 * back as text in the Result.
 */
#include "engine/platform/Resources.h"

#include "engine/core/Assets.h"

#include <array>
#include <fstream>
#include <mutex>
#include <sstream>

namespace wl {
namespace {

std::mutex gMutex;
std::filesystem::path gRoot;

// Empty when `name` stays inside the root; otherwise why it is refused.
std::string CheckName(std::string_view name) {
    if (name.empty()) return "empty resource name";
    // Checked before the name is quoted below, so no error text carries a NUL.
    if (name.find('\0') != std::string_view::npos) return "resource name holds a NUL character";
    const std::string quoted = "resource name \"" + std::string(name) + "\"";
    const std::filesystem::path path(name);
    if (path.has_root_path() || name.find('\\') != std::string_view::npos)
        return quoted + " is not relative to the assets folder";
    // Parts are compared whole: "sounds/../x" is refused, while "a..b" is an ordinary name.
    for (const auto& part : path)
        if (part == "..") return quoted + " leaves the assets folder";
    return {};
}

} // namespace

std::filesystem::path Resources::Root() {
    std::lock_guard lock(gMutex);
    // Unset, the text resources live with every other asset, so moving the
    // assets folder (--assets) moves the level definitions too.
    return gRoot.empty() ? std::filesystem::path(AssetCatalog::AssetsRoot()) : gRoot;
}

void Resources::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(gMutex);
    gRoot = std::move(root);
}

Result<std::string> Resources::Locate(std::string_view name) {
    using R = Result<std::string>;
    if (const std::string problem = CheckName(name); !problem.empty()) return R::Failure(problem);

    const std::filesystem::path root = Root();
    constexpr std::array<const char*, 4> kExtensions{"", ".xml", ".txt", ".json"};
    for (const char* extension : kExtensions) {
        std::filesystem::path file = root / name;
        // Appends to the name rather than replacing an extension, so "Levels.v2" is tried as
        // "Levels.v2.xml".
        file += extension;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return R::Success(file.string());
    }
    return R::Failure("resource \"" + std::string(name) + "\" not found in " + root.string() +
                      " (looked for it as is and with .xml, .txt, .json)");
}

Result<std::string> Resources::LoadText(std::string_view name) {
    using R = Result<std::string>;
    const Result<std::string> file = Locate(name);
    if (!file.ok) return R::Failure(file.error);
    std::ifstream in(file.value, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail state of `text`, not of `in`, so it succeeds with an empty
    // string.
    if (!in || in.bad())
        return R::Failure("resource \"" + std::string(name) + "\": cannot read " + file.value);
    return R::Success(text.str());
}

} // namespace wl
