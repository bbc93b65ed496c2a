/*
 * Parses JSON and keeps one result per path, guarded by one mutex that stays locked while a file
 * is read and parsed. The kept result may also be a parse error, which is returned again until the
 * file's stamp changes. Callers share the document, so it outlives Clear for as long as they hold
 * it.
 */
#include "engine/scene/SceneDocuments.h"

#include "engine/core/FileStamp.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace wl {
namespace {

struct Kept {
    FileStamp stamp;
    SceneDocuments::Parsed parsed;
};

std::mutex gMutex;
std::unordered_map<std::string, Kept>& KeptFiles() {
    static std::unordered_map<std::string, Kept> files;
    return files;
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
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp) {
        Parsed missing;
        missing.missing = true;
        return missing;
    }
    std::lock_guard lock(gMutex);
    Kept& kept = KeptFiles()[path];
    if (kept.stamp == *stamp) return kept.parsed;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KeptFiles().erase(path);
        Parsed missing;
        missing.missing = true;
        return missing;
    }
    std::stringstream text;
    text << in.rdbuf();
    // This stamp was taken before the read, so a change made in between differs from it on the
    // next call.
    kept.stamp = *stamp;
    kept.parsed = Text(text.str());
    return kept.parsed;
}

void SceneDocuments::Clear() {
    std::lock_guard lock(gMutex);
    KeptFiles().clear();
}

} // namespace wl
