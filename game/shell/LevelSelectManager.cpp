/*
 * Drives the patient cards from the progress kept in GlobalVariables. On creation it hides the
 * locks that should be gone, starts a pending unlock animation if there is one, and moves the
 * carousel to the patient in question. A tap on a card ends in SelectCharacter(), which either
 * refuses or blocks further taps and hands over to the menu manager's loading sequence. The
 * loading curtain's CanvasGroup, reached through the menu manager on "Canvas", serves as the
 * switch for taps in both the unlock and the selection.
 */
#include "game/shell/LevelSelectManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/shell/MenuManager.h"

namespace wardlark {

// After the menu manager (its scene-entry sequence checks the unlock flag
// first) and after the carousel (the position set here is the one in effect).
WL_COMPONENT(LevelSelectManager, -20) {
    t.Field("listOfLevels", &LevelSelectManager::listOfLevels);
    t.Field("scrollRectHolder", &LevelSelectManager::scrollRectHolder);
    t.Field("characterPositions", &LevelSelectManager::characterPositions);
    t.Field("clickBlocker", &LevelSelectManager::clickBlocker);
    t.Field("particles", &LevelSelectManager::particles);
    t.Op("CheckLevels", &LevelSelectManager::CheckLevels);
    t.Op("SelectCharacter", &LevelSelectManager::SelectCharacter);
    t.Op("UnlockNewCharacter", &LevelSelectManager::UnlockNewCharacter);
}

namespace {
// Patients are numbered from 0, so listOfLevels needs kLastPatient + 1 = 9 entries.
constexpr int kLastPatient = 8;
constexpr double kSelectDelay = 1.2;      // the chosen card's animation, then the curtain
constexpr double kUnlockSoundDelay = 0.8; // after the scene opens
constexpr double kUnlockAnimDelay = 0.4;  // after the sound
constexpr double kUnlockAnimLength = 1;   // then the lock is gone and taps are free
} // namespace

void LevelSelectManager::OnCreate() {
    // A wrong count is only logged: Card() answers null for an index beyond the list, and the card
    // helpers cope with that.
    if (listOfLevels.size() != kLastPatient + 1)
        wl::Log::Errorf("{}: listOfLevels has {} cards instead of {}", DebugName(),
                        listOfLevels.size(), kLastPatient + 1);
    CheckLevels();
    int focus = GlobalVariables::selectedCharacterIndex;
    if (GlobalVariables::playCharacterUnlockAnimation) {
        const int unlocked = GlobalVariables::lastUnlockedCharacterIndex;
        // The animation needs a card to play on. Without one the sequence that frees the taps at
        // its end is not started, so the else branch has to clear the flag itself.
        if (Card(unlocked)) {
            UnlockNewCharacter();
            focus = unlocked;
        } else {
            // Nothing can play it: drop the flag, so the entry sequence (or this) frees the taps.
            wl::Log::Errorf("{}: patient {} has no card to play its unlock on", DebugName(),
                            unlocked);
            GlobalVariables::playCharacterUnlockAnimation = false;
            if (!GlobalVariables::playLoadingDepart) SetCurtainBlocksInput(false);
        }
    }
    // The flag is still set if an unlock has just been started, because UnlockSequence() clears it
    // only after its first two waits. The newest patient's lock then stays visible for the
    // animation; without an unlock to play it goes at once.
    if (!GlobalVariables::playCharacterUnlockAnimation)
        HideLock(GlobalVariables::lastUnlockedCharacterIndex);
    // Focus is the patient chosen last, unless a new unlock is playing, which the player has to
    // see.
    PositionCarousel(focus);
}

void LevelSelectManager::OnDestroy() {
    // The unlock belongs to this visit: leaving before it played must not
    // keep the next scene's taps blocked.
    GlobalVariables::playCharacterUnlockAnimation = false;
}

void LevelSelectManager::CheckLevels() {
    // Patient 0 has no unlock check: its lock is hidden in every case, even when it is also the
    // newest one.
    HideLock(0);
    // The newest patient is left out, since its lock may still be needed for the animation. With
    // patients 0 to 3 unlocked and 3 the newest, this hides 1 and 2; OnCreate() or
    // UnlockSequence() deals with 3.
    for (int k = 1; k <= kLastPatient; ++k)
        if (GlobalVariables::IsUnlocked(k) && GlobalVariables::lastUnlockedCharacterIndex != k)
            HideLock(k);
}

void LevelSelectManager::SelectCharacter(int index) {
    GlobalVariables::selectedCharacterIndex = index;
    if (index < 0 || index > kLastPatient) {
        wl::Log::Errorf("{}: there is no patient {} to choose", DebugName(), index);
        return;
    }
    // A refusal ends here, before taps are blocked or a sequence is started, so the player can go
    // on choosing.
    if (!GlobalVariables::IsUnlocked(index)) {
        PlayOnCard(index, "CharacterLocked");
        SoundManager::PlaySound("WrongFruitBlenderedSound");
        return;
    }
    SoundManager::PlaySound("CharacterSelected");
    // Taps are blocked before the selection delay begins, so that another tap in that time does
    // not start a second selection. They are not freed again here, as a scene change follows.
    SetCurtainBlocksInput(true);
    RequestInterstitial();
    PlayOnCard(index, "CharacterSelected");
    StartSequence(SelectSequence(), "SelectCharacter");
}

void LevelSelectManager::UnlockNewCharacter() {
    StartSequence(UnlockSequence(), "UnlockNewCharacter");
}

wl::Sequence LevelSelectManager::SelectSequence() {
    // Blocker and effects are both optional, and empty references are skipped. They switch over at
    // once, before the wait, while the card's animation is playing.
    if (wl::GameObject* blocker = clickBlocker.get()) blocker->SetActive(true);
    for (const auto& effect : particles)
        if (wl::GameObject* o = effect.get()) o->SetActive(false);
    co_await wl::Wait(kSelectDelay);
    // LoadSceneWithLoading() expects this flag to be set before it starts. It is set only after
    // the delay.
    GlobalVariables::playLoadingDepart = true;
    // The loading runs as a sequence of the menu manager, not of this component.
    if (MenuManager* menu = MenuManager::InScene())
        menu->StartSequence(menu->LoadSceneWithLoading("Level"), "LoadSceneWithLoading");
    else
        wl::Log::Errorf("{}: the scene has no menu manager on \"Canvas\" to load \"Level\"",
                        DebugName());
}

wl::Sequence LevelSelectManager::UnlockSequence() {
    // The index is taken before the first wait, so the animation and the hiding of the lock
    // concern the same card even if the global changes meanwhile.
    const int unlocked = GlobalVariables::lastUnlockedCharacterIndex;
    co_await wl::Wait(kUnlockSoundDelay);
    SoundManager::PlaySound("CharacterUnlockedSound");
    co_await wl::Wait(kUnlockAnimDelay);
    PlayOnCard(unlocked, "CharacterUnlocked");
    // The flag falls when the animation starts, 0.8 + 0.4 = 1.2 s after the sequence began. Taps
    // come free one second later, at 2.2 s, together with the removal of the lock.
    GlobalVariables::playCharacterUnlockAnimation = false;
    co_await wl::Wait(kUnlockAnimLength);
    SetCurtainBlocksInput(false);
    HideLock(unlocked);
}

// Answers null for an index outside the list as well as for an empty entry, so callers need a
// single check.
wl::GameObject* LevelSelectManager::Card(int index) const {
    if (index < 0 || index >= static_cast<int>(listOfLevels.size())) return nullptr;
    return listOfLevels[static_cast<std::size_t>(index)].get();
}

// Only the Image is disabled; the "LockImage" object stays active. A missing card is passed over
// silently, while a card without that child or its Image is logged.
void LevelSelectManager::HideLock(int index) {
    wl::GameObject* card = Card(index);
    wl::Transform* lock = card ? card->transform().FindChild("LockImage") : nullptr;
    auto* image = lock ? lock->gameObject().GetComponent<wl::Image>() : nullptr;
    if (image)
        image->SetEnabled(false);
    else if (card)
        wl::Log::Errorf("{}: card '{}' has no child \"LockImage\" with an Image", DebugName(),
                        card->Path());
}

// The state starts from its beginning on each call, so repeated taps on a locked patient replay
// its refusal.
void LevelSelectManager::PlayOnCard(int index, const char* state) {
    wl::GameObject* card = Card(index);
    if (auto* animator = card ? card->GetComponent<wl::Animator>() : nullptr)
        animator->Play(state, 0, 0);
    else
        wl::Log::Errorf("{}: patient {} has no card with an Animator to play \"{}\"", DebugName(),
                        index, state);
}

// Looks the curtain up afresh on each call and changes only whether it catches taps, not whether
// it is visible. If a link of the chain is missing, the call logs an error and changes nothing.
void LevelSelectManager::SetCurtainBlocksInput(bool blocks) {
    MenuManager* menu = MenuManager::InScene();
    wl::GameObject* holder = menu ? menu->loadingHolder.get() : nullptr;
    auto* group = holder ? holder->GetComponent<wl::CanvasGroup>() : nullptr;
    if (!group) {
        wl::Log::Errorf("{}: no loading curtain with a CanvasGroup on the \"Canvas\" menu manager",
                        DebugName());
        return;
    }
    group->blocksRaycasts = blocks;
}

// A focus outside the list falls back to the first position, and an empty list leaves the carousel
// where it is. Only x and y of the stored position are used.
void LevelSelectManager::PositionCarousel(int focus) {
    if (focus < 0 || focus >= static_cast<int>(characterPositions.size())) {
        wl::Log::Errorf("{}: no carousel position for patient {}; showing the first one",
                        DebugName(), focus);
        focus = 0;
        if (characterPositions.empty()) return;
    }
    auto* content =
        scrollRectHolder ? scrollRectHolder->GetComponent<wl::RectTransform>() : nullptr;
    if (!content) {
        wl::Log::Errorf("{}: scrollRectHolder has no RectTransform to position", DebugName());
        return;
    }
    const wl::Vec3& p = characterPositions[static_cast<std::size_t>(focus)];
    content->anchoredPosition = {p.x, p.y};
}

} // namespace wardlark
