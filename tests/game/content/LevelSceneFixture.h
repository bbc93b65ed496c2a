#pragma once
// The real "Level" scene, loaded the way the game loads it: the game's sound
// manager prefab first (it survives the load, so played sounds are recorded),
// then the scene for the chosen patient through the scene list.
#include "Animation.h"
#include "Pointer.h"
#include "Sounds.h"
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/shell/MenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wardlark::test {

// Paths of the scene's main parts.
inline const std::string kLevelMenu = "Canvas/LevelMenu";
inline const std::string kMover = kLevelMenu + "/PhasesMover";
inline const std::string kInnerItems = kMover + "/InnerItems";
inline const std::string kButtons = kMover + "/ButtonsHolder";
inline const std::string kViews = kMover + "/PhaseViews";

class LevelScene {
public:
    explicit LevelScene(wl::test::TestWorld& world, int patient) : w(world) {
        GlobalVariables::ResetStatics();
        LevelManager::ResetStatics();
        SoundManager::ResetStatics();
        SoundManager::soundOn = 1;
        wl::Preferences::Open(""); // in memory, empty: a first run
        // A first run's locks, as the start scene's game state reads them.
        GlobalVariables::characterLocks = {"ja"};
        GlobalVariables::characterLocks.resize(9, "nein");
        wl::test::BuildPrefab(w.world(), "SoundManager");
        w.Frames(1); // the sound manager's first frame: it now survives loads
        GlobalVariables::selectedCharacterIndex = patient;
        loadError = w->scenes().LoadSceneNow("Level");
        level = LevelManager::levelManager.get();
        w->Module<wl::AudioOutput>().ClearRecord();
    }
    ~LevelScene() {
        LevelManager::ResetStatics();
        GlobalVariables::ResetStatics();
        SoundManager::ResetStatics();
    }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    wl::GameObject* Find(const std::string& path) const { return w->FindPath(path); }
    wl::GameObject* Tool(const std::string& name) const { return Find(kInnerItems + "/" + name); }

    // Where an object is on the 720 x 1280 canvas, origin at its centre.
    static wl::Vec2 CanvasOf(const wl::GameObject& o) { return wl::test::CanvasOf(o); }
    static std::string State(const wl::GameObject* o) { return wl::test::StateOf(o); }

    int Plays(const std::string& sound) const { return wl::test::Plays(w.world(), sound); }

    wl::test::TestWorld& w;
    std::optional<std::string> loadError;
    LevelManager* level = nullptr;
};

} // namespace wardlark::test
