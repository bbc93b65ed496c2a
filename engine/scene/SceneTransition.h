#pragma once
// Loads a scene behind a short fade: cover the screen, load, uncover. Input is
// blocked while the screen is covered. One transition runs at a time; a second
// request meanwhile is logged and ignored.
#include "engine/core/Component.h"

#include <optional>
#include <string>

namespace wl {

class SceneTransition : public Component {
public:
    float fadeSeconds = 0.25f;

    // Requests through the transition object of the current world (created on
    // first use and kept across loads). An unknown scene gives back the error
    // message and starts nothing.
    static std::optional<std::string> LoadScene(const std::string& name);
    static std::optional<std::string> LoadScene(int index);
    // Makes the transition object of the current world now, so that the first
    // scene change of a run builds nothing while the game is being played (the
    // frame of its sequence comes from the pool a scene load stocks). A run's
    // start calls it; later calls find the object made.
    static void Prepare();

    // How much the screen is covered, 0..1 (the desktop front end draws it).
    static float CoverAlpha();
    static bool BlocksInput();
    static bool Running();

private:
    static SceneTransition* Get();
    std::optional<std::string> Begin(const std::string& name);
    Sequence Run(std::string name);
    float cover_ = 0;
    bool running_ = false;
};

} // namespace wl
