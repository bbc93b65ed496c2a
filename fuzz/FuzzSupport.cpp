#include "FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetsFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace wl::fuzz {

void Start() {
    QuietLog();
    AssetsFolder::Use(SourceAssets());
}

const std::filesystem::path& SourceAssets() {
    static const std::filesystem::path folder = WARDLARK_SOURCE_ASSETS;
    return folder;
}

void QuietLog() {
    Log::SetEcho(false);
    Log::StopCapture();
}

const std::filesystem::path& ScratchFolder() {
    // Never destroyed, so the exit handler below can still remove it.
    static const std::filesystem::path* const folder = [] {
        // Memory-backed when the machine has it: the stores sync every save,
        // which on a disk costs more than the rest of an input together.
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm, error)
                                               ? shm
                                               : std::filesystem::temp_directory_path();
        auto* f = new std::filesystem::path(base / ("wardlark-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*f);
        std::atexit([] { // libFuzzer ends the run with exit()
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return f;
    }();
    return *folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

} // namespace wl::fuzz
