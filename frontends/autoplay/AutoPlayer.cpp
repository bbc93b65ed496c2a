/*
 * Drives the game through a queue of small steps, each called once a frame until it reports that
 * it is done. Update refreshes the layout, watches for a stall, and asks for a new decision only
 * when the queue is empty, so a gesture is finished before the next one is chosen. The decision
 * depends on the active scene and reads the live objects afresh; it queues taps, drags and waits
 * rather than acting at once. Counters and notes gathered on the way feed the final report and the
 * success test.
 */
#include "AutoPlayer.h"

#include "Playing.h"
#include "Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptError.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiModule.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/shell/LevelSelectManager.h"
#include "game/shell/ScrollRectSnapController.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"
#include "game/tools/ThroatObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wl::autoplay {
using namespace detail;

// Equal seeds give random_ the same sequence.
AutoPlayer::AutoPlayer(unsigned seed) : random_(seed) {}
AutoPlayer::~AutoPlayer() = default;

int AutoPlayer::PatientsCured() const {
    return static_cast<int>(
        std::count_if(patients_.begin(), patients_.end(), [](auto& p) { return p.cured; }));
}

bool AutoPlayer::Update(World& world) {
    if (over_) return false;
    world.Module<UiModule>().Refresh(); // what it reads is where the last changes put it
    const std::string scene = world.scenes().ActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        // Decide measures the scene's age from here, to let a new scene settle before anything is
        // pressed.
        sceneSince_ = Now(world);
    }
    CheckProgress(world);
    if (over_) {
        // The stall check runs before the steps, so it can strike in mid-drag; this releases a
        // pointer that is still held.
        Up(world);
        return false;
    }
    if (steps_.empty()) Decide(world);
    // Runs the queued steps; a step that is done at once lets the next one start this frame.
    for (int guard = 0; guard < 8 && !steps_.empty(); ++guard) {
        // An unfinished step stays at the front and is called again next frame. At most eight
        // steps can finish in one Update.
        if (!steps_.front()(world)) break;
        steps_.pop_front();
    }
    // Read again because a step may have just ended the run, as the one queued after the last
    // patient does.
    return !over_;
}

// ---- Progress -------------------------------------------------------------

long AutoPlayer::ProgressMark(World& world) const {
    // The mark is a fingerprint: only a change in it matters, not its size or direction. For
    // example, phase index 1 with 3 and 2 completed quests adds 10000 + 3000 + 2000 = 15000 to the
    // scene's share.
    long mark = static_cast<long>(std::hash<std::string>{}(scene_) % 1000) * 100000;
    if (auto* lm = wardlark::LevelManager::levelManager.get()) {
        mark += lm->currentPhase * 10000;
        for (int c : lm->phaseQuestsCompleted)
            mark += c * 1000;
        for (const auto& item : lm->allItems)
            if (GameObject* tool = item.get(); tool && tool->activeInHierarchy()) {
                const Targets t = TargetsOf(*tool);
                // Two treated targets and three taps on the same tool add 23, so work inside an
                // unfinished quest also counts as progress.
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
    // These are maps keyed by name, so their sizes grow only with a new name; choosing the same
    // popup again does not move the mark.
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
    // With the default of 60, a last change at 100 s still passes at 159.9 s and gives up at 160
    // s.
    if (now - lastProgress_ < stallSeconds) return;
    stalled_ = true;
    over_ = true;
    stallWhere_ = fmt::format("no progress for {:.0f} game seconds in '{}'", stallSeconds, scene_);
    // The phase is shown counting from one, while the patient number is the raw index.
    if (auto* lm = wardlark::LevelManager::levelManager.get())
        stallWhere_ +=
            fmt::format(" (patient {}, phase {})",
                        wardlark::GlobalVariables::selectedCharacterIndex, lm->currentPhase + 1);
    Log::Error("autoplay: " + stallWhere_);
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
    // Order matters: the popups come before the play button, so that one lying over the menu is
    // dealt with first. One button is pressed per decision, and the next decision starts again
    // from the top.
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
    // Patients are treated in list order, so the number cured is the index of the next card: 3
    // cured selects index 3. The cap keeps 9 cured at the last index, 8.
    const int want = std::min(PatientsCured(), kPatients - 1);
    if (want >= static_cast<int>(select->listOfLevels.size())) return Wait(0.2);
    GameObject* card = select->listOfLevels[want].get();
    if (!card) return Wait(0.2);
    // Waits for the list to come to rest, so that currentCharacter is not read in the middle of a
    // move.
    if (snap->IsLerping() || snap->IsButtonCoolingDown()) return Wait(0.1);
    if (Locked(*card)) return Wait(0.2); // the unlock plays first
    // One arrow press per decision. The direction is worked out anew each time, so overshooting
    // would be corrected.
    if (snap->currentCharacter != want) {
        GameObject* button =
            (snap->currentCharacter < want ? snap->forwardButton : snap->backwardButton).get();
        if (button && Active(button)) return Tap(*button, 0.9);
        return Wait(0.2);
    }
    Note(fmt::format("CharacterSelect: chose patient {}", want));
    // No wait is queued with the tap; the step below does the waiting.
    Tap(*card, 0);
    // The happy jump and the curtain: the treatment opens a few seconds later.
    auto since = std::make_shared<double>(-1);
    // The clock starts at the step's first call, not when it is queued, because the tap runs
    // before it. If the scene has not changed after 6 seconds the step ends anyway, and the card
    // is chosen again.
    steps_.push_back([since](World& world) {
        if (*since < 0) *since = Now(world);
        return world.scenes().ActiveSceneName() != "CharacterSelect" || Now(world) - *since > 6;
    });
}

// Plays whatever popup or mini-game panel is open; false when none is.
void AutoPlayer::DecideLevel(World& world) {
    // The checks go from most to least urgent: an open panel, the next-patient button, the
    // next-phase button, then the phase's tools in list order. The first that applies ends the
    // decision.
    auto* lm = wardlark::LevelManager::levelManager.get();
    if (!lm) return Wait(0.2);
    // A new patient, or a start time reset by the next-patient press below, begins a fresh level
    // with a full set of tool attempts.
    if (levelPatient_ != wardlark::GlobalVariables::selectedCharacterIndex || levelStart_ < 0) {
        levelPatient_ = wardlark::GlobalVariables::selectedCharacterIndex;
        levelStart_ = world.time().time;
        levelStartFrame_ = world.time().frameCount;
        toolAttempts_.clear();
        usedThisLevel_.clear();
    }
    if (DecidePanels(world)) return;

    if (GameObject* next = lm->nextPatientButton.get(); Active(next)) {
        // The button can still be active at a later decision; without this test the same patient
        // would be recorded twice.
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
                // After the last patient the button is not pressed: the run ends one second later
                // through the queued step.
                Wait(1.0);
                steps_.push_back([this](World&) {
                    over_ = true;
                    return true;
                });
                return;
            }
        }
        // Makes the next decision in a level start its timing anew, even if the patient index is
        // unchanged.
        levelStart_ = -1;
        return Tap(*next, 2.0);
    }
    if (GameObject* next = lm->nextPhaseButton.get(); Active(next) && PressPoint(world, *next)) {
        Note(fmt::format("patient {}: phase {} done", levelPatient_, lm->currentPhase + 1));
        return Tap(*next, 1.4);
    }

    const int phase = lm->currentPhase;
    if (phase < 0 || phase >= static_cast<int>(lm->phaseQuests.size())) return Wait(0.2);
    // Tools are numbered straight through all phases, so the earlier phases' counts are skipped.
    // With counts 3, 2, 4 and phase index 2, first is 5 and k runs from 5 to 8.
    int first = 0;
    for (int p = 0; p < phase; ++p)
        first += lm->phaseQuests[p];
    for (int k = first; k < first + lm->phaseQuests[phase]; ++k) {
        GameObject* tool = nullptr;
        try {
            tool = &lm->ToolAtListPosition(k);
        } catch (const ScriptError&) {
            // A position whose lookup raises a script error is passed over, and the rest of the
            // phase is still tried.
            continue;
        }
        if (!Active(tool) || ToolDone(*tool)) continue;
        auto* hold = tool->GetComponent<wardlark::HoldItemOverItem>();
        auto* tap = tool->GetComponent<wardlark::TapingItem>();
        if (hold && hold->alreadyWaiting) return Wait(0.3); // it works by itself
        // Starts at zero for a new name. Tools sharing a name share their attempts.
        int& attempts = toolAttempts_[tool->name];
        // A tool that used up its attempts is left alone so the others get a turn. If nothing else
        // can be done, only waits follow until the stall watch ends the run.
        if (attempts >= kToolAttempts) continue;
        // The insert succeeds once per level, so toolsUsed_ counts the levels a tool was used in,
        // not its tries.
        if (usedThisLevel_.insert(tool->name).second) ++toolsUsed_[tool->name];
        if (auto* click = tool->GetComponent<wardlark::ClickItem>();
            click && !click->miniGameCompleted) {
            // Counted here because this path never reaches UseTool, which counts a try itself once
            // the tool is in hand.
            ++attempts;
            Tap(*tool, 0.5); // the tool opens its mini-game first
            return;
        }
        // UseTool lets go as soon as a tap tool is ready, and the tapping is then done here, one
        // tap per decision and without using up attempts.
        if (tap && !hold && tap->readyForTapping) {
            if (!tap->canTap) return Wait(0.1);
            Tap(*tool, 0.1);
            return;
        }
        // Targets on the hidden side of the patient: turn the hand first.
        const Targets targets = TargetsOf(*tool);
        bool anyShown = false, anyOpen = false;
        for (std::size_t i = 0; i < targets.items.size(); ++i) {
            // The done list may be shorter than the items; a target without an entry counts as
            // unfinished.
            if (i < targets.done.size() && targets.done[i]) continue;
            anyOpen = true;
            anyShown = anyShown || Active(targets.items[i].get());
        }
        // Turns only if every unfinished target is hidden. With one of two still showing, the tool
        // is used on that one first.
        if (anyOpen && !anyShown) {
            if (GameObject* turn = ActivePath(world, "TurnHandButton")) {
                Note(fmt::format("patient {}: turned the hand for {}", levelPatient_, tool->name));
                return Tap(*turn, 1.0);
            }
        }
        // A target in a dark throat: the torch light is slid over it first.
        for (std::size_t i = 0; i < targets.items.size(); ++i) {
            GameObject* target = targets.items[i].get();
            if (!target || (i < targets.done.size() && targets.done[i])) continue;
            GameObject* throat = target->parent();
            auto* zone = target->GetComponent<BoxZone>();
            // Only a target directly under a throat, with its own zone still disabled, needs the
            // light. Once the zone is enabled the loop passes it by and the tool is used.
            if (!throat || !throat->GetComponent<wardlark::ThroatObject>() || !zone ||
                zone->enabled())
                continue;
            Transform* holder = target->transform().FindChild("AnimationHolder");
            Transform* light = holder ? holder->FindChild("BlacknessHolder") : nullptr;
            if (!light || !Active(&light->gameObject())) continue;
            Note(fmt::format("patient {}: the light onto {}", levelPatient_, throat->name));
            // Only the light is moved in this decision; the next one looks at the tool and its
            // targets again.
            DragPointer(ZoneCentre(light->gameObject()), ZoneCentre(*throat), 0.8);
            Wait(0.4);
            return;
        }
        UseTool(*tool);
        Wait(0.4);
        return;
    }
    Wait(0.3); // the phase's last tool is still working
}

// ---- Report -----------------------------------------------------------------

bool AutoPlayer::Succeeded(const std::vector<LogLine>& logged) const {
    // A stall fails the run even if the log handed in holds no error.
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
    // The number after the title counts different names, not uses: a twice and b once print 2,
    // then "ax2 bx1". An empty map prints just the title line with 0.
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
    // Shown ads are logged by the ad services' overlays; requests by the ads manager.
    int shown = 0, requested = 0;
    // Ads are recognised by the wording of the log lines, so changing those messages changes these
    // counts.
    for (const LogLine& l : logged) {
        if (l.text.starts_with("Test ad shown:")) ++shown;
        if (l.text.starts_with("AdsManager:") && l.text.find("requested") != std::string::npos)
            ++requested;
    }
    out += fmt::format("  ads shown: {} ({} requested)\n", shown, requested);
    std::vector<const LogLine*> errors;
    for (const LogLine& l : logged)
        if (l.level == LogLevel::Error) errors.push_back(&l);
    out += fmt::format("  error lines: {}\n", errors.size());
    for (const LogLine* l : errors)
        out += "    " + l->text + "\n";
    // The attempts are cleared when a level starts, so this names only tools given up in the last
    // level played.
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
