#pragma once
// The real "Level" scene for the mini-game tests, with pointer helpers that
// work in screen pixels (the headless screen is the 720 x 1280 canvas).
#include "../content/LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/input/Input.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/potion/MagicPotionManager.h"

#include <string>
#include <vector>

namespace wardlark::test {

class MiniGameLevel {
public:
    MiniGameLevel(wl::test::TestWorld& world, int patient) : w(world), scene(world, patient) {
        ResetGames();
    }
    ~MiniGameLevel() { ResetGames(); }

    static void ResetGames() {
        MagicPotionManager::ResetStatics();
        BonePuzzleManager::ResetStatics();
    }
    static wl::Vec2 ScreenOf(const wl::GameObject* o) {
        const wl::Vec3 s = wl::Camera::WorldToScreenPoint(o->transform().position());
        return {s.x, s.y};
    }
    void Down(wl::Vec2 at) { wl::Input::Push(w.world(), {wl::InputEventType::PointerDown, at}); }
    void Move(wl::Vec2 at) { wl::Input::Push(w.world(), {wl::InputEventType::PointerMove, at}); }
    void Up(wl::Vec2 at) { wl::Input::Push(w.world(), {wl::InputEventType::PointerUp, at}); }
    void Tap(wl::Vec2 at) {
        Down(at);
        w.Frames(1);
        Up(at);
        w.Frames(1);
    }
    // Presses `o`, slides the pointer to `to` over `frames` frames and holds it there.
    void DragTo(const wl::GameObject* o, wl::Vec2 to, int frames = 20) {
        const wl::Vec2 from = ScreenOf(o);
        Down(from);
        w.Frames(1);
        for (int f = 1; f <= frames; ++f) {
            Move(from + (to - from) * (static_cast<float>(f) / frames));
            w.Frames(1);
        }
        w.Frames(10);
    }

    wl::test::TestWorld& w;
    LevelScene scene;
};

} // namespace wardlark::test
