#pragma once
// Process-wide log: plain lines and error lines, one switch that silences it,
// and a capture sink that tests and script reports read. Safe to call from any
// thread. Lines go to standard error only, never to standard output, which
// belongs to the front ends' reports; they are kept in memory only while a
// capture runs.
#include <fmt/format.h>

#include <iterator>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Formatted lines are built in a buffer on the stack (a longer line grows it
    // on the heap), so a line written during play allocates nothing itself.
    template <class... A> static void Infof(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Info, f, std::forward<A>(a)...);
    }
    template <class... A> static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Warning, f, std::forward<A>(a)...);
    }
    template <class... A> static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Formatted(LogLevel::Error, f, std::forward<A>(a)...);
    }

    // The one switch: when off, nothing is written or captured.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Echo to standard error (on by default; tests turn it off and capture instead).
    static void SetEcho(bool echo);

    // Capture every line written while capturing is on.
    static void StartCapture();
    static void StopCapture();
    static std::vector<LogLine> Captured();
    static void ClearCaptured();
    // Room for `lines` more captured lines of up to `bytes` each, made now: capturing them
    // then allocates nothing (a run that reports its log at the end keeps playing without
    // allocating).
    static void ReserveCapture(std::size_t lines, std::size_t bytes);

private:
    template <class... A>
    static void Formatted(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        if (!Enabled()) return;
        fmt::basic_memory_buffer<char, 512> line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

} // namespace wl
