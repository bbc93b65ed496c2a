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
    if (gCapturing) CaptureBuffer().push_back({level, std::string(text)});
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
    return CaptureBuffer();
}
void Log::ClearCaptured() {
    std::lock_guard lock(gMutex);
    CaptureBuffer().clear();
}

} // namespace wl
