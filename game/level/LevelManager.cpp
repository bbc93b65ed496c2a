/*
 * Builds the scene for the selected patient and counts the tools finished in each phase. OnCreate
 * runs SetUp, which loads the level, fills the per-phase lists, places the listed tools, destroys
 * the unlisted ones, adds the patient's picture and, as its last step, registers the controller in
 * the static `levelManager`. Helpers signal a broken scene or level by throwing through Fail, and
 * OnCreate turns that into one log line. Tools later call the static ReportToolFinished, which
 * reaches the registered controller and compares the count of `currentPhase` with its quest
 * number.
 */
#include "game/level/LevelManager.h"

#include "game/level/LevelChecker.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/core/TextLists.h"
#include "game/level/LevelChecker.h"
#include "game/level/LevelDefinition.h"
#include "game/level/LevelTools.h"
#include "game/shell/MenuManager.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"
#include "game/tools/ToolPieces.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace wardlark {

wl::Ref<LevelManager> LevelManager::levelManager;
bool LevelManager::allItemsDone = false;

// Only the designer-set fields and the operations bound by the scene are registered here; the
// runtime lists are filled by SetUp.
WL_COMPONENT(LevelManager, -10) {
    t.Field("distanceBetweenPhases", &LevelManager::distanceBetweenPhases);
    t.Field("allItems", &LevelManager::allItems);
    t.Field("finishedItemsMarkers", &LevelManager::finishedItemsMarkers);
    t.Field("characters", &LevelManager::characters);
    t.Field("characterHolder", &LevelManager::characterHolder);
    t.Field("sewingWoundImageHolder", &LevelManager::sewingWoundImageHolder);
    t.Field("sewingWoundColours", &LevelManager::sewingWoundColours);
    t.Field("dressingSprites", &LevelManager::dressingSprites);
    t.Field("successParticleHolder", &LevelManager::successParticleHolder);
    t.Field("phasesHolder", &LevelManager::phasesHolder);
    t.Field("previousPhaseButton", &LevelManager::previousPhaseButton);
    t.Field("nextPhaseButton", &LevelManager::nextPhaseButton);
    t.Field("phasesAnimator", &LevelManager::phasesAnimator);
    t.Field("nextPatientButton", &LevelManager::nextPatientButton);
    t.Field("outerItems", &LevelManager::outerItems);
    t.Field("innerItemsHolder", &LevelManager::innerItemsHolder);
    t.Field("menuManager", &LevelManager::menuManager);
    t.Field("settingsButtonHolder", &LevelManager::settingsButtonHolder);
    t.Field("clockAnimationHolder", &LevelManager::clockAnimationHolder);
    t.Field("handAnimator", &LevelManager::handAnimator);
    t.Op("NextPhaseClicked", &LevelManager::NextPhaseClicked);
    t.Op("PreviousPhaseClicked", &LevelManager::PreviousPhaseClicked);
    t.Op("ActivatePhase", &LevelManager::ActivatePhase);
    t.Op("ActivateInnerItemsMovement", &LevelManager::ActivateInnerItemsMovement);
    t.Op("DeactivateInnerItemsMovement", &LevelManager::DeactivateInnerItemsMovement);
    t.Op("DeactivateOuterItemsMovement", &LevelManager::DeactivateOuterItemsMovement);
    t.Op("PlayClockAnimation", &LevelManager::PlayClockAnimation);
    t.Op("ToggleTurnHandButton", &LevelManager::ToggleTurnHandButton);
    t.Op("OpenSettings", &LevelManager::OpenSettings);
    t.Op("CloseSettings", &LevelManager::CloseSettings);
    t.Op("NextPatientButtonClicked", &LevelManager::NextPatientButtonClicked);
}

namespace {
constexpr const char* kDressingObjectName = "DressingItem";

// Leaves the whole set-up, not just the current step: nothing between here and OnCreate catches
// it. Being noreturn, it lets callers use a pointer right after its null check.
[[noreturn]] void Fail(std::string message) {
    throw wl::ScriptError(std::move(message));
}

std::size_t PatientSlot() {
    const int index = GlobalVariables::selectedCharacterIndex;
    // A negative index becomes the largest size, so the single `slot >= list.size()` test in
    // ForPatient rejects it together with indices that are too high.
    return index < 0 ? SIZE_MAX : static_cast<std::size_t>(index);
}

// The element of a per-patient list for the selected patient.
template <class T> const T& ForPatient(const std::vector<T>& list, const char* listName) {
    const std::size_t slot = PatientSlot();
    if (slot >= list.size())
        Fail(fmt::format("{} has no element for patient {} ({} elements)", listName,
                         GlobalVariables::selectedCharacterIndex, list.size()));
    return list[slot];
}

// Looked up by name on each call and throws when missing. SetUp calls it for every level that gets
// past the layout, so the scene needs this object even when no phase waits for the dressing.
DressingItem& FindDressing(wl::World& world) {
    wl::GameObject* object = world.Find(kDressingObjectName);
    if (!object) Fail(fmt::format("there is no object named \"{}\"", kDressingObjectName));
    auto* dressing = object->GetComponent<DressingItem>();
    if (!dressing) Fail(fmt::format("\"{}\" has no DressingItem", kDressingObjectName));
    return *dressing;
}
} // namespace

// ---------------------------------------------------------------- statics

void LevelManager::ResetStatics() {
    levelManager.reset();
    allItemsDone = false;
}

// Static, so a tool needs no reference to the controller. The count goes up before the test, and
// the test is for equality: with a quest of 3, the third report gives PhaseFinished and plays the
// effects, while a fourth makes the count 4 and gives Counted.
ToolReport LevelManager::ReportToolFinished(const What& reporter) {
    LevelManager* level = levelManager.get();
    if (!level) {
        wl::Log::Errorf("{}: no level controller is registered; the finished tool is not counted",
                        reporter);
        return ToolReport::Skipped;
    }
    // After a failed or empty set-up the lists can be shorter than `currentPhase` implies, so the
    // index is checked before the count is touched.
    const int phase = level->currentPhase;
    if (phase < 0 || phase >= static_cast<int>(level->phaseQuestsCompleted.size())) {
        wl::Log::Errorf("{}: phase {} has no tool count (the level has {}); the finished tool is "
                        "not counted",
                        reporter, phase, level->phaseQuestsCompleted.size());
        return ToolReport::Skipped;
    }
    ++level->phaseQuestsCompleted[static_cast<std::size_t>(phase)];
    if (!level->CheckIfPhaseIsFinished()) return ToolReport::Counted;
    level->PhaseFinishedEffects();
    return ToolReport::PhaseFinished;
}

void LevelManager::PhaseFinishedEffects() {
    SoundManager::PlaySound("BigParticle");
    PlaySuccessParticles();
    // The size is cast before 1 is subtracted, so an empty list gives -1 instead of wrapping
    // round. With four phases the button appears for phases 0 to 2, and phase 3 gets only the
    // sound and the particles.
    if (currentPhase < static_cast<int>(phaseQuests.size()) - 1)
        pieces::SetActive(nextPhaseButton.get(), true, "LevelManager.nextPhaseButton");
}

bool LevelManager::CheckIfPhaseIsFinished() const {
    if (currentPhase < 0) return false;
    const auto phase = static_cast<std::size_t>(currentPhase);
    // Both lists are tested because they are public and separate, although LayOutPhases lets them
    // grow together.
    if (phase >= phaseQuests.size() || phase >= phaseQuestsCompleted.size()) return false;
    return phaseQuests[phase] == phaseQuestsCompleted[phase];
}

void LevelManager::PlaySuccessParticles() {
    pieces::PlayParticles(successParticleHolder.get(), "LevelManager.successParticleHolder");
}

// The lenient twin of ToolAtListPosition, for callers to whom a missing tool simply means there is
// nothing to show. A null result covers a bad position, a bad index and an empty reference alike.
wl::GameObject* LevelManager::ToolAtListPositionIfAny(int k) const {
    if (k < 0 || k >= static_cast<int>(thisCharacterItemsIndices.size())) return nullptr;
    const int index = thisCharacterItemsIndices[static_cast<std::size_t>(k)];
    if (index < 0 || index >= static_cast<int>(allItems.size())) return nullptr;
    return allItems[static_cast<std::size_t>(index)].get();
}

wl::GameObject& LevelManager::ToolAtListPosition(int k) const {
    if (k < 0 || k >= static_cast<int>(thisCharacterItemsIndices.size()))
        Fail(fmt::format("itemsList has no piece {} (it has {})", k,
                         thisCharacterItemsIndices.size()));
    // There are two steps: k selects a piece of itemsList, and that piece selects the tool. With
    // itemsList "4,0,7", position 2 holds 7 and so yields allItems[7].
    const int index = thisCharacterItemsIndices[static_cast<std::size_t>(k)];
    if (index < 0 || index >= static_cast<int>(allItems.size()))
        Fail(fmt::format("itemsList piece {} is {}, not an index of allItems ({} tools)", k, index,
                         allItems.size()));
    wl::GameObject* tool = allItems[static_cast<std::size_t>(index)].get();
    if (!tool) Fail(fmt::format("allItems element {} (itemsList piece {}) is empty", index, k));
    return *tool;
}

// ---------------------------------------------------------------- set-up

void LevelManager::OnCreate() {
    const std::string levelId = LevelIdOf(GlobalVariables::selectedCharacterIndex);
    try {
        // Whatever was placed or destroyed before an exception stays that way; there is no
        // rollback. This controller is then not registered, because SetUp does that last.
        SetUp(levelId);
    } catch (const std::exception& e) {
        wl::Log::Errorf("LevelManager: level \"{}\": {}; the level set-up stops", levelId,
                        e.what());
    }
}

void LevelManager::OnDestroy() {
    // The comparison matters when a newer controller has registered before this one is destroyed:
    // its registration must survive.
    if (levelManager.get() == this) levelManager.reset();
}

void LevelManager::SetUp(const std::string& levelId) {
    // Cleared before anything can fail, so a level that cannot be read leaves no phases and no
    // counts behind.
    allItemsDone = false;
    numberOfPhases = 0;
    currentPhase = 0;
    phaseQuests.clear();
    phaseQuestsCompleted.clear();

    wl::Result<LevelDefinition> read = LoadLevelDefinition(levelId);
    if (!read.ok) Fail(read.error);
    LevelDefinition& level = read.value;
    // This is logged but does not stop the set-up. With the default definition LayOutPhases places
    // nothing, RemoveUnlistedTools treats every tool as unlisted, and the patient is still
    // created.
    if (!level.found)
        wl::Log::Errorf("LevelManager: no level has the id \"{}\"; the level has no phases",
                        levelId);
    // A level that could never be finished is refused with the check's
    // message, rather than leaving the child in front of it.
    if (level.found) {
        // Checked before any tool is moved or destroyed, so a refused level leaves the scene's
        // objects as they were. Only the first problem reaches the log.
        const std::vector<std::string> problems = UnfinishableLayoutProblems(level);
        if (!problems.empty()) Fail(problems.front());
    }
    numberOfPhases = level.numberOfPhases;
    // Must be stored before the layout and the removal below, since both look tools up through
    // this member and not through `level`. The phase sizes are not moved, so they can still be
    // passed on.
    thisCharacterItemsIndices = std::move(level.itemsList);
    itemDependOnThisItemIndices = std::move(level.itemDependsOnThisItemList);
    itemNeedToBeDoneBeforeIndices = std::move(level.itemThatNeedsToBeDoneBeforeThisOne);

    LayOutPhases(level.phaseSizes);
    RemoveUnlistedTools();
    CreatePatient();

    wl::Image* wound = sewingWoundImageHolder.get();
    if (!wound) Fail("sewingWoundImageHolder is not set");
    // The patient index selects from several separate lists: sewingWoundColours here, and
    // dressingSprites and characters elsewhere. Each needs an element for every selectable
    // patient, or the set-up stops.
    wound->color = ForPatient(sewingWoundColours, "sewingWoundColours");

    DressingItem& dressing = FindDressing(world());
    wl::Image* dressingImage = dressing.itemImageHolder.get();
    if (!dressingImage) Fail(fmt::format("\"{}\" has no itemImageHolder", kDressingObjectName));
    dressingImage->sprite = ForPatient(dressingSprites, "dressingSprites");

    // Kept last so that tools cannot report to a controller whose set-up failed halfway.
    levelManager = this;
}

void LevelManager::LayOutPhases(const std::vector<std::string>& phaseSizes) {
    // With slot counts 3, 3, 3 and 1 the phases start at positions 0, 3, 6 and 9. It must advance
    // for skipped slots too, or later phases would take the wrong tools.
    int k = 0; // the running list position, carried from phase to phase
    for (int p = 0; p < numberOfPhases; ++p) {
        if (p >= static_cast<int>(phaseSizes.size()))
            Fail(fmt::format("itemsPerPhase has no piece for phase {} (numberOfPhases is {})", p,
                             numberOfPhases));
        const std::string& piece = phaseSizes[static_cast<std::size_t>(p)];
        const std::optional<int> toolCount = ParseInteger(piece);
        if (!toolCount)
            Fail(fmt::format("itemsPerPhase piece {} \"{}\" is not an integer", p, piece));
        // The quest number is the parsed integer, while the number of slots laid out comes from
        // SlotCount on the same text. Both lists get one entry per phase, so an index valid in one
        // is valid in the other.
        phaseQuests.push_back(*toolCount);
        phaseQuestsCompleted.push_back(0);

        // Multiplied in 64 bits so that a large distance or phase number cannot overflow an int.
        // With the default distance of 720, phase 0 is centred at 0 and phase 3 at 2160.
        const auto centre =
            static_cast<float>(static_cast<std::int64_t>(distanceBetweenPhases) * p);
        const int slots = SlotCount(piece);
        for (int s = 0; s < slots; ++s) {
            wl::GameObject& tool = ToolAtListPosition(k);
            const ToolKind kind = KindOf(&tool);
            if (kind != ToolKind::Neither)
                PlaceTool(tool, kind, centre + SlotOffset(piece, s, kind), piece, p, s, k);
            // A slot whose tool is neither kind stays empty; the next slot looks at
            // the next list position, so one odd entry does not empty the rest.
            ++k;
            // Called after the increment, so HookUpDressing receives the position after the slot's
            // tool: for the tool at position 6 it gets 7.
            if (slots == 3) HookUpDressing(s, k);
        }
    }
}

// Expects a kind other than Neither, which LayOutPhases filters out; the component lookups below
// rely on that. The position k is used only in the error messages.
void LevelManager::PlaceTool(wl::GameObject& tool, ToolKind kind, float x, std::string_view piece,
                             int phase, int slot, int k) {
    // A zone without area never overlaps a target: the tool could never finish.
    if (const auto* circle = tool.GetComponentInChildren<wl::CircleZone>(true);
        circle && !(circle->radius > 0))
        Fail(fmt::format("the tool \"{}\" at list position {} has a zone of radius {}: it can "
                         "never reach its targets",
                         tool.name, k, circle->radius));
    // Both sides must be positive, so 40 x 0 is refused. Negating the whole test also catches a
    // NaN size, which a plain `<= 0` would let through.
    if (const auto* box = tool.GetComponentInChildren<wl::BoxZone>(true);
        box && !(box->size.x > 0 && box->size.y > 0))
        Fail(fmt::format("the tool \"{}\" at list position {} has a zone of size {} x {}: it can "
                         "never reach its targets",
                         tool.name, k, box->size.x, box->size.y));
    // The row height is the same for each tool; only x varies, as the phase centre plus the slot's
    // offset.
    tool.transform().localPosition = {x, kToolRowY, 0};
    if (kind == ToolKind::Hold)
        tool.GetComponent<HoldItemOverItem>()->SetItemAwake();
    else
        tool.GetComponent<TapingItem>()->SetItemAwake();
    auto* drag = tool.GetComponent<ItemDragScript>();
    if (!drag)
        Fail(
            fmt::format("the tool \"{}\" at list position {} has no ItemDragScript", tool.name, k));
    drag->ItemDragAwake();

    const DoneMarkRule rule = DoneMarkFor(piece, phase, slot, kind);
    // The tool is already placed and awake at this point; only the mark step is left out.
    if (rule.kind == DoneMarkRule::NotHandled) return;
    // A reference into the tool itself, so the assignment in the shared case changes which mark
    // the tool holds. For other handled rules the tool keeps the mark it came with, and that one
    // is moved.
    wl::Ref<wl::GameObject>& mark = *DoneMarkFieldOf(tool);
    if (rule.kind == DoneMarkRule::Shared) {
        if (rule.sharedIndex >= static_cast<int>(finishedItemsMarkers.size()))
            Fail(fmt::format("finishedItemsMarkers has no element {} for the tool \"{}\" at list "
                             "position {}",
                             rule.sharedIndex, tool.name, k));
        mark = finishedItemsMarkers[static_cast<std::size_t>(rule.sharedIndex)];
    }
    wl::GameObject* markObject = mark.get();
    if (!markObject)
        Fail(fmt::format("the tool \"{}\" at list position {} has no done mark to move", tool.name,
                         k));
    PlaceDoneMarkBeside(*markObject, tool);
}

// In a three-tool phase holding list positions 6 to 8, the tools at 6 and 7 are
// the ones the dressing waits for.
void LevelManager::HookUpDressing(int slot, int k) {
    // k is one past the slot's tool, so slot 0 with k = 7 means that the phase began at position
    // 6. A three-slot phase starting at 3 passes 4, 5 and 6 and matches neither branch.
    if (slot == 0 && k == 7) {
        DressingItem& dressing = FindDressing(world());
        // Only ever grows the list, so elements beyond the first two are kept. Both branches do
        // this, so neither depends on the other having run.
        if (dressing.lastTwoItems.size() < 2) dressing.lastTwoItems.resize(2);
        dressing.lastTwoItems[0] = &ToolAtListPosition(6);
    } else if (slot == 1 && k == 8) {
        DressingItem& dressing = FindDressing(world());
        if (dressing.lastTwoItems.size() < 2) dressing.lastTwoItems.resize(2);
        dressing.lastTwoItems[1] = &ToolAtListPosition(7);
        // The tutorial picture is set once, with the second tool, and takes the same per-patient
        // sprite that SetUp gives the dressing's image.
        auto* hold = dressing.GetComponent<HoldItemOverItem>();
        if (!hold) Fail(fmt::format("\"{}\" has no HoldItemOverItem", kDressingObjectName));
        hold->thisItemTutorialImage = ForPatient(dressingSprites, "dressingSprites");
    }
}

void LevelManager::RemoveUnlistedTools() {
    for (std::size_t i = 0; i < allItems.size(); ++i) {
        // Compares positions in allItems, not objects: if itemsList holds 0, 2 and 3, the tool at
        // index 1 is removed. Listing an index twice makes no difference.
        if (std::find(thisCharacterItemsIndices.begin(), thisCharacterItemsIndices.end(),
                      static_cast<int>(i)) != thisCharacterItemsIndices.end())
            continue;
        wl::GameObject* tool = allItems[i].get();
        if (!tool) continue;
        const auto* targets = TargetCandidatesOf(*tool);
        if (!targets) continue; // neither kind: left alone
        // The targets are reached through the tool, so they are walked before the tool itself is
        // destroyed. Empty references are skipped.
        for (const auto& target : *targets)
            if (wl::GameObject* t = target.get()) world().Destroy(t);
        // The entry stays in allItems, because erasing it would shift the later tools and make the
        // indices in itemsList point at the wrong ones.
        world().Destroy(tool);
    }
}

void LevelManager::CreatePatient() {
    wl::GameObject* tmpl = ForPatient(characters, "characters").get();
    if (!tmpl)
        Fail(
            fmt::format("characters element {} is empty", GlobalVariables::selectedCharacterIndex));
    auto* rect = tmpl->GetComponent<wl::RectTransform>();
    if (!rect) Fail(fmt::format("the patient picture \"{}\" has no RectTransform", tmpl->name));
    wl::GameObject* holder = characterHolder.get();
    if (!holder) Fail("characterHolder is not set");

    // The template's placement is read here and written to the copy below, after the copy has its
    // parent, so that scale and position count relative to the holder.
    const wl::Vec2 anchored = rect->anchoredPosition;
    const wl::Vec3 scale = tmpl->transform().localScale;
    wl::GameObject* copy =
        world().Instantiate(*tmpl, wl::Vec3{0, 0, 0}, tmpl->transform().rotation(), holder);
    copy->transform().localScale = scale;
    // The anchored position supplies x and y of the local position, and depth is set to 0,
    // whatever the template had.
    copy->transform().localPosition = {anchored.x, anchored.y, 0};

    // The animator is expected on the first child, not on the picture itself. A picture without
    // children takes the same error path as one whose child has no animator.
    wl::Transform* first = copy->transform().GetChild(0);
    auto* animator = first ? first->gameObject().GetComponent<wl::Animator>() : nullptr;
    if (!animator)
        Fail(fmt::format("the patient picture \"{}\" has no first child with an animation "
                         "controller",
                         tmpl->name));
    // Kept for ToggleTurnHandButton, which plays the patient's clothes animation on it.
    characterAnimator = animator;
}

} // namespace wardlark
