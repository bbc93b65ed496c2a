#include "game/core/GlobalVariables.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "game/core/PrefsKeys.h"
#include "game/core/TextLists.h"

#include <array>

namespace wardlark {

namespace {
constexpr const char* kApplicationID = "com.Tovrenna.Wardlark";
constexpr const char* kFirstRunLocks = "ja,nein,nein,nein,nein,nein,nein,nein,nein";
constexpr const char* kLocked = "nein";
constexpr std::size_t kPatientCount = 9;

// Entry k of the locks holds this word once patient k is unlocked.
constexpr std::array<const char*, kPatientCount> kLockWords{
    "", "xdag", "fdqf", "slyna", "fowpgd", "ouaxd", "lzcbq", "nikxqiu", "ajifyx"};
} // namespace

std::string GlobalVariables::applicationID = kApplicationID;
int GlobalVariables::selectedCharacterIndex = 0;
int GlobalVariables::lastUnlockedCharacterIndex = 0;
std::vector<std::string> GlobalVariables::characterLocks;
bool GlobalVariables::unlockNewLevelWhenLastLevelPassed = true;
bool GlobalVariables::playLoadingDepart = false;
bool GlobalVariables::playCharacterUnlockAnimation = false;
bool GlobalVariables::watchingVideoForPotion = false;

WL_COMPONENT(GlobalVariables, -100) {
    t.Op("DisableLog", &GlobalVariables::DisableLog);
}

std::string GlobalVariables::LockWord(int patientIndex) {
    if (patientIndex < 1 || patientIndex >= static_cast<int>(kPatientCount)) return "";
    return kLockWords[static_cast<std::size_t>(patientIndex)];
}

bool GlobalVariables::IsUnlocked(int patientIndex) {
    if (patientIndex == 0) return true;
    if (patientIndex < 0 || patientIndex >= static_cast<int>(characterLocks.size())) return false;
    const std::string word = LockWord(patientIndex);
    return !word.empty() && characterLocks[static_cast<std::size_t>(patientIndex)] == word;
}

void GlobalVariables::ResetStatics() {
    applicationID = kApplicationID;
    selectedCharacterIndex = 0;
    lastUnlockedCharacterIndex = 0;
    characterLocks.clear();
    unlockNewLevelWhenLastLevelPassed = true;
    playLoadingDepart = false;
    playCharacterUnlockAnimation = false;
    watchingVideoForPotion = false;
}

void GlobalVariables::DisableLog(std::string /*message*/) {
    wl::Log::SetEnabled(false);
}

void GlobalVariables::OnCreate() {
    unlockNewLevelWhenLastLevelPassed = true;
    playCharacterUnlockAnimation = false;
    wl::DeviceSettings::SetMultiTouchEnabled(false);
    playLoadingDepart = false;
    gameObject().MarkSurvivesLoads();
    applicationID = kApplicationID;

    wl::Preferences& prefs = wl::Preferences::Instance();
    if (prefs.HasKey(PrefsKeys::Karakteri)) {
        characterLocks = SplitAtCommas(prefs.GetString(PrefsKeys::Karakteri));
        if (characterLocks.size() != kPatientCount)
            wl::Log::Errorf("GlobalVariables: \"{}\" holds {} entries instead of {}; the missing "
                            "patients read as locked",
                            PrefsKeys::Karakteri, characterLocks.size(), kPatientCount);
        // A short list gets its missing patients as locked entries, so unlocking
        // goes on past its end and the next save writes all nine; the entries
        // that are there stay as they are.
        if (characterLocks.size() < kPatientCount) characterLocks.resize(kPatientCount, kLocked);
        // Each entry is checked against its own lock word: a word that is
        // neither that nor "nein" is logged and reads as locked (IsUnlocked),
        // and the newest unlocked patient is the highest one whose entry holds
        // its word. One damaged entry so never hides the others, and the next
        // unlock still finds its place.
        lastUnlockedCharacterIndex = 0;
        for (std::size_t p = 1; p < kPatientCount; ++p) {
            const std::string& entry = characterLocks[p];
            if (entry == kLockWords[p]) {
                lastUnlockedCharacterIndex = static_cast<int>(p);
            } else if (entry != kLocked) {
                wl::Log::Errorf("GlobalVariables: entry {} of \"{}\" holds the unknown word "
                                "\"{}\"; patient {} reads as locked",
                                p, PrefsKeys::Karakteri, entry, p);
            }
        }
        // The index of the first "nein", as a diagnostic line.
        for (std::size_t p = 0; p < kPatientCount; ++p) {
            if (characterLocks[p] != kLocked) continue;
            wl::Log::Info(std::to_string(p));
            break;
        }
    } else {
        prefs.SetString(PrefsKeys::Karakteri, kFirstRunLocks);
        characterLocks = SplitAtCommas(kFirstRunLocks);
        lastUnlockedCharacterIndex = 0;
    }

    selectedCharacterIndex = 0;
    watchingVideoForPotion = false;
}

} // namespace wardlark
