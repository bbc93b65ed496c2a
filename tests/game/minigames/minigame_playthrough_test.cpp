// The two mini-games played through on the real "Level" scene with the same
// scripts the window replays for the README's screenshots: patient 3 brews
// the potion in the first phase, patient 4 fits the bone in the second; each
// script runs from the start of the level to the next-phase button.
#include "CaseName.h"
#include "MiniGameLevel.h"

#include "ScriptRun.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"

namespace wardlark::test {
namespace {

constexpr int kFrameCap = 60 * 60 * 2; // two minutes of 60 Hz frames

struct Playthrough : wl::test::NamedCase {
    int patient;
    const char* script;
    int phase;         // the phase whose next-phase button ends the script
    const char* tool;  // the tool whose mini-game is played
    const char* sound; // a sound only that mini-game makes
};

class MiniGamePlaythrough : public ::testing::TestWithParam<Playthrough> {};

TEST_P(MiniGamePlaythrough, ReachesTheNextPhaseButtonThroughTheMiniGame) {
    const Playthrough& p = GetParam();
    wl::test::TestWorld w;
    MiniGameLevel level(w, p.patient);
    ASSERT_FALSE(level.scene.loadError) << *level.scene.loadError;
    LevelManager* l = level.scene.level;
    ASSERT_NE(l, nullptr);
    w.Object("AdsManager")->AddComponent<AdsManager>(); // the magic help's video
    std::string error;
    auto actions = wl::script::ParseFile(
        std::string(WARDLARK_TEST_FIXTURES) + "/game/minigames/" + p.script, &error);
    ASSERT_TRUE(actions) << error;

    wl::script::Player player(std::move(*actions));
    wl::test::PlayScript(w, player, kFrameCap);
    w.Frames(1);
    ASSERT_TRUE(player.Finished()) << "the script did not end" << wl::test::Joined(player.Report());
    EXPECT_EQ(player.Problems(), 0) << wl::test::Joined(player.Report());
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());

    EXPECT_EQ(l->currentPhase, p.phase);
    EXPECT_EQ(l->phaseQuestsCompleted.at(p.phase), l->phaseQuests.at(p.phase));
    EXPECT_TRUE(l->nextPhaseButton->activeInHierarchy());
    const wl::GameObject* tool = level.scene.Tool(p.tool);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->GetComponent<HoldItemOverItem>()->CheckIfAllItemsAreFinished());
    EXPECT_GT(level.scene.Plays(p.sound), 0);
    if (const auto* click = tool->GetComponent<ClickItem>()) {
        EXPECT_TRUE(click->miniGameCompleted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patients, MiniGamePlaythrough,
    ::testing::Values(Playthrough{"Patient3BrewsThePotion", 3, "patient3_potion.script", 0,
                                  "MagicPotion", "FruitInBlenderSound"},
                      Playthrough{"Patient4FitsTheBone", 4, "patient4_xray.script", 1, "XRay",
                                  "BoneMatchedSound"}),
    wl::test::CaseName{});

} // namespace
} // namespace wardlark::test
