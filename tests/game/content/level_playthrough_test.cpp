// Patient 0's whole treatment played on the real "Level" scene with real
// pointer events (the same script the window replays for the README's
// screenshots), and the scene's own animation content driven through its
// buttons: the phase slides there and back, the settings bar, the hand turn.
#include "LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/level/TargetItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <string>
#include <vector>

namespace wardlark::test {
namespace {

const char* const kScript = WARDLARK_TEST_FIXTURES "/game/content/patient0_level.script";
constexpr int kFrameCap = 60 * 60 * 3; // three minutes of 60 Hz frames

using wl::test::Joined;

bool Finished(const wl::GameObject& tool) {
    if (const auto* hold = tool.GetComponent<HoldItemOverItem>())
        return hold->CheckIfAllItemsAreFinished();
    const auto* tap = tool.GetComponent<TapingItem>();
    return tap && tap->CheckIfAllItemsAreFinished();
}

class LevelButtons : public ::testing::Test {
protected:
    LevelButtons() : scene(w, 0) {}

    void SetUp() override {
        ASSERT_FALSE(scene.loadError) << *scene.loadError;
        ASSERT_NE(scene.level, nullptr);
        w.Seconds(0.5); // the hand's greeting turn and the first clips end
    }

    void Press(wl::GameObject* button) {
        ASSERT_NE(button, nullptr);
        auto* b = button->GetComponent<wl::Button>();
        ASSERT_NE(b, nullptr) << button->Path();
        ASSERT_TRUE(button->activeInHierarchy()) << button->Path() << " is not shown";
        ASSERT_TRUE(b->IsInteractable()) << button->Path() << " cannot be pressed";
        b->Click();
    }
    // Counts the current phase's tools as finished, the way the tools report them.
    void FinishCurrentPhase() {
        const int phase = scene.level->currentPhase;
        while (scene.level->phaseQuestsCompleted.at(phase) < scene.level->phaseQuests.at(phase))
            LevelManager::ReportToolFinished("test");
    }
    // The one active phase view.
    int ActiveView() const {
        int active = -1;
        for (std::size_t i = 0; i < scene.level->phasesHolder.size(); ++i)
            if (scene.level->phasesHolder[i]->activeSelf()) {
                EXPECT_EQ(active, -1) << "two phase views are active";
                active = static_cast<int>(i);
            }
        return active;
    }
    float RowsX() const { return scene.Find(kInnerItems)->transform().localPosition.x; }
    float ViewsX() const { return scene.Find(kViews)->transform().localPosition.x; }
    wl::GameObject* Previous() const { return scene.level->previousPhaseButton.get(); }
    wl::GameObject* Next() const { return scene.level->nextPhaseButton.get(); }
    bool Pressable(const wl::GameObject* button) const {
        return button->activeInHierarchy() && wl::CanvasGroup::AlphaAt(*button) > 0.99f &&
               button->GetComponent<wl::Button>()->IsInteractable() &&
               wl::CanvasGroup::BlocksRaycastsAt(*button);
    }

    wl::test::TestWorld w;
    LevelScene scene;
};

TEST(LevelPlaythrough, PatientZerosWholeTreatmentEndsWithTheNextPatientButton) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);
    std::string error;
    auto actions = wl::script::ParseFile(kScript, &error);
    ASSERT_TRUE(actions) << error;

    wl::script::Player player(std::move(*actions));
    // At the end of each of the first three phases its three tools show their
    // done marks (the shared marks 0 to 2) and the next-phase button waits.
    int phasesSeen = 0;
    bool plasterChanged = false;
    player.onLog = [&](const std::string& text) {
        if (text == "plaster changed") {
            // The box brought back to the plastered forearm opened its plasters
            // again: the new choice is on the wound, and nothing more is counted.
            const auto* box = scene.Tool("PlasterBox")->GetComponent<HoldItemOverItem>();
            const wl::GameObject* forearm = nullptr;
            for (std::size_t i = 0; i < box->targetItems.size(); ++i)
                if (box->itemsDone[i]) forearm = box->targetItems[i].get();
            ASSERT_NE(forearm, nullptr);
            const auto* slot = forearm->GetComponent<TargetItem>();
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->imageHolderForAnimatedSprite->sprite.name, "plaster_on_3");
            EXPECT_EQ(level->phaseQuestsCompleted.at(1), 0);
            plasterChanged = true;
            return;
        }
        if (text.rfind("phase ", 0) != 0) return;
        ++phasesSeen;
        EXPECT_EQ(level->currentPhase, phasesSeen - 1) << text;
        EXPECT_TRUE(level->CheckIfPhaseIsFinished()) << text;
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(LevelScene::State(level->finishedItemsMarkers[m].get()), "ItemDoneAnimation")
                << text << ": the done mark of "
                << level->ToolAtListPosition(3 * (phasesSeen - 1) + m).name;
    };
    wl::test::PlayScript(w, player, kFrameCap);
    w.Frames(1);
    ASSERT_TRUE(player.Finished()) << "the script did not end" << Joined(player.Report());
    EXPECT_EQ(player.Problems(), 0) << Joined(player.Report());
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
    EXPECT_TRUE(plasterChanged);

    // Every tool of every phase is finished and counted.
    EXPECT_EQ(level->phaseQuestsCompleted, level->phaseQuests);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(Finished(level->ToolAtListPosition(k)))
            << level->ToolAtListPosition(k).name << " is not finished";
    // The last phase is on screen: the patient dressed and full size, the way
    // to the next patient shown.
    EXPECT_EQ(level->currentPhase, 3);
    EXPECT_TRUE(LevelManager::allItemsDone);
    EXPECT_TRUE(level->characterAnimator->IsInState("CharacterClothes"));
    EXPECT_TRUE(level->nextPatientButton->activeInHierarchy());
    EXPECT_FALSE(level->nextPhaseButton->activeSelf());
    EXPECT_TRUE(level->phasesHolder[3]->activeSelf());
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(level->phasesHolder[p]->activeSelf()) << "phase view " << p;
    EXPECT_FLOAT_EQ(scene.Find(kInnerItems)->transform().localPosition.x, -2160.0f);
    EXPECT_FLOAT_EQ(scene.Find(kMover + "/CharacterHolder")->transform().localScale.x, 1.0f);
    EXPECT_EQ(LevelScene::State(level->finishedItemsMarkers[0].get()), "ItemDoneAnimation");

    // Every touch was answered by its sound; each finished phase by the big one.
    for (const char* sound :
         {"SpongeSound", "CremeSound", "SpraySound", "BandageSound", "StetoscopeSound",
          "ThermometerSound", "SmallClockSound", "FillingSound", "SyrupSound", "GlassSound",
          "DressingSound", "SmallParticle", "PopupArrive", "ButtonClick"})
        EXPECT_GT(scene.Plays(sound), 0) << sound;
    EXPECT_GE(scene.Plays("BigParticle"), 4);
    EXPECT_EQ(phasesSeen, 3);

    // The next-patient button unlocks patient 1 and goes back to the patients.
    level->nextPatientButton->GetComponent<wl::Button>()->Click();
    w.Seconds(3);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "CharacterSelect");
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 1);
    EXPECT_TRUE(GlobalVariables::IsUnlocked(1));
}

TEST_F(LevelButtons, PhaseButtonsSlideTheRowsAndViewsThereAndBack) {
    EXPECT_EQ(ActiveView(), 0);
    EXPECT_FALSE(Pressable(Previous())) << "no way back from the first phase";
    FinishCurrentPhase();
    ASSERT_TRUE(Pressable(Next()));

    Press(Next());
    w.Seconds(1.2); // the slide, then ActivatePhase's 0.1 s
    EXPECT_EQ(scene.level->currentPhase, 1);
    EXPECT_EQ(ActiveView(), 1);
    EXPECT_FLOAT_EQ(RowsX(), -720.0f);
    EXPECT_FLOAT_EQ(ViewsX(), -720.0f);
    EXPECT_FALSE(Next()->activeSelf());
    EXPECT_TRUE(Pressable(Previous()));

    // Back to the finished first phase: its next button is there again, the
    // previous one gone.
    Press(Previous());
    w.Seconds(1.2);
    EXPECT_EQ(scene.level->currentPhase, 0);
    EXPECT_EQ(ActiveView(), 0);
    EXPECT_FLOAT_EQ(RowsX(), 0.0f);
    EXPECT_FLOAT_EQ(ViewsX(), 0.0f);
    EXPECT_TRUE(Pressable(Next()));
    EXPECT_FALSE(Pressable(Previous()));

    // Forward to the third phase and back to the second.
    Press(Next());
    w.Seconds(1.2);
    FinishCurrentPhase();
    Press(Next());
    w.Seconds(1.2);
    EXPECT_EQ(scene.level->currentPhase, 2);
    EXPECT_EQ(ActiveView(), 2);
    EXPECT_FLOAT_EQ(RowsX(), -1440.0f);
    Press(Previous());
    w.Seconds(1.2);
    EXPECT_EQ(scene.level->currentPhase, 1);
    EXPECT_EQ(ActiveView(), 1);
    EXPECT_FLOAT_EQ(RowsX(), -720.0f);
    EXPECT_TRUE(Pressable(Next()));
    EXPECT_TRUE(Pressable(Previous()));

    // On to the last phase: the patient grows into the middle, there is no way
    // back, and the next-patient button shows.
    Press(Next());
    w.Seconds(1.2);
    FinishCurrentPhase();
    Press(Next());
    w.Seconds(1.2);
    EXPECT_EQ(scene.level->currentPhase, 3);
    EXPECT_EQ(ActiveView(), 3);
    EXPECT_FLOAT_EQ(RowsX(), -2160.0f);
    const wl::Transform& patient = scene.Find(kMover + "/CharacterHolder")->transform();
    EXPECT_FLOAT_EQ(patient.localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(patient.localPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(patient.localPosition.y, 0.0f);
    EXPECT_FALSE(Previous()->activeInHierarchy());
    EXPECT_FALSE(Next()->activeSelf());
    EXPECT_TRUE(Pressable(scene.level->nextPatientButton.get()));
    EXPECT_GE(scene.Plays("PopupArrive"), 6) << "every slide whooshes";
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
}

TEST_F(LevelButtons, SettingsBarOpensAndFoldsTheSoundButton) {
    const std::string bar = kButtons + "/SettingsBar/SettingsPanel";
    wl::GameObject* sound = scene.Find(bar + "/SoundButton");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->activeSelf()) << "folded, it must not catch presses";

    Press(scene.Find(bar + "/SettingsButton"));
    w.Seconds(0.5);
    EXPECT_TRUE(sound->activeInHierarchy());
    EXPECT_FLOAT_EQ(sound->transform().localScale.x, 1.0f);
    EXPECT_FALSE(scene.Find(bar + "/SettingsButton")->activeSelf());
    EXPECT_EQ(sound, scene.Find("Canvas")->GetComponent<MenuManager>()->soundButton.get());

    Press(scene.Find(bar + "/CloseButton"));
    w.Seconds(0.5);
    EXPECT_FALSE(sound->activeSelf());
    EXPECT_TRUE(scene.Find(bar + "/SettingsButton")->activeSelf());
    EXPECT_FALSE(scene.Find(bar + "/CloseButton")->activeSelf());
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
}

TEST_F(LevelButtons, TurnButtonShowsTheBackOfTheHandAndThePalmAgain) {
    const std::string hand = kViews + "/Phase1View/Hand";
    EXPECT_TRUE(scene.Find(hand + "/Front")->activeSelf());
    EXPECT_FALSE(scene.Find(hand + "/Back")->activeSelf());

    Press(scene.Find("Phase1View/TurnHandButton"));
    w.Seconds(0.5);
    EXPECT_TRUE(scene.level->handAnimator->IsInState("FrontToBackTurn"));
    EXPECT_FALSE(scene.Find(hand + "/Front")->activeSelf());
    EXPECT_TRUE(scene.Find(hand + "/Back")->activeSelf());
    EXPECT_TRUE(scene.level->characterAnimator->IsInState("CharacterClothes"));

    Press(scene.Find("Phase1View/TurnHandButton"));
    w.Seconds(0.5);
    EXPECT_TRUE(scene.level->handAnimator->IsInState("BackToFrontTurn"));
    EXPECT_TRUE(scene.Find(hand + "/Front")->activeSelf());
    EXPECT_FALSE(scene.Find(hand + "/Back")->activeSelf());
}

} // namespace
} // namespace wardlark::test
