#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

namespace wl {
namespace {

using Json = nlohmann::json;

// Reads the whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// The first "<file>.damaged-<n>" that does not exist yet, so earlier damaged
// files are never overwritten.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".damaged-" + std::to_string(n);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            return candidate;
    }
}

using StoredValue = std::variant<int, std::string>;

// Decodes one stored value {"int": 3} or {"string": "x"}; nullopt otherwise.
std::optional<StoredValue> DecodeValue(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const std::string& type = entry.begin().key();
    const Json& value = entry.begin().value();
    if (type == "int" && value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return StoredValue(static_cast<int>(number));
    }
    if (type == "int" && value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return StoredValue(static_cast<int>(number));
    }
    if (type == "string" && value.is_string()) return StoredValue(value.get<std::string>());
    return std::nullopt;
}

// A kept text has room to grow to twice its length (at least 64 characters):
// an entry rewritten in play, such as the lock list whose words replace
// shorter ones as patients are unlocked, stays in its buffer.
std::string Roomy(std::string_view value) {
    std::string kept;
    kept.reserve(std::max<std::size_t>(64, 2 * value.size()));
    kept.assign(value);
    return kept;
}
} // namespace

Preferences& Preferences::Instance() {
    static Preferences instance;
    return instance;
}

void Preferences::Open(std::filesystem::path file) {
    Preferences& store = Instance();
    store.file_ = std::move(file);
    store.values_.clear();
    store.dirty_ = false;
    if (store.folderLock_ >= 0) ::close(store.folderLock_);
    store.folderLock_ = -1;
    if (store.file_.empty()) return;
    store.HoldFolder();
    store.Load();
}

void Preferences::HoldFolder() {
    if (folderLock_ >= 0) return;
    // A lock file beside the store rather than the store itself: saves replace
    // the store's file, and a lock on the replaced file would hold nothing.
    std::filesystem::path lockFile = file_;
    lockFile += ".lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return; // no folder yet: the first save creates it and tries again
    folderLock_ = fd;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Log::Errorf("preferences: another copy of the game is using {}; the copy that saves "
                    "last decides what is kept",
                    file_.string());
        return;
    }
    AtomicFile::RemoveStaleTemporaries(file_);
}

void Preferences::Load() {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) return; // first run

    std::string problem;
    std::vector<std::string> damagedKeys;
    if (const auto text = ReadWholeFile(file_); !text) {
        problem = "it cannot be read";
    } else {
        try {
            const Json document = Json::parse(*text);
            if (!document.is_object()) problem = "it does not hold a JSON object";
            for (auto it = document.begin(); problem.empty() && it != document.end(); ++it) {
                if (auto value = DecodeValue(it.value())) {
                    if (const std::string* stored = std::get_if<std::string>(&*value))
                        *value = Roomy(*stored);
                    values_.emplace(it.key(), std::move(*value));
                } else {
                    damagedKeys.push_back(it.key());
                }
            }
        } catch (const Json::exception& parseError) {
            problem = parseError.what();
        }
    }
    if (problem.empty() && damagedKeys.empty()) return;

    const std::filesystem::path aside = FreeDamagedName(file_);
    if (problem.empty()) {
        // One bad value costs only its own key: every readable entry stays, and
        // the original file is copied aside before a save can write over it.
        std::filesystem::copy_file(file_, aside, error);
        const std::string kept = error ? "could not keep a copy (" + error.message() + ")"
                                       : "the original is kept as " + aside.string();
        for (const std::string& key : damagedKeys)
            Log::Errorf("preferences: the value of \"{}\" in {} is not {{\"int\": n}} or "
                        "{{\"string\": s}}; the key is dropped, {}",
                        key, file_.string(), kept);
        return;
    }

    values_.clear();
    std::filesystem::rename(file_, aside, error);
    if (error) {
        Log::Errorf("preferences: {} is damaged ({}); could not set it aside ({}); starting with "
                    "empty preferences",
                    file_.string(), problem, error.message());
    } else {
        Log::Errorf("preferences: {} is damaged ({}); set aside as {}; starting with empty "
                    "preferences",
                    file_.string(), problem, aside.string());
    }
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(Roomy(value)));
    } else if (std::string* kept = std::get_if<std::string>(&it->second)) {
        if (*kept == value) return;
        kept->assign(value); // in the kept string's buffer: a changed lock word makes none
    } else {
        it->second = Value(Roomy(value));
    }
    dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Preferences::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

Status Preferences::Save() {
    if (file_.empty()) {
        dirty_ = false; // a store in memory only has nowhere to go
        return Status::Success();
    }
    Json document = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value))
            document[key] = {{"int", *number}};
        else
            document[key] = {{"string", std::get<std::string>(value)}};
    }
    // Text that is not UTF-8 is stored with replacement characters rather than
    // failing the whole save.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (!error) HoldFolder();
    Status saved = error ? Status::Failure("could not create the folder " +
                                           file_.parent_path().string() + ": " + error.message())
                         : AtomicFile::Write(file_, text);
    if (!saved.ok) {
        Log::Errorf("preferences: save failed: {}", saved.error);
        return saved;
    }
    dirty_ = false;
    return saved;
}

Status Preferences::SaveIfDirty() {
    return dirty_ ? Save() : Status::Success();
}

} // namespace wl
