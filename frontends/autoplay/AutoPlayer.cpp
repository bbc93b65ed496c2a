#include "AutoPlayer.h"

#include "Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptError.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePartScript.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/shell/LevelSelectManager.h"
#include "game/shell/ScrollRectSnapController.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/PopupItem.h"
#include "game/tools/TapingItem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wl::autoplay {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kSettleSeconds = 1.6;  // after a scene opens, before the first touch
constexpr double kUnlockSeconds = 2.6;  // the selection screen's unlock show
constexpr double kTargetSeconds = 9;    // a tool held on one target at most
constexpr double kPressPatience = 3;    // waiting for something to be pressable
constexpr float kPointerSpeed = 2400;   // pixels per second of a gliding finger
constexpr double kRubTurnSeconds = 0.4; // one circle of a rub
constexpr int kToolAttempts = 14;       // tries of one tool before it is given up
constexpr double kPanelSettleSeconds = 1.3;

double Now(World& world) {
    return world.time().realtime;
}

Vec2 Towards(Vec2 from, Vec2 to, float most) {
    const Vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= most || len <= 0) return to;
    return from + d * (most / len);
}

float Distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

Vec2 CanvasPoint(float x, float y) {
    return Camera::Geometry().CanvasToScreen(Vec2(x - kCanvasWidth / 2, y - kCanvasHeight / 2));
}

// The tool's chosen targets and which of them are treated.
struct Targets {
    std::vector<Ref<GameObject>> items;
    std::vector<bool> done;
};

Targets TargetsOf(GameObject& tool) {
    if (auto* hold = tool.GetComponent<wardlark::HoldItemOverItem>())
        return {hold->targetItems, hold->itemsDone};
    if (auto* tap = tool.GetComponent<wardlark::TapingItem>())
        return {tap->targetItems, tap->itemsDone};
    return {};
}

bool ToolDone(GameObject& tool) {
    if (auto* hold = tool.GetComponent<wardlark::HoldItemOverItem>())
        return hold->CheckIfAllItemsAreFinished();
    if (auto* tap = tool.GetComponent<wardlark::TapingItem>())
        return tap->CheckIfAllItemsAreFinished();
    return true;
}

int CountDone(const std::vector<bool>& v) {
    return static_cast<int>(std::count(v.begin(), v.end(), true));
}

template <class T> T* ActiveOne(World& world) {
    for (T* t : world.FindAll<T>())
        if (t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

// A popup's choices or a mini-game panel shows.
bool PanelOpen(World& world) {
    for (auto* item : world.FindAll<wardlark::PopupItem>())
        if (item->gameObject().activeInHierarchy()) return true;
    return ActiveOne<wardlark::MagicPotionManager>(world) ||
           ActiveOne<wardlark::BonePuzzleManager>(world) ||
           ActiveOne<wardlark::NeedleControls>(world) ||
           ActiveOne<wardlark::MouthBacteriaItemGameManager>(world);
}

// A patient card shows its lock while the lock's picture is drawn.
bool Locked(GameObject& card) {
    Transform* lock = card.transform().FindChild("LockImage");
    auto* image = lock ? lock->gameObject().GetComponent<Image>() : nullptr;
    return image && image->enabled() && lock->gameObject().activeInHierarchy();
}

GameObject* ChildNamed(GameObject& parent, std::string_view prefix, char last) {
    for (Transform* c : parent.transform().children()) {
        const std::string& n = c->gameObject().name;
        if (n.size() > prefix.size() && n.starts_with(prefix) && n.back() == last)
            return &c->gameObject();
    }
    return nullptr;
}
} // namespace

AutoPlayer::AutoPlayer(unsigned seed) : random_(seed) {}
AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::Down(World& world, Vec2 p) {
    pointer_ = p;
    Input::Push(world, {InputEventType::PointerMove, p});
    Input::Push(world, {InputEventType::PointerDown, p});
    held_ = true;
}

void AutoPlayer::Move(World& world, Vec2 p) {
    pointer_ = p;
    Input::Push(world, {InputEventType::PointerMove, p});
}

void AutoPlayer::Up(World& world) {
    if (!held_) return;
    Input::Push(world, {InputEventType::PointerUp, pointer_});
    held_ = false;
}

void AutoPlayer::Note(const std::string& what) {
    Log::Info("autoplay: " + what); // live, for a watched run
    notes_.push_back(what);
}

int AutoPlayer::PatientsCured() const {
    return static_cast<int>(
        std::count_if(patients_.begin(), patients_.end(), [](auto& p) { return p.cured; }));
}

bool AutoPlayer::Update(World& world) {
    if (over_) return false;
    layout::Run(world, nullptr);
    const std::string scene = world.scenes().ActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = Now(world);
    }
    CheckProgress(world);
    if (over_) {
        Up(world);
        return false;
    }
    if (steps_.empty()) Decide(world);
    // Runs the queued steps; a step that is done at once lets the next one start this frame.
    for (int guard = 0; guard < 8 && !steps_.empty(); ++guard) {
        if (!steps_.front()(world)) break;
        steps_.pop_front();
    }
    return !over_;
}

// ---- Progress -------------------------------------------------------------

long AutoPlayer::ProgressMark(World& world) const {
    long mark = static_cast<long>(std::hash<std::string>{}(scene_) % 1000) * 100000;
    if (auto* lm = wardlark::LevelManager::levelManager.get()) {
        mark += lm->currentPhase * 10000;
        for (int c : lm->phaseQuestsCompleted)
            mark += c * 1000;
        for (const auto& item : lm->allItems)
            if (GameObject* tool = item.get(); tool && tool->activeInHierarchy()) {
                const Targets t = TargetsOf(*tool);
                mark += CountDone(t.done) * 10;
                if (auto* tap = tool->GetComponent<wardlark::TapingItem>()) mark += tap->tapsOnItem;
            }
        if (wardlark::LevelManager::allItemsDone) mark += 7;
    }
    mark += static_cast<long>(wardlark::MouthBacteriaItemGameManager::points) * 3;
    mark += wardlark::BonePuzzleManager::points * 5;
    if (auto* needle = wardlark::NeedleControls::needleControls.get())
        mark += needle->threadsPatched * 11;
    for (auto* p : world.FindAll<wardlark::PotionScript>())
        if (p->potionUsed) mark += 13;
    for (auto* s : world.FindAll<wardlark::ScrollRectSnapController>())
        mark += s->currentCharacter * 17;
    mark += static_cast<long>(popupsChosen_.size() + miniGames_.size()) * 19;
    return mark;
}

void AutoPlayer::CheckProgress(World& world) {
    const long mark = ProgressMark(world);
    // The unscaled clock: a game that stopped its time must not hide a stall.
    const double now = world.time().realtime;
    if (mark != lastMark_) {
        lastMark_ = mark;
        lastProgress_ = now;
        return;
    }
    if (now - lastProgress_ < stallSeconds) return;
    stalled_ = true;
    over_ = true;
    stallWhere_ = fmt::format("no progress for {:.0f} game seconds in '{}'", stallSeconds, scene_);
    if (auto* lm = wardlark::LevelManager::levelManager.get())
        stallWhere_ +=
            fmt::format(" (patient {}, phase {})",
                        wardlark::GlobalVariables::selectedCharacterIndex, lm->currentPhase + 1);
    Log::Error("autoplay: " + stallWhere_);
}

// ---- Gestures ---------------------------------------------------------------

void AutoPlayer::Wait(double seconds) {
    auto until = std::make_shared<double>(-1);
    steps_.push_back([until, seconds](World& world) {
        if (*until < 0) *until = Now(world) + seconds;
        return Now(world) >= *until - 1e-9;
    });
}

void AutoPlayer::Tap(GameObject& target, double after) {
    Ref<GameObject> ref(&target);
    auto since = std::make_shared<double>(-1);
    auto phase = std::make_shared<int>(0);
    steps_.push_back([this, ref, since, phase](World& world) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) return true;
        if (*since < 0) *since = Now(world);
        if (*phase == 0) {
            auto p = PressPoint(world, *o);
            if (!p) return Now(world) - *since > kPressPatience;
            Down(world, *p);
            *phase = 1;
            *since = Now(world);
            return false;
        }
        // Held for two frames, then let go where it was pressed.
        if (++*phase < 3) return false;
        Up(world);
        return true;
    });
    if (after > 0) Wait(after);
}

void AutoPlayer::TapPoint(Vec2 screen, double after) {
    auto frames = std::make_shared<int>(0);
    steps_.push_back([this, screen, frames](World& world) {
        if (*frames == 0) Down(world, screen);
        if (++*frames < 3) return false;
        Up(world);
        return true;
    });
    if (after > 0) Wait(after);
}

void AutoPlayer::DragPointer(Vec2 from, Vec2 to, double seconds) {
    auto start = std::make_shared<double>(-1);
    steps_.push_back([this, from, to, seconds, start](World& world) {
        if (*start < 0) {
            *start = Now(world);
            Down(world, from);
            return false;
        }
        const double t = std::clamp((Now(world) - *start) / seconds, 0.0, 1.0);
        Move(world, from + (to - from) * static_cast<float>(t));
        if (t < 1) return false;
        Up(world);
        return true;
    });
}

// Takes hold of `piece` and glides it so its centre lands on `to`'s, holding the grab offset.
void AutoPlayer::DragObject(GameObject& piece, GameObject& to, double seconds, double hold) {
    Ref<GameObject> p(&piece), t(&to);
    struct State {
        int phase = 0;
        double start = -1;
        Vec2 from{0, 0}, grab{0, 0};
    };
    auto s = std::make_shared<State>();
    steps_.push_back([this, p, t, s, seconds, hold](World& world) {
        GameObject* piece = p.get();
        GameObject* to = t.get();
        if (!piece || !to || !piece->activeInHierarchy()) {
            Up(world);
            return true;
        }
        if (s->start < 0) s->start = Now(world);
        if (s->phase == 0) {
            auto at = PressPoint(world, *piece);
            if (!at) return Now(world) - s->start > kPressPatience;
            s->from = *at;
            s->grab = *at - ScreenCentre(*piece);
            Down(world, *at);
            s->phase = 1;
            s->start = Now(world);
            return false;
        }
        const Vec2 end = ScreenCentre(*to) + s->grab;
        const double t = std::clamp((Now(world) - s->start) / seconds, 0.0, 1.0);
        Move(world, s->from + (end - s->from) * static_cast<float>(t));
        if (Now(world) - s->start < seconds + hold) return false;
        Up(world);
        return true;
    });
}

// Picks up a hold or tap tool and steers it onto its unfinished targets one by
// one: the pointer goes where the tool's zone lands on the target's, circling
// there for a rub tool, until the target is treated, a popup or panel opens,
// the tool takes over its own motion, or the target took too long.
void AutoPlayer::UseTool(GameObject& tool) {
    Ref<GameObject> ref(&tool);
    struct State {
        int phase = 0;
        double start = -1;
        int target = -1;
        double targetSince = 0;
        int frames = 0;
    };
    auto s = std::make_shared<State>();
    steps_.push_back([this, ref, s](World& world) {
        GameObject* tool = ref.get();
        auto finish = [&] {
            Up(world);
            return true;
        };
        if (!tool || !tool->activeInHierarchy()) return finish();
        auto* drag = tool->GetComponent<wardlark::ItemDragScript>();
        auto* hold = tool->GetComponent<wardlark::HoldItemOverItem>();
        auto* tap = tool->GetComponent<wardlark::TapingItem>();
        if (!drag) return finish();
        const double now = Now(world);
        if (s->start < 0) s->start = now;
        if (s->phase == 0) {
            auto at = PressPoint(world, *tool);
            if (!at) return now - s->start > kPressPatience;
            Down(world, *at);
            s->phase = 1;
            return false;
        }
        if (s->phase == 1) {
            if (++s->frames < 3) return false;
            if (!drag->isHoldingItem) return finish(); // not taken: locked or covered
            s->phase = 2;
        }
        if (PanelOpen(world)) return finish(); // the popup or mini-game is played next
        if (ToolDone(*tool) || (tap && !hold && tap->readyForTapping)) return finish();
        if (!drag->enabled() || !drag->isHoldingItem) return finish(); // the tool moves itself
        const Targets targets = TargetsOf(*tool);
        int next = -1;
        for (std::size_t i = 0; i < targets.items.size(); ++i)
            if (Active(targets.items[i].get()) && !(i < targets.done.size() && targets.done[i])) {
                next = static_cast<int>(i);
                break;
            }
        if (next < 0) return finish();
        if (next != s->target) {
            s->target = next;
            s->targetSince = now;
        }
        if (now - s->targetSince > kTargetSeconds) return finish();
        GameObject& target = *targets.items[next].get();
        const Vec2 goal = ZoneCentre(target);
        const Vec3 pos = Camera::WorldToScreenPoint(tool->transform().position());
        const Vec2 toolZone = ZoneCentre(*tool);
        Vec2 want = goal - (toolZone - Vec2(pos.x, pos.y)) -
                    Vec2(drag->offsetVector.x, drag->offsetVector.y);
        if (hold && hold->rub && Distance(toolZone, goal) < 60) {
            const double angle = 2 * kPi * (now - s->targetSince) / kRubTurnSeconds;
            const float r = 28 * Camera::Geometry().PixelsPerCanvasUnit();
            want +=
                r * Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
        }
        Move(world, Towards(pointer_, want, kPointerSpeed * world.FrameDelta()));
        return false;
    });
}

// ---- Decisions --------------------------------------------------------------

void AutoPlayer::Decide(World& world) {
    const double age = Now(world) - sceneSince_;
    if (scene_ == "Level") {
        if (age < kSettleSeconds) return Wait(0.1);
        return DecideLevel(world);
    }
    if (scene_ == "CharacterSelect") {
        if (age < kUnlockSeconds) return Wait(0.1);
        return DecideSelect(world);
    }
    if (scene_ == "MainScene") {
        if (age < kSettleSeconds) return Wait(0.1);
        return DecideMenu(world);
    }
    Wait(0.1); // the start, splash and loading scenes go on by themselves
}

void AutoPlayer::DecideMenu(World& world) {
    for (const char* path : {"DailyReward/AnimationHolder/Body/CollectButton",
                             "PopUpRate/AnimationHolder/Body/ButtonNoThanks",
                             "PopUpMessage/AnimationHolder/Body/ButtonOk",
                             "ParentCheck/Panel/Body/CloseButton", "MainMenu/PlayButton"}) {
        if (GameObject* o = ActivePath(world, path); o && PressPoint(world, *o)) {
            Note(fmt::format("{}: pressed {}", scene_, o->name));
            return Tap(*o, 1.0);
        }
    }
    Wait(0.2);
}

void AutoPlayer::DecideSelect(World& world) {
    auto* select = ActiveOne<wardlark::LevelSelectManager>(world);
    auto* snap = ActiveOne<wardlark::ScrollRectSnapController>(world);
    if (!select || !snap) return Wait(0.2);
    const int want = std::min(PatientsCured(), kPatients - 1);
    if (want >= static_cast<int>(select->listOfLevels.size())) return Wait(0.2);
    GameObject* card = select->listOfLevels[want].get();
    if (!card) return Wait(0.2);
    if (snap->IsLerping() || snap->IsButtonCoolingDown()) return Wait(0.1);
    if (Locked(*card)) return Wait(0.2); // the unlock plays first
    if (snap->currentCharacter != want) {
        GameObject* button =
            (snap->currentCharacter < want ? snap->forwardButton : snap->backwardButton).get();
        if (button && Active(button)) return Tap(*button, 0.9);
        return Wait(0.2);
    }
    Note(fmt::format("CharacterSelect: chose patient {}", want));
    Tap(*card, 0);
    // The happy jump and the curtain: the treatment opens a few seconds later.
    auto since = std::make_shared<double>(-1);
    steps_.push_back([since](World& world) {
        if (*since < 0) *since = Now(world);
        return world.scenes().ActiveSceneName() != "CharacterSelect" || Now(world) - *since > 6;
    });
}

// Plays whatever popup or mini-game panel is open; false when none is.
bool AutoPlayer::DecidePanels(World& world) {
    // A popup's choices: one picked at random.
    std::vector<wardlark::PopupItem*> choices;
    for (auto* item : world.FindAll<wardlark::PopupItem>())
        if (item->gameObject().activeInHierarchy() && PressPoint(world, item->gameObject()))
            choices.push_back(item);
    if (!choices.empty()) {
        auto* choice =
            choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
        const std::string popup =
            choice->popup ? choice->popup.get()->name : choice->gameObject().parent()->name;
        ++popupsChosen_[popup];
        Note(fmt::format("popup {}: chose {}", popup, choice->gameObject().name));
        Tap(choice->gameObject(), 0.6);
        return true;
    }

    auto enterPanel = [&](const std::string& name) {
        if (openPanel_ == name) return false;
        openPanel_ = name;
        ++miniGames_[name];
        Note("mini-game " + name);
        Wait(kPanelSettleSeconds);
        return true;
    };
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
        if (pouring || !potion->gameStarted) return Wait(0.2), true;
        // The mission slots name the potions still to pour, in order.
        for (const auto& slotRef : potion->missionItems) {
            GameObject* slotObject = slotRef.get();
            auto* slot = slotObject ? slotObject->GetComponent<wardlark::PotionScript>() : nullptr;
            if (!slot || slot->potionUsed) continue;
            const int index = slot->potionIndex;
            if (index < 0 || index >= static_cast<int>(potion->potionObjects.size())) break;
            GameObject* bottle = potion->potionObjects[index].get();
            GameObject* blender = potion->blender.get();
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
            GameObject* holder = bones->closeButtonFinishedAnimationHolder.get();
            return closeWith(holder ? holder->parent() : nullptr);
        }
        for (const auto& ref : bones->boneParts) {
            GameObject* piece = ref.get();
            auto* part = piece ? piece->GetComponent<wardlark::BonePartScript>() : nullptr;
            if (!part || part->boneMatched || !Active(piece)) continue;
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
                if (a && b) {
                    points.emplace_back(a);
                    points.emplace_back(b);
                }
            }
        if (points.empty()) return Wait(0.5), true;
        auto index = std::make_shared<std::size_t>(0);
        auto start = std::make_shared<double>(-1);
        auto from = std::make_shared<Vec2>(0, 0);
        steps_.push_back([this, points, index, start, from](World& world) {
            const double now = Now(world);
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
                Up(world);
                return true;
            }
            const double seconds = (*index % 2 == 1) ? 0.7 : 0.5;
            const double t = std::clamp((now - *start) / seconds, 0.0, 1.0);
            Move(world, *from + (ScreenCentre(*to) - *from) * static_cast<float>(t));
            if (t < 1) return false;
            *from = pointer_;
            *start = now;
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
            steps_.push_back([this, germ](World&) {
                if (GameObject* g = germ.get(); g && g->activeInHierarchy())
                    TapPoint(ScreenCentre(*g), 0.35);
                return true;
            });
            return true;
        }
        return Wait(0.3), true;
    }
    openPanel_.clear();
    return false;
}

void AutoPlayer::DecideLevel(World& world) {
    auto* lm = wardlark::LevelManager::levelManager.get();
    if (!lm) return Wait(0.2);
    if (levelPatient_ != wardlark::GlobalVariables::selectedCharacterIndex || levelStart_ < 0) {
        levelPatient_ = wardlark::GlobalVariables::selectedCharacterIndex;
        levelStart_ = world.time().time;
        levelStartFrame_ = world.time().frameCount;
        toolAttempts_.clear();
    }
    if (DecidePanels(world)) return;

    if (GameObject* next = lm->nextPatientButton.get(); Active(next)) {
        if (patients_.empty() || patients_.back().patient != levelPatient_ ||
            !patients_.back().cured) {
            PatientStats stats;
            stats.patient = levelPatient_;
            stats.gameSeconds = world.time().time - levelStart_;
            stats.frames = world.time().frameCount - levelStartFrame_;
            stats.cured = true;
            patients_.push_back(stats);
            Note(fmt::format("patient {} cured in {:.1f} game seconds", levelPatient_,
                             stats.gameSeconds));
            if (PatientsCured() >= kPatients) {
                Wait(1.0);
                steps_.push_back([this](World&) {
                    over_ = true;
                    return true;
                });
                return;
            }
        }
        levelStart_ = -1;
        return Tap(*next, 2.0);
    }
    if (GameObject* next = lm->nextPhaseButton.get(); Active(next) && PressPoint(world, *next)) {
        Note(fmt::format("patient {}: phase {} done", levelPatient_, lm->currentPhase + 1));
        return Tap(*next, 1.4);
    }

    const int phase = lm->currentPhase;
    if (phase < 0 || phase >= static_cast<int>(lm->phaseQuests.size())) return Wait(0.2);
    int first = 0;
    for (int p = 0; p < phase; ++p)
        first += lm->phaseQuests[p];
    for (int k = first; k < first + lm->phaseQuests[phase]; ++k) {
        GameObject* tool = nullptr;
        try {
            tool = &lm->ToolAtListPosition(k);
        } catch (const ScriptError&) {
            continue;
        }
        if (!Active(tool) || ToolDone(*tool)) continue;
        auto* hold = tool->GetComponent<wardlark::HoldItemOverItem>();
        auto* tap = tool->GetComponent<wardlark::TapingItem>();
        if (hold && hold->alreadyWaiting) return Wait(0.3); // it works by itself
        int& attempts = toolAttempts_[tool->name];
        if (attempts >= kToolAttempts) continue;
        ++attempts;
        if (attempts == 1) ++toolsUsed_[tool->name];
        if (auto* click = tool->GetComponent<wardlark::ClickItem>();
            click && !click->miniGameCompleted) {
            Tap(*tool, 0.5); // the tool opens its mini-game first
            return;
        }
        if (tap && !hold && tap->readyForTapping) {
            --attempts; // taps at the tool's pace are not new attempts
            if (!tap->canTap) return Wait(0.1);
            Tap(*tool, 0.1);
            return;
        }
        // Targets on the hidden side of the patient: turn the hand first.
        const Targets targets = TargetsOf(*tool);
        bool anyShown = false, anyOpen = false;
        for (std::size_t i = 0; i < targets.items.size(); ++i) {
            if (i < targets.done.size() && targets.done[i]) continue;
            anyOpen = true;
            anyShown = anyShown || Active(targets.items[i].get());
        }
        if (anyOpen && !anyShown) {
            if (GameObject* turn = ActivePath(world, "TurnHandButton")) {
                --attempts;
                Note(fmt::format("patient {}: turned the hand for {}", levelPatient_, tool->name));
                return Tap(*turn, 1.0);
            }
        }
        UseTool(*tool);
        Wait(0.4);
        return;
    }
    Wait(0.3); // the phase's last tool is still working
}

// ---- Report -----------------------------------------------------------------

bool AutoPlayer::Succeeded(const std::vector<LogLine>& logged) const {
    if (stalled_ || PatientsCured() < kPatients) return false;
    return std::none_of(logged.begin(), logged.end(),
                        [](const LogLine& l) { return l.level == LogLevel::Error; });
}

std::string AutoPlayer::Report(World& world, const std::vector<LogLine>& logged) const {
    std::string out = "autoplay report\n";
    out += fmt::format("  patients cured: {} of {}\n", PatientsCured(), kPatients);
    for (const PatientStats& p : patients_)
        out += fmt::format("    patient {}: {:.1f} game seconds, {} frames\n", p.patient,
                           p.gameSeconds, p.frames);
    out +=
        fmt::format("  run: {} frames, {:.1f} game seconds, ended in '{}'\n",
                    world.time().frameCount, world.time().time, world.scenes().ActiveSceneName());
    auto list = [&](const char* title, const std::map<std::string, int>& m) {
        out += fmt::format("  {}: {}\n", title, m.size());
        std::string line;
        for (const auto& [name, n] : m)
            line += fmt::format(" {}x{}", name, n);
        if (!line.empty()) out += "   " + line + "\n";
    };
    list("tools used", toolsUsed_);
    list("popups chosen", popupsChosen_);
    list("mini-games played", miniGames_);
    int ads = 0;
    for (const LogLine& l : logged)
        if (l.text.find("AdsManager:") != std::string::npos &&
            (l.text.find("interstitial") != std::string::npos ||
             l.text.find("rewarded video") != std::string::npos))
            ++ads;
    out += fmt::format("  ads shown: {} (interstitial and rewarded-video requests)\n", ads);
    std::vector<const LogLine*> errors;
    for (const LogLine& l : logged)
        if (l.level == LogLevel::Error) errors.push_back(&l);
    out += fmt::format("  error lines: {}\n", errors.size());
    for (const LogLine* l : errors)
        out += "    " + l->text + "\n";
    for (const auto& [tool, n] : toolAttempts_)
        if (n >= kToolAttempts) out += fmt::format("  gave up on tool {}\n", tool);
    if (stalled_) out += "  stalled: " + stallWhere_ + "\n";
    out += "  what the player did:\n";
    for (const std::string& n : notes_)
        out += "    " + n + "\n";
    out += Succeeded(logged) ? "autoplay: all patients cured\n" : "autoplay: FAILED\n";
    return out;
}

} // namespace wl::autoplay
