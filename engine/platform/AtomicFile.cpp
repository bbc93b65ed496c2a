/*
 * Replaces a whole file by writing a temporary beside it and renaming that over the target. Write
 * keeps a strict order: create, write, flush, close, rename, then flush the folder. A real failure
 * once the temporary exists removes it again; only the simulated crash leaves it behind. Both
 * files share a folder because a rename cannot cross file systems. RemoveStaleTemporaries
 * recognises leftovers by the name pattern of TemporaryPathFor, so the two must change together.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace wl {
namespace {

std::atomic<bool> gCrashBeforeRename{false};

std::string Describe(const char* step, const std::filesystem::path& path, int error) {
    return std::string("could not ") + step + " " + path.string() + ": " + std::strerror(error);
}

// Writes all of `bytes`, riding out short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // Drops what was accepted and loops for the rest: if 4096 of 10000 bytes went out, 5904
        // remain.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushes the folder entry so the rename itself survives a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the data is already safe in the file; this is best effort
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::filesystem::path AtomicFile::TemporaryPathFor(const std::filesystem::path& file) {
    // The process id keeps two programs that save the same file from writing
    // into one temporary file and renaming it from under each other.
    std::filesystem::path temporary = file;
    // For save.json in process 412 this gives save.json.tmp-412. Writes of one file within the
    // same process share that name, so they must not overlap.
    temporary += ".tmp-" + std::to_string(::getpid());
    return temporary;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code error;
    // Matches are collected first and removed after the walk, so the folder does not change while
    // it is being read.
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The prefix must be followed by digits only, and at least one: save.json.tmp-412 matches,
        // save.json.tmp- and save.json.tmp-4a do not.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            stale.push_back(it->path());
    }
    int removed = 0;
    // A file that cannot be removed is left out of the count and does not stop the others.
    for (const auto& path : stale)
        if (std::filesystem::remove(path, error)) ++removed;
    return removed;
}

void AtomicFile::SimulateCrashBeforeRename(bool crash) {
    gCrashBeforeRename = crash;
}

Status AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path temporary = TemporaryPathFor(file);
    // O_TRUNC empties a leftover of the same name, so no old bytes can remain behind shorter new
    // content.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failure(Describe("create", temporary, errno));

    // The flush has to come before the rename; otherwise a power cut could leave the target's name
    // on data that never reached the disk.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        // Saved first, because the close and unlink below may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Status::Failure(Describe("write", temporary, error));
    }
    // Closing can still report a failed write, so the target is not replaced until it succeeds.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Status::Failure(Describe("write", temporary, error));
    }

    if (gCrashBeforeRename) {
        return Status::Failure("simulated crash before renaming " + temporary.string() + " to " +
                               file.string());
    }

    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Status::Failure("could not rename " + temporary.string() + " to " + file.string() +
                               ": " + std::strerror(error));
    }
    // The new file is already in place, so a failed folder flush does not make Write fail.
    SyncFolder(file.parent_path());
    return Status::Success();
}

} // namespace wl
