// The finished-tool contract every reporter goes through, and the mini-game
// bridge ItemGame.
#include "LevelTestScene.h"

#include "game/level/ItemGame.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Members are built in declaration order: the world first, because the scene refers to it, then
// the levels file, which is in place before Start runs the level's set-up. They are destroyed in
// reverse, so the scene goes before both.
class FinishedTools : public ::testing::Test {
protected:
    FinishedTools() : levels(kFourPhases), s(w, TenTools()) {
        s.AddSounds();
        s.Start();
    }
    wl::test::TestWorld w;
    LevelsFile levels;
    LevelScene s;
    wl::ParticleEffect* Particles() const {
        return s.particles->GetComponent<wl::ParticleEffect>();
    }
};

// Phase 0 holds three tools, so two reports are only counted and the third finishes it. The
// reported names match no tool in the scene, yet they count.
TEST_F(FinishedTools, TheLastToolOfAPhaseShowsTheSuccessEffectsAndTheNextPhaseButton) {
    ASSERT_TRUE(s.Registered());
    EXPECT_EQ(LevelManager::ReportToolFinished("a"), ToolReport::Counted);
    EXPECT_EQ(LevelManager::ReportToolFinished("b"), ToolReport::Counted);
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_FALSE(Particles()->IsPlaying());
    EXPECT_FALSE(SoundManager::IsSoundPlaying("BigParticle"));

    EXPECT_EQ(s.Plays("BigParticle"), 0);

    EXPECT_EQ(LevelManager::ReportToolFinished("c"), ToolReport::PhaseFinished);
    EXPECT_EQ(s.Plays("BigParticle"), 1);
    EXPECT_EQ(s.level->phaseQuestsCompleted, (std::vector<int>{3, 0, 0, 0}));
    EXPECT_TRUE(s.level->CheckIfPhaseIsFinished());
    EXPECT_TRUE(s.nextPhase->activeSelf());
    EXPECT_TRUE(Particles()->IsPlaying());
    EXPECT_TRUE(SoundManager::IsSoundPlaying("BigParticle"));
}

// A phase is finished only when its count equals its size. The fourth report raises the count to 4
// of 3, so it returns Counted and the check turns false again.
TEST_F(FinishedTools, MoreReportsThanThePhaseHoldsDoNotFinishIt) {
    for (int i = 0; i < 3; ++i)
        LevelManager::ReportToolFinished("tool");
    ASSERT_TRUE(s.level->CheckIfPhaseIsFinished());
    EXPECT_EQ(LevelManager::ReportToolFinished("tool"), ToolReport::Counted);
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 4);
    EXPECT_FALSE(s.level->CheckIfPhaseIsFinished());
}

TEST_F(FinishedTools, TheLastPhaseNeverShowsTheNextPhaseButton) {
    // Phase 3 holds a single tool, so one report is enough to finish it.
    s.level->currentPhase = 3;
    EXPECT_EQ(LevelManager::ReportToolFinished("dressing"), ToolReport::PhaseFinished);
    EXPECT_TRUE(Particles()->IsPlaying());
    EXPECT_FALSE(s.nextPhase->activeSelf());
}

TEST_F(FinishedTools, AReportPastThePhaseListsIsLoggedAndSkipped) {
    // The four phases have indices 0 to 3, so 4 is the first one past the lists.
    s.level->currentPhase = 4;
    EXPECT_FALSE(s.level->CheckIfPhaseIsFinished());
    // Cleared after the check above, so the single error expected below comes from the report
    // alone.
    w.ClearLog();
    EXPECT_EQ(LevelManager::ReportToolFinished("Glass"), ToolReport::Skipped);
    EXPECT_EQ(s.level->phaseQuestsCompleted, (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("Glass: phase 4 has no tool count"));
    EXPECT_FALSE(Particles()->IsPlaying());
}

TEST_F(FinishedTools, AMiniGameThatIsPartOfThePhaseCountsAsATool) {
    // With two of three tools already counted, the one report made by GameFinished is the third
    // and finishes the phase.
    s.level->phaseQuestsCompleted[0] = 2;
    auto* game = w.Object("PotionPanel")->AddComponent<ItemGame>();
    game->partOfPhase = true;
    game->GameFinished();

    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 3);
    EXPECT_TRUE(s.nextPhase->activeSelf());
    EXPECT_EQ(s.level->characterAnimator->CurrentStateName(), "CharacterIdle");
    EXPECT_TRUE(Particles()->IsPlaying());
    EXPECT_EQ(s.Plays("BigParticle"), 2); // once for the phase, once for the game
}

// With partOfPhase off, no report is made: the counts stay at zero and the sound starts once, for
// the game itself.
TEST_F(FinishedTools, AMiniGameOutsideThePhaseOnlyCelebrates) {
    auto* game = w.Object("BonesPanel")->AddComponent<ItemGame>();
    game->partOfPhase = false;
    game->GameFinished();

    EXPECT_EQ(s.level->phaseQuestsCompleted, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_EQ(s.level->characterAnimator->CurrentStateName(), "CharacterIdle");
    EXPECT_TRUE(Particles()->IsPlaying());
    EXPECT_EQ(s.Plays("BigParticle"), 1);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(FinishedToolWithoutLevel, IsLoggedAndSkipped) {
    wl::test::TestWorld w;
    // No scene is built here, and the reset removes a controller that an earlier test may have
    // left registered.
    LevelManager::ResetStatics();
    EXPECT_EQ(LevelManager::ReportToolFinished("Needle"), ToolReport::Skipped);
    auto* game = w.Object("NeedlePanel")->AddComponent<ItemGame>();
    game->partOfPhase = true;
    // The direct report above is dropped from the log, so the one error counted below belongs to
    // GameFinished, whose celebration adds no further error without a level.
    w.ClearLog();
    game->GameFinished();
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("no level controller is registered"));
}

} // namespace
