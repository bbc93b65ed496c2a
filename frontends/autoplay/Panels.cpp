// The automatic player in popups and mini-game panels.
#include "AutoPlayer.h"

#include "Playing.h"
#include "Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePartScript.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/tools/PopupItem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wl::autoplay {
using namespace detail;

// Looks for something open in a fixed order: popup choices, the four mini-games, then a panel of
// sub-tools. The first one that shows decides, and the method returns true after one action or
// wait, so the next call looks at the scene afresh. It returns false only when none of them shows.
bool AutoPlayer::DecidePanels(World& world) {
    // A popup's choices: one picked at random.
    std::vector<wardlark::PopupItem*> choices;
    // PressPoint leaves out choices that are active but covered or otherwise not pressable at the
    // moment.
    for (auto* item : world.FindAll<wardlark::PopupItem>())
        if (item->gameObject().activeInHierarchy() && PressPoint(world, item->gameObject()))
            choices.push_back(item);
    if (!choices.empty()) {
        // Both ends of the distribution are included, hence size() - 1; the empty check above
        // keeps that subtraction from wrapping round.
        auto* choice =
            choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
        const std::string popup =
            choice->popup ? choice->popup.get()->name : choice->gameObject().parent()->name;
        ++popupsChosen_[popup];
        Note(fmt::format("popup {}: chose {}", popup, choice->gameObject().name));
        Tap(choice->gameObject(), 0.6);
        return true;
    }

    // Returns true only on the first sight of a panel, after counting it and waiting for it to
    // settle; the caller then returns at once. Later calls find the name already in openPanel_ and
    // go on to play.
    auto enterPanel = [&](const std::string& name) {
        if (openPanel_ == name) return false;
        openPanel_ = name;
        ++miniGames_[name];
        Note("mini-game " + name);
        Wait(kPanelSettleSeconds);
        return true;
    };
    // Returns true in either case, so a branch can end with it. A missing or inactive button costs
    // a short wait, and the next decision tries again.
    auto closeWith = [&](GameObject* button) {
        if (button && Active(button)) {
            Tap(*button, 0.8);
            return true;
        }
        Wait(0.2);
        return true;
    };

    if (auto* potion = ActiveOne<wardlark::MagicPotionManager>(world)) {
        if (enterPanel("MagicPotion")) return true;
        if (potion->gameFinished) return closeWith(potion->closeButton.get());
        // (The manager's CheckIfAtLeastOnePotionIsPouring answers true when none pours.)
        bool pouring = potion->pouringSequenceStarted;
        for (const auto& bottle : potion->potionObjects)
            if (auto* p = bottle ? bottle->GetComponent<wardlark::PotionScript>() : nullptr)
                pouring = pouring || p->pouring;
        // No bottle is touched before the game starts or while one still pours.
        if (pouring || !potion->gameStarted) return Wait(0.2), true;
        // The mission slots name the potions still to pour, in order.
        for (const auto& slotRef : potion->missionItems) {
            GameObject* slotObject = slotRef.get();
            auto* slot = slotObject ? slotObject->GetComponent<wardlark::PotionScript>() : nullptr;
            // Used slots are passed over, so the first unused one decides. With slots asking for
            // bottles 2, 0, 1 and the first used, bottle 0 is dragged next.
            if (!slot || slot->potionUsed) continue;
            const int index = slot->potionIndex;
            if (index < 0 || index >= static_cast<int>(potion->potionObjects.size())) break;
            GameObject* bottle = potion->potionObjects[index].get();
            GameObject* blender = potion->blender.get();
            // Leaving the loop, not trying the next slot, keeps the mission's order: the player
            // waits until this bottle can be dragged.
            if (!bottle || !blender || !Active(bottle)) break;
            DragObject(*bottle, *blender, 0.5);
            Wait(1.0);
            return true;
        }
        return Wait(0.3), true;
    }
    if (auto* bones = ActiveOne<wardlark::BonePuzzleManager>(world)) {
        if (enterPanel("BonePuzzle")) return true;
        if (bones->completed() || bones->CheckForLevelFinished()) {
            // The button to press is the parent of the animation holder.
            GameObject* holder = bones->closeButtonFinishedAnimationHolder.get();
            return closeWith(holder ? holder->parent() : nullptr);
        }
        for (const auto& ref : bones->boneParts) {
            GameObject* piece = ref.get();
            auto* part = piece ? piece->GetComponent<wardlark::BonePartScript>() : nullptr;
            if (!part || part->boneMatched || !Active(piece)) continue;
            // Pieces and their places carry the same component; `part` false marks a place. A
            // piece with boneIndex 3 goes to the first active place whose boneIndex is 3.
            for (auto* slot : world.FindAll<wardlark::BonePartScript>())
                if (!slot->part && slot->boneIndex == part->boneIndex &&
                    slot->gameObject().activeInHierarchy()) {
                    DragObject(*piece, slot->gameObject(), 0.6, 0.15);
                    Wait(0.7);
                    return true;
                }
        }
        return Wait(0.3), true;
    }
    if (auto* needle = ActiveOne<wardlark::NeedleControls>(world)) {
        if (enterPanel("NeedleStitching")) return true;
        // Climbs to the ancestor directly under "PopUps", or to the topmost one if there is none;
        // its name starts the path of the close button.
        GameObject* panel = &needle->gameObject();
        while (panel->parent() && panel->parent()->name != "PopUps")
            panel = panel->parent();
        if (needle->CheckForLevelFinished()) {
            Wait(1.5);
            GameObject* close = world.FindPath(panel->name + "/Button/CloseButton");
            return closeWith(close);
        }
        // Each thread: held on its start until the needle is there, drawn to its end.
        std::vector<Ref<GameObject>> points;
        for (const auto& thread : needle->threads)
            if (GameObject* t = thread.get()) {
                GameObject* a = ChildNamed(*t, "Collider", '1');
                GameObject* b = ChildNamed(*t, "Collider", '2');
                // A thread lacking either end is left out whole, so even indexes in `points` stay
                // starts and odd ones stay ends.
                if (a && b) {
                    points.emplace_back(a);
                    points.emplace_back(b);
                }
            }
        if (points.empty()) return Wait(0.5), true;
        // The step runs many times and a lambda's copied captures are const, so its progress lives
        // behind shared pointers.
        auto index = std::make_shared<std::size_t>(0);
        auto start = std::make_shared<double>(-1);
        auto from = std::make_shared<Vec2>(0, 0);
        // One step draws all the threads without lifting the finger; it returns false to be run
        // again and true when finished. Two threads give four points: 0.6 s of holding, 0.7 s
        // along the first thread, 0.5 s across to the second and 0.7 s along it, about 2.5 s in
        // all.
        steps_.push_back([this, points, index, start, from](World& world) {
            const double now = Now(world);
            // A negative start marks the first run, which puts the finger down on the first point.
            if (*start < 0) {
                GameObject* first = points[0].get();
                if (!first) return true;
                Down(world, ScreenCentre(*first));
                *from = pointer_;
                *start = now + 0.6; // the needle comes to the finger first
                *index = 1;
                return false;
            }
            if (now < *start) return false;
            GameObject* to = points[*index].get();
            if (!to) {
                // The finger is lifted when a point is gone too, or it would stay pressed after
                // the step.
                Up(world);
                return true;
            }
            const double seconds = (*index % 2 == 1) ? 0.7 : 0.5;
            // The share of the stroke covered so far: 0.35 s into a 0.7 s stroke gives 0.5,
            // halfway between the points.
            const double t = std::clamp((now - *start) / seconds, 0.0, 1.0);
            Move(world, *from + (ScreenCentre(*to) - *from) * static_cast<float>(t));
            if (t < 1) return false;
            *from = pointer_;
            *start = now;
            // The stroke just finished ends where the next begins, so `from` and `start` are reset
            // before moving on to the next point.
            if (++*index >= points.size()) {
                Up(world);
                return true;
            }
            return false;
        });
        Wait(1.0);
        return true;
    }
    if (auto* bacteria = ActiveOne<wardlark::MouthBacteriaItemGameManager>(world)) {
        if (enterPanel("MouthBacteria")) return true;
        GameObject* panel = &bacteria->gameObject();
        while (panel->parent() && panel->parent()->name != "PopUps")
            panel = panel->parent();
        // An active continue button means the game is over, so it is looked for before any germ.
        if (GameObject* go = ActivePath(world, panel->name + "/Button/ContinueButton")) {
            Wait(0.5);
            Tap(*go, 0.8);
            return true;
        }
        for (auto* b : world.FindAll<wardlark::Bacteria>()) {
            if (!b->gameObject().activeInHierarchy() || b->alreadySquashed) continue;
            Ref<GameObject> germ(&b->gameObject());
            if (!b->visible) {
                // The light is taken at the panel's dark edge and brought over the germ.
                DragPointer(CanvasPoint(40, 240), ScreenCentre(b->gameObject()), 0.5);
                Wait(0.4);
            }
            // The germ's place is read when this step runs, after the light has been moved, and
            // the germ is checked again because it may be gone by then.
            steps_.push_back([this, germ](World&) {
                if (GameObject* g = germ.get(); g && g->activeInHierarchy())
                    TapPoint(ScreenCentre(*g), 0.35);
                return true;
            });
            return true;
        }
        return Wait(0.3), true;
    }
    if (auto* sub = ActiveSubTool(world)) {
        // A panel of sub-tools: each one on its targets, then the panel's continue button.
        GameObject* panel = &sub->gameObject();
        while (panel->parent() && panel->parent()->name != "PopUps")
            panel = panel->parent();
        if (enterPanel(panel->name)) return true;
        for (auto* hold : world.FindAll<wardlark::HoldItemOverItem>()) {
            GameObject& tool = hold->gameObject();
            if (!hold->parentItem || !tool.activeInHierarchy() || ToolDone(tool)) continue;
            // Tries are counted by tool name. A tool that used them all up is passed over like a
            // finished one, so it cannot hold the panel open forever.
            if (toolAttempts_[tool.name] >= kToolAttempts) continue;
            UseTool(tool);
            Wait(0.4);
            return true;
        }
        // Reached when no active sub-tool is left to use, each being finished or given up.
        return closeWith(world.FindPath(panel->name + "/Button/Continue"));
    }
    // Forgetting the name lets the same panel count as a new mini-game when it opens again.
    openPanel_.clear();
    return false;
}

} // namespace wl::autoplay
