/*
 * Runs the mouth game from the first bacterium to the finished tool. StartGameSequence spawns
 * through CreateOneBacteria, which dresses a spare from `copies_` or makes a new copy. A tap
 * reaches CountSquash, which raises the shared `points` and, at the target, starts
 * GameCompletedSequence to clear the panel and mark the tool done. After each squash animation
 * BacteriaJumper hands the root to TakeBack, which makes it a spare again. Bacteria and jumpers
 * find the game through the static `gameManager`, so it must be set before they are used.
 */
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptError.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ToolPieces.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace wardlark {

using M = MouthBacteriaItemGameManager;

WL_COMPONENT(MouthBacteriaItemGameManager, 0) {
    t.Field("bacterias", &M::bacterias);
    t.Field("rootObjectsForBacterias", &M::rootObjectsForBacterias);
    t.Field("minBacteriaAnimationSpeed", &M::minBacteriaAnimationSpeed);
    t.Field("maxBacteriaAnimationSpeed", &M::maxBacteriaAnimationSpeed);
    t.Field("minBacteriaCreationTime", &M::minBacteriaCreationTime);
    t.Field("maxBacteriaCreationTime", &M::maxBacteriaCreationTime);
    t.Field("maxBacteriaOnPanel", &M::maxBacteriaOnPanel);
    t.Field("topLeftBorderForBacteriaCreation", &M::topLeftBorderForBacteriaCreation);
    t.Field("bottomRightBorderForBacteriaCreation", &M::bottomRightBorderForBacteriaCreation);
    t.Field("pointsForLevelComplete", &M::pointsForLevelComplete);
    t.Field("parentItem", &M::parentItem);
    t.Field("subitem", &M::subitem);
    t.Field("bacteriasNumberHolder", &M::bacteriasNumberHolder);
    t.Field("checkMark", &M::checkMark);
    t.Field("closeButtonFinishedAnimationHolder", &M::closeButtonFinishedAnimationHolder);
    t.Op("StartGame", &M::StartGame);
    t.Op("CreateOneBacteria", &M::CreateOneBacteria);
    t.Op("GameCompleted", &M::GameCompleted);
}

// Shared by all instances and kept while the panel is hidden; OnCreate and ResetStatics set it
// back to 0.
float M::points = 0;
wl::Ref<M> M::gameManager;

namespace {
// This tag decides which children of the root are counted by UnsquashedBacteria and squashed at
// the end.
constexpr const char* kBacteriaTag = "Bacteria";
// A bacterium off the panel, waiting to be dressed: neither counted nor squashed at the end.
constexpr const char* kSpareTag = "Untagged";
// OnCreate knows ready-made spares by this name, and TakeBack gives it to returned ones.
constexpr std::string_view kSpareName = "SpareBacterium";
// Spares and copies kept without growing the list.
constexpr std::size_t kCopiesKept = 16;
constexpr double kStartWait = 0.1;

wl::Animator* JumperAnimator(wl::GameObject& root) {
    wl::Transform* jumper = root.transform().GetChild(0);
    return jumper ? jumper->gameObject().GetComponent<wl::Animator>() : nullptr;
}

// Gives a spare's levels below its root the look of a template: places, turns,
// sizes, pictures, colours and which are shown (a squash moves, fades and shows
// the splat; the next jump sets only the bacterium's place, size and turn).
void LookLike(wl::GameObject& copy, const wl::GameObject& original) {
    wl::Transform& t = copy.transform();
    const wl::Transform& o = original.transform();
    // Children are paired by index, not by name, and extra ones on either side are left alone. The
    // root itself is not dressed; CreateOneBacteria sets its place, turn and size.
    const int n = std::min(t.childCount(), o.childCount());
    for (int i = 0; i < n; ++i) {
        wl::GameObject& c = t.GetChild(i)->gameObject();
        const wl::GameObject& from = o.GetChild(i)->gameObject();
        c.transform().localPosition = from.transform().localPosition;
        c.transform().localRotation = from.transform().localRotation;
        c.transform().localScale = from.transform().localScale;
        auto* rect = c.GetComponent<wl::RectTransform>();
        const auto* fromRect = from.GetComponent<wl::RectTransform>();
        if (rect && fromRect) rect->anchoredPosition = fromRect->anchoredPosition;
        auto* graphic = c.GetComponent<wl::Graphic>();
        const auto* fromGraphic = from.GetComponent<wl::Graphic>();
        if (graphic && fromGraphic) graphic->color = fromGraphic->color;
        auto* image = c.GetComponent<wl::Image>();
        const auto* fromImage = from.GetComponent<wl::Image>();
        if (image && fromImage) image->sprite = fromImage->sprite;
        c.SetActive(from.activeSelf());
        // Goes on down the tree, since the picture and the splat lie at different depths below the
        // root.
        LookLike(c, from);
    }
}

// Throws instead of returning a default, as a missing border would otherwise put bacteria at a
// made-up place.
wl::Vec2 Anchored(const wl::GameObject* o, const char* what) {
    auto* rect = o ? o->GetComponent<wl::RectTransform>() : nullptr;
    if (!rect) throw wl::ScriptError(fmt::format("{} has no layout rectangle", what));
    return rect->anchoredPosition;
}
} // namespace

void M::ResetStatics() {
    points = 0;
    gameManager.reset();
}

M::MouthBacteriaItemGameManager() {
    copies_.reserve(kCopiesKept);
}

void M::OnCreate() {
    // Inactive children with the spare name are taken in as spares, so the first bacteria can
    // reuse them instead of being instantiated.
    if (wl::GameObject* root = rootObjectsForBacterias.get())
        for (wl::Transform* child : root->transform().children())
            if (child->gameObject().name == kSpareName && !child->gameObject().activeSelf())
                copies_.push_back({wl::Ref<wl::GameObject>(&child->gameObject()), true});
    // Must come before ShowBacteriaLeft, which works out the label from `points`.
    points = 0;
    gameManager = this;
    ShowBacteriaLeft();
}

void M::OnDestroy() {
    // A newer game may have put itself here already, and its entry must stay.
    if (gameManager.get() == this) gameManager.reset();
}

void M::OnEnable() {
    // Showing the panel again resumes an unfinished game: with 4 of 10 points the spawner starts
    // once more, with 10 of 10 it does not.
    if (pointsForLevelComplete > points) StartGame();
}

void M::StartGame() {
    StartSequence(StartGameSequence(), "StartGame");
}

// A short pause as the panel opens, then the spawner, which runs until the
// target is reached or the panel is hidden.
wl::Sequence M::StartGameSequence() {
    co_await wl::Wait(kStartWait);
    while (!TargetReached()) {
        // Bacteria in their squash animation no longer count, so a new one may appear while they
        // are still on the panel. When the panel is full this round makes none and simply waits
        // again.
        if (UnsquashedBacteria() < maxBacteriaOnPanel) CreateOneBacteria();
        // The two limits may be given in either order: 3 and 1 still give a wait between 1 and 3.
        const float lo = std::min(minBacteriaCreationTime, maxBacteriaCreationTime);
        const float hi = std::max(minBacteriaCreationTime, maxBacteriaCreationTime);
        // Never a zero wait: a bad range must not spawn every frame.
        co_await wl::Wait(std::max(0.05f, world().random().Range(lo, hi)));
    }
}

// The templates, root, borders and chosen source are checked before a copy is taken or made, so an
// error in them leaves the panel as it was.
void M::CreateOneBacteria() {
    wl::GuardedCall(*this, "CreateOneBacteria", [&] {
        if (bacterias.empty()) throw wl::ScriptError("bacterias has no templates");
        wl::GameObject* root = rootObjectsForBacterias.get();
        if (!root) throw wl::ScriptError("rootObjectsForBacterias is not set");
        const wl::Vec2 a =
            Anchored(topLeftBorderForBacteriaCreation.get(), "topLeftBorderForBacteriaCreation");
        const wl::Vec2 b = Anchored(bottomRightBorderForBacteriaCreation.get(),
                                    "bottomRightBorderForBacteriaCreation");
        wl::Random& random = world().random();
        // The borders may be any two opposite corners: with x at 300 and -300, the range is still
        // -300 to 300. The same holds for y.
        const float x = random.Range(std::min(a.x, b.x), std::max(a.x, b.x));
        const float y = random.Range(std::min(a.y, b.y), std::max(a.y, b.y));
        // `pick` is used as an index at once, so it must stay below the size: 0, 1 or 2 for three
        // templates.
        const int pick = random.Range(0, static_cast<int>(bacterias.size()));
        wl::GameObject* source = bacterias[pick].get();
        if (!source) throw wl::ScriptError(fmt::format("bacterias[{}] is missing", pick));

        // A null result means no spare is free, and a new copy is made below.
        wl::GameObject* copy = Reuse(*source);
        const bool reused = copy != nullptr;
        if (reused) {
            // Gives the spare what Instantiate gives a new copy, and does so before activation so
            // that it does not appear at its old place.
            copy->transform().SetPosition({x, y, 0});
            copy->transform().SetRotation(source->transform().rotation());
            copy->SetActive(true);
        } else {
            copy = world().Instantiate(*source, {x, y, 0}, source->transform().rotation(), root);
            // Recorded as in use; TakeBack accepts only roots found in this list.
            copies_.push_back({wl::Ref<wl::GameObject>(copy), false});
        }
        // The size is always 1, whatever scale the template has.
        copy->transform().localScale = {1, 1, 1};
        if (auto* rect = copy->GetComponent<wl::RectTransform>()) {
            // The borders were read as anchored positions, so x and y are set here in those same
            // terms.
            rect->anchoredPosition = {x, y};
            // A copy is laid out as it is made; a dressed spare is placed now as well.
            if (reused) rect->Apply();
        }
        // A reused copy lost this tag in TakeBack, and without it the copy would be neither
        // counted nor squashed at the end.
        copy->tag = kBacteriaTag;
        // Numbered in order of appearance, so scripts and tests can name each one.
        copy->name = fmt::format("Bacteria{}", ++created_);
        if (wl::Animator* jump = JumperAnimator(*copy)) {
            // Each bacterium jumps at its own pace; Bacteria::Squash sets the speed back to 1.
            jump->speed = random.Range(minBacteriaAnimationSpeed, maxBacteriaAnimationSpeed);
            jump->Play("MouthBacteriaJump");
        } else {
            throw wl::ScriptError(fmt::format(
                "template '{}' has no jumper with an animation controller", source->Path()));
        }
    });
}

// A spare dressed as `source` and placed last on the panel (a new bacterium
// shows above the others); still inactive. Null when there is none.
wl::GameObject* M::Reuse(const wl::GameObject& source) {
    for (Copy& c : copies_) {
        wl::GameObject* o = c.root.get();
        // Passes over copies whose object is gone, those still on the panel, and those about to be
        // destroyed.
        if (!o || !c.spare || o->pendingDestroy()) continue;
        c.spare = false;
        // The spare may have been made from another template, so its whole look is copied from the
        // chosen one.
        LookLike(*o, source);
        if (wl::Transform* jumper = o->transform().GetChild(0))
            if (wl::Transform* body = jumper->GetChild(0))
                if (auto* b = body->gameObject().GetComponent<Bacteria>()) {
                    // Both flags still hold values from its last use: left as they were, it could
                    // not be squashed, or could be tapped in the dark.
                    b->alreadySquashed = false; // as a new bacterium is
                    b->visible = false;
                }
        o->transform().SetAsLastSibling();
        return o;
    }
    return nullptr;
}

// Returns true when the root is one of this game's copies in use, now hidden and free for Reuse.
// False leaves the object untouched, and the caller decides what becomes of it.
bool M::TakeBack(wl::GameObject& root) {
    for (Copy& c : copies_) {
        // Compared by object and not by name, as names change with every use.
        if (c.root.get() != &root || c.spare) continue;
        root.SetActive(false);
        // Without the tag, a hidden spare is passed over by the count and by the final squash.
        root.tag = kSpareTag;
        root.name = kSpareName;
        c.spare = true;
        return true;
    }
    return false;
}

// Returns false, with nothing changed, once the target is reached, so completion is started here
// only by the squash that reaches it.
bool M::CountSquash() {
    if (TargetReached()) return false;
    // Capped at the target: with a target of 2.5, three squashes give 1, 2 and 2.5, and the label
    // counts 1.5, 0.5 and 0.
    points = std::min(points + 1, pointsForLevelComplete);
    ShowBacteriaLeft();
    // At least, not equal: a target that is not a whole number is still reached.
    if (TargetReached()) GameCompleted();
    return true;
}

void M::GameCompleted() {
    StartSequence(GameCompletedSequence(), "GameCompleted");
}

wl::Sequence M::GameCompletedSequence() {
    // Every bacterium still on the panel is squashed; only taps count.
    if (wl::GameObject* root = rootObjectsForBacterias.get()) {
        // By index: a squash only starts an animation, the children stay as they are.
        const auto& children = root->transform().children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            wl::Transform* child = children[i];
            // Spares and other children of the root have a different tag and are left alone.
            if (child->gameObject().tag != kBacteriaTag) continue;
            if (wl::Transform* jumper = child->GetChild(0)) Bacteria::Squash(jumper->gameObject());
        }
    }
    wl::Log::Info("Game finished!");

    // The bacteria are squashed before this check, so the panel is cleared even when the tool
    // cannot be marked.
    auto* sub = subitem ? subitem->GetComponent<HoldItemOverItem>() : nullptr;
    if (!sub) {
        wl::Log::Errorf("{}: subitem has no HoldItemOverItem; the tool is not marked done",
                        DebugName());
        co_return;
    }
    // One finished game completes every item of the subitem at once.
    std::fill(sub->itemsDone.begin(), sub->itemsDone.end(), true);
    pieces::PlayOn(checkMark.get(), "ItemDoneAnimation", What(*this, "checkMark"));
    // The parent tool stays unfinished until the subitem reports that all subitems are done.
    if (!sub->CheckIfAllSubitemsAreDone()) co_return;

    HoldItemOverItem* parent = parentItem.get();
    if (!parent) {
        wl::Log::Errorf("{}: parentItem is not set; the tool is not marked done", DebugName());
        co_return;
    }
    // A second completion (the scene may call GameCompleted) counts nothing again.
    const bool countedBefore = parent->CheckIfAllItemsAreFinished();
    // Filled only after `countedBefore` is read, or the first completion would look like a repeat
    // and never be reported.
    std::fill(parent->itemsDone.begin(), parent->itemsDone.end(), true);
    if (countedBefore || !parent->CheckIfAllItemsAreFinished()) co_return;
    // From here on the steps run only when this call finished the parent: check icon, done mark,
    // close button, then the report to the level.
    pieces::PlayCheckIcon(parent->tutorialCheckImageObjectHolder.get(), "CheckIconFinished",
                          What(*parent, "check icon"));
    pieces::PlayOn(parent->finishedUsingItemMarkHolder.get(), "ItemDoneAnimation",
                   What(*parent, "done mark"));
    pieces::SetActive(closeButtonFinishedAnimationHolder.get(), true,
                      What(*this, "closeButtonFinishedAnimationHolder"));
    LevelManager::ReportToolFinished(*this);
}

// Counts bacteria that can still be squashed. Without a root it gives 0 and logs nothing;
// CreateOneBacteria raises that error.
int M::UnsquashedBacteria() const {
    int n = 0;
    wl::GameObject* root = rootObjectsForBacterias.get();
    if (!root) return 0;
    for (wl::Transform* child : root->transform().children()) {
        if (child->gameObject().tag != kBacteriaTag || child->gameObject().pendingDestroy())
            continue;
        // The Bacteria component sits two levels down, root to jumper to body; a child without
        // that chain is not counted.
        wl::Transform* jumper = child->GetChild(0);
        wl::Transform* body = jumper ? jumper->GetChild(0) : nullptr;
        auto* b = body ? body->gameObject().GetComponent<Bacteria>() : nullptr;
        n += b && !b->alreadySquashed;
    }
    return n;
}

void M::ShowBacteriaLeft() {
    // The label is optional, so nothing is logged without one. The number shown does not go below
    // 0.
    if (wl::Text* label = bacteriasNumberHolder.get())
        label->text = fmt::format("{}", std::max(0.0f, pointsForLevelComplete - points));
}

} // namespace wardlark
