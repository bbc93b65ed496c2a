#pragma once
// The persisted key-value store of integers and strings that the game keeps its
// progress and settings in. One store per process, kept in one JSON file:
//
//     {"Coins": {"int": 200}, "VremeQuit": {"string": "2024-05-01 18:30:00"}}
//
// Saves are atomic (see AtomicFile), so a crash leaves the old store or the new
// one. A file that is not a JSON object is set aside as "<file>.damaged-<n>"
// with one error line in the log and the store starts empty. A value that
// cannot be read drops only its key, with one error line naming it; the other
// keys are kept and the original file is copied to "<file>.damaged-<n>".
// The store holds a lock ("<file>.lock") while open: a second copy of the game
// on the same data folder is told in the log, and its saves still never mix
// with this one's (each process writes its own temporary file). Main thread
// only.
#include "engine/platform/Status.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace wl {

class Preferences {
public:
    static Preferences& Instance();

    // (Re)opens the process-wide store on `file`, dropping whatever the store
    // held (unsaved changes too: call SaveIfDirty first to keep them). A
    // missing file gives an empty store. An empty path gives an empty store
    // that lives in memory only, for which Save does nothing.
    static void Open(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    // An absent key, or one that holds a string, reads as `defaultValue`.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // An absent key, or one that holds an integer, reads as `defaultValue`.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Setting a key replaces its value, whatever type it had.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file (creating the folder when needed). Logs and
    // returns the error on failure; the changes stay unsaved.
    Status Save();
    // Saves when something changed since the last save or open; the engine
    // calls it when the app is paused or quits.
    Status SaveIfDirty();
    bool IsDirty() const { return dirty_; }

    const std::filesystem::path& File() const { return file_; }

    using Value = std::variant<int, std::string>;
    // Every key with its value, in key order (checks and tools).
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

private:
    void Load();
    void HoldFolder();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    int folderLock_ = -1; // "<file>.lock", locked while this store uses the file
};

} // namespace wl
