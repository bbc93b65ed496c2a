#pragma once
// Scene and prefab files, parsed once and kept for the whole run: every later
// load of the same file builds from the kept document instead of reading and
// parsing the text again. A file whose size or modification time changed
// since it was parsed is read again, so an edited file is never served stale.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace wl {

class SceneDocuments {
public:
    struct Parsed {
        std::shared_ptr<const nlohmann::json> document; // null when missing or not valid JSON
        bool missing = false;                           // the file cannot be read
        std::string error;                              // why the text is not valid JSON
    };

    // The file at `path` (JSON, comments allowed), parsed on its first use.
    static Parsed File(const std::string& path);
    // `text` parsed (for scene and prefab texts given in code); not kept.
    static Parsed Text(std::string_view text);
    // Forgets every kept document (the assets folder changed).
    static void Clear();
};

} // namespace wl
