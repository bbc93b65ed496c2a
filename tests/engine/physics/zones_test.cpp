// Overlap zones: enter / stay / exit over physics steps, their order, the ends
// of overlaps by disabling, deactivating and destroying, rotated and scaled
// shapes, and malformed zones.
#include "CaseName.h"
#include "TestWorld.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wl;

namespace {
// Places zones, advances physics and compares the overlap events that the objects hear, written as
// strings into this shared log. Most tests call the physics module's fixed step directly, which
// gives exact control over the number of steps but does not finish a frame. Tests about destroying
// objects or about timing go through the world's own step, where removals and the splitting into
// fixed steps take place. Event order matters throughout: zones created earlier come first, and
// both sides of a pair are told one after the other.
std::vector<std::string> gEvents;

// Writes "Self>Other:kind" for every overlap event it hears.
struct OverlapLog : Component {
    void Note(const char* kind, GameObject& other) {
        gEvents.push_back(gameObject().name + ">" + other.name + ":" + kind);
    }
    void OnOverlapEnter(GameObject& other) override { Note("enter", other); }
    void OnOverlapStay(GameObject& other) override { Note("stay", other); }
    void OnOverlapExit(GameObject& other) override { Note("exit", other); }
};
// Registers the type by name, which the scene file test needs to create it from text.
WL_COMPONENT(OverlapLog, 0) {}

// Destroys the other object on its first enter.
struct Squasher : Component {
    // Destroying just marks the object here; it is removed at the end of a world frame, so the
    // other object still exists while the remaining events of this step go out.
    void OnOverlapEnter(GameObject& other) override { world().Destroy(&other); }
};

class Zones : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }

    // Creation order matters to callers, since it decides which side of a pair is told first.
    GameObject* Box(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = w.Object(name, parent);
        o->transform().localPosition = {at.x, at.y, 0};
        o->AddComponent<BoxZone>()->size = size;
        o->AddComponent<OverlapLog>();
        return o;
    }
    GameObject* Circle(const std::string& name, Vec2 at, float radius) {
        GameObject* o = w.Object(name);
        o->transform().localPosition = {at.x, at.y, 0};
        o->AddComponent<CircleZone>()->radius = radius;
        o->AddComponent<OverlapLog>();
        return o;
    }
    // Looked up on each call from the world that the fixture owns, so there is no pointer to keep
    // up to date.
    PhysicsModule& physics() { return w.world().Module<PhysicsModule>(); }
    // One physics step, exactly.
    void Step(int n = 1) {
        // Goes straight to the module, past the frame, so objects waiting to be destroyed stay
        // pending however many steps are run.
        for (int i = 0; i < n; ++i)
            physics().FixedStep(w.world(), 0.02f);
    }
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }

    test::TestWorld w;
};

using Events = std::vector<std::string>;
} // namespace

// Tool covers -1 to 1 and Spot 0 to 2 on both axes, so they share a unit square. The step that
// finds the overlap gives an enter without a stay; stays begin with the next step.
TEST_F(Zones, EnterThenStayEveryStepThenExitOlderZoneFirst) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    Box("Spot", {1, 1}, {2, 2});
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>Spot:enter", "Spot>Tool:enter"}));
    Step(2);
    EXPECT_EQ(Take(),
              (Events{"Tool>Spot:stay", "Spot>Tool:stay", "Tool>Spot:stay", "Spot>Tool:stay"}));
    // Tool now spans x 9 to 11, well clear of Spot.
    tool->transform().localPosition = {10, 0, 0};
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>Spot:exit", "Spot>Tool:exit"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

// Events are grouped by kind first and by pair within a kind. That is why B and C, which keep
// overlapping, come last although the tool's new pairs involve the same zones.
TEST_F(Zones, ExitsComeBeforeEntersBeforeStaysInPairOrder) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    Box("A", {0, 0}, {2, 2});
    Box("B", {5, 0}, {2, 2});
    Box("C", {5, 0}, {2, 2}); // B and C always overlap each other
    Step();
    Take();
    tool->transform().localPosition = {5, 0, 0}; // leaves A, meets B and C
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>A:exit", "A>Tool:exit", "Tool>B:enter", "B>Tool:enter",
                              "Tool>C:enter", "C>Tool:enter", "B>C:stay", "C>B:stay"}));
}

// The overlaps of a step are settled before handlers run. A moves away during its first enter, yet
// its pair with C still enters in that step; both pairs exit in the next one, while B and C simply
// stay.
TEST_F(Zones, MovingAZoneCountsFromTheNextStepOnly) {
    // A handler that moves its object does not change this step's events.
    struct Mover : Component {
        void OnOverlapEnter(GameObject&) override { transform().localPosition = {50, 0, 0}; }
    };
    GameObject* a = Box("A", {0, 0}, {2, 2});
    a->AddComponent<Mover>();
    Box("B", {0, 0}, {2, 2});
    Box("C", {0, 0}, {2, 2});
    Step();
    EXPECT_EQ(Take(), (Events{"A>B:enter", "B>A:enter", "A>C:enter", "C>A:enter", "B>C:enter",
                              "C>B:enter"}));
    Step();
    EXPECT_EQ(Take(),
              (Events{"A>B:exit", "B>A:exit", "A>C:exit", "C>A:exit", "B>C:stay", "C>B:stay"}));
}

TEST_F(Zones, DisablingAZoneEndsItsOverlapsAndEnablingWhileOverlappingEntersAgain) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    Box("Spot", {0, 0}, {2, 2});
    Step();
    Take();
    // Disabling sends no event by itself; the exit comes with the next step.
    tool->GetComponent<BoxZone>()->SetEnabled(false);
    Step();
    // The object stays active, so its own components hear the exit too.
    EXPECT_EQ(Take(), (Events{"Tool>Spot:exit", "Spot>Tool:exit"}));
    Step();
    EXPECT_TRUE(Take().empty());
    // The zones never moved apart, but the pair was dropped while one was disabled, so this counts
    // as a new enter and not as a stay.
    tool->GetComponent<BoxZone>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>Spot:enter", "Spot>Tool:enter"}));
}

TEST_F(Zones, DeactivatedObjectEndsItsOverlapsOnlyTheOtherSideHears) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    Box("Spot", {0, 0}, {2, 2});
    Step();
    Take();
    // Components on an inactive object are not called, so unlike with a disabled zone the tool
    // does not hear its own exit.
    tool->SetActive(false);
    Step();
    EXPECT_EQ(Take(), (Events{"Spot>Tool:exit"}));
    tool->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>Spot:enter", "Spot>Tool:enter"}));
}

// There are two ways for a destroyed object's overlaps to end, by the next physics step or by the
// removal itself. Whichever comes first sends the exit, and the other must not repeat it.
TEST_F(Zones, DestroyedObjectEndsItsOverlapsOnceWhetherOrNotAStepComesFirst) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    GameObject* other = Box("Other", {0, 0}, {2, 2});
    Box("Spot", {0, 0}, {2, 2});
    Step();
    Take();

    // A step before the removal: the pending object's zone is gone already.
    w->Destroy(tool);
    Step();
    // A frame of 0.001 is shorter than the 0.02 fixed step, so it finishes the frame without
    // running physics.
    w->Step(0.001f); // removal at the end of the frame, no physics step
    EXPECT_EQ(Take(),
              (Events{"Other>Tool:exit", "Spot>Tool:exit", "Other>Spot:stay", "Spot>Other:stay"}));

    // No step before the removal: the exit goes out as the object is removed.
    w->Destroy(other);
    // No physics step has seen that Other is going, so the removal has to send the exit. Other
    // itself hears nothing.
    w->Step(0.001f);
    EXPECT_EQ(Take(), (Events{"Spot>Other:exit"}));
    Step();
    EXPECT_TRUE(Take().empty());
    // Pairs of removed objects must be dropped, or later steps would hold references to objects
    // that are gone.
    EXPECT_EQ(physics().pairCount(), 0);
}

// Tool is older, so it hears its enter first, and Squasher marks the germ during that delivery.
// Whether the receiver is still alive therefore has to be checked before each single event, not
// once per step.
TEST_F(Zones, HandlerDestroyingTheOtherObjectMeansNoEventsToIt) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    tool->AddComponent<Squasher>();
    Box("Germ", {0, 0}, {2, 2});
    Step();
    // The germ is being destroyed before its own enter would be delivered.
    EXPECT_EQ(Take(), (Events{"Tool>Germ:enter"}));
    w->Step(0.001f);
    Step();
    // The tool was told about the enter, so it is also told about the exit, exactly once over the
    // removal and the step after it.
    EXPECT_EQ(Take(), (Events{"Tool>Germ:exit"}));
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(Zones, EventsGoToTheZoneObjectOnlyNotItsParents) {
    GameObject* parent = w.Object("Parent");
    parent->AddComponent<OverlapLog>();
    Box("Child", {0, 0}, {2, 2}, parent);
    Box("Spot", {0, 0}, {2, 2});
    Step();
    EXPECT_EQ(Take(), (Events{"Child>Spot:enter", "Spot>Child:enter"}));
}

// The circle of radius 3 covers the box completely, so just the rule about sharing an object keeps
// them from pairing.
TEST_F(Zones, ZonesOnTheSameObjectNeverPair) {
    GameObject* o = Box("Both", {0, 0}, {2, 2});
    o->AddComponent<CircleZone>()->radius = 3;
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(physics().pairCount(), 0);
}

// Disabling the listener leaves the zone working: the pair forms and the other side hears it.
TEST_F(Zones, DisabledComponentsDoNotHear) {
    GameObject* tool = Box("Tool", {0, 0}, {2, 2});
    tool->GetComponent<OverlapLog>()->SetEnabled(false);
    Box("Spot", {0, 0}, {2, 2});
    Step();
    EXPECT_EQ(Take(), (Events{"Spot>Tool:enter"}));
}

// Two shapes with their placement, and whether they should overlap. For circles the second number
// of the size is unused.
struct ShapeCase : wl::test::NamedCase {
    bool aIsCircle;
    Vec2 aAt, aSize;
    float aRotation;
    bool bIsCircle;
    Vec2 bAt, bSize; // circles: bSize.x is the radius
    float bRotation;
    bool overlap;
};

// Adds parameters to the zone fixture, so that the cases can use its Box and Circle helpers.
class ZoneShapes : public Zones, public ::testing::WithParamInterface<ShapeCase> {};

// The box at (3, -3) lies inside the bar's bounds but about 4.24 from its centre line, while the
// half widths add up to about 1.21, so they are apart. The circle at (1.8, 1.8) is about 1.13 from
// the box corner at (1, 1), more than its radius of 1. The circle at (2, 0) reaches the box edge
// at x 1 exactly, and touching counts as an overlap.
TEST_P(ZoneShapes, OverlapFollowsTheRotatedShapeNotItsBounds) {
    const ShapeCase& c = GetParam();
    auto make = [&](const char* name, bool circle, Vec2 at, Vec2 size, float rotation) {
        GameObject* o = circle ? Circle(name, at, size.x) : Box(name, at, size);
        o->transform().localRotation = rotation;
    };
    make("A", c.aIsCircle, c.aAt, c.aSize, c.aRotation);
    make("B", c.bIsCircle, c.bAt, c.bSize, c.bRotation);
    Step();
    // The pair count is checked instead of the log, as the shape test alone matters here and not
    // who is told.
    EXPECT_EQ(physics().pairCount(), c.overlap ? 1 : 0) << c.name;
}

// A 10 x 1 bar rotated 45° spans (-3.9, -3.9)..(3.9, 3.9) in bounds, but its
// corner regions are empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneShapes,
    ::testing::Values(
        ShapeCase{"bars crossing", false, {0, 0}, {10, 1}, 45, false, {0, 0}, {10, 1}, -45, true},
        ShapeCase{"box in the empty corner of a rotated bar",
                  false,
                  {0, 0},
                  {10, 1},
                  45,
                  false,
                  {3, -3},
                  {1, 1},
                  0,
                  false},
        ShapeCase{
            "box on the rotated bar", false, {0, 0}, {10, 1}, 45, false, {3, 3}, {1, 1}, 0, true},
        ShapeCase{"circle beside a rotated bar",
                  true,
                  {3, -3},
                  {1, 0},
                  0,
                  false,
                  {0, 0},
                  {10, 1},
                  45,
                  false},
        ShapeCase{
            "circle touching a box edge", true, {2, 0}, {1, 0}, 0, false, {0, 0}, {2, 2}, 0, true},
        ShapeCase{"circle near a box corner",
                  true,
                  {1.8f, 1.8f},
                  {1, 0},
                  0,
                  false,
                  {0, 0},
                  {2, 2},
                  0,
                  false},
        ShapeCase{"circles apart", true, {0, 0}, {1, 0}, 0, true, {2.1f, 0}, {1, 0}, 0, false},
        ShapeCase{
            "circles overlapping", true, {0, 0}, {1, 0}, 0, true, {1.9f, 0}, {1, 0}, 0, true}),
    wl::test::CaseName{});

// A zone's size is in local units and is multiplied by the scale of its parents. The tool spans -5
// to 5 in the world and meets the spot at 4.5, so treating 100 as world units would go unnoticed
// until the scale changes below.
TEST_F(Zones, ScaleOfTheParentsAppliesAndZIsIgnored) {
    // A canvas-like parent at 0.1 scale: 100 local units are 10 world units.
    GameObject* canvas = w.Object("Canvas");
    canvas->transform().localScale = {0.1f, 0.1f, 0.1f};
    Box("Tool", {0, 0}, {100, 100}, canvas);
    GameObject* spot = Box("Spot", {5.5f, 0}, {2, 2}); // reaches x 4.5
    // Depth plays no part: 70 units apart in z, the two still overlap.
    spot->transform().localPosition.z = 70;
    Step();
    EXPECT_EQ(physics().pairCount(), 1);
    canvas->transform().localScale = {0.04f, 0.04f, 0.04f}; // the tool now ends at x 2
    Step();
    EXPECT_EQ(physics().pairCount(), 0);
}

// The bad zones lie on top of the good one or have no valid place, so letting one through would
// show up as events. Three steps still give four error lines, because a bad zone is reported once
// and not on each step.
TEST_F(Zones, MalformedZonesOverlapNothingWithOneErrorLineEach) {
    Box("Flat", {0, 0}, {0, 5});
    Box("Negative", {0, 0}, {-1, 2});
    Circle("NoRadius", {0, 0}, 0);
    GameObject* lost = Box("Lost", {0, 0}, {2, 2});
    // Set after the zone was created, so placement has to be checked while stepping and not just
    // when the component is added.
    lost->transform().localPosition.x = std::numeric_limits<float>::quiet_NaN();
    Box("Fine", {0, 0}, {2, 2});
    Step(3);
    EXPECT_TRUE(Take().empty());
    const auto errors = w.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_TRUE(w.ErrorContains("BoxZone on 'Flat': size (0, 5) is not positive"));
    EXPECT_TRUE(w.ErrorContains("CircleZone on 'NoRadius': radius 0 is not positive"));
    EXPECT_TRUE(w.ErrorContains("BoxZone on 'Lost': its placement is not finite"));
}

TEST_F(Zones, RunByTheFrameOncePerFixedStepOfScaledTime) {
    Box("Tool", {0, 0}, {2, 2});
    Box("Spot", {0, 0}, {2, 2});
    // 0.1 seconds is five steps of 0.02: one enter followed by four stays.
    w->Step(0.1f); // five steps
    const Events events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Tool>Spot:enter"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Tool>Spot:stay"), 4);
    // At time scale 0 no scaled time passes, so no fixed step runs and even the stays stop.
    w->time().timeScale = 0;
    w->Step(0.1f);
    EXPECT_TRUE(Take().empty());
}

// The offset decides the result: the circle is centred at x 3 and reaches 4, while the spot begins
// at 3.5. Without the offset it would end at x 1 and miss. The large zone on Off is disabled in
// the file, so it must not pair with either of them.
TEST_F(Zones, ZonesFromASceneFile) {
    const char* scene = R"({"objects": [
      {"name": "Tool", "position": [0, 0, 0], "components": [
         {"type": "CircleZone", "radius": 1, "offset": [3, 0]}, {"type": "OverlapLog"}]},
      {"name": "Spot", "position": [4, 0, 0], "components": [
         {"type": "BoxZone", "size": [1, 1]}, {"type": "OverlapLog"}]},
      {"name": "Off", "components": [{"type": "BoxZone", "enabled": false, "size": [50, 50]},
                                     {"type": "OverlapLog"}]}]})";
    ASSERT_FALSE(test::LoadSceneText(w.world(), "Zones", scene).has_value());
    Step();
    EXPECT_EQ(Take(), (Events{"Tool>Spot:enter", "Spot>Tool:enter"}));
}
