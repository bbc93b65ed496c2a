// The headless runner: loads a scene, steps frames or seconds of the fixed
// clock, and exits. With --script it plays a timed pointer-action script (the
// format the desktop window plays too) and reports what happened. With
// --check it checks every scene and prefab instead.
#include "Check.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppData.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "frontends/autoplay/AutoPlayer.h"
#include "frontends/script/RunSummary.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/core/GlobalVariables.h"
#include "game/shell/LongLivedObjects.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {
// A script stops here at the latest: ten minutes of 60 Hz frames.
constexpr int kScriptFrameCap = 36000;

void Usage() {
    std::puts(
        "usage: wardlark-headless [--scene NAME] [--frames N | --seconds S] [--data-dir DIR]\n"
        "                         [--seed N] [--delta SECONDS] [--patient N] [--script FILE]\n"
        "                         [--assets DIR] [--check] [--autoplay]\n"
        "  --assets DIR   reads the scenes, prefabs and sounds from DIR instead of assets/\n"
        "  --script FILE  plays the script (see the README), then prints its report; with\n"
        "                 --frames N it stops after N frames at the latest. Exits 1 when the\n"
        "                 script had a problem or did not reach its end.\n"
        "  --autoplay     plays the whole game from its first scene until every patient\n"
        "                 is cured, as fast as the fixed clock allows, then prints a\n"
        "                 report. Exits 0 only when all were cured without an error line.");
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    out = static_cast<int>(n);
    return true;
}

// Plays `actions` until the script ends or `maxFrames` frames have run; prints the report.
int RunScript(wl::World& world, std::vector<wl::script::Action> actions, int maxFrames) {
    wl::script::Player player(std::move(actions));
    player.onLog = [](const std::string& text) { std::printf("script log: %s\n", text.c_str()); };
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

// A whole game, played by the automatic player: one hour of 60 Hz frames at most.
constexpr int kAutoplayFrameCap = 216000;

int RunAutoplay(wl::World& world, unsigned seed, int maxFrames) {
    wl::autoplay::AutoPlayer player(seed);
    wl::Log::StartCapture();
    int frames = 0;
    while (player.Update(world) && frames < maxFrames) {
        world.Step();
        ++frames;
    }
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    const auto& logged = wl::Log::Captured();
    const std::string report = player.Report(world, logged);
    const bool ok = player.Succeeded(logged);
    wl::Log::StopCapture();
    std::fputs(report.c_str(), stdout);
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    std::string scene;
    int frames = -1;
    double seconds = -1;
    bool check = false;
    bool autoplay = false;
    std::string dataDir;
    std::string scriptFile;
    std::optional<int> patient;
    unsigned seed = 12345;
    float delta = 1.0f / 60.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        auto integer = [&](int& out) {
            const char* v = next();
            if (!ParseInt(v, out)) {
                std::fprintf(stderr, "%s needs a whole number, not '%s'\n", argv[i - 1], v);
                std::exit(2);
            }
        };
        if (a == "--scene")
            scene = next();
        else if (a == "--frames")
            integer(frames);
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--data-dir")
            dataDir = next();
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(next(), nullptr, 10));
        else if (a == "--delta")
            delta = static_cast<float>(std::atof(next()));
        else if (a == "--patient") {
            int n = 0;
            integer(n);
            if (n < 0 || n > 8) {
                std::fprintf(stderr, "--patient takes 0 to 8, not %d\n", n);
                return 2;
            }
            patient = n;
        } else if (a == "--script")
            scriptFile = next();
        else if (a == "--assets") {
            std::error_code ec;
            const auto root = std::filesystem::absolute(next(), ec);
            wl::AssetCatalog::SetAssetsRoot(root.string());
            wl::ClipLibrary::SetRoot(root);
        } else if (a == "--check")
            check = true;
        else if (a == "--autoplay")
            autoplay = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            Usage();
            return 2;
        }
    }
    if (check) return wl::headless::CheckContent() ? 0 : 1;

    std::optional<std::vector<wl::script::Action>> actions;
    if (!scriptFile.empty()) {
        std::string error;
        actions = wl::script::ParseFile(scriptFile, &error);
        if (!actions) {
            std::fprintf(stderr, "cannot play the script: %s\n", error.c_str());
            return 2;
        }
    }

    if (!dataDir.empty()) wl::AppData::SetOverride(dataDir);
    wl::Preferences::Open(wl::AppData::Folder() / "preferences.json");

    wl::World world;
    world.random().Seed(seed);
    world.SetFrameDelta(delta > 0 ? delta : 1.0f / 60.0f);
    if (scene.empty()) {
        auto first = world.scenes().NameOf(0);
        if (!first) {
            std::fprintf(stderr, "the scene list is empty\n");
            return 1;
        }
        scene = *first;
    }
    // A run that skips the start scene still gets the long-lived objects; one
    // frame lets the sound manager read the stored sound switch first.
    if (world.scenes().IndexOf(scene) != 0) {
        wardlark::EnsureLongLivedObjects(world);
        world.Step();
    }
    // Before the load for a scene that reads it at once, after it for a start
    // scene whose game state resets it on creation.
    if (patient) wardlark::GlobalVariables::selectedCharacterIndex = *patient;
    if (auto error = world.scenes().LoadSceneNow(scene)) {
        std::fprintf(stderr, "cannot load scene '%s': %s\n", scene.c_str(), error->c_str());
        return 1;
    }
    if (patient) wardlark::GlobalVariables::selectedCharacterIndex = *patient;

    if (autoplay) return RunAutoplay(world, seed, frames >= 0 ? frames : kAutoplayFrameCap);
    if (actions)
        return RunScript(world, std::move(*actions), frames >= 0 ? frames : kScriptFrameCap);

    if (seconds >= 0)
        world.StepSeconds(seconds);
    else
        world.StepFrames(frames >= 0 ? frames : 600);
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    std::printf("ran scene '%s' for %llu frames (%.2f s); now in '%s'\n", scene.c_str(),
                static_cast<unsigned long long>(world.time().frameCount), world.time().time,
                world.scenes().ActiveSceneName().c_str());
    return 0;
}
