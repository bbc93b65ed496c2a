/*
 * Runs a program as a child process and clocks it while reading its output through a pipe. A
 * single poll loop gathers the output, notes when the awaited line appears and watches the time
 * limit; waitpid then collects the exit status. The other functions find the program to run and
 * make and remove the folder it may write to, with an empty string standing for failure.
 */
#include "Spawn.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wl::bench {
namespace {
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For "ran scene", the line "ran scene X" matches but "has ran scene X" does not.
bool HasLineStarting(const std::string& output, const std::string& text) {
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) return false; // a line counts once it is whole
        if (output.compare(at, text.size(), text) == 0) return true;
        at = end + 1;
    }
    return false;
}
} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& awaitedLine, double limitSeconds) {
    ProgramRun run;
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copy made on its
    // standard output does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // These point into the strings of `argv`, which must stay unchanged until the spawn.
    std::vector<char*> pointers;
    for (auto& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    // Taken before the spawn, so creating the process is part of both times.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy of the write end stayed open, read would never report the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (;;) {
        const double left = limitSeconds - Since(start);
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // The added millisecond rounds up: with 0.0004 s left the cast gives 0, and poll waits 1
        // ms instead of spinning. After a timeout the loop returns to the limit check.
        const int ready = poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0) break;
        if (ready == 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break; // the program closed its output: it is ending
        run.output.append(buffer, static_cast<std::size_t>(n));
        // The whole output is searched again because a line can arrive split over several reads.
        // Only the first match sets the time.
        if (run.toLine < 0 && !awaitedLine.empty() && HasLineStarting(run.output, awaitedLine))
            run.toLine = Since(start);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.toExit = Since(start);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

std::string ProgramPath(const char* variable, const char* built) {
    // A variable that names no executable gives "", without falling back to `built`.
    const char* env = std::getenv(variable);
    const std::string path = env && *env ? env : built;
    if (path.empty() || access(path.c_str(), X_OK) != 0) return "";
    return path;
}

std::string MakeTemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "wardlark-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so `pattern` then holds the path.
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

void RemoveFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

} // namespace wl::bench
