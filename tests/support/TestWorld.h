#pragma once
// Small helpers for tests: a world with a deterministic clock, building small
// trees in code, stepping frames or seconds, and reading captured log lines.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace wl::test {

// A fresh world per test, with log capture on and the echo off.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    World& world() { return world_; }
    World* operator->() { return &world_; }

    // A new object (active), optionally under `parent`.
    GameObject* Object(const std::string& name, GameObject* parent = nullptr);
    // A new object that starts inactive, so fields can be set before its
    // creation callbacks run on SetActive(true).
    GameObject* InactiveObject(const std::string& name, GameObject* parent = nullptr);

    void Frames(int n = 1) { world_.StepFrames(n); }
    void Seconds(double s) { world_.StepSeconds(s); }

    // Log lines captured since the world was made (or since ClearLog).
    std::vector<std::string> Lines(LogLevel level) const;
    std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }
    std::vector<std::string> InfoLines() const { return Lines(LogLevel::Info); }
    bool Logged(const std::string& text) const; // any level, exact line
    bool ErrorContains(const std::string& part) const;
    void ClearLog() { Log::ClearCaptured(); }

private:
    World world_;
};

// Loads a scene from JSON text registered under `name`, at once.
std::optional<std::string> LoadSceneText(World& world, const std::string& name,
                                         const std::string& json);

} // namespace wl::test
