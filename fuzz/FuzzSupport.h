#pragma once
// Shared by the fuzz targets: quiet logging, a private scratch folder, and a
// check that stops the run with a message.
#include <filesystem>
#include <string>
#include <string_view>

namespace wl::fuzz {

// Log lines are still formatted (so the error paths run) but neither printed
// nor kept.
void QuietLog();
// A folder of this process, made once and kept for the run.
const std::filesystem::path& ScratchFolder();
// Writes `bytes` to `file`, replacing it.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// Prints `what` and aborts, so libFuzzer keeps the input that led here.
[[noreturn]] void Fail(const std::string& what);

} // namespace wl::fuzz
