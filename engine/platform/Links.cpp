#include "engine/platform/Links.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace wl {
namespace {

constexpr const char* kOpenerVariable = "WARDLARK_LINK_OPENER";

std::mutex gMutex;
std::vector<std::string> gOpened;
Links::Opener gOpener;

// Starts `program url` and reaps it on a helper thread when it ends, so no
// finished child lingers and the caller never waits.
void RunOpenerProgram(const std::string& program, const std::string& url) {
    std::string programArgument = program;
    std::string urlArgument = url;
    char* argv[] = {programArgument.data(), urlArgument.data(), nullptr};
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        Log::Errorf("open link: could not start {} ({})", program, std::strerror(failed));
        return;
    }
    // The helper only reaps: the opener's own exit status says nothing about
    // the link (xdg-open hands it on), and logging from it could outlive the log.
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void Links::Open(const std::string& url) {
    Opener opener;
    {
        std::lock_guard lock(gMutex);
        gOpened.push_back(url);
        opener = gOpener;
    }
    Log::Infof("open link: {}", url);
    if (opener) opener(url);
}

std::vector<std::string> Links::Opened() {
    std::lock_guard lock(gMutex);
    return gOpened;
}

void Links::ClearOpened() {
    std::lock_guard lock(gMutex);
    gOpened.clear();
}

void Links::SetOpener(Opener opener) {
    std::lock_guard lock(gMutex);
    gOpener = std::move(opener);
}

Links::Opener Links::ProgramOpener() {
    return [](const std::string& url) {
        const char* program = std::getenv(kOpenerVariable);
        if (!program || !*program) {
            Log::Infof("open link: {} is not set; the link is not opened", kOpenerVariable);
            return;
        }
        if (url.empty() || url.front() == '-') {
            Log::Errorf("open link: refusing to pass \"{}\" to {}", url, program);
            return;
        }
        RunOpenerProgram(program, url);
    };
}

} // namespace wl
