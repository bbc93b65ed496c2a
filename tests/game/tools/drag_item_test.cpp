// The free-drag components on a small level: following below the top line,
// the speed, the way home and its arrival, pause and resume, which grabs are
// accepted, and the blackness layer fed by its own zone.
#include "CaseName.h"
#include "HoldTestScene.h"

#include "game/tools/BlacknesDragScript.h"
#include "game/tools/TapingItem.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;
using wl::Vec2;
using wl::Vec3;

namespace {

// Tolerance in canvas units. An approach that covers a share of the remaining distance per frame
// leaves a small residue, so positions are compared loosely except where a test expects the exact
// snap on arrival.
constexpr float kNear = 0.01f;

// Compares canvas x and y only. Depth is left out, so tests that care about z read the transform
// themselves. The object's name is printed because one test may check several tools.
void ExpectCanvas(const wl::GameObject* o, Vec2 expected) {
    const Vec2 at = HoldLevel::CanvasOf(o);
    EXPECT_NEAR(at.x, expected.x, kNear) << o->name;
    EXPECT_NEAR(at.y, expected.y, kNear) << o->name;
}

// One sponge named `name` in the row (at canvas (0, -600)), its spot far away.
LevelPlan Sponge(const std::string& name, json drag = json::object()) {
    // The spot lies at (300, -300), away from the paths used with this plan, so dragging never
    // starts treating it. `drag` overrides fields of the drag component, for instance
    // {"draggingSpeed", 6}; the default empty object keeps the prefab's values.
    LevelPlan plan;
    plan.targets = {Target("Dirt", 300, -300)};
    plan.tools = {Tool(name, "ToolHold", Candidates({"Dirt"}), std::move(drag))};
    return plan;
}

// Each test gets a fresh world but builds its own HoldLevel, because the plan differs from test to
// test and must be complete before the level is constructed.
class DragTest : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

struct TopLineCase : wl::test::NamedCase { // named after the tool
    float line;                            // canvas y where the tool stops
};

class DragTopLine : public DragTest, public ::testing::WithParamInterface<TopLineCase> {};

// Only y is clamped; x keeps following. The screen centre (360, 640) is canvas (0, 0), so screen
// (500, 1250) asks for canvas (140, 610) and the tool stops at (140, 400). Screen (300, 700) gives
// (-60, 60), which is below the line and is reached unchanged.
TEST_P(DragTopLine, KeepsTheToolOnTheLineWhileItFollowsSideways) {
    HoldLevel s(w, Sponge(GetParam().name));
    s.Start();
    wl::GameObject* tool = s.ToolObject(GetParam().name);
    ExpectCanvas(tool, {0, -600});

    s.Grab(GetParam().name);
    s.DragToScreen({500, 1250}); // well above the line
    ExpectCanvas(tool, {140, GetParam().line});
    s.DragToScreen({200, 1200});
    ExpectCanvas(tool, {-160, GetParam().line});
    s.DragToScreen({300, 700}); // below the line it follows the pointer
    ExpectCanvas(tool, {-60, 60});
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// Both cases run the same plan and differ only in the tool's name, so the lower line for "Item6"
// hangs on that name. Renaming the tool would move its line back to 400.
INSTANTIATE_TEST_SUITE_P(Tools, DragTopLine,
                         ::testing::Values(TopLineCase{"Sponge", 400},
                                           // 1 world unit (10 canvas units) lower
                                           TopLineCase{"Item6", 390}),
                         wl::test::CaseName{});

TEST_F(DragTest, FollowingIsAnExponentialApproach) {
    HoldLevel s(w, Sponge("Sponge", {{"draggingSpeed", 6}})); // t = 6 / 60 = 0.1 per frame
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    s.Grab("Sponge");
    s.DragToCanvas({0, -500}, 1); // 100 units away: one frame covers a tenth of the way
    ExpectCanvas(tool, {0, -590});
    w.Frames(1);
    // The second step is a tenth of the 90 units that remain, not of the original 100: -590 + 9 =
    // -581.
    ExpectCanvas(tool, {0, -581});
}

// Speed zero makes the share covered per frame zero, both when following and when gliding home.
// The grab itself still succeeds, so a frozen tool is held without moving.
TEST_F(DragTest, SpeedZeroNeitherFollowsNorGlidesHome) {
    HoldLevel s(w, Sponge("Sponge", {{"draggingSpeed", 0}}));
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    ItemDragScript* drag = s.Drag("Sponge");
    s.Grab("Sponge");
    EXPECT_TRUE(drag->isHoldingItem);
    s.DragToCanvas({100, 0}, 30);
    ExpectCanvas(tool, {0, -600});

    // Moved away and frozen there (as the mini-games do): the way home stays shut.
    drag->draggingSpeed = 60;
    // At speed 60 the share per frame is 60 / 60 = 1, so the tool reaches the pointer at once.
    // This puts it away from home before the speed goes back to zero.
    s.DragToCanvas({100, 0}, 2);
    drag->draggingSpeed = 0;
    s.Release(60);
    // The release does start the return, but each glide step has length zero. The flag therefore
    // stays set and the tool stays at (100, 0) until a speed is given back.
    EXPECT_TRUE(drag->returningToStartPosition);
    ExpectCanvas(tool, {100, 0});
}

// Letting go ends the hold even when the return is forbidden; only the glide is withheld.
TEST_F(DragTest, ReleaseLeavesTheToolWhereItWasLetGoWhenItMayNotGoHome) {
    HoldLevel s(w, Sponge("Sponge", {{"returnToStartPosition", false}}));
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    s.Grab("Sponge");
    s.DragToCanvas({-100, -200});
    s.Release(60);
    ExpectCanvas(tool, {-100, -200});
    EXPECT_FALSE(s.Drag("Sponge")->isHoldingItem);

    // Allowed again, it glides home from there.
    s.Drag("Sponge")->returnToStartPosition = true;
    w.Frames(60);
    ExpectCanvas(tool, {0, -600});
}

struct AppEventCase : wl::test::NamedCase {
    wl::InputEventType event;
};

class DragPauseOrResume : public DragTest, public ::testing::WithParamInterface<AppEventCase> {};

// No PointerUp is sent at any point, so the app event alone has to end the hold, close the
// tutorial panel and bring the buttons back. Either event is enough by itself: the Resume case has
// no Pause before it.
TEST_P(DragPauseOrResume, DropsTheHeldToolAndSendsItHome) {
    HoldLevel s(w, Sponge("Sponge"));
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    s.Grab("Sponge");
    s.DragToCanvas({50, 0});
    EXPECT_TRUE(s.Find("Canvas/TutorialPanel")->activeSelf());

    wl::Input::Push(w.world(), {GetParam().event, {0, 0}});
    w.Frames(1);
    EXPECT_FALSE(s.Drag("Sponge")->isHoldingItem);
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    // The 60 frames serve two checks: they give the tool time to glide home, and they would show
    // it drifting towards (200, 100) if it still followed the pointer.
    s.DragToCanvas({200, 100}, 60); // the finger still moves: the tool does not follow
    ExpectCanvas(tool, {0, -600});
}

INSTANTIATE_TEST_SUITE_P(AppEvents, DragPauseOrResume,
                         ::testing::Values(AppEventCase{"Pause", wl::InputEventType::Pause},
                                           AppEventCase{"Resume", wl::InputEventType::Resume}),
                         wl::test::CaseName{});

// The tool has two looks, one shown while it is in use and one while it rests. The test follows
// position, scale and looks through a whole grab, release and arrival.
TEST_F(DragTest, ArrivesHomeAtZTenWithItsRestScaleAndItsRestingLook) {
    LevelPlan plan = Sponge("Sponge");
    plan.tools[0]["children"] = json::array(
        {{{"name", "Resting"},
          {"rect", {{"size", {160, 160}}}},
          {"components", json::array({{{"type", "Image"}, {"sprite", "tool_sponge"}}})}}});
    // A reference into the plan, so the fields set through it must be written before HoldLevel is
    // built from that plan.
    json& fields = plan.tools[0]["overrides"][""]["HoldItemOverItem"];
    fields["swapItemGraphics"] = true;
    fields["activeItemGraphicsHolder"] = ToolPath("Sponge") + "/Look";
    fields["inactiveItemGraphicsHoler"] = ToolPath("Sponge") + "/Resting";
    HoldLevel s(w, plan);
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    wl::GameObject* active = s.Find(ToolPath("Sponge") + "/Look");
    wl::GameObject* resting = s.Find(ToolPath("Sponge") + "/Resting");
    EXPECT_FALSE(active->activeSelf());
    EXPECT_TRUE(resting->activeSelf());
    tool->transform().localPosition.z = 3; // wherever it was put, home is at z 10

    s.Grab("Sponge");
    EXPECT_EQ(tool->transform().localScale, Vec3(1.15f, 1.15f, 1)); // scaleWhenGrabbed
    EXPECT_TRUE(active->activeSelf());
    EXPECT_FALSE(resting->activeSelf());
    s.DragToCanvas({100, 0});
    // One frame is enough for the scale to go back to 1 but not for the glide to end, which
    // separates what happens on release from what is only true after arrival.
    s.Release(1);
    EXPECT_EQ(tool->transform().localScale, Vec3(1, 1, 1));
    EXPECT_TRUE(s.Drag("Sponge")->returningToStartPosition);
    w.Frames(60);
    EXPECT_FALSE(s.Drag("Sponge")->returningToStartPosition);
    // Exact equality works because arrival sets the position instead of leaving the last small
    // remainder. The z of 3 given above is gone as well.
    EXPECT_EQ(tool->transform().localPosition, Vec3(0, -600, 10));
    EXPECT_FALSE(active->activeSelf());
    EXPECT_TRUE(resting->activeSelf());
}

// The glide uses the following speed divided by 1.5. With a tenth covered per frame, x runs 100,
// 90, 81 and so on, until less than 0.2 is left and the tool is put on its start position.
TEST_F(DragTest, TheGlideHomeSlowsDownAndSnapsWithinTwoTenths) {
    HoldLevel s(w, Sponge("Sponge", {{"draggingSpeed", 9}})); // t = 9 / 60 / 1.5 = 0.1
    s.Start();
    wl::GameObject* tool = s.ToolObject("Sponge");
    ItemDragScript* drag = s.Drag("Sponge");
    // The return is started by setting the fields directly, without a grab, so the distance is
    // exactly 100 along x and the frames can be counted from the first step.
    drag->startPosition = {0, 0, 0};
    tool->transform().localPosition = {100, 0, 10};
    drag->returningToStartPosition = true;
    w.Frames(1);
    EXPECT_NEAR(tool->transform().localPosition.x, 90, 1e-3);
    w.Frames(1);
    EXPECT_NEAR(tool->transform().localPosition.x, 81, 1e-3);
    // (0.9^n × 100 < 0.2 from frame 59 on)
    w.Frames(56);
    EXPECT_TRUE(drag->returningToStartPosition);
    w.Frames(1);
    EXPECT_FALSE(drag->returningToStartPosition);
    // startPosition has z 0 here, yet the tool ends at z 10: only x and y are taken from the start
    // position.
    EXPECT_EQ(tool->transform().localPosition, Vec3(0, 0, 10));
}

// Whether a press is accepted depends on the tool component beside the drag component: an
// unfinished hold or tap tool is accepted, a finished one is refused, and so is an object with
// neither.
TEST_F(DragTest, OnlyUnfinishedToolsAndGamePiecesCanBeGrabbed) {
    LevelPlan plan;
    plan.targets = {Target("Spot", 0, 100)};
    // A plain just-drag tool: touching its spot finishes it.
    plan.tools = {Tool("Swab", "ToolPopup",
                       With(Candidates({"Spot"}, false, false),
                            {{"opensPopup", false}, {"needSpriteSetAndAnimationPlay", false}}))};
    // Tapper and Stone carry the same drag component and the same 100 by 100 Look. Stone has no
    // tool component and no zone. They stand 400 units apart so that a press meets one of them
    // only.
    plan.extras = {
        {{"name", "Tapper"},
         {"position", {200, -300, 0}},
         {"components", json::array({{{"type", "ItemDragScript"}},
                                     {{"type", "TapingItem"}},
                                     {{"type", "CircleZone"}, {"radius", 50}}})},
         {"children", json::array({{{"name", "Look"},
                                    {"rect", {{"size", {100, 100}}}},
                                    {"components", json::array({{{"type", "Image"}}})}}})}},
        {{"name", "Stone"},
         {"position", {-200, -300, 0}},
         {"components", json::array({{{"type", "ItemDragScript"}}})},
         {"children", json::array({{{"name", "Look"},
                                    {"rect", {{"size", {100, 100}}}},
                                    {"components", json::array({{{"type", "Image"}}})}}})}}};
    HoldLevel s(w, plan);
    s.Start();

    s.Grab("Swab");
    EXPECT_TRUE(s.Drag("Swab")->isHoldingItem);
    s.DragTo("Spot");
    ASSERT_TRUE(s.Hold("Swab")->CheckIfAllItemsAreFinished());
    // The 60 frames let the finished Swab get home first, so the refused grab below is tried from
    // its rest position and any movement would show.
    s.Release(60);
    ExpectCanvas(s.ToolObject("Swab"), {0, -600});

    s.Grab("Swab"); // finished: refused
    EXPECT_FALSE(s.Drag("Swab")->isHoldingItem);
    s.DragToCanvas({-100, -100}, 5);
    ExpectCanvas(s.ToolObject("Swab"), {0, -600});
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    s.Release();

    wl::GameObject* tapper = s.Find("Canvas/Tapper");
    // The done list is written directly, which switches the tap tool between unfinished and
    // finished without playing it.
    tapper->GetComponent<TapingItem>()->itemsDone = {false};
    s.DragToScreen(HoldLevel::ScreenOf(tapper), 0);
    s.Down(HoldLevel::ScreenOf(tapper));
    w.Frames(1);
    EXPECT_TRUE(tapper->GetComponent<ItemDragScript>()->isHoldingItem); // unfinished tap tool
    s.Release();
    tapper->GetComponent<TapingItem>()->itemsDone = {true};
    s.Down(HoldLevel::ScreenOf(tapper));
    w.Frames(1);
    EXPECT_FALSE(tapper->GetComponent<ItemDragScript>()->isHoldingItem); // finished tap tool
    s.Release();

    wl::GameObject* stone = s.Find("Canvas/Stone");
    s.Down(HoldLevel::ScreenOf(stone));
    w.Frames(1);
    EXPECT_FALSE(stone->GetComponent<ItemDragScript>()->isHoldingItem); // no tool at all
}

// Disabling has two effects to check: a press is not taken, and a glide already under way stops
// without being forgotten.
TEST_F(DragTest, ADisabledDragComponentIgnoresThePointerAndStaysPut) {
    HoldLevel s(w, Sponge("Sponge"));
    s.Start();
    ItemDragScript* drag = s.Drag("Sponge");
    drag->SetEnabled(false);
    s.Grab("Sponge");
    EXPECT_FALSE(drag->isHoldingItem);
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf()); // the tool ignores it too

    // Disabled while gliding: it keeps its fields and carries on once enabled.
    drag->SetEnabled(true);
    s.Release();
    s.Grab("Sponge");
    s.DragToCanvas({0, 0});
    s.Release(1);
    drag->SetEnabled(false);
    // The stopping point depends on the prefab's speed, so it is recorded here instead of being
    // written as a number.
    const Vec2 stopped = HoldLevel::CanvasOf(s.ToolObject("Sponge"));
    w.Frames(30);
    ExpectCanvas(s.ToolObject("Sponge"), stopped);
    drag->SetEnabled(true);
    // returningToStartPosition was kept while the component was disabled, so the glide goes on
    // from the stopping point without a new release.
    w.Frames(60);
    ExpectCanvas(s.ToolObject("Sponge"), {0, -600});
}

TEST_F(DragTest, TheBlacknessLayerDragsThroughItsOwnZoneAtDepthSeventy) {
    LevelPlan plan = Sponge("Sponge");
    plan.extras = {{{"name", "BlacknessHolder"},
                    {"position", {0, -200, 70}},
                    {"components", json::array({{{"type", "BoxZone"}, {"size", {200, 200}}},
                                                {{"type", "BlacknesDragScript"},
                                                 {"draggingSpeed", 60},
                                                 {"startPosition", {0, -200, 70}},
                                                 {"scaleWhenGrabbed", true},
                                                 {"scaleVector", {1.2, 1.2, 1}}}})}}};
    HoldLevel s(w, plan);
    s.Start();
    wl::GameObject* layer = s.Find("Canvas/BlacknessHolder");
    auto* drag = layer->GetComponent<BlacknesDragScript>();
    // A scale other than 1 is needed here: it lets the check after the release tell a reset to 1
    // from a return to the earlier scale.
    layer->transform().localScale = {0.5f, 0.5f, 1};

    s.Down(HoldLevel::Screen({0, -200}));
    w.Frames(1);
    EXPECT_TRUE(drag->isHoldingItem);
    EXPECT_EQ(layer->transform().localScale, Vec3(1.2f, 1.2f, 1));
    // One frame suffices because speed 60 covers the whole distance. Screen (400, 1250) is canvas
    // (40, 610), and y is cut to 390.
    s.DragToScreen({400, 1250}, 1);
    // Its top line is always 1 world unit below "Canvas/TopLimit"; it follows
    // at depth 70, that is world z -30.
    ExpectCanvas(layer, {40, 390});
    EXPECT_NEAR(layer->transform().position().z, -30, 1e-3);

    s.Release(1);
    EXPECT_FALSE(drag->isHoldingItem);
    EXPECT_EQ(layer->transform().localScale, Vec3(1, 1, 1)); // not its scale before the grab
    w.Frames(60);
    EXPECT_FALSE(drag->returningToStartPosition);
    // The layer comes home with z 70, the depth of its own startPosition, and not the z 10 the
    // tools return to.
    EXPECT_EQ(layer->transform().localPosition, Vec3(0, -200, 70));
}

} // namespace

// The drag component can miss a PointerUp while it is disabled. Unless it checks the pointer when
// enabled again, it would go on holding a tool that no finger touches.
TEST_F(DragTest, AFingerLiftedWhileMovementWasLockedIsReleasedWhenMovementComesBack) {
    HoldLevel s(w, Sponge("Sponge"));
    s.Start();
    ItemDragScript* drag = s.Drag("Sponge");
    s.Grab("Sponge");
    s.DragToCanvas({0, 0});
    drag->SetEnabled(false); // a movement lock while the tool is held
    s.Release(1);            // the lifted finger is not seen
    EXPECT_TRUE(drag->isHoldingItem);
    drag->SetEnabled(true);
    // No frame runs between enabling and this check, so the hold must end inside SetEnabled itself
    // and not in a later update.
    EXPECT_FALSE(drag->isHoldingItem);
    w.Frames(90);
    ExpectCanvas(s.ToolObject("Sponge"), {0, -600});
}
