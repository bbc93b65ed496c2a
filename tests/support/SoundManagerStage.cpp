/*
 * Builds the manager inactive, fills its source fields through member pointers and activates it
 * last, so its creation callbacks already find the sources.
 */
#include "SoundManagerStage.h"

#include "engine/audio/AudioSource.h"

namespace wardlark::test {

SoundManager* AddSoundManager(wl::test::TestWorld& w,
                              std::initializer_list<std::pair<const char*, SoundSlot>> sources) {
    wl::GameObject* manager = w.InactiveObject("SoundManager");
    auto* sounds = manager->AddComponent<SoundManager>();
    for (const auto& [name, slot] : sources) {
        auto* source = w.Object(name, manager)->AddComponent<wl::AudioSource>();
        source->clip = wl::SoundClip{name};
        // The member pointer picks the field; slots not listed keep their initial value.
        sounds->*slot = source;
    }
    manager->SetActive(true);
    return sounds;
}

} // namespace wardlark::test
