// Animator: playing states, normalised time, transitions, events, per-object state
// names, the animated properties and the reset on reactivation.
#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ControllerLibrary.h"
#include "engine/anim/ControllerParser.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wl;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// One log for all spies, so a test can check the order of calls across components as well as
// within one. It outlives a single test, which is why SetUp empties it.
std::vector<std::string> gCalls;

// Receives animation events.
struct EventSpy : Component {
    // Put in front of each logged call, to tell several spies on one object apart.
    std::string tag;
    void Count(int n) { gCalls.push_back(fmt::format("{}:Count {}", tag, n)); }
    void Say(std::string s) { gCalls.push_back(fmt::format("{}:Say {}", tag, s)); }
    void Scale(float f) { gCalls.push_back(fmt::format("{}:Scale {}", tag, f)); }
    void Done() { gCalls.push_back(tag + ":Done"); }
};
// Clip events find their operation by these names. The four operations cover an int, a string, a
// float and no argument.
WL_COMPONENT(EventSpy, 0) {
    t.Op("Count", &EventSpy::Count);
    t.Op("Say", &EventSpy::Say);
    t.Op("Scale", &EventSpy::Scale);
    t.Op("Done", &EventSpy::Done);
}

// An event that plays another state from inside the event.
struct Replayer : Component {
    // Runs while the animator is still handing out its event, so the state changes in the middle
    // of that work.
    void Count(int) {
        if (auto* a = GetComponent<Animator>()) a->Play("Open");
    }
};
WL_COMPONENT(Replayer, 0) {
    t.Op("Count", &Replayer::Count);
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        // The root is shared by the whole library, not held by this fixture; TearDown has to put
        // it back or later tests would load from these fixtures.
        ControllerLibrary::SetRoot(WARDLARK_TEST_FIXTURES "/engine/anim/fixtures");
    }
    void TearDown() override { ControllerLibrary::ResetRoot(); }

    // An object with an Animator using `controller`, activated after `build` added the rest.
    template <class Build = void (*)(GameObject*)>
    Animator* Animated(
        const std::string& name, const std::string& controller, Build build = [](GameObject*) {}) {
        // Kept inactive until the controller's name is set and `build` has added its parts, so
        // that the first pose already finds its targets.
        GameObject* o = w.InactiveObject(name);
        // The Animator goes on before anything `build` adds. A test that needs a component ahead
        // of it has to put its object together by hand.
        auto* a = o->AddComponent<Animator>();
        a->controller.name = controller;
        build(o);
        o->SetActive(true);
        return a;
    }

    // Every warning since the test began, not just those since the last call. Each test has its
    // own world, so the counts start from zero.
    std::vector<std::string> Warnings() const { return w.Lines(LogLevel::Warning); }

    test::TestWorld w;
};

// Reads the live transform, so it shows a pose as soon as Play has applied it. In the Panel
// controller 0 is closed and 1 is open.
float ScaleX(Animator* a) {
    return a->transform().localScale.x;
}

// ---------------------------------------------------------------- playing

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlayShowsItsPoseAtOnce) {
    Animator* a = Animated("Panel", "Panel");
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    EXPECT_EQ(ScaleX(a), 0);

    // From the start: the first pose, at once, before any frame.
    a->Play("Opening");
    EXPECT_TRUE(a->IsInState("Opening"));
    EXPECT_FALSE(a->IsInState("Closed"));
    EXPECT_EQ(a->CurrentNormalizedTime(), 0);
    EXPECT_EQ(ScaleX(a), 0);

    // At normalised time 1: the end pose at once.
    a->Play("Opening", 0, 1);
    EXPECT_FLOAT_EQ(a->CurrentNormalizedTime(), 1);
    EXPECT_EQ(ScaleX(a), 1);
    a->Play("Closing", 0, 1);
    // Play at time 1 stays in the state it was given, although the clip is already over; moving on
    // is left to the next frame.
    EXPECT_TRUE(a->IsInState("Closing"));
    EXPECT_EQ(ScaleX(a), 0);

    // A clip that has ended moves on to its next state in the next frame.
    w.Frames(1);
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_TRUE(Warnings().empty());
}

// A tree that is built (a scene loaded, a copy made) has its animators bound at
// once, with the state names of their objects, before any of them is activated.
TEST_F(AnimatorTest, ABuiltTreeBindsItsAnimatorsBeforeTheyAreActive) {
    w->BeginBuild();
    GameObject* root = w.InactiveObject("Panel");
    GameObject* badge = w.Object("Badge", root);
    auto* animator = badge->AddComponent<Animator>();
    animator->controller.name = "Mark";
    // The binding is done by the end of the build. The root is still inactive here, so the checks
    // up to its activation cannot pass through the activation path.
    w->EndBuild({root});
    ASSERT_FALSE(badge->activeInHierarchy());
    ASSERT_NE(animator->Controller(), nullptr);
    EXPECT_EQ(animator->Controller()->name, "Mark");
    EXPECT_TRUE(animator->HasState("BadgeShow"));
    // The controller's text holds the name with a placeholder; once bound, only the name filled in
    // with the object's own, "BadgeShow", is known.
    EXPECT_FALSE(animator->HasState("{name}Show"));

    root->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "BadgeIdle");
    animator->Play("BadgeShow");
    EXPECT_TRUE(animator->IsInState("BadgeShow"));
}

TEST_F(AnimatorTest, TimeAdvancesWithSpeedAndRunsPastOneWithoutWrapping) {
    Animator* a = Animated("Panel", "Panel");
    a->Play("Wiggle");
    w.Seconds(0.5);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.5, 1e-3);
    // Eased in: a quarter of the way at half time; the position moves linearly, z untouched.
    EXPECT_NEAR(a->transform().localRotation, 10, 0.1);
    // Both come from the same moment of a one second clip: the rotation is at 0.5² = 0.25 of its
    // 40 degrees, the position at half its way.
    EXPECT_NEAR(a->transform().localPosition.x, 5, 0.01);
    EXPECT_NEAR(a->transform().localPosition.y, 10, 0.01);
    EXPECT_EQ(a->transform().localPosition.z, 5);

    w.Seconds(1.0);
    EXPECT_TRUE(a->IsInState("Wiggle"));
    // 0.5 s and 1.0 s add up to 1.5 lengths. This clip does not loop, so the time keeps counting
    // while the rotation holds its end value of 40.
    EXPECT_NEAR(a->CurrentNormalizedTime(), 1.5, 1e-3);
    EXPECT_GT(a->CurrentNormalizedTime(), 1);
    EXPECT_FLOAT_EQ(a->transform().localRotation, 40);

    // Twice as fast: normalised time = elapsed × speed / length.
    a->speed = 2;
    a->Play("Wiggle");
    w.Seconds(0.25);
    // 0.25 s × 2 / 1 s = 0.5.
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.5, 1e-3);
}

TEST_F(AnimatorTest, PlayingTheCurrentStateAgainRestartsIt) {
    Animator* a =
        Animated("Panel", "Panel", [](GameObject* o) { o->AddComponent<EventSpy>()->tag = "spy"; });
    a->Play("Wiggle");
    w.Seconds(0.8);
    // The event at the start fires once in the 0.8 s, however many frames pass over the clip after
    // it.
    EXPECT_THAT(gCalls, ElementsAre("spy:Count 1"));
    a->Play("Wiggle");
    EXPECT_EQ(a->CurrentNormalizedTime(), 0);
    EXPECT_EQ(a->transform().localRotation, 0);
    w.Frames(1);
    // The event at time 0 fires again for the new run.
    EXPECT_THAT(gCalls, ElementsAre("spy:Count 1", "spy:Count 1"));
    EXPECT_LT(a->CurrentNormalizedTime(), 0.1);
}

TEST_F(AnimatorTest, UnknownStatesAndOtherLayersAreIgnoredWithAWarning) {
    Animator* a = Animated("Panel", "Panel");
    a->Play("Opening");
    a->Play("Missing");
    // The second argument is the layer. "Closed" is a known state, so it is the layer alone that
    // gets this call refused.
    a->Play("Closed", 1);
    EXPECT_TRUE(a->IsInState("Opening"));
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_THAT(Warnings()[0], HasSubstr("Play(\"Missing\") ignored"));
    EXPECT_THAT(Warnings()[1], HasSubstr("only layer 0"));
}

// ---------------------------------------------------------------- parameters

TEST_F(AnimatorTest, BoolParametersDriveTheTransitionsAtOnce) {
    Animator* a = Animated("Panel", "Panel");
    EXPECT_FALSE(a->GetBool("IsOpen"));

    a->SetBool("IsOpen", true);
    EXPECT_TRUE(a->GetBool("IsOpen"));
    // No frame has run yet: SetBool follows the transition within the call, unlike Play, which
    // leaves transitions to the next frame.
    EXPECT_TRUE(a->IsInState("Opening"));
    w.Seconds(0.6);
    EXPECT_TRUE(a->IsInState("Open"));
    EXPECT_EQ(ScaleX(a), 1);

    // Setting the value it already has does not restart anything.
    const float before = a->CurrentNormalizedTime();
    a->SetBool("IsOpen", true);
    EXPECT_TRUE(a->IsInState("Open"));
    // Compared exactly, since no frame runs between the two readings; a restart would have put the
    // time back to 0.
    EXPECT_EQ(a->CurrentNormalizedTime(), before);

    a->SetBool("IsOpen", false);
    EXPECT_TRUE(a->IsInState("Closing"));
    w.Seconds(0.25);
    const float halfClosed = ScaleX(a);
    EXPECT_NEAR(halfClosed, 0.5, 0.05);
    // Reopening interrupts the closing.
    a->SetBool("IsOpen", true);
    EXPECT_TRUE(a->IsInState("Opening"));
    a->SetBool("IsOpen", false);
    w.Seconds(1.2);
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_EQ(ScaleX(a), 0);
}

TEST_F(AnimatorTest, APlayedStateFollowsItsTransitionOnTheNextFrame) {
    Animator* a = Animated("Panel", "Panel");
    a->SetBool("IsOpen", true);
    w.Seconds(1);
    ASSERT_TRUE(a->IsInState("Open"));
    // Closed while the parameter says open: the transition takes it straight back to opening.
    a->Play("Closed");
    // Right after Play the state is the one asked for, even though the parameter already
    // contradicts it.
    EXPECT_TRUE(a->IsInState("Closed"));
    w.Frames(1);
    EXPECT_TRUE(a->IsInState("Opening"));
}

TEST_F(AnimatorTest, UnknownParametersWarn) {
    Animator* a = Animated("Panel", "Panel");
    a->SetBool("IsShut", true);
    EXPECT_FALSE(a->GetBool("IsShut"));
    // Setting and reading an unknown parameter warn once each, and the read falls back to false.
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_THAT(Warnings()[0], HasSubstr("no parameter 'IsShut'"));
}

// ---------------------------------------------------------------- activation

TEST_F(AnimatorTest, ReactivationReturnsToTheDefaultStateAndParameters) {
    Animator* a = Animated("Panel", "Panel");
    a->SetBool("IsOpen", true);
    w.Seconds(1);
    ASSERT_TRUE(a->IsInState("Open"));

    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    // State, parameter, pose and time all go back together. A parameter left at true would send
    // the animator straight to opening again.
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_FALSE(a->GetBool("IsOpen"));
    EXPECT_EQ(ScaleX(a), 0);
    EXPECT_EQ(a->CurrentNormalizedTime(), 0);

    // The same for the component alone.
    a->Play("Wiggle");
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsInState("Closed"));
}

TEST_F(AnimatorTest, PlayOnAnInactiveObjectIsIgnoredWithAWarning) {
    Animator* a = Animated("Panel", "Panel");
    a->Play("Open");
    a->gameObject().SetActive(false);
    a->Play("Wiggle");
    a->SetBool("IsOpen", true);
    // An inactive animator still reports the state it was last in; only the new calls are dropped.
    EXPECT_TRUE(a->IsInState("Open"));
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_THAT(Warnings()[0], HasSubstr("Play(\"Wiggle\") ignored: the object is not active"));
    EXPECT_THAT(Warnings()[1], HasSubstr("SetBool(\"IsOpen\") ignored"));
    a->gameObject().SetActive(true);
    // The ignored calls are not saved up for later: neither "Wiggle" nor the parameter shows after
    // the activation.
    EXPECT_TRUE(a->IsInState("Closed"));
}

TEST_F(AnimatorTest, PlayFromASiblingsCreationIsKept) {
    // A component before the Animator plays a state while the object is being activated.
    struct Opener : Component {
        void OnCreate() override {
            if (auto* a = GetComponent<Animator>()) a->Play("Open");
        }
    };
    // Built by hand because Animated would add the Animator first, and the Opener has to come
    // before it.
    GameObject* o = w.InactiveObject("Panel");
    o->AddComponent<Opener>();
    o->AddComponent<Animator>()->controller.name = "Panel";
    o->SetActive(true);
    // Starting in the default state as part of the activation must not overwrite a state that a
    // sibling has already asked for.
    EXPECT_TRUE(o->GetComponent<Animator>()->IsInState("Open"));
}

// ---------------------------------------------------------------- events

TEST_F(AnimatorTest, EventsCallOperationsWithTheirArgumentsOnEnabledComponents) {
    Animator* a = Animated("Check", "Mark", [](GameObject* o) {
        o->AddComponent<CanvasGroup>();
        o->AddComponent<EventSpy>()->tag = "on";
        auto* off = o->AddComponent<EventSpy>();
        off->tag = "off";
        off->SetEnabled(false);
        o->AddComponent<EventSpy>()->tag = "second";
        // The clip animates Star, Badge and the canvas group. Without them, missing targets would
        // add warnings and spoil the counts below.
        GameObject* star = o->world().CreateObject("Star", o);
        star->AddComponent<Image>();
        o->world().CreateObject("Badge", o);
    });
    a->Play("CheckShow");
    w.Seconds(0.6);
    // Events come in clip order, and each one reaches all enabled spies, in the order they were
    // added, before the next event is sent. The disabled spy gets none.
    EXPECT_THAT(gCalls, ElementsAre("on:Count 3", "second:Count 3", "on:Say shown",
                                    "second:Say shown", "on:Scale 1.5", "second:Scale 1.5"));
    EXPECT_TRUE(Warnings().empty());
    gCalls.clear();
    w.Seconds(0.5);
    EXPECT_THAT(gCalls, ElementsAre("on:Done", "second:Done"));
    // An event that no component answers is reported and does not hold up the rest: the clip still
    // moves on to its next state.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], HasSubstr("animation event 'NobodyHasThis'"));
    EXPECT_TRUE(a->IsInState("CheckIdle"));
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsOnEveryPass) {
    Animator* a = Animated("Heart", "Pulse",
                           [](GameObject* o) { o->AddComponent<EventSpy>()->tag = "beat"; });
    ASSERT_TRUE(a->IsInState("Pulse"));
    w.Seconds(1.4);
    // The pass is 0.5 s long with one event halfway through it, so 1.4 s holds two full passes and
    // the event of the third.
    EXPECT_EQ(gCalls.size(), 3u); // at 0.25, 0.75 and 1.25
    // 1.4 / 0.5 = 2.8: the time counts the passes and does not return to 0 with each one.
    EXPECT_NEAR(a->CurrentNormalizedTime(), 2.8, 1e-2);
    // The pose wraps: 0.4 s into a pass, eased from 1.2 back toward 1.
    EXPECT_NEAR(a->transform().localScale.x, 1.0704, 0.01);
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsTheOldClipsEvents) {
    Animator* a = Animated("Panel", "Panel", [](GameObject* o) {
        // Added before the spy, so the state has already changed when the spy's turn comes. The
        // spy's call shows that an event under way is still delivered in full.
        o->AddComponent<Replayer>();
        o->AddComponent<EventSpy>()->tag = "spy";
    });
    a->Play("Wiggle");
    w.Frames(1);
    EXPECT_TRUE(a->IsInState("Open"));
    EXPECT_THAT(gCalls, ElementsAre("spy:Count 1")); // the event still reaches every component
}

// ---------------------------------------------------------------- properties and names

TEST_F(AnimatorTest, ClipsAnimateImagesGroupsAndChildrenByPath) {
    Animator* a = Animated("Check", "Mark", [](GameObject* o) {
        o->AddComponent<CanvasGroup>();
        o->AddComponent<EventSpy>();
        o->world().CreateObject("Star", o)->AddComponent<Image>();
        o->world().CreateObject("Badge", o);
    });
    GameObject& check = a->gameObject();
    auto* image = check.transform().Find("Star")->gameObject().GetComponent<Image>();
    GameObject& badge = check.transform().Find("Badge")->gameObject();
    auto* group = check.GetComponent<CanvasGroup>();
    EXPECT_FALSE(badge.activeSelf()); // the idle pose

    a->Play("CheckShow");
    EXPECT_EQ(image->color, (Color{1, 0, 0, 0}));
    EXPECT_EQ(image->sprite.name, "star_small");
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(group->alpha, 0);

    w.Seconds(0.6);
    // The colour goes in a straight line from clear red to solid blue over one second. At 0.6 s
    // red is 1 - 0.6 = 0.4, while blue and alpha are 0.6.
    EXPECT_NEAR(image->color.r, 0.4, 0.02);
    EXPECT_EQ(image->color.g, 0);
    EXPECT_NEAR(image->color.b, 0.6, 0.02);
    EXPECT_NEAR(image->color.a, 0.6, 0.02);
    // A sprite and an enabled flag cannot be blended; they switch over at a moment in the clip,
    // which has passed by 0.6 s.
    EXPECT_EQ(image->sprite.name, "star_big");
    EXPECT_TRUE(image->enabled());
    EXPECT_NEAR(group->alpha, 0.6, 0.02);
    EXPECT_TRUE(badge.activeSelf());

    a->Play("CheckShow", 0, 1);
    EXPECT_EQ(image->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(AnimatorTest, StateNamesAreBuiltFromEachObjectsName) {
    auto withParts = [](GameObject* o) {
        // Gives the Mark clips all their targets, so that the single warning counted below can
        // only come from the refused Play.
        o->AddComponent<EventSpy>();
        o->world().CreateObject("Star", o)->AddComponent<Image>();
        o->world().CreateObject("Badge", o);
    };
    Animator* check = Animated("Check", "Mark", withParts);
    Animator* tool = Animated("Tool", "Mark", withParts);
    EXPECT_EQ(check->CurrentStateName(), "CheckIdle");
    EXPECT_EQ(tool->CurrentStateName(), "ToolIdle");
    EXPECT_TRUE(tool->HasState("ToolHide"));
    EXPECT_FALSE(tool->HasState("{name}Hide"));

    // Both objects use the same controller, yet a name built for one is unknown to the other.
    check->Play("ToolShow");
    EXPECT_TRUE(check->IsInState("CheckIdle"));
    EXPECT_EQ(Warnings().size(), 1u);
    tool->Play("ToolShow");
    EXPECT_TRUE(tool->IsInState("ToolShow"));

    // A copy renamed after it was made answers to its new name.
    GameObject* copy = w->Instantiate(tool->gameObject());
    copy->name = "Cross";
    Animator* cross = copy->GetComponent<Animator>();
    EXPECT_EQ(cross->controller.name, "Mark");
    // The copy starts in its own default state, though the object it was made from is in its show
    // state. The name is the one given after copying, so it cannot have been fixed when the copy
    // was made.
    EXPECT_TRUE(cross->IsInState("CrossIdle"));
    cross->Play("CrossHide");
    EXPECT_TRUE(cross->IsInState("CrossHide"));
    EXPECT_TRUE(tool->IsInState("ToolShow"));
}

TEST_F(AnimatorTest, MissingTrackTargetsAreReportedOncePerState) {
    Animator* a = Animated("Bare", "Mark");
    a->Play("BareShow");
    a->Play("BareShow");
    // Two plays and many frames apply the same tracks again and again; a warning for each time
    // would flood the log.
    w.Seconds(0.3);
    const auto warnings = Warnings();
    // The idle state and the show state each name their missing targets once.
    ASSERT_FALSE(warnings.empty());
    int showWarnings = 0;
    for (const auto& line : warnings)
        if (line.find("state 'BareShow' track") != std::string::npos) ++showWarnings;
    EXPECT_EQ(showWarnings, 6); // Star ×4 (colour, alpha, sprite, enabled), group, Badge
    EXPECT_THAT(warnings, ::testing::Contains(HasSubstr("no object at 'Star'")));
    EXPECT_THAT(warnings, ::testing::Contains(HasSubstr("'Bare' has no CanvasGroup")));
}

TEST_F(AnimatorTest, AControllerThatDoesNotLoadLeavesNoStatesAndLogsOnce) {
    Animator* a = Animated("Thing", "Broken");
    EXPECT_TRUE(w.ErrorContains("controller 'Broken' did not load; it has no states"));
    // Counted after the activation has logged its error. Later plays and frames must add none, or
    // a broken file would fill the log.
    const size_t errors = w.Errors().size();
    a->Play("A");
    a->Play("A");
    w.Frames(3);
    EXPECT_EQ(w.Errors().size(), errors);
    // With no states the animator stays usable: the getters answer with empty, zero or false.
    EXPECT_EQ(a->CurrentStateName(), "");
    EXPECT_EQ(a->CurrentNormalizedTime(), 0);
    EXPECT_FALSE(a->HasState("A"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeIsStopped) {
    Animator* scaled = Animated("Panel", "Panel");
    Animator* real = Animated("Menu", "Panel");
    // Set after the activation and still obeyed, so the flag is read as the animator runs.
    real->unscaledTime = true;
    scaled->Play("Wiggle");
    real->Play("Wiggle");
    w->time().timeScale = 0;
    // 30 frames make half a second of real time, hence 0.5 on the one second clip, while the
    // scaled animator does not move at all.
    w.Frames(30);
    EXPECT_EQ(scaled->CurrentNormalizedTime(), 0);
    EXPECT_NEAR(real->CurrentNormalizedTime(), 0.5, 1e-3);
}

} // namespace

TEST_F(AnimatorTest, ADefaultStateCanStartAtItsEndPose) {
    Animator* a = Animated("Hand", "Turn");
    EXPECT_TRUE(a->IsInState("Turn"));
    // The start time belongs to the controller's default state and applies only to entering it on
    // activation; a plain Play begins at 0, where the scale is 0.2.
    EXPECT_FLOAT_EQ(a->CurrentNormalizedTime(), 1);
    EXPECT_FLOAT_EQ(ScaleX(a), 1);
    a->Play("Turn"); // played again, it runs from its start
    EXPECT_FLOAT_EQ(ScaleX(a), 0.2f);
    auto bad = ParseController(
        "Bad.json", "Bad", R"({"defaultStateTime": 2, "states": {"A": {"clip": {"length": 1}}}})");
    // Stops the test if the text was accepted, since the next line reads the first error and there
    // might be none. The message has to name the field, so that whoever wrote the file can find
    // it.
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.errors[0].find("defaultStateTime"), std::string::npos) << bad.errors[0];
}
