#pragma once
// The game as the benchmarks run it: the shipped assets, an empty in-memory
// preferences store (a first run), and a world started in a scene the way the
// headless runner starts it (the long-lived objects first, the patient
// chosen). Pointer events go through wl::Input, as a front end sends them.
#include "engine/core/Math.h"
#include "frontends/autoplay/Scene.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wl {
class World;
class GameObject;
} // namespace wl

namespace wl::bench {

// Points every asset reader at the game's assets (WARDLARK_ASSETS in the
// environment, else the program's default folder) and turns the log echo off.
// Returns the problem when the folder cannot be used.
std::optional<std::string> UseGameAssets();

// The folder UseGameAssets chose.
std::string GameAssetsFolder();

// The .json files of one folder of the game's assets ("anim", "sounds", ...).
std::vector<std::filesystem::path> GameJsonFiles(const std::string& folder);

// A run of the game in its own world. Every process-wide game state (selected
// patient, registered controllers, sound manager) starts fresh and is reset again at the end.
class GameRun {
public:
    // Starts in `scene` ("" for the start of the scene list) with `patient` selected.
    explicit GameRun(const std::string& scene, std::optional<int> patient = std::nullopt);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Why the run could not start (no assets, a scene that does not load); nullopt when it runs.
    const std::optional<std::string>& error() const { return error_; }
    World& world() { return *world_; }

    void Frames(int n);
    void Seconds(double s);
    GameObject* Find(const std::string& path) const;

    // Pointer events in screen pixels; they reach the game with the next frame.
    void Down(Vec2 at);
    void Move(Vec2 at);
    void Up(Vec2 at);
    // Presses at `at` and lets go two frames later.
    void Tap(Vec2 at);

private:
    World* world_;
    std::optional<std::string> error_;
};

// Makes `world` current, seeds it and gives it the long-lived objects (game
// state, sound manager, services) with one frame, as a run that starts in a
// later scene has them before its first scene loads.
void PrepareWorld(World& world);

// The text of a scene file of the game's assets ("" when it cannot be read).
std::string SceneText(const std::string& scene);

// Resets every process-wide field of the game (between runs).
void ResetGameStatics();

// Screen pixels of an object's rectangle centre and of its overlap zone's
// centre, read the way the automatic player reads them.
using autoplay::ScreenCentre;
using autoplay::ZoneCentre;
// Screen pixels of an object's position (its pivot).
Vec2 ScreenPosition(const GameObject& object);
// The point `most` pixels from `from` towards `to`, or `to` when nearer.
Vec2 Towards(Vec2 from, Vec2 to, float most);
float Distance(Vec2 a, Vec2 b);
// A point of a circle of `radius` pixels around `centre`, one turn every `framesPerTurn` frames.
Vec2 OnCircle(Vec2 centre, float radius, long frame, int framesPerTurn);

} // namespace wl::bench
