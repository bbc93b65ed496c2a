/*
 * Builds a file's stamp from one stat call, joining seconds and nanoseconds into a single count: 2
 * s and 5 ns give 2000000005.
 */
#include "engine/core/FileStamp.h"

#include <sys/stat.h>

namespace wl {

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{static_cast<long long>(st.st_size),
                     static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL +
                         st.st_mtim.tv_nsec};
}

} // namespace wl
