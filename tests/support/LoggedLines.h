#pragma once
// The log lines a call writes, captured quietly (not echoed) and cleared after.
#include "engine/core/Log.h"

#include <utility>
#include <vector>

namespace wl::test {

template <class Call> std::vector<LogLine> LoggedLines(Call&& call) {
    Log::SetEcho(false);
    Log::StartCapture();
    std::forward<Call>(call)();
    std::vector<LogLine> lines = Log::Captured();
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    return lines;
}

} // namespace wl::test
