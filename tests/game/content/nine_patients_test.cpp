// Every patient's whole treatment played with real pointer events, from the
// start of the level to the next-patient button. One script generator serves
// all nine: for each tool of the phase it reads where the tool lies and which
// targets it drew, writes the touches a child would make (pick the tool up,
// glide onto each spot, rub or hold, choose from the popup that opens), and
// plays them; the played lines are kept, so the whole treatment can be
// replayed in the window (with screenshots) from the file the test writes.
// A mini-game a tool opens is won by touch too, with the gestures of the
// mini-games' own play-through scripts (bottles onto the blender in the
// mission's order, pieces into their slots, the needle from dot to dot, the
// torch light over each germ and a tap), then its panel is closed with its
// button like a child would. A throat in the dark gets the torch light slid
// over it first, and a tool that opens a treated target's popup again is
// brought to its next target round the treated ones.
#include "CaseName.h"
#include "LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bones/BonePartScript.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"
#include "game/tools/ThroatObject.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

constexpr int kStepFrameCap = 60 * 40;
const char* const kPopups[] = {"PlastersPopup", "MorePlastersPopup", "ThermometersPopup",
                               "HammerPopup"};

using wl::test::Joined;

// A point of a script: canvas units from the bottom-left corner.
std::string PointOf(wl::Vec2 c) {
    return fmt::format("{:.0f} {:.0f}", c.x + 360, c.y + 640);
}
std::string PointOf(const wl::GameObject& o, float dy = 0) {
    return PointOf(LevelScene::CanvasOf(o) + wl::Vec2{0, dy});
}
// A moving object's point, found when the line is played.
std::string PathOf(const wl::GameObject& o) {
    return "@" + o.Path();
}

float DistanceToSegment(wl::Vec2 p, wl::Vec2 a, wl::Vec2 b) {
    const wl::Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
    const wl::Vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// A target in a dark throat: its zone is off until the torch light lies over it.
const wl::GameObject* DarkThroatOf(const wl::GameObject& target) {
    const wl::GameObject* throat = target.parent();
    if (!throat || !throat->GetComponent<ThroatObject>()) return nullptr;
    const auto* zone = target.GetComponent<wl::BoxZone>();
    return zone && !zone->enabled() ? throat : nullptr;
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
        BringTheLight(hold);
        std::string lines = fmt::format("down {}\n", PointOf(tool, lift));
        // Where the tool's picture is: it starts at the tool, `lift` above the pointer.
        wl::Vec2 at = LevelScene::CanvasOf(tool) + wl::Vec2{0, lift};
        for (std::size_t i = 0; i < hold.targetItems.size(); ++i) {
            const wl::GameObject* target = hold.targetItems[i].get();
            if (!target || (i < hold.itemsDone.size() && hold.itemsDone[i])) continue;
            const wl::Vec2 goal = LevelScene::CanvasOf(*target);
            if (const auto side = AroundTreated(hold, at, goal))
                lines += fmt::format("glide {} 0.4\n", PointOf(*side - wl::Vec2{0, lift}));
            at = goal;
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

    // A tool that opens a treated target's popup again would open it on the
    // way past: the way to `goal` then goes round it, from the right.
    static std::optional<wl::Vec2> AroundTreated(const HoldItemOverItem& hold, wl::Vec2 from,
                                                 wl::Vec2 goal) {
        if (!hold.justOpensPopup || hold.thisItemOpensMiniGame) return std::nullopt;
        for (std::size_t k = 0; k < hold.targetItems.size(); ++k) {
            const wl::GameObject* done = hold.targetItems[k].get();
            if (!done || !(k < hold.itemsDone.size() && hold.itemsDone[k])) continue;
            if (DistanceToSegment(LevelScene::CanvasOf(*done), from, goal) < 130)
                return goal + wl::Vec2{220, 0};
        }
        return std::nullopt;
    }

    // The torch light is slid from where it lies onto a dark throat the tool treats.
    void BringTheLight(const HoldItemOverItem& hold) {
        for (std::size_t i = 0; i < hold.targetItems.size(); ++i) {
            const wl::GameObject* target = hold.targetItems[i].get();
            if (!target || (i < hold.itemsDone.size() && hold.itemsDone[i])) continue;
            const wl::GameObject* throat = DarkThroatOf(*target);
            if (!throat) continue;
            wl::GameObject* light =
                Descendant(*const_cast<wl::GameObject*>(throat), "BlacknessHolder");
            ASSERT_NE(light, nullptr) << throat->Path() << " has no light";
            Play(fmt::format("log the light goes onto {}\ndown {}\nglide {} 0.6\nwait 0.4\nup\n"
                             "wait 0.3\n",
                             throat->name, PointOf(*light), PointOf(*throat)));
            EXPECT_EQ(DarkThroatOf(*target), nullptr)
                << "the light did not reach " << throat->Path();
        }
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

    // Plays the mini-game of an open mini-game panel by touch, then closes the panel.
    void WinMiniGame() {
        wl::GameObject* popups = w->FindPath("Canvas/PopUps");
        if (!popups) return;
        for (int k = 0; k < popups->transform().childCount(); ++k) {
            wl::GameObject& panel = popups->transform().GetChild(k)->gameObject();
            if (!panel.activeInHierarchy()) continue;
            wl::GameObject* close = nullptr;
            if (auto* potion = panel.GetComponent<MagicPotionManager>()) {
                Play("wait 1.3\n");
                BrewThePotion(*potion);
                Play("until active CloseButton/FinishedAnimation 12\nwait 1\n");
                close = potion->closeButton.get();
            } else if (auto* bones = panel.GetComponent<BonePuzzleManager>()) {
                Play("wait 1.3\n");
                FitTheBones(*bones);
                wl::GameObject* glow = bones->closeButtonFinishedAnimationHolder.get();
                close = glow ? glow->parent() : nullptr;
            } else if (auto* needle = panel.GetComponent<NeedleControls>()) {
                Play("wait 0.8\n");
                StitchTheWound(*needle);
                Play("wait 2\n");
                EXPECT_TRUE(needle->CheckForLevelFinished()) << panel.name << " is not stitched";
                close = Descendant(panel, "CloseButton");
            } else if (panel.GetComponent<MouthBacteriaItemGameManager>()) {
                Play("wait 1.3\n");
                SquashTheGerms(panel);
                close = Descendant(panel, "ContinueButton");
            } else {
                continue;
            }
            if (!panel.activeInHierarchy()) continue;
            ASSERT_NE(close, nullptr) << panel.name << " has no button to close it";
            Play(fmt::format("log {} won\ntap {}\nuntil inactive {} 4\nwait 1\n", panel.name,
                             PathOf(*close), panel.name));
        }
    }

    // Each bottle the mission asks for, in its order, dragged onto the blender.
    void BrewThePotion(MagicPotionManager& potion) {
        for (int round = 0; round < 40 && !potion.gameFinished; ++round) {
            bool pouring = potion.pouringSequenceStarted;
            for (const auto& bottle : potion.potionObjects)
                if (auto* p = bottle ? bottle->GetComponent<PotionScript>() : nullptr)
                    pouring = pouring || p->pouring;
            wl::GameObject* next = nullptr;
            for (const auto& slotRef : potion.missionItems) {
                auto* slot = slotRef ? slotRef->GetComponent<PotionScript>() : nullptr;
                if (!slot || slot->potionUsed) continue;
                if (slot->potionIndex >= 0 &&
                    slot->potionIndex < static_cast<int>(potion.potionObjects.size()))
                    next = potion.potionObjects[static_cast<std::size_t>(slot->potionIndex)].get();
                break;
            }
            if (pouring || !potion.gameStarted || !next || !potion.blender) {
                Play("wait 0.3\n");
                continue;
            }
            Play(fmt::format("down {}\nglide {} 0.5\nup\nwait 1.1\nwait 3.2\n", PathOf(*next),
                             PathOf(*potion.blender)));
        }
        EXPECT_TRUE(potion.gameFinished) << "the potion was not brewed";
    }

    // Each piece dragged into its slot.
    void FitTheBones(BonePuzzleManager& bones) {
        for (int round = 0; round < 12 && !bones.completed() && !bones.CheckForLevelFinished();
             ++round) {
            bool moved = false;
            for (const auto& ref : bones.boneParts) {
                wl::GameObject* piece = ref.get();
                auto* part = piece ? piece->GetComponent<BonePartScript>() : nullptr;
                if (!part || part->boneMatched || !piece->activeInHierarchy()) continue;
                for (auto* slot : w->FindAll<BonePartScript>())
                    if (!slot->part && slot->boneIndex == part->boneIndex &&
                        slot->gameObject().activeInHierarchy()) {
                        Play(fmt::format("down {}\nglide {} 0.6\nup\nwait 0.8\n", PathOf(*piece),
                                         PathOf(slot->gameObject())));
                        moved = true;
                        break;
                    }
                break;
            }
            if (!moved) Play("wait 0.3\n");
        }
        EXPECT_TRUE(bones.completed() || bones.CheckForLevelFinished()) << "the bone is not fixed";
        Play("wait 1\n");
    }

    // The needle held on each thread's green dot until it is there, then
    // drawn to its blue dot, thread after thread without letting go.
    void StitchTheWound(NeedleControls& needle) {
        std::string lines;
        bool first = true;
        for (const auto& threadRef : needle.threads) {
            wl::GameObject* thread = threadRef.get();
            if (!thread) continue;
            wl::GameObject* from = nullptr;
            wl::GameObject* to = nullptr;
            for (wl::Transform* c : thread->transform().children()) {
                const std::string& n = c->gameObject().name;
                if (!n.starts_with("Collider")) continue;
                if (n.back() == '1') from = &c->gameObject();
                if (n.back() == '2') to = &c->gameObject();
            }
            if (!from || !to) continue;
            lines += first ? fmt::format("down {}\nwait 0.6\n", PathOf(*from))
                           : fmt::format("glide {} 0.5\n", PathOf(*from));
            lines += fmt::format("glide {} 0.7\n", PathOf(*to));
            first = false;
        }
        ASSERT_FALSE(first) << "the needle panel has no threads";
        Play(lines + "up\nwait 0.6\n");
    }

    // Each germ: the torch light brought over it from the panel's dark edge, then a tap.
    void SquashTheGerms(wl::GameObject& panel) {
        const std::string done = panel.name + "/Button/ContinueButton";
        const wl::GameObject* button = w->FindPath("Canvas/PopUps/" + done);
        ASSERT_NE(button, nullptr) << panel.name << " has no continue button";
        for (int round = 0; round < 40 && !button->activeInHierarchy(); ++round) {
            Bacteria* germ = nullptr;
            for (auto* b : w->FindAll<Bacteria>())
                if (b->gameObject().activeInHierarchy() && !b->alreadySquashed &&
                    Below(b->gameObject(), panel)) {
                    germ = b;
                    break;
                }
            if (!germ) {
                Play("wait 0.3\n");
                continue;
            }
            const std::string at = PathOf(germ->gameObject());
            if (!germ->visible) Play(fmt::format("drag 40 240 {} 0.5\nwait 0.3\n", at));
            Play(fmt::format("tap {}\nwait 0.4\n", at));
        }
        Play(fmt::format("until active {} 3\nwait 0.5\n", done));
    }

    static bool Below(const wl::GameObject& o, const wl::GameObject& ancestor) {
        for (const wl::Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == &ancestor) return true;
        return false;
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
