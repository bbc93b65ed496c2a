#pragma once
// Shared by the fuzz targets: start-up, quiet logging, a private scratch
// folder, and a check that stops the run with a message.
#include <filesystem>
#include <string>
#include <string_view>

namespace wl::fuzz {

// Called on the first input: quiet logging, and every asset reader pointed at
// the source tree's assets, wherever the fuzz program itself lives.
void Start();
// The source tree's assets folder.
const std::filesystem::path& SourceAssets();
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
