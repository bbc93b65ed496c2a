/*
 * Sends each line, while the switch is on, to standard error and to an in-memory list, both under
 * their own flag. One mutex covers the output, the capture flag, the list and the spare strings,
 * so lines from several threads do not mix. ReserveCapture fills the spares that Write later uses
 * up, one for each captured line that fits.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace wl {
namespace {
std::mutex gMutex;
std::atomic<bool> gEnabled{true};
std::atomic<bool> gEcho{true};
bool gCapturing = false;
std::vector<LogLine>& CaptureBuffer() {
    static std::vector<LogLine> lines;
    return lines;
}
// Texts with room made ahead (ReserveCapture), taken by the lines captured.
std::vector<std::string>& SpareTexts() {
    static std::vector<std::string> texts;
    return texts;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (!gEnabled.load()) return;
    std::lock_guard lock(gMutex);
    if (gEcho.load()) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (!gCapturing) return;
    auto& spare = SpareTexts();
    // Only the last spare is looked at. When it is too small it stays for a later, shorter line,
    // and this line gets a new string.
    if (spare.empty() || spare.back().capacity() < text.size()) {
        CaptureBuffer().push_back({level, std::string(text)});
        return;
    }
    std::string kept = std::move(spare.back());
    spare.pop_back();
    kept.assign(text);
    CaptureBuffer().push_back({level, std::move(kept)});
}

void Log::SetEnabled(bool enabled) {
    gEnabled = enabled;
}
bool Log::Enabled() {
    return gEnabled;
}
void Log::SetEcho(bool echo) {
    gEcho = echo;
}

void Log::StartCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = true;
    CaptureBuffer().clear();
}
void Log::StopCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = false;
}
std::vector<LogLine> Log::Captured() {
    std::lock_guard lock(gMutex);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // writing.
    return CaptureBuffer();
}
void Log::ReserveCapture(std::size_t lines, std::size_t bytes) {
    std::lock_guard lock(gMutex);
    CaptureBuffer().reserve(CaptureBuffer().size() + lines);
    auto& spare = SpareTexts();
    spare.reserve(spare.size() + lines);
    for (std::size_t i = 0; i < lines; ++i)
        spare.emplace_back().reserve(bytes);
}

void Log::ClearCaptured() {
    std::lock_guard lock(gMutex);
    CaptureBuffer().clear();
}

} // namespace wl
