#pragma once
// The game's process-wide state: the selected patient, the patient locks and
// the flags that steer the loading curtain and the unlock animation between
// scenes. A component on an object that survives scene loads; its state lives
// in static fields that the other parts read and write directly.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace wardlark {

class GlobalVariables : public wl::Component {
public:
    static std::string applicationID;
    static int selectedCharacterIndex;
    static int lastUnlockedCharacterIndex;
    static std::vector<std::string> characterLocks;
    static bool unlockNewLevelWhenLastLevelPassed;
    static bool playLoadingDepart;
    static bool playCharacterUnlockAnimation;
    static bool watchingVideoForPotion;

    // The word entry k of the locks holds once patient k (1..8) is unlocked; "" otherwise.
    static std::string LockWord(int patientIndex);
    // Whether patient k counts as unlocked (0 always; missing entries read as locked).
    static bool IsUnlocked(int patientIndex);
    // Puts every static field back to its value before any creation (tests).
    static void ResetStatics();

    void DisableLog(std::string message);
    void OnCreate() override;
};

} // namespace wardlark
