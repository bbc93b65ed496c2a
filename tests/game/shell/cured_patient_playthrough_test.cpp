// The reward of a cured patient, played in one run with real pointer events
// (the script the window replays for the README's screenshots): patient 0's
// whole treatment, the next-patient arrow, patient 1's unlock on the
// selection screen, patient 1 chosen on the carousel, and its treatment.
#include "../content/LevelSceneFixture.h"

#include "ScriptRun.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/ScrollRectSnapController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

const char* const kScript = WARDLARK_TEST_FIXTURES "/game/shell/patient0_cured_to_patient1.script";
// The limit is 60 * 60 * 3 = 10800 frames. It bounds PlayScript, so a script that gets stuck ends
// at the Finished() check below instead of running on.
constexpr int kFrameCap = 60 * 60 * 3; // three minutes of 60 Hz frames

using wl::test::Joined;

TEST(CuredPatientPlaythrough, PatientZeroCuredUnlocksPatientOneWhoIsChosenOnTheCarousel) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    std::string error;
    auto actions = wl::script::ParseFile(kScript, &error);
    ASSERT_TRUE(actions) << error;

    // The card is looked up again on every call. The run starts in the treatment scene and reaches
    // the selection screen later, so a pointer taken here could not refer to its card.
    auto card1 = [&]() { return w->FindPath("Canvas/SelectMenu/Carousel/Content/Card1"); };
    auto lockShown = [&] {
        return card1()
            ->transform()
            .FindChild("LockImage")
            ->gameObject()
            .GetComponent<wl::Image>()
            ->enabled();
    };
    // Reads the flag on the LoadingHolder overlay: while its CanvasGroup blocks raycasts, pointer
    // events do not reach the carousel beneath it.
    auto tapsBlocked = [&] {
        return w->FindPath("Canvas/LoadingHolder")->GetComponent<wl::CanvasGroup>()->blocksRaycasts;
    };
    auto focus = [&] {
        return w->FindPath("Canvas/SelectMenu/Carousel/Content")
            ->GetComponent<ScrollRectSnapController>()
            ->currentCharacter;
    };
    // Collects every log text in playing order. The checks in onLog run only when a matching text
    // arrives, so a reworded script line would skip its branch without failing; the search after
    // the run catches that for the steps it lists. It is declared before the player, whose
    // callback holds a reference to it.
    std::vector<std::string> seen;
    wl::script::Player player(std::move(*actions));
    player.onLog = [&](const std::string& text) {
        seen.push_back(text);
        // A prefix test: rfind with position 0 can match only at the start. The script's longer
        // line, "the selection screen opens with patient 1 in focus, still locked", therefore
        // enters this branch, while the other branches need the exact text.
        if (text.rfind("the selection screen opens", 0) == 0) {
            EXPECT_EQ(w->scenes().ActiveSceneName(), "CharacterSelect");
            EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 1);
            EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
            EXPECT_TRUE(lockShown());
            EXPECT_TRUE(tapsBlocked());
            EXPECT_EQ(focus(), 1);
        } else if (text == "patient 1 is unlocked") {
            EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
            EXPECT_FALSE(lockShown());
            EXPECT_FALSE(tapsBlocked());
            EXPECT_EQ(LevelScene::State(card1()), "CharacterIdle");
        } else if (text == "patient 2 refuses") {
            EXPECT_EQ(focus(), 2);
            EXPECT_EQ(LevelScene::State(w->FindPath("Carousel/Content/Card2")), "CharacterLocked");
            EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 2);
        } else if (text == "patient 1 is in focus again") {
            EXPECT_EQ(focus(), 1);
        }
    };
    wl::test::PlayScript(w, player, kFrameCap);
    w.Frames(1);
    // Finishing is asserted first because the expectations after it describe the end of the script
    // and would mislead after a run cut short by the cap.
    ASSERT_TRUE(player.Finished()) << "the script did not end" << Joined(player.Report());
    EXPECT_EQ(player.Problems(), 0) << Joined(player.Report());
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
    for (const char* step :
         {"the selection screen opens with patient 1 in focus, still locked",
          "patient 1 is unlocked", "patient 1 is in focus again", "patient 1's treatment starts"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), step), seen.end()) << step << Joined(seen);

    // Patient 1's treatment runs, and its unlock is saved.
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Level");
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 1);
    ASSERT_NE(LevelManager::levelManager.get(), nullptr);
    // The stored text has nine comma-separated entries in patient order. Patient 1's is the
    // second, and the seven after it must still be alike.
    EXPECT_EQ(wl::Preferences::Instance().GetString(PrefsKeys::Karakteri),
              "ja,xdag,nein,nein,nein,nein,nein,nein,nein");
    EXPECT_EQ(scene.Plays("CharacterUnlockedSound"), 1);
    EXPECT_EQ(scene.Plays("CharacterSelected"), 1);
}

} // namespace
} // namespace wardlark::test
