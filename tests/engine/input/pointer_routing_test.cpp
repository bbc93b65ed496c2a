// Pointer routing: down to the topmost receiver, release to the pressed
// object, clicks, drags, blockers and visibility groups, canvases by sorting
// order, buttons, scene transitions and 2D zone pointer handlers.
#include "CaseName.h"
#include "InputTestSupport.h"
#include "engine/input/InputModule.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/physics/ZonePointerHandler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Checks which objects hear a press, release, click or drag. Test components append short strings
// to this shared log, and each test builds elements on the fixture's canvas, sends pointer events,
// runs frames and compares the log, whose order is the order of delivery. Since reading the log
// also empties it, each comparison covers just what happened since the previous one. Button tests
// count clicks through a registered operation instead, and use the log to show that nothing below
// the button was reached.
std::vector<std::string> gLog;

struct Taps : Component {
    // Tells several receivers on one object apart in the log, as in "Card.first:down" and
    // "Card.second:down".
    std::string tag = "taps";
    void Note(const char* what) { gLog.push_back(gameObject().name + "." + tag + ":" + what); }
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
};

struct Drags : Component {
    // Declares interest in drags but not in presses, so a press on a child or on the object itself
    // leaves no entry from this component.
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override { gLog.push_back(gameObject().name + ":begin"); }
    void OnDrag(const PointerEvent&) override { gLog.push_back(gameObject().name + ":drag"); }
    void OnEndDrag(const PointerEvent&) override { gLog.push_back(gameObject().name + ":end"); }
};

// The blackness layer's way in: pointer events from its own zone.
struct Layer : Component, ZonePointerHandler {
    // Arrives through the zone route, which is resolved separately from the element route; the
    // distinct "zone-" entries let a test see both for a single press.
    void OnZonePointerDown(const PointerEvent&) override {
        gLog.push_back(gameObject().name + ":zone-down");
    }
    void OnZonePointerUp(const PointerEvent&) override {
        gLog.push_back(gameObject().name + ":zone-up");
    }
};

struct Counter : Component {
    int clicks = 0;
    void Count() { ++clicks; }
};
// Registers the method under the name that a button's onClick entry uses to find it. Renaming one
// without the other breaks the counting.
WL_COMPONENT(Counter, 0) {
    t.Op("Count", &Counter::Count);
}

using Heard = std::vector<std::string>;

// Joins the gtest fixture with the canvas scene helpers. The log is global and outlives a test, so
// it has to be cleared before each one.
class Routing : public ::testing::Test, public test::CanvasScene {
protected:
    void SetUp() override { gLog.clear(); }
    // Swaps in an empty log, so calling this twice in a row returns nothing the second time.
    Heard Take() { return std::exchange(gLog, {}); }
    Taps* Receiver(GameObject* o, const std::string& tag = "taps") {
        auto* t = o->AddComponent<Taps>();
        t->tag = tag;
        return t;
    }
    // The click entry targets the button's own object and names the operation "Count"; the counter
    // handed back through the reference is the component that operation runs on. Both live on one
    // object, so destroying it invalidates the returned pointers too.
    Button* CountingButton(const std::string& name, GameObject* parent, Counter*& counter) {
        GameObject* o = Element(name, parent, {0, 0}, {100, 100});
        counter = o->AddComponent<Counter>();
        auto* b = o->AddComponent<Button>();
        b->onClick.push_back({Ref<GameObject>(o), "", "Count", {}});
        return b;
    }
};
} // namespace

// Later siblings lie on top. Back spans x -150 to 150 and Front 0 to 100, so x 50 is under both
// while x -100 is under Back alone.
TEST_F(Routing, DownGoesToTheTopmostReceiverUnderThePointer) {
    GameObject* back = Element("Back", nullptr, {0, 0}, {300, 300});
    GameObject* front = Element("Front", nullptr, {50, 0}, {100, 100});
    Receiver(back);
    Receiver(front);
    Tap({50, 0});
    EXPECT_EQ(Take(), (Heard{"Front.taps:down", "Front.taps:up", "Front.taps:click"}));
    Tap({-100, 0}); // outside the front element
    EXPECT_EQ(Take(), (Heard{"Back.taps:down", "Back.taps:up", "Back.taps:click"}));
    // With raycastTarget off the image no longer stops the pointer, and its object's receiver is
    // passed over along with it.
    front->GetComponent<Image>()->raycastTarget = false;
    Tap({50, 0});
    EXPECT_EQ(Take(), (Heard{"Back.taps:down", "Back.taps:up", "Back.taps:click"}));
    // Moving the front element to the first place puts it below the back one.
    front->GetComponent<Image>()->raycastTarget = true;
    front->transform().SetSiblingIndex(0);
    Tap({50, 0});
    EXPECT_EQ(Take(), (Heard{"Back.taps:down", "Back.taps:up", "Back.taps:click"}));
}

// The picture is what the pointer hits, but having no handler it passes the press up to its
// parent. On the card, enabled receivers are called in the order they were added, and the disabled
// one is skipped.
TEST_F(Routing, DownGoesToTheNearestHandlerAboveAndEveryEnabledHandlerThere) {
    GameObject* card = Element("Card", nullptr, {0, 0}, {200, 200}, false);
    Receiver(card, "first");
    Receiver(card, "off")->SetEnabled(false);
    Receiver(card, "second");
    GameObject* picture = Element("Picture", card, {0, 0}, {100, 100}); // no handler of its own
    Receiver(Element("Unrelated", nullptr, {300, 0}, {50, 50}));
    (void)picture;
    Down({10, 10});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Card.first:down", "Card.second:down"}));
    // The router remembers the object that handled the press, not the picture that was hit; the
    // release is later sent to that object.
    EXPECT_EQ(w.world().Module<InputModule>().router().pressed(), card);
}

// A press binds the pointer to its object. The release follows that binding, while a click also
// needs the pointer to be over the object at release time.
TEST_F(Routing, ReleaseGoesToThePressedObjectWhereverThePointerIs) {
    GameObject* tool = Element("Tool", nullptr, {0, 0}, {100, 100});
    Receiver(tool);
    Receiver(Element("Other", nullptr, {300, 0}, {100, 100}));
    Down({0, 0});
    Frame();
    Move({300, 0});
    Frame();
    Up({300, 0});
    Frame();
    // Released over another receiver: the tool hears the release, nobody clicks.
    EXPECT_EQ(Take(), (Heard{"Tool.taps:down", "Tool.taps:up"}));

    // Leaving and coming back before the release still clicks.
    Down({0, 0});
    // Going 300 units away does not cancel the click here because no drag handler is involved;
    // just the place of the release counts.
    Move({300, 0});
    Move({0, 0});
    Up({0, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Tool.taps:down", "Tool.taps:up", "Tool.taps:click"}));
}

TEST_F(Routing, ReleaseGoesNowhereWhenThePressedObjectWentAway) {
    GameObject* tool = Element("Tool", nullptr, {0, 0}, {100, 100});
    Receiver(tool);
    Down({0, 0});
    Frame();
    // An inactive object gets neither the release nor a click, although it is still the one that
    // was pressed.
    tool->SetActive(false);
    Up({0, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Tool.taps:down"}));

    tool->SetActive(true);
    Down({0, 0});
    Frame();
    // The frame after this removes the object, so the router must have dropped it by the time the
    // release comes, instead of calling into a destroyed object.
    w->Destroy(tool);
    Frame();
    Up({0, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Tool.taps:down"}));
    EXPECT_TRUE(w.Errors().empty());
}

// The blocker comes before Close among the popup's children, so Close lies above it and can still
// be tapped. An image blocks even without a handler: the press stops there instead of falling
// through to Patient.
TEST_F(Routing, BlockersStopEverythingBelowAndNonBlockingGroupsLetThrough) {
    Receiver(Element("Patient", nullptr, {0, 0}, {400, 400}));
    GameObject* popup = Element("Popup", nullptr, {0, 0}, {720, 1280}, false);
    auto* group = popup->AddComponent<CanvasGroup>();
    GameObject* blocker = Element("Blocker", popup, {0, 0}, {720, 1280}); // image, no handler
    Receiver(Element("Close", popup, {200, 200}, {80, 80}));

    Tap({0, 0});
    EXPECT_TRUE(Take().empty()); // stopped by the blocker image
    Tap({200, 200});
    EXPECT_EQ(Take(), (Heard{"Close.taps:down", "Close.taps:up", "Close.taps:click"}));

    group->blocksRaycasts = false; // hidden popup: everything in it is skipped
    // Patient is 400 wide and centred, so 200 is exactly its edge; a point on the edge counts as
    // inside.
    Tap({200, 200});
    EXPECT_EQ(Take(), (Heard{"Patient.taps:down", "Patient.taps:up", "Patient.taps:click"}));

    // Without its blocker image the group itself catches nothing.
    group->blocksRaycasts = true;
    // The full-size popup object has no graphic of its own, so having blocksRaycasts on is not
    // enough to catch a tap.
    blocker->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(Take(), (Heard{"Patient.taps:down", "Patient.taps:up", "Patient.taps:click"}));
}

// Being first in the hierarchy would put the overlay at the bottom, so its win at order 10 can
// come from the sorting order alone. At -1 it drops below the fixture's canvas and Bottom takes
// the tap.
TEST_F(Routing, CanvasWithTheHigherSortingOrderIsOnTopWhateverTheHierarchy) {
    GameObject* overlay = w.Object("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    overlay->transform().SetSiblingIndex(0); // first in the hierarchy
    GameObject* top = w.Object("Top", overlay);
    auto* rt = top->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    top->AddComponent<Image>();
    Receiver(top);
    Receiver(Element("Bottom", nullptr, {0, 0}, {100, 100}));
    Tap({0, 0});
    EXPECT_EQ(Take(), (Heard{"Top.taps:down", "Top.taps:up", "Top.taps:click"}));
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    Tap({0, 0});
    EXPECT_EQ(Take(), (Heard{"Bottom.taps:down", "Bottom.taps:up", "Bottom.taps:click"}));
}

// The press and the drag may belong to different objects: the card takes the press, and its parent
// list is found as the drag handler.
TEST_F(Routing, DragPastTheThresholdGoesToTheDragHandlerAndCancelsTheClick) {
    GameObject* list = Element("List", nullptr, {0, 0}, {400, 400});
    list->AddComponent<Drags>();
    GameObject* card = Element("Card", list, {0, 0}, {100, 100});
    Receiver(card);

    Down({0, 0});
    Move({6, 0}); // below 10 px: no drag
    Up({6, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Card.taps:down", "Card.taps:up", "Card.taps:click"}));

    Down({0, 0});
    Frame();
    // At 12 px from the press the drag starts, and the same move gives both begin and the first
    // drag. The move to 20 gives the second. On release the card still hears its up, without a
    // click, before the list hears the end.
    Move({12, 0});
    Frame();
    Move({20, 0});
    Up({20, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Card.taps:down", "List:begin", "List:drag", "List:drag",
                             "Card.taps:up", "List:end"}));
}

TEST_F(Routing, DragThresholdFollowsTheScreenDensity) {
    GameObject* list = Element("List", nullptr, {0, 0}, {400, 400});
    list->AddComponent<Drags>();
    // The threshold scales with density: 10 px at 96 dpi becomes 10 * 192 / 96 = 20 px.
    Screen::SetDpi(192); // 20 px
    Down({0, 0});
    // 15 px would already be a drag at 96 dpi, so the empty log shows that the new density is
    // used.
    Move({15, 0});
    Frame();
    EXPECT_TRUE(Take().empty());
    Move({21, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"List:begin", "List:drag"}));
}

// One row per combination of switches on the button and its two nested groups; clicks is the count
// expected after a single tap.
struct InteractableCase : wl::test::NamedCase {
    bool button, group, ignoreParentGroups, innerGroup;
    int clicks;
};

// Adds the parameter interface to the existing fixture, so that TEST_P can use its canvas and log
// helpers.
class ButtonClicks : public Routing, public ::testing::WithParamInterface<InteractableCase> {};

// The button sits in Inner, which sits in Panel. A click needs the button and the groups above it
// to be interactable. Not being interactable does not let the press through, though: Below must
// stay silent in each case.
TEST_P(ButtonClicks, OnlyWhenTheButtonAndItsGroupsAreInteractable) {
    const InteractableCase& c = GetParam();
    Receiver(Element("Below", nullptr, {0, 0}, {300, 300}));
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {300, 300}, false);
    panel->AddComponent<CanvasGroup>()->interactable = c.group;
    GameObject* inner = Element("Inner", panel, {0, 0}, {300, 300}, false);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->interactable = c.innerGroup;
    innerGroup->ignoreParentGroups = c.ignoreParentGroups;
    Counter* counter = nullptr;
    Button* button = CountingButton("Button", inner, counter);
    button->interactable = c.button;
    Tap({0, 0});
    EXPECT_EQ(counter->clicks, c.clicks) << c.name;
    EXPECT_TRUE(Take().empty()) << "the button takes the press either way";
}

// In outer_group_off the panel's group reaches the button through Inner and gives 0 clicks. In
// inner_ignores_outer the panel is off as well, but ignoreParentGroups ends the search at Inner,
// which is on, so the tap gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(InteractableCase{"all_on", true, true, false, true, 1},
                      InteractableCase{"button_off", false, true, false, true, 0},
                      InteractableCase{"outer_group_off", true, false, false, true, 0},
                      InteractableCase{"inner_group_off", true, true, false, false, 0},
                      InteractableCase{"inner_ignores_outer", true, false, true, true, 1}),
    wl::test::CaseName{});

TEST_F(Routing, DisabledButtonComponentDoesNotClick) {
    Counter* counter = nullptr;
    Button* button = CountingButton("Button", nullptr, counter);
    button->SetEnabled(false);
    Tap({0, 0});
    // Calling Click directly must be refused as well, not just the tap; the count of 0 below
    // covers both.
    button->Click();
    EXPECT_EQ(counter->clicks, 0);
    button->SetEnabled(true);
    Tap({0, 0});
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(Routing, SceneTransitionBlocksDownsButNotTheReleaseOfAPress) {
    GameObject* tool = Element("Tool", nullptr, {0, 0}, {100, 100});
    Receiver(tool);
    w->scenes().RegisterScene("Next", R"({"objects": []})");
    Down({0, 0});
    Frame();
    // LoadScene returns an error if it fails, so having no value means that the transition was
    // accepted.
    ASSERT_FALSE(SceneTransition::LoadScene("Next").has_value());
    ASSERT_TRUE(SceneTransition::BlocksInput());
    // The press began before the transition, so its release and click still go through. The next
    // press comes while input is blocked and leaves no entry at all.
    Up({0, 0});
    Frame();
    Down({0, 0});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Tool.taps:down", "Tool.taps:up", "Tool.taps:click"}));
}

// Lower spans x -100 to 100 and Upper 0 to 200, both without a graphic. At x 50 they overlap and
// Upper, being later, takes the press.
TEST_F(Routing, ZonePointerHandlersGetDownOnTheirTopmostZoneAndTheReleaseAnywhere) {
    auto layer = [&](const std::string& name, Vec2 at) {
        GameObject* o = Element(name, nullptr, at, {200, 200}, false);
        o->AddComponent<BoxZone>()->size = {200, 200};
        o->AddComponent<Layer>();
        return o;
    };
    GameObject* lower = layer("Lower", {0, 0});
    layer("Upper", {100, 0});
    // A user-interface receiver on top gets its down too: the two are independent.
    Receiver(Element("Bacterium", nullptr, {50, 0}, {40, 40}));

    // One press goes to the element and to the zone, element first. The release far outside still
    // reaches both, but Bacterium gets no click because the pointer is no longer over it.
    Down({50, 0});
    Frame();
    Move({-500, 500});
    Up({-500, 500});
    Frame();
    EXPECT_EQ(Take(), (Heard{"Bacterium.taps:down", "Upper:zone-down", "Bacterium.taps:up",
                             "Upper:zone-up"}));

    // At x -50 Upper does not reach, so Lower becomes the topmost zone.
    Tap({-50, 0}); // only the lower layer there
    EXPECT_EQ(Take(), (Heard{"Lower:zone-down", "Lower:zone-up"}));

    // With its zone disabled the layer still exists but offers no shape to hit.
    lower->GetComponent<BoxZone>()->SetEnabled(false);
    Tap({-50, 0});
    EXPECT_TRUE(Take().empty());
}

// The germ has no image, yet its zone makes it a target for ordinary pointer handlers. The point
// (10, 10) is about 14.1 from the centre, inside the radius of 25.
TEST_F(Routing, ZonesCatchThePointerWhereNoGraphicDoes) {
    GameObject* germ = Element("Germ", nullptr, {0, 0}, {50, 50}, false);
    germ->AddComponent<CircleZone>()->radius = 25;
    Receiver(germ);
    Tap({10, 10});
    EXPECT_EQ(Take(), (Heard{"Germ.taps:down", "Germ.taps:up", "Germ.taps:click"}));
    // A graphic over it wins, even without a handler.
    Element("Cover", nullptr, {0, 0}, {100, 100});
    Tap({10, 10});
    EXPECT_TRUE(Take().empty());
}

// An exception from one handler must not stop the others on the same object, nor the release and
// click that follow.
TEST_F(Routing, HandlerErrorsAreLoggedAndRoutingGoesOn) {
    struct Throws : Taps {
        void OnPointerDown(const PointerEvent&) override { throw ScriptError("boom"); }
    };
    GameObject* o = Element("Faulty", nullptr, {0, 0}, {100, 100});
    o->AddComponent<Throws>();
    Receiver(o, "after");
    Tap({0, 0});
    EXPECT_TRUE(w.ErrorContains("OnPointerDown in"));
    EXPECT_TRUE(w.ErrorContains("boom"));
    const Heard log = Take();
    // Entries are counted instead of comparing the whole log, because the throwing component still
    // logs its own up and click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Faulty.after:down"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Faulty.after:click"), 1);
}

// The tap is far outside Closing even at full size. A zero scale cannot be inverted, so mapping
// the pointer into the element's own space has no valid answer; such an element has to be skipped,
// or it could claim taps anywhere on the screen.
TEST_F(Routing, AGraphicScaledToNothingCatchesNoPointer) {
    GameObject* back = Element("Back", nullptr, {0, 0}, {600, 600});
    GameObject* closing = Element("Closing", nullptr, {0, 0}, {100, 100});
    Receiver(back);
    Receiver(closing);
    closing->transform().localScale = {0, 0, 1}; // e.g. a popup shrunk by its closing animation
    Tap({250, 250});
    EXPECT_EQ(Take(), (Heard{"Back.taps:down", "Back.taps:up", "Back.taps:click"}));
}
