// Every patient's whole treatment played with real pointer events, from the
// start of the level to the next-patient button. One script generator serves
// all nine: for each tool of the phase it reads where the tool lies and which
// targets it drew, writes the touches a child would make (pick the tool up,
// glide onto each spot, rub or hold, choose from the popup that opens), and
// plays them; the played lines are kept, so the whole treatment can be
// replayed in the window (with screenshots) from the file the test writes.
// A mini-game a tool opens is won at once (its own completion, as a child's
// win would call it; the mini-games' own play-throughs play them by touch),
// then its panel is closed with its close button like a child would.
#include "CaseName.h"
#include "LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/ui/Button.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

constexpr int kStepFrameCap = 60 * 40;
const char* const kPopups[] = {"PlastersPopup", "MorePlastersPopup", "ThermometersPopup",
                               "HammerPopup"};

using wl::test::Joined;

// A point of a script: canvas units from the bottom-left corner.
std::string PointOf(const wl::GameObject& o, float dy = 0) {
    const wl::Vec2 c = LevelScene::CanvasOf(o);
    return fmt::format("{:.0f} {:.0f}", c.x + 360, c.y + 640 + dy);
}

class Treatment {
public:
    Treatment(wl::test::TestWorld& world, LevelScene& level, int patient)
        : w(world), scene(level), patient(patient) {}

    // Plays `lines` to their end; problems and error lines fail the test.
    void Play(const std::string& lines) {
        script += lines;
        std::string error;
        auto actions = wl::script::Parse(lines, &error);
        ASSERT_TRUE(actions) << error << "\n" << lines;
        wl::script::Player player(std::move(*actions));
        wl::test::PlayScript(w, player, kStepFrameCap);
        ASSERT_TRUE(player.Finished())
            << "patient " << patient << ": the step did not end" << Joined(player.Report());
        EXPECT_EQ(player.Problems(), 0) << "patient " << patient << Joined(player.Report());
    }

    // The touches that finish one tool, in rounds until it is finished.
    void UseTool(wl::GameObject& tool) {
        const int soundsBefore = SoundsStarted();
        for (int round = 0; round < 6 && !Finished(tool); ++round) {
            if (auto* hold = tool.GetComponent<HoldItemOverItem>()) {
                TurnTheHandTo(*hold);
                UseHoldTool(tool, *hold);
            } else if (auto* tap = tool.GetComponent<TapingItem>())
                UseTapTool(tool, *tap);
            ChooseFromPopup();
        }
        EXPECT_TRUE(Finished(tool))
            << "patient " << patient << ": " << tool.name << " is not finished";
        EXPECT_GT(SoundsStarted(), soundsBefore)
            << "patient " << patient << ": " << tool.name << " made no sound";
    }

    int SoundsStarted() const {
        int plays = 0;
        for (const wl::AudioEvent& e : w->Module<wl::AudioOutput>().Record())
            plays += e.event == wl::AudioEventType::Play;
        return plays;
    }

    static bool Finished(const wl::GameObject& tool) {
        if (const auto* hold = tool.GetComponent<HoldItemOverItem>())
            return hold->CheckIfAllItemsAreFinished();
        const auto* tap = tool.GetComponent<TapingItem>();
        return tap && tap->CheckIfAllItemsAreFinished();
    }

    wl::test::TestWorld& w;
    LevelScene& scene;
    int patient;
    std::string script;

private:
    // Picked up by its picture, 50 units above its place in the row; the
    // picture touches the spot, so the pointer stays 50 units below it.
    void UseHoldTool(wl::GameObject& tool, const HoldItemOverItem& hold, float lift = 50) {
        const bool oneAtATime = hold.opensPopup || hold.justDragToAppropriatePlace ||
                                hold.goesToAppropriatePositionAndAnimate;
        const float seconds = hold.progressTime / std::max(hold.itemsProgressSpeed, 0.1f) + 0.6f;
        std::string lines = fmt::format("down {}\n", PointOf(tool, lift));
        for (std::size_t i = 0; i < hold.targetItems.size(); ++i) {
            const wl::GameObject* target = hold.targetItems[i].get();
            if (!target || (i < hold.itemsDone.size() && hold.itemsDone[i])) continue;
            lines += fmt::format("glide {} 0.5\n", PointOf(*target, -lift));
            if (hold.rub)
                lines += fmt::format("rub {} {:.1f}\n", PointOf(*target, -lift), seconds * 1.6f);
            else
                lines += fmt::format("wait {:.1f}\n", oneAtATime ? 0.3f : seconds);
            if (oneAtATime) break;
        }
        lines += "up\n";
        lines += fmt::format("wait {:.1f}\n",
                             1.0f + (hold.needsWaitTime ? hold.waitTime : 0.0f) +
                                 (hold.needsToShowClockAnimation ? 4.0f : 0.0f) +
                                 (hold.goesToAppropriatePositionAndAnimate ? 2.5f : 0.0f));
        Play(lines);
    }

    // Dropped on its spot, where it settles and waits for its taps.
    void UseTapTool(wl::GameObject& tool, const TapingItem& tap) {
        for (std::size_t i = 0; i < tap.targetItems.size(); ++i) {
            const wl::GameObject* target = tap.targetItems[i].get();
            if (!target || (i < tap.itemsDone.size() && tap.itemsDone[i])) continue;
            Play(fmt::format("down {}\nglide {} 0.5\nwait 0.3\nup\nwait 1\n", PointOf(tool, 50),
                             PointOf(*target, -50)));
            for (int t = 0;
                 t < tap.tapsNeeded + 2 && !(i < tap.itemsDone.size() && tap.itemsDone[i]); ++t)
                Play(fmt::format("tap {}\nwait 0.8\n", PointOf(tool, 50)));
            Play("wait 1\n");
            return;
        }
    }

    // Spots on the back of the hand (the nails) wait for the turn button.
    void TurnTheHandTo(const HoldItemOverItem& hold) {
        for (const auto& target : hold.targetItems)
            if (target && !target->activeInHierarchy() &&
                w->FindPath("Phase1View/TurnHandButton")) {
                Play("tap @Phase1View/TurnHandButton\nwait 0.8\n");
                return;
            }
    }

    // A panel of sub-tools: each one used on its nail (sub-tools hold their
    // picture at the pointer), then the continue button that appears.
    void UseSubToolPanel() {
        wl::GameObject* panel = w->FindPath("Canvas/PopUps/NailPanel");
        if (!panel || !panel->activeInHierarchy()) return;
        Play("wait 0.8\n");
        const wl::Transform& tools = panel->transform().Find("SubTools")->gameObject().transform();
        for (int k = 0; k < tools.childCount(); ++k) {
            wl::GameObject& sub = tools.GetChild(k)->gameObject();
            if (auto* hold = sub.GetComponent<HoldItemOverItem>()) UseHoldTool(sub, *hold, 0);
        }
        Play("until active NailPanel/Button/Continue 3\nwait 0.5\ntap @NailPanel/Button/Continue\n"
             "until inactive NailPanel 4\nwait 1\n");
    }

    static wl::GameObject* Descendant(wl::GameObject& o, const std::string& name) {
        const wl::Transform& t = o.transform();
        for (int k = 0; k < t.childCount(); ++k) {
            wl::GameObject& c = t.GetChild(k)->gameObject();
            if (c.name == name && c.activeInHierarchy()) return &c;
            if (wl::GameObject* found = Descendant(c, name)) return found;
        }
        return nullptr;
    }

    // Wins the mini-game of an open mini-game panel, then closes the panel.
    void WinMiniGame() {
        wl::GameObject* popups = w->FindPath("Canvas/PopUps");
        if (!popups) return;
        for (int k = 0; k < popups->transform().childCount(); ++k) {
            wl::GameObject& panel = popups->transform().GetChild(k)->gameObject();
            if (!panel.activeInHierarchy()) continue;
            bool won = true;
            if (auto* potion = panel.GetComponent<MagicPotionManager>())
                potion->GameCompleted();
            else if (auto* bones = panel.GetComponent<BonePuzzleManager>())
                bones->GameCompleted();
            else if (auto* needle = panel.GetComponent<NeedleControls>())
                needle->GameCompleted();
            else if (auto* bacteria = panel.GetComponent<MouthBacteriaItemGameManager>())
                bacteria->GameCompleted();
            else
                won = false;
            if (!won) continue;
            Play(fmt::format("log {} won\nwait 3\n", panel.name));
            if (!panel.activeInHierarchy()) continue;
            wl::GameObject* close = Descendant(panel, "CloseButton");
            ASSERT_NE(close, nullptr) << panel.name << " has no close button";
            Play(fmt::format("tap {}\nuntil inactive {} 4\nwait 1\n", PointOf(*close), panel.name));
        }
    }

    void ChooseFromPopup() {
        UseSubToolPanel();
        WinMiniGame();
        for (const char* popup : kPopups) {
            wl::GameObject* p = w->FindPath(std::string("Canvas/PopUps/") + popup);
            if (!p || !p->activeInHierarchy()) continue;
            EXPECT_GT(scene.Plays("PopupArrive"), 0) << popup << " came without a sound";
            const int departs = scene.Plays("PopupDepart");
            Play(fmt::format(
                "wait 0.8\ntap @{}/AnimationHolder/Body/Choice1\nuntil inactive {} 4\nwait 0.8\n",
                popup, popup));
            Play("wait 2\n");
            EXPECT_GT(scene.Plays("PopupDepart"), departs) << popup << " went without a sound";
        }
    }
};

class NinePatients : public ::testing::TestWithParam<int> {};

TEST_P(NinePatients, WholeTreatmentEndsWithTheNextPatientButton) {
    const int patient = GetParam();
    wl::test::TestWorld w;
    LevelScene scene(w, patient);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);
    Treatment t(w, scene, patient);

    t.Play(fmt::format("wait 0.8\nscreenshot docs/patients/patient{}-phase1.png\nframes 1\n",
                       patient));
    for (int phase = 0; phase < 4; ++phase) {
        const int first = 3 * phase, count = phase < 3 ? 3 : 1;
        for (int k = first; k < first + count; ++k) {
            t.UseTool(level->ToolAtListPosition(k));
            if (::testing::Test::HasFailure()) return; // one unfinished tool stops the treatment
        }
        if (phase == 3) break;
        t.Play(fmt::format(
            "until active ButtonsHolder/NextPhaseButton 8\nlog phase {} is finished\nwait 0.6\n"
            "tap @ButtonsHolder/NextPhaseButton\nuntil active Phase{}View 3\nwait 1.2\n"
            "screenshot docs/patients/patient{}-phase{}.png\nframes 1\n",
            phase + 1, phase + 2, patient, phase + 2));
    }
    // The pump's gauge face leaves with the pump: nothing is left above the tray.
    if (wl::GameObject* pump = scene.Tool("BloodPressure")) {
        EXPECT_FALSE(pump->transform().Find("Display")->gameObject().activeSelf())
            << "patient " << patient << ": the pump's gauge stayed after the pump went home";
    }
    t.Play(fmt::format("wait 1.5\nexpect active ButtonsHolder/NextPatientButton\n"
                       "screenshot docs/patients/patient{}-cured.png\n",
                       patient));

    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
    EXPECT_EQ(level->phaseQuestsCompleted, level->phaseQuests);
    EXPECT_TRUE(LevelManager::allItemsDone);
    EXPECT_TRUE(level->characterAnimator->IsInState("CharacterClothes"));
    EXPECT_TRUE(level->nextPatientButton->activeInHierarchy());
    EXPECT_GE(scene.Plays("BigParticle"), 4);

    // The played touches, to replay in the window for the README's pictures:
    //   wardlark --scene Level --patient N --script <file>
    const auto file =
        std::filesystem::temp_directory_path() / fmt::format("wardlark-patient{}.script", patient);
    std::ofstream(file) << "# Patient " << patient
                        << "'s treatment, as the nine-patient test played it\n"
                        << t.script;
}

INSTANTIATE_TEST_SUITE_P(AllPatients, NinePatients, ::testing::Range(0, 9),
                         wl::test::CaseName{"Patient"});

} // namespace
} // namespace wardlark::test
