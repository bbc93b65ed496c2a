/*
 * Counts started clips in the audio record and builds prefabs whose loading issues become test
 * failures.
 */
#include "Sounds.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace wl::test {

int Plays(World& world, const std::string& name) {
    int plays = 0;
    // The comparison adds 1 for a Play event of this clip and 0 for other events.
    for (const AudioEvent& e : world.Module<AudioOutput>().Record())
        plays += e.event == AudioEventType::Play && e.clip == name;
    return plays;
}

GameObject* BuildPrefab(World& world, const std::string& name) {
    std::vector<LoadIssue> issues;
    GameObject* root = SceneLoader(world).BuildPrefab(name, nullptr, issues);
    // ADD_FAILURE doesn't stop the test, so every issue is reported and the caller still gets
    // root, which may be null.
    for (const auto& issue : issues)
        ADD_FAILURE() << issue.ToString();
    return root;
}

} // namespace wl::test
