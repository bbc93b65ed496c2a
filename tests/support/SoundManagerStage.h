#pragma once
// A sound manager built in code with only the sources a test's stage plays,
// each source playing the clip of its own name, so the audio record names them.
#include "TestWorld.h"

#include "game/audio/SoundManager.h"

#include <initializer_list>
#include <utility>

namespace wardlark::test {

using SoundSlot = wl::Ref<wl::AudioSource> SoundManager::*;

// An active "SoundManager" object with one child source per entry ("BigParticle"
// into &SoundManager::bigParticle, ...).
SoundManager* AddSoundManager(wl::test::TestWorld& w,
                              std::initializer_list<std::pair<const char*, SoundSlot>> sources);

} // namespace wardlark::test
