#pragma once
// The app's own data folder, where the preferences store and saved pictures
// live: $XDG_DATA_HOME/wardlark, else ~/.local/share/wardlark, unless the
// command line chose another folder.
//
// Every name given here is one plain name inside the folder (or inside one of
// its sub-folders): empty names, ".", "..", names with a path separator and
// absolute paths are refused with an error line in the log, so nothing is
// ever written outside the folder. Failures are logged and returned.
#include "engine/platform/Status.h"

#include <filesystem>
#include <string_view>

namespace wl {

class AppData {
public:
    // The folder; it may not exist yet (the writes below create it).
    static std::filesystem::path Folder();
    // Uses `folder` instead of the default (made absolute); an empty path
    // goes back to the default.
    static void SetOverride(std::filesystem::path folder);

    // Whether the sub-folder `directoryName` of the data folder exists.
    static bool DirectoryExists(std::string_view directoryName);
    // Creates the sub-folder `directoryName` (and the data folder itself when
    // missing). An existing sub-folder is fine.
    static Status CreateDirectory(std::string_view directoryName);

    // Writes `bytes` to the file `fileName` in the data folder (created when
    // missing), atomically replacing a file of that name.
    static Status WriteFile(std::string_view fileName, std::string_view bytes);
    // The same in the existing sub-folder `directoryName`.
    static Status WriteFileIn(std::string_view directoryName, std::string_view fileName,
                              std::string_view bytes);
};

} // namespace wl
