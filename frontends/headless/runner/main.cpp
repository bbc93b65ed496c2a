// The headless runner: loads a scene, steps frames or seconds of the fixed
// clock, and exits. With --check it checks every scene and prefab instead.
#include "Check.h"
#include "engine/core/World.h"
#include "engine/platform/AppData.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void Usage() {
    std::puts(
        "usage: wardlark-headless [--scene NAME] [--frames N | --seconds S] [--data-dir DIR]\n"
        "                         [--seed N] [--delta SECONDS] [--check]");
}
} // namespace

int main(int argc, char** argv) {
    std::string scene;
    int frames = 600;
    double seconds = -1;
    bool check = false;
    std::string dataDir;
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
        if (a == "--scene")
            scene = next();
        else if (a == "--frames")
            frames = std::atoi(next());
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--data-dir")
            dataDir = next();
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(next(), nullptr, 10));
        else if (a == "--delta")
            delta = static_cast<float>(std::atof(next()));
        else if (a == "--check")
            check = true;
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
    if (auto error = world.scenes().LoadSceneNow(scene)) {
        std::fprintf(stderr, "cannot load scene '%s': %s\n", scene.c_str(), error->c_str());
        return 1;
    }
    if (seconds >= 0)
        world.StepSeconds(seconds);
    else
        world.StepFrames(frames);
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    std::printf("ran scene '%s' for %llu frames (%.2f s); now in '%s'\n", scene.c_str(),
                static_cast<unsigned long long>(world.time().frameCount), world.time().time,
                world.scenes().ActiveSceneName().c_str());
    return 0;
}
