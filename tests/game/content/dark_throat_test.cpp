// Patient 7's sore throat lies in the dark, in the real "Level" scene: the
// throat spray held on it does nothing until the torch light is slid over the
// throat; then it soothes it, and the dark goes with the treated spot. Patients
// whose level does not use the spray have no dark throat at all.
#include "CaseName.h"
#include "LevelSceneFixture.h"

#include "engine/input/Input.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "game/tools/HoldItemOverItem.h"

#include <string>

namespace wardlark::test {
namespace {

const std::string kThroat = kViews + "/Phase3View/DarkThroatSpots/DarkThroat";

wl::Vec2 Screen(const wl::GameObject& o) {
    const wl::Vec3 s = wl::Camera::WorldToScreenPoint(o.transform().position());
    return {s.x, s.y};
}

class DarkThroat : public ::testing::Test {
protected:
    // Presses at `from`, glides to `to` over half a second and holds there `hold` seconds.
    void Drag(wl::Vec2 from, wl::Vec2 to, double hold) {
        wl::Input::Push(w.world(), {wl::InputEventType::PointerMove, from});
        wl::Input::Push(w.world(), {wl::InputEventType::PointerDown, from});
        w.Frames(1);
        for (int i = 1; i <= 30; ++i) {
            wl::Input::Push(w.world(),
                            {wl::InputEventType::PointerMove, from + (to - from) * (i / 30.0f)});
            w.Frames(1);
        }
        w.Seconds(hold);
        wl::Input::Push(w.world(), {wl::InputEventType::PointerUp, to});
        w.Seconds(0.8);
    }

    // Finishes the phases before the mouth and moves on to it.
    void GoToTheMouth(LevelManager& level) {
        w.Seconds(0.5);
        for (int p = 0; p < 2; ++p) {
            while (level.phaseQuestsCompleted.at(p) < level.phaseQuests.at(p))
                LevelManager::ReportToolFinished("test");
            level.nextPhaseButton->GetComponent<wl::Button>()->Click();
            w.Seconds(1.3);
        }
        ASSERT_EQ(level.currentPhase, 2);
    }

    wl::test::TestWorld w;
};

TEST_F(DarkThroat, TheSprayReachesTheThroatOnlyUnderTheLightAndTheDarkGoesWithTheSpot) {
    LevelScene scene(w, 7);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    ASSERT_NE(scene.level, nullptr);
    GoToTheMouth(*scene.level);
    if (::testing::Test::HasFatalFailure()) return;

    wl::GameObject* spray = scene.Tool("SoreThroatSpray");
    ASSERT_NE(spray, nullptr);
    auto* hold = spray->GetComponent<HoldItemOverItem>();
    wl::GameObject* spot = scene.Find(kThroat + "/ThroatSpot");
    wl::GameObject* light = scene.Find(kThroat + "/ThroatSpot/AnimationHolder/BlacknessHolder");
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(light, nullptr);
    auto* spotZone = spot->GetComponent<wl::BoxZone>();
    ASSERT_FALSE(spotZone->enabled()) << "the throat starts in the dark";

    // The spray is held by its picture, 50 units above its place; the picture touches the spot.
    const wl::Vec2 lift{0, 50 * wl::Camera::Geometry().PixelsPerCanvasUnit()};
    const wl::Vec2 sprayAt = Screen(*spray) + lift;
    Drag(sprayAt, Screen(*spot), 3);
    EXPECT_FALSE(hold->CheckIfAllItemsAreFinished()) << "treated in the dark";
    EXPECT_EQ(scene.Plays("SpraySound"), 0);

    Drag(Screen(*light), Screen(*scene.Find(kThroat)), 0.4);
    EXPECT_TRUE(spotZone->enabled()) << "the light lies over the throat";

    Drag(sprayAt, Screen(*spot), 3);
    EXPECT_TRUE(hold->CheckIfAllItemsAreFinished());
    EXPECT_GT(scene.Plays("SpraySound"), 0);
    w.Seconds(1);
    EXPECT_FALSE(light->activeInHierarchy()) << "the dark stayed after the throat was soothed";
    EXPECT_FALSE(spotZone->enabled());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

class NoDarkThroat : public ::testing::TestWithParam<int> {
protected:
    wl::test::TestWorld w;
};

TEST_P(NoDarkThroat, GoesWithTheUnusedSpray) {
    LevelScene scene(w, GetParam());
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    w.Frames(2);
    EXPECT_EQ(scene.Tool("SoreThroatSpray"), nullptr);
    EXPECT_EQ(scene.Find(kThroat + "/ThroatSpot"), nullptr) << "the dark throat is gone";
}

INSTANTIATE_TEST_SUITE_P(OtherPatients, NoDarkThroat, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 8),
                         wl::test::CaseName{"Patient"});

} // namespace
} // namespace wardlark::test
