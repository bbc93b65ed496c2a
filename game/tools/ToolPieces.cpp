// The shared pieces that show things: calls on designer-set objects, the
// choice of targets, the indicators, the tutorial panel, the check icon, the
// done mark, the looks and the patient's mood.
#include "game/tools/ToolPieces.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinedName.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <fmt/format.h>

#include <algorithm>

namespace wardlark::pieces {

// ---------------------------------------------------------------- designer-set objects

wl::GameObject* Child(wl::GameObject* object, std::string_view name) {
    // A null object and a missing child both end as nullptr, so calls can be chained without a
    // test in between.
    wl::Transform* child = object ? object->transform().FindChild(name) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

wl::Animator* FirstChildAnimator(wl::GameObject* object) {
    wl::Transform* first = object ? object->transform().GetChild(0) : nullptr;
    return first ? first->gameObject().GetComponent<wl::Animator>() : nullptr;
}

// The error line does not stop the caller: the result is still nullptr then, so it has to be
// tested or handed to a call that accepts null, as PlayCheckIcon does.
wl::Animator* FirstChildAnimator(wl::GameObject* object, const What& what) {
    wl::Animator* animator = FirstChildAnimator(object);
    if (!animator) wl::Log::Errorf("{} has no first child with an animation controller", what);
    return animator;
}

void Play(wl::Animator* animator, std::string_view state) {
    if (animator) animator->Play(state);
}

void Play(wl::Animator* animator, std::string_view state, const What& what) {
    if (!animator) {
        wl::Log::Errorf("{} has no animation controller to play \"{}\"", what, state);
        return;
    }
    animator->Play(state);
}

// A null object and an object without a controller take the same path and give the same error
// line.
void PlayOn(wl::GameObject* object, std::string_view state, const What& what) {
    Play(object ? object->GetComponent<wl::Animator>() : nullptr, state, what);
}

void SetActive(wl::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(wl::GameObject* object, bool active, const What& what) {
    if (!object) {
        wl::Log::Errorf("{} is not set", what);
        return;
    }
    object->SetActive(active);
}

// Only the group's three values change; the object itself stays active. Hiding also turns off
// blocksRaycasts, because a group at alpha 0 that still blocked the pointer would swallow clicks
// meant for what lies behind it.
void ShowGroup(wl::GameObject* object, Group group, const What& what) {
    auto* canvasGroup = object ? object->GetComponent<wl::CanvasGroup>() : nullptr;
    if (!canvasGroup) {
        wl::Log::Errorf("{} has no visibility group", what);
        return;
    }
    const bool visible = group == Group::Visible;
    canvasGroup->alpha = visible ? 1.0f : 0.0f;
    canvasGroup->interactable = visible;
    canvasGroup->blocksRaycasts = visible;
}

void PlayParticles(wl::GameObject* object, const What& what) {
    auto* effect = object ? object->GetComponent<wl::ParticleEffect>() : nullptr;
    if (!effect) {
        wl::Log::Errorf("{} has no particle effect", what);
        return;
    }
    effect->Play();
}

namespace {
// A null object, a missing holder and a holder without an effect all give nullptr, which is why
// the two callers below stay silent in each case.
wl::ParticleEffect* ParticleHolderEffect(wl::GameObject* object) {
    wl::GameObject* holder = Child(object, "ParticleHolder");
    return holder ? holder->GetComponent<wl::ParticleEffect>() : nullptr;
}
} // namespace

void PlayParticlesOf(wl::GameObject* object) {
    if (wl::ParticleEffect* effect = ParticleHolderEffect(object)) effect->Play();
}

void StopParticlesOf(wl::GameObject* object) {
    if (wl::ParticleEffect* effect = ParticleHolderEffect(object)) effect->Stop();
}

wl::Animator* AnimationHolderOf(wl::GameObject* target) {
    wl::GameObject* holder = Child(target, "AnimationHolder");
    return holder ? holder->GetComponent<wl::Animator>() : nullptr;
}

void PlayTargetActive(const wl::Component& tool, wl::GameObject& target) {
    wl::Animator* animator = AnimationHolderOf(&target);
    if (!animator) {
        wl::Log::Errorf("{}: the target '{}' has no \"AnimationHolder\" with an animation "
                        "controller",
                        tool.DebugName(), target.Path());
        return;
    }
    // The state name is built from the target's name: a target named "Tooth" plays "ToothActive".
    // Renaming a target therefore needs its animation state renamed too.
    animator->Play(wl::JoinedName(target.name, "Active"));
}

// Only the child is switched off; the target itself stays as it is.
void HideTargetPicture(wl::GameObject* target) {
    SetActive(Child(target, "AnimationHolder"), false);
}

// The sound does not depend on the particles: it is played even when the target is null or has no
// "ParticleHolder".
void SmallParticlesOn(wl::GameObject* target) {
    SoundManager::PlaySound("SmallParticle");
    PlayParticlesOf(target);
}

// ---------------------------------------------------------------- targets

bool AllDone(const std::vector<bool>& done) {
    return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
}

bool IsToolFinished(const wl::GameObject& tool) {
    if (const auto* hold = tool.GetComponent<HoldItemOverItem>())
        return hold->CheckIfAllItemsAreFinished();
    if (const auto* tap = tool.GetComponent<TapingItem>()) return tap->CheckIfAllItemsAreFinished();
    return true;
}

// Asks for the components in the same order as IsToolFinished, so both speak of the same one when
// a tool carries two. A hold component whose `anim` is empty gives nullptr; the tap component is
// not tried then.
wl::Animator* ToolAnimator(const wl::GameObject& tool) {
    if (const auto* hold = tool.GetComponent<HoldItemOverItem>()) return hold->anim.get();
    if (const auto* tap = tool.GetComponent<TapingItem>()) return tap->anim.get();
    return nullptr;
}

// The upper bound is exclusive: 2 and 5 give 2, 3 or 4. Equal bounds would leave the draw an empty
// range, so 3 and 3 skip it and give 3.
int TargetCount(wl::World& world, int min, int max) {
    return min == max ? min : world.random().Range(min, max);
}

namespace {
template <class T>
void MoveElement(std::vector<wl::Ref<T>>& from, int i, std::vector<wl::Ref<T>>& to,
                 std::string_view owner, std::string_view list) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // value. A list of 3 accepts 0 to 2; an empty list accepts nothing.
    if (i < 0 || static_cast<std::size_t>(i) >= from.size())
        throw wl::ScriptError(
            fmt::format("{}{}: index {} is out of range (size {})", owner, list, i, from.size()));
    // The element is copied out before the erase, because the erase shifts the later ones down and
    // index i then names the next. With A, B, C and i = 1, B goes to the chosen list and A, C
    // remain in order.
    to.push_back(from[static_cast<std::size_t>(i)]);
    from.erase(from.begin() + i);
}
} // namespace

// The same i fits each list only while they are aligned, so code that adds or removes a candidate
// must do so in all of them. The targets move first; an error raised by a later list does not undo
// the moves before it.
void MoveCandidate(const CandidateLists& lists, int i) {
    MoveElement(lists.targets, i, lists.chosenTargets, lists.owner, "allTargetItems");
    // Both ends of the pair are needed: a candidate list given without its chosen list is left
    // untouched.
    if (lists.indicators && lists.chosenIndicators)
        MoveElement(*lists.indicators, i, *lists.chosenIndicators, lists.owner,
                    "allIndicatorImagesObjectHolders");
    if (lists.pictures && lists.chosenPictures)
        MoveElement(*lists.pictures, i, *lists.chosenPictures, lists.owner, "allFadeoutImages");
}

void DrawCandidates(wl::World& world, const CandidateLists& lists, int count,
                    const std::function<void(int)>& picked) {
    // Each chosen list grows once, not step by step while the candidates move.
    const std::size_t more = count > 0 ? static_cast<std::size_t>(count) : 0;
    // Room is added to what the list already holds: 2 chosen and 3 more reserve 5. A negative
    // count reserves nothing extra and the loop below does not run.
    lists.chosenTargets.reserve(lists.chosenTargets.size() + more);
    if (lists.indicators && lists.chosenIndicators)
        lists.chosenIndicators->reserve(lists.chosenIndicators->size() + more);
    if (lists.pictures && lists.chosenPictures)
        lists.chosenPictures->reserve(lists.chosenPictures->size() + more);
    for (int n = 0; n < count; ++n) {
        // Tested before each draw, so the range below holds at least one index. With 2 candidates
        // and a count of 3, two picks are made and reported, then the error is raised.
        if (lists.targets.empty())
            throw wl::ScriptError(
                fmt::format("{} targets asked for, but the candidates ran out after {}", count, n));
        const int i = world.random().Range(0, static_cast<int>(lists.targets.size()));
        MoveCandidate(lists, i);
        // Called after the move, so the picked target is already the last of the chosen ones,
        // while i is its former place. From A, B, C the picks 1 and 1 mean B, then C; a caller
        // with a parallel list must erase at i in every call to keep step. An empty function would
        // throw here.
        picked(i);
    }
}

// References whose object is already gone are skipped. The list keeps its entries, so clearing it
// is up to the caller.
void DestroyAll(wl::World& world, const std::vector<wl::Ref<wl::GameObject>>& objects) {
    for (const auto& object : objects)
        if (wl::GameObject* o = object.get()) world.Destroy(o);
}

// ---------------------------------------------------------------- indicators

namespace {
void SwitchIndicators(const std::vector<wl::Ref<wl::GameObject>>& indicators,
                      const std::vector<bool>& done, Indicators which, bool active) {
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        // An indicator beyond the end of `done` counts as unfinished. With three indicators and
        // `done` holding a single true, Unfinished skips the first and switches the other two; All
        // switches all three.
        const bool finished = i < done.size() && done[i];
        if (which == Indicators::Unfinished && finished) continue;
        SetActive(indicators[i].get(), active);
    }
}
} // namespace

void ShowIndicators(const std::vector<wl::Ref<wl::GameObject>>& indicators,
                    const std::vector<bool>& done, Indicators which) {
    SwitchIndicators(indicators, done, which, true);
}

void HideIndicators(const std::vector<wl::Ref<wl::GameObject>>& indicators,
                    const std::vector<bool>& done, Indicators which) {
    SwitchIndicators(indicators, done, which, false);
}

// ---------------------------------------------------------------- the tool's panel and looks

void MakeRoomForTutorialPicture(const ToolParts& parts) {
    // Reserving changes neither the picture nor its name, and a shorter name does not take room
    // away again, so the tools may be set up in any order.
    if (parts.tutorialPictureSlot && parts.tutorialPicture)
        parts.tutorialPictureSlot->sprite.name.reserve(parts.tutorialPicture->name.size());
}

void ShowTutorial(const ToolParts& parts) {
    SetActive(parts.buttonBar, false);
    SetActive(parts.tutorialPanel, true);
}

void ShowPickedUp(const ToolParts& parts, const std::vector<wl::Ref<wl::GameObject>>& indicators,
                  const std::vector<bool>& done) {
    ShowIndicators(indicators, done, Indicators::Unfinished);
    // The picture is put in before the panel opens, so the panel does not come up with the
    // previous tool's picture. Without a slot or a picture the panel still opens.
    if (parts.tutorialPictureSlot && parts.tutorialPicture)
        parts.tutorialPictureSlot->sprite = *parts.tutorialPicture;
    ShowTutorial(parts);
    // Has to follow ShowTutorial: on a panel that is still closed the icon is inactive in the
    // hierarchy, and the call would be dropped.
    PlayCheckIcon(parts, "CheckIconInvis");
}

void HideTutorial(const ToolParts& parts) {
    SetActive(parts.tutorialPanel, false);
    SetActive(parts.buttonBar, true);
}

namespace {
// Looks at the whole hierarchy, as the icon's own flag can be set while a parent, such as the
// closed panel, is off.
void PlayIfShown(wl::Animator* icon, std::string_view state) {
    if (icon && icon->gameObject().activeInHierarchy()) icon->Play(state);
}
} // namespace

void PlayCheckIcon(const ToolParts& parts, std::string_view state) {
    PlayIfShown(FirstChildAnimator(parts.checkIconHolder), state);
}

// The lookup comes before the test for an open panel, so a missing controller is logged even while
// the panel is closed. A closed panel alone logs nothing.
void PlayCheckIcon(wl::GameObject* checkIconHolder, std::string_view state, const What& what) {
    PlayIfShown(FirstChildAnimator(checkIconHolder, what), state);
}

void PlayDoneMark(const ToolParts& parts, std::string_view state, From from) {
    auto* animator = parts.doneMark ? parts.doneMark->GetComponent<wl::Animator>() : nullptr;
    if (!animator) {
        wl::Log::Errorf("{}: no done mark (finishedUsingItemMarkHolder) with an animation "
                        "controller to play \"{}\"",
                        parts.tool.DebugName(), state);
        return;
    }
    // The last argument is the place within the state: 0 is its start and 1 its end, where the
    // mark shows its final look without running through the animation.
    animator->Play(state, 0, from == From::End ? 1.0f : 0.0f);
}

// Both looks are set on every call, so no earlier state has to be known. Held switches the active
// look on and the inactive one off; a look that is not set is skipped.
void ShowLook(const ToolParts& parts, Look look) {
    SetActive(parts.activeLook, look == Look::Held);
    SetActive(parts.inactiveLook, look == Look::AtRest);
}

// ---------------------------------------------------------------- the patient

void PlayMood(const wl::Component& tool, std::string_view state) {
    // A missing level and a level without a patient both leave `patient` null and share one error
    // line.
    LevelManager* level = LevelManager::levelManager.get();
    wl::Animator* patient = level ? level->characterAnimator.get() : nullptr;
    if (!patient) {
        wl::Log::Errorf("{}: no registered level with a patient to play \"{}\"", tool.DebugName(),
                        state);
        return;
    }
    patient->Play(state);
}

void PatientRests(const ToolParts& parts) {
    // The tool's own flag is tested first, so a tool that does not sadden the patient does nothing
    // and logs nothing. Once allItemsDone is set, the patient keeps the state it is playing
    // instead of falling back to "CharacterIdle".
    if (parts.makesPatientSad && !LevelManager::allItemsDone) PlayMood(parts.tool, "CharacterIdle");
}

} // namespace wardlark::pieces
