/*
 * Sets up a current world with quiet log capture and answers questions about the captured lines.
 * The log is shared by the whole process, so the queries see lines from any code that logs, not
 * just from this world.
 */
#include "TestWorld.h"

#include "engine/scene/SceneManager.h"

namespace wl::test {

TestWorld::TestWorld() {
    Log::SetEcho(false);
    Log::SetEnabled(true);
    Log::StartCapture();
    world_.MakeCurrent();
}

// Ends the capture only; the echo stays off for whatever runs next.
TestWorld::~TestWorld() {
    Log::StopCapture();
}

GameObject* TestWorld::Object(const std::string& name, GameObject* parent) {
    return world_.CreateObject(name, parent);
}

GameObject* TestWorld::InactiveObject(const std::string& name, GameObject* parent) {
    GameObject* o = world_.CreateObject(name, parent);
    // Switched off before any component is added, so callbacks wait until the test has set the
    // fields.
    o->SetActive(false);
    return o;
}

std::vector<std::string> TestWorld::Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : Log::Captured())
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool TestWorld::Logged(const std::string& text) const {
    for (const auto& l : Log::Captured())
        if (l.text == text) return true;
    return false;
}

bool TestWorld::ErrorContains(const std::string& part) const {
    for (const auto& l : Log::Captured())
        if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
    return false;
}

std::optional<std::string> LoadSceneText(World& world, const std::string& name,
                                         const std::string& json) {
    // Registering comes first because LoadSceneNow finds the scene by name. An empty result means
    // it loaded; otherwise it holds the error.
    world.scenes().RegisterScene(name, json);
    return world.scenes().LoadSceneNow(name);
}

} // namespace wl::test
