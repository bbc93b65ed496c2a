#pragma once
// A file's size and modification time: what tells a file kept in memory from
// the same file edited since it was read.
#include <optional>
#include <string>

namespace wl {

struct FileStamp {
    long long size = -1;
    long long modifiedNs = -1; // nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path`; nullopt when it cannot be looked at.
std::optional<FileStamp> StampOf(const std::string& path);

} // namespace wl
