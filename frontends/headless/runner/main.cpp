// The headless runner: loads a scene, steps frames or seconds of the fixed
// clock, and exits. With --script it plays a timed pointer-action script (the
// format the desktop window plays too) and reports what happened. With
// --check it checks every scene and prefab instead.
#include "Check.h"
#include "engine/core/Log.h"
#include "engine/core/Version.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "frontends/common/RunOptions.h"
#include "frontends/script/RunSummary.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/shell/Boot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {
// A script stops here at the latest: ten minutes of 60 Hz frames.
constexpr int kScriptFrameCap = 36000;
// A run without --frames, --seconds or --script.
constexpr int kDefaultFrames = 600;

// Plays `actions` until the script ends or `maxFrames` frames have run; prints the report.
int RunScript(wl::World& world, std::vector<wl::script::Action> actions, int maxFrames) {
    wl::script::Player player(std::move(actions));
    // The script's own log lines are in its report; as they happen they are log lines.
    player.onLog = [](const std::string& text) { wl::Log::Infof("script log: {}", text); };
    wl::Log::StartCapture();
    int frames = 0;
    while (player.Update(world) && frames < maxFrames) {
        world.Step();
        ++frames;
    }
    world.Step(); // the events of the last action reach the game
    const bool finished = player.Finished();
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    const auto summary = wl::script::Summarise(world, player, wl::Log::Captured(), finished);
    wl::Log::StopCapture();
    std::fputs(summary.text.c_str(), stdout);
    return summary.success ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    wl::frontend::RunOptions options;
    double seconds = -1;
    bool check = false;
    const wl::frontend::OptionParser parser(
        "wardlark-headless",
        {{"--seconds", "S", "run S seconds of the scaled clock instead of a number of frames",
          [&](const std::string& v) {
              char* end = nullptr;
              seconds = std::strtod(v.c_str(), &end);
              return !v.empty() && *end == '\0' && seconds >= 0;
          }},
         {"--delta", "SECONDS", "the fixed frame clock's step (default 1/60 s)",
          [&](const std::string& v) {
              char* end = nullptr;
              const double d = std::strtod(v.c_str(), &end);
              options.boot.frameDelta = static_cast<float>(d);
              return !v.empty() && *end == '\0' && d > 0;
          }},
         {"--check", "", "check every scene, prefab, controller, sound and Levels.xml instead",
          [&](const std::string&) { return check = true; }}});
    if (auto error = parser.Parse(argc, argv, options)) {
        std::fprintf(stderr, "wardlark-headless: %s\n%s", error->c_str(), parser.Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(parser.Usage().c_str(), stdout);
        std::puts("Without --frames, --seconds or --script the scene runs 600 frames.");
        return 0;
    }
    if (options.version) {
        std::printf("wardlark-headless %s\n", wl::Version());
        return 0;
    }
    wardlark::Boot boot(options.boot);
    if (const auto problem = boot.UseAssets()) {
        std::fprintf(stderr, "wardlark-headless: %s\n", problem->c_str());
        return 1;
    }
    if (check) return wl::headless::CheckContent() ? 0 : 1;

    std::optional<std::vector<wl::script::Action>> actions;
    if (!options.script.empty()) {
        std::string error;
        actions = wl::script::ParseFile(options.script, &error);
        if (!actions) {
            std::fprintf(stderr, "wardlark-headless: cannot play the script: %s\n", error.c_str());
            return 2;
        }
    }

    boot.OpenPreferences();
    wl::World world;
    if (auto error = boot.Start(world)) {
        std::fprintf(stderr, "wardlark-headless: %s\n", error->c_str());
        return 1;
    }

    const int frames = options.frames;
    if (actions)
        return RunScript(world, std::move(*actions), frames >= 0 ? frames : kScriptFrameCap);

    if (seconds >= 0)
        world.StepSeconds(seconds);
    else
        world.StepFrames(frames >= 0 ? frames : kDefaultFrames);
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    std::printf("ran scene '%s' for %llu frames (%.2f s); now in '%s'\n", boot.sceneName().c_str(),
                static_cast<unsigned long long>(world.time().frameCount), world.time().time,
                world.scenes().ActiveSceneName().c_str());
    return 0;
}
