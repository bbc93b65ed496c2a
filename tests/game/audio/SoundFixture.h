#pragma once
// A test world holding the real sound-manager prefab, with the sound switch,
// the preferences store (in memory) and the device settings fresh per test.
#include "Sounds.h"
#include "TestWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneLoader.h"
#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wardlark::test {

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() {
        wl::Preferences::Open({});
        wl::DeviceSettings::Reset();
        SoundManager::ResetStatics();
    }
    ~SoundFixture() override { SoundManager::ResetStatics(); }

    // Builds the prefab as the start scene would; `firstFrame` runs its first frame.
    wl::GameObject* LoadManager(bool firstFrame = true) {
        root = wl::test::BuildPrefab(w.world(), "SoundManager");
        if (root && firstFrame) w.Frames(1);
        return root;
    }

    // The audio source on the manager's child of that name.
    wl::AudioSource* Source(const std::string& childName) const {
        wl::Transform* child = root ? root->transform().FindChild(childName) : nullptr;
        return child ? child->gameObject().GetComponent<wl::AudioSource>() : nullptr;
    }

    // Seconds of the clip a source plays; a restart shows as the source still
    // playing after the time its first start would have ended.
    static double ClipSeconds(const wl::AudioSource& source) {
        const wl::ClipEntry* clip = wl::ClipLibrary::Find(source.clip.name);
        return clip ? clip->Length() : 0.0;
    }

    wl::test::TestWorld w;
    wl::GameObject* root = nullptr;
};

} // namespace wardlark::test
