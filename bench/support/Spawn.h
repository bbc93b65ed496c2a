#pragma once
// Starting one of the built programs and timing it from the start of the
// process: until a line of its output begins with a given text, and until it
// exits.
#include <optional>
#include <string>
#include <vector>

namespace wl::bench {

struct ProgramRun {
    bool started = false;
    double toLine = -1; // seconds until the awaited line came; -1 when it never did
    double toExit = 0;  // seconds until the process ended
    int exitCode = -1;  // -1 when it did not exit by itself (killed on the time limit)
    std::string output; // what it wrote on its standard output
};

// Runs `program` with `args`, its standard error thrown away and its standard
// output read here; kills it after `limitSeconds`.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& awaitedLine = "", double limitSeconds = 60);

// The path of a built program: the environment variable `variable` when set,
// else `built` (the build's own path, "" when the program is not built); ""
// when there is no executable file there.
std::string ProgramPath(const char* variable, const char* built);

// A new empty folder (for a run's app data), removed by RemoveFolder.
std::string MakeTemporaryFolder();
void RemoveFolder(const std::string& folder);

} // namespace wl::bench
