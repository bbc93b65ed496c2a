/*
 * Runs the brewing game as timed sequences tied together by a few flags. OnEnable starts the game,
 * which deals a mission by moving potion numbers from indices to usedIndices; a number picks both
 * a picture in allPotions and a bottle in potionObjects. A bottle's PotionScript does the pouring
 * and reports to CheckIfPotionIsMission, which marks a slot and may complete the game, or has a
 * new mission dealt. While pouringSequenceStarted or makingPotionAutomatically is set the player
 * cannot drag a bottle, so a path that leaves one set locks the game.
 */
#include "game/minigames/potion/MagicPotionManager.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/ItemGame.h"
#include "game/level/LevelManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/services/AdsManager.h"
#include "game/shell/MenuManager.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

namespace {
constexpr int kPotionCount = 8;
constexpr double kStartDelay = 0.1;
constexpr double kBeforePuff = 0.7;
constexpr double kPuffSeconds = 1.2;
constexpr double kSwapSeconds = 0.34;
constexpr double kColorDelay = 0.2;
constexpr double kColorStep = 0.02;
constexpr float kColorSeconds = 1.4f;
constexpr double kAfterCompletion = 1.5;
constexpr double kBetweenAutomaticPours = 2;
constexpr float kReferenceDpi = 96;
constexpr const char* kVideoNotAvailable = "Canvas/PopUps/VideoNotAvailable";

// A t of 0 gives own and 1 gives c; a channel at 0.2 on its way to 1 becomes 0.4 with t = 0.25.
// Alpha is blended as well.
wl::Color Toward(wl::Color own, wl::Color c, float t) {
    return {own.r + (c.r - own.r) * t, own.g + (c.g - own.g) * t, own.b + (c.b - own.b) * t,
            own.a + (c.a - own.a) * t};
}

void SetStartColor(wl::GameObject* object, wl::Color c) {
    if (auto* effect = object ? object->GetComponent<wl::ParticleEffect>() : nullptr)
        effect->startColor = c;
}
} // namespace

wl::Ref<MagicPotionManager> MagicPotionManager::magicPotionManager;

WL_COMPONENT(MagicPotionManager, 0) {
    t.Field("missionItems", &MagicPotionManager::missionItems);
    t.Field("allPotions", &MagicPotionManager::allPotions);
    t.Field("potionObjects", &MagicPotionManager::potionObjects);
    t.Field("potionsDraggingSpeed", &MagicPotionManager::potionsDraggingSpeed);
    t.Field("potionsReturningSpeed", &MagicPotionManager::potionsReturningSpeed);
    t.Field("liquidImage1", &MagicPotionManager::liquidImage1);
    t.Field("liquidImage2", &MagicPotionManager::liquidImage2);
    t.Field("liquidImage3", &MagicPotionManager::liquidImage3);
    t.Field("liquidParticle", &MagicPotionManager::liquidParticle);
    t.Field("puffParticleHolder", &MagicPotionManager::puffParticleHolder);
    t.Field("potionPouringPosition", &MagicPotionManager::potionPouringPosition);
    t.Field("closeButton", &MagicPotionManager::closeButton);
    t.Field("item", &MagicPotionManager::item);
    t.Field("clickBlocker", &MagicPotionManager::clickBlocker);
    t.Field("blender", &MagicPotionManager::blender);
    t.Field("closeButtonFinishedAnimationHolder",
            &MagicPotionManager::closeButtonFinishedAnimationHolder);
    t.Field("makePotionAutomaticallyButton", &MagicPotionManager::makePotionAutomaticallyButton);
    t.Op("StartGame", &MagicPotionManager::StartGame);
    t.Op("RestartMissionPotions", &MagicPotionManager::RestartMissionPotions);
    t.Op("GameCompleted", &MagicPotionManager::GameCompleted);
    t.Op("OnMiniGameClosed", &MagicPotionManager::OnMiniGameClosed);
    t.Op("BlockClicks", &MagicPotionManager::BlockClicks);
    t.Op("UnblockClicks", &MagicPotionManager::UnblockClicks);
    t.Op("WatchVideoForAutomaticalyCreatePotion",
         &MagicPotionManager::WatchVideoForAutomaticalyCreatePotion);
    t.Op("VideoWatchedRewardPlayer", &MagicPotionManager::VideoWatchedRewardPlayer);
    t.Op("MakePotionAutomatically", &MagicPotionManager::MakePotionAutomatically);
}

void MagicPotionManager::ResetStatics() {
    magicPotionManager = nullptr;
}

// ---------------------------------------------------------------- start and missions

MagicPotionManager::MagicPotionManager() {
    // The two lists share eight numbers between them, so moving a number from one to the other
    // never has to reallocate.
    indices.reserve(kPotionCount);
    usedIndices.reserve(kPotionCount);
}

void MagicPotionManager::OnEnable() {
    // gameStarted turns true only after the start delay, so a panel hidden within that first 0.1 s
    // takes this branch again and rebuilds both lists. A finished game takes neither branch and
    // stays as it is.
    if (!gameStarted) {
        indices.clear();
        for (int i = 0; i < kPotionCount; ++i)
            indices.push_back(i);
        usedIndices.clear();
        magicPotionManager = this;
        StartSequence(StartGameSequence());
    } else if (!gameFinished) {
        RecoverInterruptedGame();
    }
    // Takes away a blocker that was still up when the panel was hidden.
    UnblockClicks();
}

// Hiding the panel stopped whatever ran on it; none of it resumes. What a
// stopped sequence would have undone is undone here, so no flag is left set
// that blocks every bottle or the close button for good.
void MagicPotionManager::RecoverInterruptedGame() {
    // These flags and the bottles' pouring flags must be cleared before MakePotionAutomatically
    // below, because AutomaticPotion refuses to run while makingPotionAutomatically or a bottle's
    // pouring is set.
    pouringSequenceStarted = false;
    makingPotionAutomatically = false;
    for (std::size_t i = 0; i < potionObjects.size(); ++i) {
        wl::GameObject* bottle = potionObjects[i].get();
        auto* script = bottle ? bottle->GetComponent<PotionScript>() : nullptr;
        if (!script) continue;
        script->pouring = false;
        if (auto* drag = bottle->GetComponent<ItemDragScript>()) {
            drag->draggingSpeed = script->startSpeed;
            drag->isHoldingItem = false;
            drag->returningToStartPosition = false;
            bottle->transform().localPosition = drag->startPosition;
        }
        if (auto* zone = bottle->GetComponent<wl::Zone>()) zone->SetEnabled(false);
    }
    if (restartPending_) {
        // The spoilt brew's new mission was never dealt.
        DealMission();
        restartPending_ = false;
    }
    SetCloseButtonInteractable(true);
    // Slots already marked used stay so, and the resumed run pours only the rest. It also turns
    // the close button off again, so it has to follow the line that turns it on.
    if (rewardPending_) {
        wl::Log::Info("MagicPotionManager: the earned automatic potion goes on");
        MakePotionAutomatically();
    }
}

void MagicPotionManager::StartGame() {
    // Unlike OnEnable, this does not refill the lists. Once a first mission has been dealt, the
    // next one comes through the puff and swap of RestartMission.
    StartSequence(StartGameSequence());
}

wl::Sequence MagicPotionManager::StartGameSequence() {
    co_await wl::Wait(kStartDelay);
    gameStarted = true;
    makingPotionAutomatically = false;
    gameFinished = false;
    for (const auto& bottle : potionObjects) {
        auto* drag = bottle ? bottle->GetComponent<ItemDragScript>() : nullptr;
        if (drag)
            drag->ItemDragAwake();
        else
            wl::Log::Errorf("{}: a bottle in potionObjects has no ItemDragScript", DebugName());
    }
    RestartMissionPotions();
}

// Draws one potion for each slot without repeats. The old mission goes back into the pool first,
// so its potions can come up again, but a drawn number leaves the pool at once: from 0 to 7 in
// order, r = 2 gives potion 2, and the same r for the next slot gives potion 3. Three slots leave
// five numbers in the pool.
void MagicPotionManager::DealMission() {
    for (int p : usedIndices)
        indices.push_back(p);
    usedIndices.clear();
    for (std::size_t s = 0; s < missionItems.size(); ++s) {
        if (indices.empty()) {
            wl::Log::Errorf("{}: more mission slots than potions; slot {} stays as it was",
                            DebugName(), s);
            break;
        }
        const int r = world().random().Range(0, static_cast<int>(indices.size()));
        const int p = indices[static_cast<std::size_t>(r)];
        wl::GameObject* slotObject = missionItems[s].get();
        // A PotionScript found here also means that slotObject is not null, as Slot reads the same
        // entry of missionItems.
        PotionScript* slot = Slot(s);
        if (slot) {
            if (auto* image = slotObject->GetComponent<wl::Image>()) {
                if (static_cast<std::size_t>(p) < allPotions.size())
                    image->sprite = allPotions[static_cast<std::size_t>(p)];
                else
                    wl::Log::Errorf("{}: allPotions has no picture for potion {}", DebugName(), p);
            }
            slot->potionIndex = p;
            slot->potionUsed = false;
            pieces::PlayOn(slotObject, "MissionPotionIdle", What(*slotObject));
        }
        // Done even when the slot has no PotionScript, so that a number is in exactly one of the
        // two lists.
        usedIndices.push_back(p);
        indices.erase(indices.begin() + r);
    }
}

void MagicPotionManager::RestartMissionPotions() {
    StartSequence(RestartMission());
}

wl::Sequence MagicPotionManager::RestartMission() {
    // The first mission appears at once, without a puff. firstTimeStarted also tells the bottles'
    // OnEnable that they may be put back at their start.
    if (!firstTimeStarted) {
        firstTimeStarted = true;
        DealMission();
        pouringSequenceStarted = false;
        co_return;
    }
    // restartPending_ covers the waits below: if the panel is hidden during them,
    // RecoverInterruptedGame deals the mission. makingPotionAutomatically serves as a lock here,
    // since both a pressed bottle and AutomaticPotion check it.
    restartPending_ = true;
    makingPotionAutomatically = true;
    co_await wl::Wait(kBeforePuff);
    pieces::PlayParticles(puffParticleHolder.get(), "MagicPotionManager.puffParticleHolder");
    SoundManager::PlaySound("WrongFruitBlenderedSound");
    co_await wl::Wait(kPuffSeconds);
    wl::GameObject* first = missionItems.empty() ? nullptr : missionItems[0].get();
    wl::Transform* parent = first ? first->transform().parent() : nullptr;
    pieces::PlayOn(parent ? &parent->gameObject() : nullptr, "SwapMissionPotions",
                   "the parent of the first mission slot");
    // The slots change only after the swap has had its 0.34 s, in all about 0.7 + 1.2 + 0.34 =
    // 2.24 s after the brew was spoilt. The locks are released after that, so no bottle is checked
    // against the old mission.
    co_await wl::Wait(kSwapSeconds);
    DealMission();
    restartPending_ = false;
    pouringSequenceStarted = false;
    SetCloseButtonInteractable(true);
    makingPotionAutomatically = false;
}

// ---------------------------------------------------------------- pouring

void MagicPotionManager::ChangeLiquidColor(wl::Color c) {
    StartSequence(ColorChange(c));
}

// Each step covers a share of the way still left, so the change slows down as it nears c. With a
// frame time of 0.02 s, t is 0.04, and after the 70 or so steps about 6% of the difference
// remains. The particle effects take c in full on the first step.
wl::Sequence MagicPotionManager::ColorChange(wl::Color c) {
    co_await wl::Wait(kColorDelay);
    float counter = 0;
    do {
        const float t = std::clamp(2 * world().time().deltaTime, 0.0f, 1.0f);
        for (const auto* layer : {&liquidImage1, &liquidImage2, &liquidImage3})
            if (wl::Image* image = layer->get()) image->color = Toward(image->color, c, t);
        SetStartColor(liquidParticle.get(), c);
        SetStartColor(puffParticleHolder.get(), c);
        co_await wl::Wait(kColorStep);
        counter += static_cast<float>(kColorStep);
    } while (counter < kColorSeconds);
}

// Called by a bottle near the end of its pour. A used slot no longer matches, so with a mission of
// 2, 5 and 7 a second pour of 5 spoils the brew just as a pour of 3 does.
void MagicPotionManager::CheckIfPotionIsMission(int index) {
    bool matched = false;
    for (std::size_t s = 0; s < missionItems.size(); ++s) {
        PotionScript* slot = Slot(s);
        if (!slot || slot->potionIndex != index || slot->potionUsed) continue;
        slot->potionUsed = true;
        pieces::PlayOn(missionItems[s].get(), "MissionPotionUsed", What(*missionItems[s].get()));
        CheckIfGameIsFinished();
        matched = true;
    }
    if (!matched) {
        // pouringSequenceStarted stays set on this path; RestartMission clears it once the new
        // mission is dealt.
        RestartMissionPotions();
        return;
    }
    pouringSequenceStarted = false;
    // During an automatic run the close button stays off between pours; completion turns it on
    // again.
    if (!makingPotionAutomatically) SetCloseButtonInteractable(true);
}

void MagicPotionManager::CheckIfGameIsFinished() {
    // all_of is true for an empty list, so the first test keeps a game without slots from counting
    // as won. A slot that is missing or has no PotionScript counts as unused.
    gameFinished =
        !missionItems.empty() &&
        std::all_of(missionItems.begin(), missionItems.end(), [](const wl::Ref<wl::GameObject>& o) {
            auto* s = o ? o->GetComponent<PotionScript>() : nullptr;
            return s && s->potionUsed;
        });
    if (gameFinished) GameCompleted();
}

// ---------------------------------------------------------------- completion

void MagicPotionManager::GameCompleted() {
    StartSequence(GameCompletedSequence());
}

// A missing piece is passed over, so the remaining steps still run. Everything that matters
// happens before the wait, so hiding the panel during it loses only the last log entry.
wl::Sequence MagicPotionManager::GameCompletedSequence() {
    // Completion settles an earned automatic potion, whether the last bottle was poured by hand or
    // not.
    rewardPending_ = false;
    if (LevelManager* level = LevelManager::levelManager.get()) level->PlaySuccessParticles();
    wl::GameObject* button = makePotionAutomaticallyButton.get();
    wl::Transform* holder = button ? button->transform().parent() : nullptr;
    wl::Transform* group = holder ? holder->parent() : nullptr;
    if (group)
        group->gameObject().SetActive(false);
    else
        wl::Log::Errorf("{}: makePotionAutomaticallyButton has no group two levels above it",
                        DebugName());
    if (wl::GameObject* b = blender.get()) {
        if (auto* zone = b->GetComponent<wl::Zone>()) zone->SetEnabled(false);
    } else {
        wl::Log::Errorf("{}: blender is not set", DebugName());
    }
    if (HoldItemOverItem* tool = item.get()) {
        if (auto* click = tool->GetComponent<ClickItem>())
            click->SwapGraphicsWhenMiniGameIsCompleted();
    } else {
        wl::Log::Errorf("{}: item is not set; no tool is unlocked", DebugName());
    }
    if (auto* game = GetComponent<ItemGame>())
        game->GameFinished();
    else
        wl::Log::Errorf("{}: the panel has no ItemGame", DebugName());
    pieces::SetActive(closeButtonFinishedAnimationHolder.get(), true,
                      "MagicPotionManager.closeButtonFinishedAnimationHolder");
    SetCloseButtonInteractable(true);
    co_await wl::Wait(kAfterCompletion);
    wl::Log::Info("Game finished!");
}

// ---------------------------------------------------------------- buttons

void MagicPotionManager::OnMiniGameClosed() {
    HoldItemOverItem* tool = item.get();
    if (!tool) {
        wl::Log::Errorf("{}: item is not set", DebugName());
        return;
    }
    pieces::SetActive(tool->buttonsHolder.get(), true, "the potion tool's buttonsHolder");
    pieces::SetActive(tool->tutorialObjectHolder.get(), false,
                      "the potion tool's tutorialObjectHolder");
}

void MagicPotionManager::BlockClicks() {
    pieces::SetActive(clickBlocker.get(), true, "MagicPotionManager.clickBlocker");
}

void MagicPotionManager::UnblockClicks() {
    pieces::SetActive(clickBlocker.get(), false, "MagicPotionManager.clickBlocker");
}

void MagicPotionManager::SetCloseButtonInteractable(bool interactable) {
    auto* button = closeButton ? closeButton->GetComponent<wl::Button>() : nullptr;
    if (!button) {
        wl::Log::Errorf("{}: closeButton has no button", DebugName());
        return;
    }
    button->interactable = interactable;
}

// ---------------------------------------------------------------- the automatic potion

void MagicPotionManager::WatchVideoForAutomaticalyCreatePotion() {
    GlobalVariables::watchingVideoForPotion = true;
    AdsManager* ads = AdsManager::instance.get();
    if (!ads || !ads->IsRewardedVideoAvailable()) {
        ShowVideoNotAvailable();
        return;
    }
    // The callback holds a Ref instead of a bare this, because the video may end after the manager
    // has been destroyed; the Ref then yields null.
    const wl::Ref<MagicPotionManager> self(this);
    ads->ShowRewardedVideo([self](bool watched) {
        MagicPotionManager* manager = self.get();
        if (!manager) return; // the level is gone
        if (watched)
            manager->VideoWatchedRewardPlayer();
        else
            wl::Log::Info("MagicPotionManager: the video was not watched to its end; no potion");
    });
}

void MagicPotionManager::ShowVideoNotAvailable() {
    wl::GameObject* popup = world().FindPath(kVideoNotAvailable);
    LevelManager* level = LevelManager::levelManager.get();
    MenuManager* menus = level ? level->menuManager.get() : nullptr;
    if (!popup || !menus) {
        wl::Log::Errorf("{}: no video and no \"{}\" popup to say so", DebugName(),
                        kVideoNotAvailable);
        return;
    }
    menus->ShowPopUpMenu(popup);
}

void MagicPotionManager::VideoWatchedRewardPlayer() {
    MakePotionAutomatically();
}

void MagicPotionManager::MakePotionAutomatically() {
    // Hiding the button first keeps a second press from starting another run; AutomaticPotion
    // shows it again if it has to refuse.
    pieces::SetActive(makePotionAutomaticallyButton.get(), false,
                      "MagicPotionManager.makePotionAutomaticallyButton");
    // Stays set until completion or a refusal, so a run cut off by hiding the panel is started
    // again when the panel returns. A finished game leaves nothing to pour.
    rewardPending_ = !gameFinished;
    StartSequence(AutomaticPotion());
}

wl::Sequence MagicPotionManager::AutomaticPotion() {
    // The last test refuses while a bottle is pouring, since the function returns true when none
    // is.
    if (gameFinished || makingPotionAutomatically || !CheckIfAtLeastOnePotionIsPouring()) {
        // The player keeps what was earned: the button comes back for a
        // later try, unless there is nothing left to brew.
        if (!gameFinished) {
            pieces::SetActive(makePotionAutomaticallyButton.get(), true,
                              "MagicPotionManager.makePotionAutomaticallyButton");
            wl::Log::Info("MagicPotionManager: the automatic potion cannot start now");
        }
        rewardPending_ = false;
        co_return;
    }
    SetCloseButtonInteractable(false);
    makingPotionAutomatically = true;
    // The pours are started by the clock, not by the end of the one before. Used slots are skipped
    // without a wait: if slot 0 is used, slot 1 pours at once and slot 2 two seconds later. After
    // its glide a bottle needs 0.34 + 0.52 + 0.32 = 1.18 s until it reports its potion.
    for (std::size_t s = 0; s < 3 && s < missionItems.size(); ++s) {
        PotionScript* slot = Slot(s);
        if (!slot || slot->potionUsed) continue;
        PotionScript* bottle = Bottle(slot->potionIndex);
        if (!bottle) continue;
        if (auto* drag = bottle->GetComponent<ItemDragScript>()) {
            drag->draggingSpeed = potionsDraggingSpeed;
            drag->returningToStartPosition = false;
        }
        if (auto* zone = bottle->GetComponent<wl::Zone>()) zone->SetEnabled(true);
        bottle->GoToPouringPositionAndPour();
        if (s < 2) co_await wl::Wait(kBetweenAutomaticPours);
    }
}

// Reads the flag a bottle sets when it is dragged onto the blender. A pour started through
// GoToPouringPositionAndPour alone leaves that flag false, which is why AutomaticPotion tests
// makingPotionAutomatically as well.
bool MagicPotionManager::CheckIfAtLeastOnePotionIsPouring() const {
    for (const auto& bottle : potionObjects) {
        auto* script = bottle ? bottle->GetComponent<PotionScript>() : nullptr;
        if (script && script->pouring) return false;
    }
    return true;
}

// Scales the step with the pixel density: at the default speed of 10, a screen of 192 dots per
// inch gives 10 * 192 / 96 = 20 units. A returning bottle moves by this much, then waits 0.01 s.
float MagicPotionManager::ReturningStep() const {
    float dpi = wl::Screen::dpi();
    if (!(dpi > 0)) dpi = kReferenceDpi; // unknown density
    return potionsReturningSpeed * dpi / kReferenceDpi;
}

// Returns null, with a log entry, when the number is past the end, the object is gone or it has no
// PotionScript, so callers have to test the result.
PotionScript* MagicPotionManager::Slot(std::size_t i) const {
    wl::GameObject* o = i < missionItems.size() ? missionItems[i].get() : nullptr;
    auto* slot = o ? o->GetComponent<PotionScript>() : nullptr;
    if (!slot) wl::Log::Errorf("{}: mission slot {} has no PotionScript", DebugName(), i);
    return slot;
}

PotionScript* MagicPotionManager::Bottle(int potionIndex) const {
    // A negative number turns into a huge unsigned one here, so the sign is tested on potionIndex
    // itself before the lookup.
    const auto i = static_cast<std::size_t>(potionIndex);
    wl::GameObject* o =
        potionIndex >= 0 && i < potionObjects.size() ? potionObjects[i].get() : nullptr;
    auto* bottle = o ? o->GetComponent<PotionScript>() : nullptr;
    if (!bottle)
        wl::Log::Errorf("{}: no bottle with a PotionScript for potion {}", DebugName(),
                        potionIndex);
    return bottle;
}

} // namespace wardlark
