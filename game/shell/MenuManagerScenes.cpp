// The menu manager's scene changes, the loading curtain and the button handlers.
#include "game/shell/MenuManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GlobalVariables.h"
#include "game/core/PrefsKeys.h"
#include "game/services/AdsManager.h"
#include "game/shell/ParentCheck.h"
#include "game/shell/SceneIndices.h"

#include <cstddef>

namespace wardlark {

namespace {
// Highest patient index that can be unlocked; NextPatientPressed stops unlocking once it is
// reached.
constexpr int kLastPatient = 8;
// How long the sequences wait after starting each curtain animation. The waits are not tied to the
// clips, so a change in clip length needs a change here.
constexpr double kCurtainArrivingSeconds = 2;
constexpr double kCurtainDepartingSeconds = 1;

void LogLoadError(const std::string& message) {
    wl::Log::Error("Can't load scene: " + message);
}

// LoadScene hands back a message only on failure, so a set optional means the load was refused and
// is logged.
void LoadThroughTransition(const std::string& sceneName) {
    if (auto error = wl::SceneTransition::LoadScene(sceneName)) LogLoadError(*error);
}

// The lock entries joined by commas, in a buffer kept for the run (main thread
// only), made at start with room for every patient's longest lock word.
std::string gJoinedLocks = [] {
    std::string room;
    room.reserve(128);
    return room;
}();

// Joins {"a", "b", "c"} to "a,b,c" and an empty list to "". The returned view points into the
// shared buffer, so use or copy it before the next call overwrites it.
std::string_view JoinLocks(const std::vector<std::string>& locks) {
    std::string& joined = gJoinedLocks;
    joined.clear();
    for (std::size_t i = 0; i < locks.size(); ++i) {
        if (i > 0) joined += ',';
        joined += locks[i];
    }
    return joined;
}
} // namespace

// ---- scene loading ----

void MenuManager::LoadScene(std::string levelName) {
    if (levelName.empty()) {
        LogLoadError("Level name to set");
        return;
    }
    // Back from the selection screen is a direct load: the main scene starts uncovered.
    if (levelName == "MainScene" && world().scenes().ActiveSceneName() == "CharacterSelect")
        GlobalVariables::playLoadingDepart = false;
    LoadThroughTransition(levelName);
}

// Goes straight to the scene manager, without SceneTransition and without touching
// playLoadingDepart.
void MenuManager::LoadSceneAsync(std::string levelName) {
    if (levelName.empty()) {
        LogLoadError("Level name to set");
        return;
    }
    std::string error;
    if (!world().scenes().LoadSceneAsync(levelName, &error)) LogLoadError(error);
}

void MenuManager::OpenLevelScene(std::string levelName) {
    LoadThroughTransition(levelName);
}

// Covers the screen, waits, then loads. Callers set playLoadingDepart first, since UncoverOnEntry
// reads it to decide whether to play the departing half. Without a loadingHolder the sequence ends
// at once and loads nothing.
wl::Sequence MenuManager::LoadSceneWithLoading(std::string sceneName) {
    if (!loadingHolder) co_return;
    // Blocked before the wait, so that taps on the covered screen cannot start a second load
    // during those two seconds.
    SetCurtainBlocksInput(true);
    if (wl::Animator* curtain = CurtainController()) curtain->Play("LoadingArriving", 0, 0);
    co_await wl::Wait(kCurtainArrivingSeconds);
    LoadThroughTransition(sceneName);
}

// ---- the loading curtain ----

wl::Sequence MenuManager::UncoverOnEntry() {
    // The flag is a global set before the scene change, which is how the previous scene's choice
    // reaches this one. When it is false, neither the curtain nor its input blocking is touched.
    if (!loadingHolder || !GlobalVariables::playLoadingDepart) co_return;
    SetCurtainBlocksInput(true);
    if (wl::Animator* curtain = CurtainController()) curtain->Play("LoadingDeparting", 0, 0);
    co_await wl::Wait(kCurtainDepartingSeconds);
    // A pending unlock animation keeps taps blocked; the selection screen frees them.
    if (!GlobalVariables::playCharacterUnlockAnimation) SetCurtainBlocksInput(false);
}

// Switches whether the holder's CanvasGroup catches taps. With no holder or no group it logs an
// error and changes nothing.
void MenuManager::SetCurtainBlocksInput(bool blocks) {
    wl::GameObject* holder = loadingHolder.get();
    auto* group = holder ? holder->GetComponent<wl::CanvasGroup>() : nullptr;
    if (!group) {
        wl::Log::Errorf("MenuManager on '{}': the loadingHolder has no CanvasGroup to block input",
                        gameObject().Path());
        return;
    }
    group->blocksRaycasts = blocks;
}

wl::Animator* MenuManager::CurtainController() {
    wl::GameObject* holder = loadingHolder.get();
    if (!holder) return nullptr;
    // The Animator is expected on the holder's first child, so the order of the children matters.
    // On null the callers skip the animation but still wait and carry on.
    const auto& children = holder->transform().children();
    auto* curtain =
        children.empty() ? nullptr : children.front()->gameObject().GetComponent<wl::Animator>();
    if (!curtain)
        wl::Log::Errorf("MenuManager on '{}': the loadingHolder's first child has no Animator",
                        gameObject().Path());
    return curtain;
}

// ---- button handlers ----

void MenuManager::HomeButtonPressed() {
    GlobalVariables::playLoadingDepart = true;
    RequestInterstitial();
    // One step back: from the level to the selection screen, from there to the main scene. In any
    // other scene only the flag and the interstitial request take effect.
    const int scene = world().scenes().ActiveSceneIndex();
    if (scene == SceneIndices::Level)
        StartSequence(LoadSceneWithLoading("CharacterSelect"), "LoadSceneWithLoading");
    else if (scene == SceneIndices::CharacterSelect)
        StartSequence(LoadSceneWithLoading("MainScene"), "LoadSceneWithLoading");
}

void MenuManager::NextPatientPressed() {
    // Only finishing the newest patient unlocks another. With 3 as the newest, choosing 3 unlocks
    // 4, while replaying 1 unlocks nothing; at 8 there is no next one. The selection screen is
    // loaded in every case.
    if (GlobalVariables::selectedCharacterIndex == GlobalVariables::lastUnlockedCharacterIndex &&
        GlobalVariables::lastUnlockedCharacterIndex < kLastPatient)
        UnlockNextPatient();
    GlobalVariables::playLoadingDepart = true;
    RequestInterstitial();
    StartSequence(LoadSceneWithLoading("CharacterSelect"), "LoadSceneWithLoading");
}

void MenuManager::UnlockNextPatient() {
    const int next = GlobalVariables::lastUnlockedCharacterIndex + 1;
    auto& locks = GlobalVariables::characterLocks;
    // A damaged lock list (too short, or no patient unlocked at all) is left as it is.
    if (next < 1 || static_cast<std::size_t>(next) >= locks.size()) {
        wl::Log::Errorf("NextPatientPressed: cannot unlock patient {}: the lock list has {} "
                        "entries and the newest unlocked patient is {}",
                        next, locks.size(), GlobalVariables::lastUnlockedCharacterIndex);
        return;
    }
    // The list entry is changed before joining, so the saved string already holds the new lock
    // word.
    locks[static_cast<std::size_t>(next)] = GlobalVariables::LockWord(next);
    GlobalVariables::lastUnlockedCharacterIndex = next;
    auto& prefs = wl::Preferences::Instance();
    prefs.SetString(PrefsKeys::Karakteri, JoinLocks(locks));
    prefs.Save();
    // Raised only after a real unlock. It also makes UncoverOnEntry leave input blocked, so
    // raising it without an animation to follow would leave the screen dead to taps.
    GlobalVariables::playCharacterUnlockAnimation = true;
}

void MenuManager::PlayButtonPressed() {
    // No curtain is played here, so the selection screen must not play its departing half; input
    // is still blocked while the load runs.
    GlobalVariables::playLoadingDepart = false;
    SetCurtainBlocksInput(true);
    LoadThroughTransition("CharacterSelect");
}

void MenuManager::RateButtonClicked() {
    // The store page leaves the game: a grown-up passes the check first.
    ParentCheck::OpenLink("market://details?" + std::string("id=") +
                          GlobalVariables::applicationID);
}

} // namespace wardlark
