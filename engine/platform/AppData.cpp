/*
 * Finds the app's data folder and creates sub-folders and writes files inside it. Each call that
 * takes a name checks it with CheckPlainName before building a path from Folder(). The inner
 * helpers only return their errors, and the public calls pass them to Refuse, so a failure is
 * logged once. The override is the only shared state, guarded by a mutex; the folder is worked out
 * anew at each call, so a changed override counts from the next one.
 */
#include "engine/platform/AppData.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace wl {
namespace {

std::mutex gMutex;
std::filesystem::path gOverride;

// The home folder: $HOME, else the user database entry.
std::filesystem::path HomeFolder() {
    // An empty HOME is treated like an unset one.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    // With no home known the path stays empty, and DefaultFolder then yields the relative path
    // .local/share/wardlark, which depends on the current directory.
    return {};
}

std::filesystem::path DefaultFolder() {
    // A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "wardlark";
    }
    return HomeFolder() / ".local" / "share" / "wardlark";
}

// Empty when `name` is one plain name; otherwise why it is refused.
std::string CheckPlainName(std::string_view what, std::string_view name) {
    if (name.empty()) return "empty " + std::string(what);
    // A NUL would cut the name short once the path is passed to the system as a C string. This is
    // tested before `quoted` is built, so the logged message holds no NUL.
    if (name.find('\0') != std::string_view::npos)
        return std::string(what) + " holds a NUL character";
    const std::string quoted = std::string(what) + " \"" + std::string(name) + "\"";
    // This also catches absolute paths, which begin with a slash. The backslash is refused too,
    // although it is an ordinary character in Linux file names.
    if (name.find_first_of("/\\") != std::string_view::npos)
        return quoted + " is not a plain name (it holds a path separator)";
    // Only these two exact names are refused; a name such as ".hidden" passes.
    if (name == "." || name == "..") return quoted + " is not a plain name";
    return {};
}

Status Refuse(std::string_view operation, const std::string& problem) {
    Status status = Status::Failure("app data: " + std::string(operation) + ": " + problem);
    Log::Error(status.error);
    return status;
}

Status CreateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // Missing parent folders are created as well, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error)
        return Status::Failure("could not create " + folder.string() + ": " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        return Status::Failure(folder.string() + " exists but is not a folder");
    return Status::Success();
}

Status WriteInto(const std::filesystem::path& folder, std::string_view fileName,
                 std::string_view bytes) {
    const std::filesystem::path file = folder / fileName;
    std::error_code error;
    // Checked first so that a folder in the way gives a clear message before any temporary file is
    // made. `error` is not looked at: a file that does not exist yet gives false, and the write
    // goes on.
    if (std::filesystem::is_directory(file, error))
        return Status::Failure(file.string() + " is a folder");
    return AtomicFile::Write(file, bytes);
}

} // namespace

std::filesystem::path AppData::Folder() {
    {
        // The copy is made under the lock, which is released before the default folder is looked
        // up.
        std::lock_guard lock(gMutex);
        if (!gOverride.empty()) return gOverride;
    }
    return DefaultFolder();
}

void AppData::SetOverride(std::filesystem::path folder) {
    std::error_code error;
    if (!folder.empty()) {
        // Made absolute now, so a later change of the current directory does not move the data
        // folder. If that fails, the path is kept as given.
        std::filesystem::path absolute = std::filesystem::absolute(folder, error);
        if (!error) folder = std::move(absolute);
    }
    std::lock_guard lock(gMutex);
    gOverride = std::move(folder);
}

bool AppData::DirectoryExists(std::string_view directoryName) {
    if (const std::string problem = CheckPlainName("folder name", directoryName);
        !problem.empty()) {
        // Called for its log line; the caller sees a refused name as a folder that does not exist.
        Refuse("directory check", problem);
        return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(Folder() / directoryName, error);
}

Status AppData::CreateDirectory(std::string_view directoryName) {
    if (const std::string problem = CheckPlainName("folder name", directoryName); !problem.empty())
        return Refuse("create folder", problem);
    const Status created = CreateFolder(Folder() / directoryName);
    return created.ok ? created : Refuse("create folder", created.error);
}

Status AppData::WriteFile(std::string_view fileName, std::string_view bytes) {
    if (const std::string problem = CheckPlainName("file name", fileName); !problem.empty())
        return Refuse("write file", problem);
    // Read once, so the folder created and the folder written to are the same even if the override
    // changes in between.
    const std::filesystem::path folder = Folder();
    Status written = CreateFolder(folder);
    if (written.ok) written = WriteInto(folder, fileName, bytes);
    return written.ok ? written : Refuse("write file", written.error);
}

Status AppData::WriteFileIn(std::string_view directoryName, std::string_view fileName,
                            std::string_view bytes) {
    if (const std::string problem = CheckPlainName("folder name", directoryName); !problem.empty())
        return Refuse("write file", problem);
    if (const std::string problem = CheckPlainName("file name", fileName); !problem.empty())
        return Refuse("write file", problem);
    const std::filesystem::path folder = Folder() / directoryName;
    std::error_code error;
    // Unlike WriteFile, this does not create the folder: CreateDirectory has to come first.
    if (!std::filesystem::is_directory(folder, error))
        return Refuse("write file", "the folder " + folder.string() + " does not exist");
    const Status written = WriteInto(folder, fileName, bytes);
    return written.ok ? written : Refuse("write file", written.error);
}

} // namespace wl
