// Every patient whose level lists the mouth light or the needle plays its
// mini-game: in the tool's phase of the real "Level" scene, bringing the tool
// to its first target with the pointer opens the game's panel, and closing
// the panel with its button gives the tools back.
#include "../../content/LevelSceneFixture.h"
#include "CaseName.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

#include <string>

namespace wardlark::test {
namespace {

// Runs one scenario over a table of patients, each row naming a tool, the panel it should open and
// the zero-based phase in which it is used. The test fills and leaves the earlier phases, drags
// the tool to its first target with pointer events pushed straight into the input, and checks the
// panel while the finger is still down. It then releases, closes the panel and expects the tool to
// be movable again. Both game managers keep static state, which the fixture resets around each
// case.
struct Case : wl::test::NamedCase {
    int patient;
    const char* tool;
    const char* panel;
    int phase;
};

class EveryPatient : public ::testing::TestWithParam<Case> {
protected:
    EveryPatient() {
        // Reset before as well as after, so that a case does not depend on what an earlier test in
        // the same process left behind.
        MouthBacteriaItemGameManager::ResetStatics();
        NeedleControls::ResetStatics();
    }
    ~EveryPatient() override {
        MouthBacteriaItemGameManager::ResetStatics();
        NeedleControls::ResetStatics();
    }
    static wl::Vec2 Screen(const wl::GameObject& o) {
        const wl::Vec3 s = wl::Camera::WorldToScreenPoint(o.transform().position());
        return {s.x, s.y};
    }
    wl::test::TestWorld w;
};

TEST_P(EveryPatient, BringsTheToolToItsTargetAndPlaysTheGame) {
    const Case c = GetParam();
    LevelScene scene(w, c.patient);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);
    w.Seconds(0.5);
    // A phase of 2 makes two passes, p = 0 and p = 1. Each pass fills its phase before clicking
    // the button, then waits for the change, because the next reports must count toward the new
    // phase.
    for (int p = 0; p < c.phase; ++p) {
        while (level->phaseQuestsCompleted.at(p) < level->phaseQuests.at(p))
            LevelManager::ReportToolFinished("test");
        level->nextPhaseButton->GetComponent<wl::Button>()->Click();
        w.Seconds(1.3);
    }
    ASSERT_EQ(level->currentPhase, c.phase);

    wl::GameObject* tool = scene.Tool(c.tool);
    ASSERT_NE(tool, nullptr);
    auto* hold = tool->GetComponent<HoldItemOverItem>();
    ASSERT_FALSE(hold->targetItems.empty());
    // The tool is held by its picture, 50 units above its place; the picture
    // is what touches the target.
    const wl::Vec2 from = Screen(*tool) + wl::Vec2{0, 50};
    const wl::Vec2 to = Screen(*hold->targetItems[0]);
    wl::Input::Push(w.world(), {wl::InputEventType::PointerDown, from});
    w.Frames(1);
    // Thirty equal steps, one per frame, take the tool through the places in between instead of
    // jumping; step 15 is halfway and step 30 lands on `to`.
    for (int i = 1; i <= 30; ++i) {
        wl::Input::Push(w.world(),
                        {wl::InputEventType::PointerMove, from + (to - from) * (i / 30.0f)});
        w.Frames(1);
    }
    w.Frames(10);
    wl::GameObject* panel = scene.Find("Canvas/PopUps/" + std::string(c.panel));
    ASSERT_NE(panel, nullptr);
    // Checked before the pointer goes up: reaching the target has to open the panel without a
    // release.
    EXPECT_TRUE(panel->activeSelf()) << c.tool << " did not open " << c.panel;
    wl::Input::Push(w.world(), {wl::InputEventType::PointerUp, to});
    w.Seconds(1);
    EXPECT_FALSE(tool->GetComponent<ItemDragScript>()->enabled()) << "frozen while the game is up";

    scene.Find(std::string(c.panel) + "/Button/CloseButton")->GetComponent<wl::Button>()->Click();
    w.Seconds(1.5);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(tool->GetComponent<ItemDragScript>()->enabled());
    EXPECT_TRUE(scene.Find(kButtons)->activeSelf());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(
    Patients, EveryPatient,
    ::testing::Values(Case{"NeedleOfPatient1", 1, "Needle", "NeedlePanel", 1},
                      Case{"NeedleOfPatient5", 5, "Needle", "NeedlePanel", 1},
                      Case{"MouthLightOfPatient1", 1, "MouthLight", "MouthBacteriaPanel", 2},
                      Case{"MouthLightOfPatient4", 4, "MouthLight", "MouthBacteriaPanel", 2},
                      Case{"MouthLightOfPatient6", 6, "MouthLight", "MouthBacteriaPanel", 2},
                      Case{"MouthLightOfPatient7", 7, "MouthLight", "MouthBacteriaPanel", 2}),
    wl::test::CaseName{});

} // namespace
} // namespace wardlark::test
