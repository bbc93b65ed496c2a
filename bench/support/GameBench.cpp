/*
 * Puts the game into a known state for a benchmark, then drives it by hand. The chosen assets
 * folder sits in one function-local static that the file and scene readers use, so UseGameAssets
 * has to succeed before they are called; a GameRun calls it for itself. A GameRun builds and boots
 * its own world between two resets of the game's statics. Its pointer calls push events, which are
 * played out by stepping frames, and the free functions at the end work out the screen points for
 * such input.
 */
#include "GameBench.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/AssetsFolder.h"
#include "engine/platform/Preferences.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/shell/Boot.h"
#include "game/shell/LongLivedObjects.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wl::bench {
namespace {
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

Vec2 ToScreen(const Vec3& world) {
    const Vec3 s = Camera::WorldToScreenPoint(world);
    return {s.x, s.y};
}
} // namespace

// The folder is stored only once the check has passed, so a failed call leaves an earlier choice
// in place. A variable set to an empty string counts as not set.
std::optional<std::string> UseGameAssets() {
    Log::SetEcho(false);
    const char* env = std::getenv("WARDLARK_ASSETS");
    const std::filesystem::path folder =
        env && *env ? std::filesystem::path(env) : AssetsFolder::Default();
    if (auto problem = AssetsFolder::Problem(folder)) return problem;
    AssetsFolder::Use(folder);
    Folder() = folder;
    return std::nullopt;
}

std::string GameAssetsFolder() {
    return Folder().string();
}

// Looks in that folder alone, not below it, and the order of the result is unspecified. A folder
// that does not exist makes directory_iterator throw.
std::vector<std::filesystem::path> GameJsonFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(Folder() / folder))
        if (e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

void ResetGameStatics() {
    using namespace wardlark;
    GlobalVariables::ResetStatics();
    LevelManager::ResetStatics();
    SoundManager::ResetStatics();
    MagicPotionManager::ResetStatics();
    BonePuzzleManager::ResetStatics();
    MouthBacteriaItemGameManager::ResetStatics();
    NeedleControls::ResetStatics();
}

void PrepareWorld(World& world) {
    world.MakeCurrent();
    world.random().Seed(wardlark::BootOptions{}.seed);
    wardlark::EnsureLongLivedObjects(world);
    world.Step();
}

std::string SceneText(const std::string& scene) {
    std::ifstream in(Folder() / "scenes" / (scene + ".json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GameRun::GameRun(const std::string& scene, std::optional<int> patient) : world_(nullptr) {
    if (auto problem = UseGameAssets()) {
        error_ = *problem;
        // A bare world still takes the place of the real one, because world() and the stepping
        // calls dereference the pointer unchecked.
        world_ = new World();
        return;
    }
    // Cleared before the world exists, so that nothing an earlier run in this process left behind
    // reaches the new one.
    ResetGameStatics();
    Preferences::Open(""); // in memory, empty: a first run
    world_ = new World();
    wardlark::BootOptions options;
    options.scene = scene;
    options.patient = patient;
    wardlark::Boot boot(options);
    error_ = boot.Start(*world_);
}

GameRun::~GameRun() {
    // The world goes first: whatever its teardown still reads or writes in the statics is there,
    // and is cleared afterwards.
    delete world_;
    ResetGameStatics();
}

void GameRun::Frames(int n) {
    world_->StepFrames(n);
}
void GameRun::Seconds(double s) {
    world_->StepSeconds(s);
}
GameObject* GameRun::Find(const std::string& path) const {
    return world_->FindPath(path);
}

void GameRun::Down(Vec2 at) {
    // The move comes first, so the pointer is already at the spot when the press arrives.
    Input::Push(*world_, {InputEventType::PointerMove, at});
    Input::Push(*world_, {InputEventType::PointerDown, at});
}
void GameRun::Move(Vec2 at) {
    Input::Push(*world_, {InputEventType::PointerMove, at});
}
void GameRun::Up(Vec2 at) {
    Input::Push(*world_, {InputEventType::PointerUp, at});
}
void GameRun::Tap(Vec2 at) {
    Down(at);
    Frames(2);
    Up(at);
    // One more frame, so the release is stepped before Tap returns; a tap takes three frames in
    // all.
    Frames(1);
}

Vec2 ScreenPosition(const GameObject& object) {
    return ToScreen(object.transform().position());
}

float Distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

Vec2 Towards(Vec2 from, Vec2 to, float most) {
    const float len = Distance(from, to);
    // The second test matters for a negative `most`: with both points equal it keeps the division
    // below from dividing by zero.
    if (len <= most || len <= 0) return to;
    // From (0, 0) to (30, 40) with `most` 10 the length is 50, the factor 0.2 and the result (6,
    // 8).
    return from + (to - from) * (most / len);
}

// The remainder keeps the angle within one turn however long the run. With 60 frames per turn,
// frame 75 becomes 15, a quarter turn, so the point lies at centre + (0, radius). `framesPerTurn`
// must not be zero.
Vec2 OnCircle(Vec2 centre, float radius, long frame, int framesPerTurn) {
    const double angle =
        2 * 3.14159265358979323846 * static_cast<double>(frame % framesPerTurn) / framesPerTurn;
    return centre + Vec2(radius * static_cast<float>(std::cos(angle)),
                         radius * static_cast<float>(std::sin(angle)));
}

} // namespace wl::bench
