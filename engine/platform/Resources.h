#pragma once
// Text resources shipped with the game in the assets folder, found by name:
// "Levels" is assets/Levels.xml. Errors are returned for the caller to log.
#include "engine/platform/Status.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace wl {

class Resources {
public:
    // The text of the resource `name`: the first regular file among
    // <root>/<name>, <name>.xml, <name>.txt and <name>.json. `name` may name a
    // file in a sub-folder ("sounds/ButtonClick") but may not leave the root:
    // absolute names and ".." parts are refused.
    static Result<std::string> LoadText(std::string_view name);
    // The path of the file LoadText reads for `name`, with the same checks and errors.
    static Result<std::string> Locate(std::string_view name);

    // The folder the resources are read from: the assets folder of
    // AssetCatalog unless set. An empty path goes back to that default.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);
};

} // namespace wl
