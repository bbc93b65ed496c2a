#pragma once
// Runs the patient selection scene "CharacterSelect": hides the locks of the
// unlocked patients, brings the right patient into the carousel's focus when
// the scene opens, plays the unlock of a newly unlocked patient (and only
// then lets taps through), and starts the treatment of a chosen unlocked
// patient behind the loading curtain. A locked patient refuses with its
// "CharacterLocked" wobble and a sound.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace wardlark {

class LevelSelectManager : public wl::Component {
public:
    // Set by the level designer.
    // The nine patient cards, index = patient. Each has an Animator with the
    // states "CharacterSelected", "CharacterLocked" and "CharacterUnlocked",
    // and a child "LockImage" whose Image shows the lock.
    std::vector<wl::Ref<wl::GameObject>> listOfLevels;
    wl::Ref<wl::GameObject> scrollRectHolder; // the carousel's content object
    // The content position (x, y) that brings each patient into focus.
    std::vector<wl::Vec3> characterPositions;
    wl::Ref<wl::GameObject> clickBlocker;           // switched on when a patient is chosen
    std::vector<wl::Ref<wl::GameObject>> particles; // switched off then; entries may be empty

    // Hides the lock of every unlocked patient except the newest.
    void CheckLevels();
    // Chooses patient `index` (bound to the cards through the carousel).
    void SelectCharacter(int index);
    // Starts the unlock sequence of the newest unlocked patient.
    void UnlockNewCharacter();

    void OnCreate() override;
    void OnDestroy() override;

private:
    wl::Sequence SelectSequence();
    wl::Sequence UnlockSequence();
    wl::GameObject* Card(int index) const;
    void HideLock(int index);
    void PlayOnCard(int index, const char* state);
    void SetCurtainBlocksInput(bool blocks);
    void PositionCarousel(int focus);
};

} // namespace wardlark
