#include "engine/scene/SceneDocuments.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace wl {
namespace {

struct Kept {
    long long size = -1;
    long long modifiedNs = -1;
    SceneDocuments::Parsed parsed;
};

std::mutex gMutex;
std::unordered_map<std::string, Kept>& KeptFiles() {
    static std::unordered_map<std::string, Kept> files;
    return files;
}

// Size and modification time, or false when the file cannot be looked at.
bool Stamp(const std::string& path, long long& size, long long& modifiedNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<long long>(st.st_size);
    modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

} // namespace

SceneDocuments::Parsed SceneDocuments::Text(std::string_view text) {
    Parsed parsed;
    try {
        parsed.document = std::make_shared<const nlohmann::json>(
            nlohmann::json::parse(text, nullptr, true, true));
    } catch (const nlohmann::json::exception& e) {
        parsed.error = e.what();
    }
    return parsed;
}

SceneDocuments::Parsed SceneDocuments::File(const std::string& path) {
    long long size = 0, modified = 0;
    if (!Stamp(path, size, modified)) {
        Parsed missing;
        missing.missing = true;
        return missing;
    }
    std::lock_guard lock(gMutex);
    Kept& kept = KeptFiles()[path];
    if (kept.size == size && kept.modifiedNs == modified) return kept.parsed;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KeptFiles().erase(path);
        Parsed missing;
        missing.missing = true;
        return missing;
    }
    std::stringstream text;
    text << in.rdbuf();
    kept.size = size;
    kept.modifiedNs = modified;
    kept.parsed = Text(text.str());
    return kept.parsed;
}

void SceneDocuments::Clear() {
    std::lock_guard lock(gMutex);
    KeptFiles().clear();
}

} // namespace wl
