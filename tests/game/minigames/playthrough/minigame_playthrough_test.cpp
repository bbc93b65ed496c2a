// Patient 1's whole treatment played on the real "Level" scene with real
// pointer events (the script the window replays for the README's mini-game
// screenshots): the needle stitches both cuts on its panel in phase 2, the
// mouth light's bacteria hunt finishes it in phase 3, and each phase ends
// with its next-phase button.
#include "../../content/LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/ui/Graphic.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/tools/HoldItemOverItem.h"

#include <string>
#include <vector>

namespace wardlark::test {
namespace {

// Replays a recorded input script against patient 1's level and checks the game at the moments the
// script logs. PlayScript drives the parsed actions frame by frame up to a cap, and each log line
// starting with "phase " calls back into the test, which counts it and inspects the level in the
// state that phase left. Sound plays and quest totals are checked once the script has ended. The
// two mini-games keep static state that outlives a level, so it is reset before the scene loads
// and again after the checks.
const char* const kScript = WARDLARK_TEST_FIXTURES "/game/content/patient1_level.script";
// 10,800 frames, three minutes at 60 frames a second. A script that hangs stops here and fails the
// Finished check below.
constexpr int kFrameCap = 60 * 60 * 3;

using wl::test::Joined;

TEST(MiniGamePlaythrough, PatientOneStitchesBothCutsAndHuntsTheBacteria) {
    MouthBacteriaItemGameManager::ResetStatics();
    NeedleControls::ResetStatics();
    wl::test::TestWorld w;
    LevelScene scene(w, 1);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);
    std::string error;
    auto actions = wl::script::ParseFile(kScript, &error);
    ASSERT_TRUE(actions) << error;

    wl::script::Player player(std::move(*actions));
    int phasesSeen = 0;
    player.onLog = [&](const std::string& text) {
        // rfind with position 0 can match only at the start, so this is a prefix test. Other log
        // lines pass through uncounted.
        if (text.rfind("phase ", 0) != 0) return;
        ++phasesSeen;
        EXPECT_TRUE(level->CheckIfPhaseIsFinished()) << text;
        EXPECT_TRUE(level->nextPhaseButton->activeInHierarchy()) << text;
        // The counter has already been raised, so 2 means the log line that ends the second phase.
        if (phasesSeen == 2) {
            HoldItemOverItem* needle = scene.Tool("Needle")->GetComponent<HoldItemOverItem>();
            EXPECT_TRUE(needle->CheckIfAllItemsAreFinished());
            for (const char* cut : {"Cut1", "Cut2"}) {
                const std::string wound =
                    kViews + "/Phase2View/NeedleSpots/" + cut + "/WoundPicture";
                // Stitching swaps two graphics, so both are checked: the open wound must be off as
                // well as the stitched one on.
                EXPECT_FALSE(scene.Find(wound + "/Open")->GetComponent<wl::Graphic>()->enabled());
                EXPECT_TRUE(
                    scene.Find(wound + "/Stitched")->GetComponent<wl::Graphic>()->enabled());
            }
        }
        if (phasesSeen == 3) {
            EXPECT_TRUE(scene.Tool("MouthLight")
                            ->GetComponent<HoldItemOverItem>()
                            ->CheckIfAllItemsAreFinished());
            EXPECT_FLOAT_EQ(MouthBacteriaItemGameManager::points, 6.0f);
        }
    };
    wl::test::PlayScript(w, player, kFrameCap);
    w.Frames(1);
    // Fatal, because after a run cut off by the cap the totals below would mean nothing.
    ASSERT_TRUE(player.Finished()) << "the script did not end" << Joined(player.Report());
    EXPECT_EQ(player.Problems(), 0) << Joined(player.Report());
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
    EXPECT_EQ(phasesSeen, 3);
    EXPECT_EQ(level->phaseQuestsCompleted, level->phaseQuests);
    EXPECT_TRUE(level->nextPatientButton->activeInHierarchy());
    EXPECT_EQ(scene.Plays("WoundStichedSound"), 6 + 2)
        << "three stitches a cut, and the needle's touch";
    EXPECT_EQ(scene.Plays("BoneMatchedSound"), 6);
    MouthBacteriaItemGameManager::ResetStatics();
    NeedleControls::ResetStatics();
}

} // namespace
} // namespace wardlark::test
