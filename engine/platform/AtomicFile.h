#pragma once
// Whole-file writes that never leave a torn file: the bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the
// target. A crash at any moment leaves either the old file or the new one.
#include "engine/platform/Status.h"

#include <filesystem>
#include <string_view>

namespace wl {

class AtomicFile {
public:
    // Replaces `file` with `bytes` (any content). The folder must exist.
    // Returns the error instead of logging it.
    static Status Write(const std::filesystem::path& file, std::string_view bytes);

    // The temporary file Write uses for `file` in this process
    // ("<name>.tmp-<process id>" beside it).
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& file);

    // Removes the temporary files of `file` that writes cut short left behind
    // (of any process: call it only while no other program writes the file).
    // Returns how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);

    // Test seam: while on, Write stops after the temporary file is written and
    // flushed, as if the process died before the rename. The target is left
    // as it was, the temporary file stays behind, and Write fails.
    static void SimulateCrashBeforeRename(bool crash);
};

} // namespace wl
