// Lifecycle order, activation, the frame order and execution priorities.
#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ControllerLibrary.h"
#include "engine/core/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/physics/Zone.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Builds small worlds, advances them and compares the order of the notes left in this list with an
// expected order. Components, sequences, modules and the render hook append to the same list, so
// it shows how their calls interleave. Where the notes of the set-up don't matter, a test clears
// the list just before the action it checks. The list outlives a single test, so the fixture
// empties it before each one.
std::vector<std::string> gCalls;

struct Spy : Component {
    std::string tag;
    void Note(const std::string& what) { gCalls.push_back(tag + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnAfterRender() override { Note("render"); }
};

// Inherits the notes of Spy and differs in its priority, -50, which puts its callbacks ahead of a
// plain Spy's.
struct EarlySpy : Spy {};
WL_COMPONENT(EarlySpy, -50) {}

struct SequenceSpy : Component {
    Sequence Run() {
        gCalls.push_back("seq:start");
        co_await NextFrame();
        gCalls.push_back("seq:next");
        co_await EndOfFrame();
        gCalls.push_back("seq:end-of-frame");
    }
    void OnFrame() override { gCalls.push_back("seqspy:frame"); }
};

// The tag is set after AddComponent returns. On an active object creation and enabling have
// already run by then, so those two notes carry an empty tag; tests that check them build on an
// inactive object.
Spy* AddSpy(GameObject* o, const std::string& tag) {
    auto* s = o->AddComponent<Spy>();
    s->tag = tag;
    return s;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    test::TestWorld w;
};
} // namespace

TEST_F(Lifecycle, CreationAndEnableRunInsideActivationComponentByComponent) {
    GameObject* root = w.InactiveObject("Root");
    // The child is active itself, but its inactive parent holds back creation, so nothing is noted
    // until the root is activated.
    GameObject* child = w.Object("Child", root);
    auto* a = AddSpy(root, "a");
    auto* b = AddSpy(root, "b");
    AddSpy(child, "c");
    EXPECT_TRUE(gCalls.empty());
    root->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable",
                                                "c:create", "c:enable"}));
    gCalls.clear();
    root->SetActive(false);
    root->SetActive(true); // creation only on the first activation
    // Deactivation passes through the whole tree before the second activation starts, and both go
    // parent first, in the order the components were added.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:disable", "b:disable", "c:disable", "a:enable",
                                                "b:enable", "c:enable"}));
    EXPECT_TRUE(a->isActiveAndEnabled() && b->isActiveAndEnabled());
}

TEST_F(Lifecycle, FrameOrderOfCallbacksAndSequences) {
    GameObject* o = w.Object("O");
    AddSpy(o, "s");
    auto* seq = o->AddComponent<SequenceSpy>();
    seq->StartSequence(seq->Run());
    // Drops the notes of creation and "seq:start", which was written inside StartSequence.
    gCalls.clear();
    w.Frames(1);
    // NextFrame resumes after the OnFrame calls of both components but before OnAfterFrame, and
    // EndOfFrame resumes after the render callback, all within one frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s:first", "s:frame", "seqspy:frame", "seq:next",
                                                "s:after", "s:render", "seq:end-of-frame"}));
}

TEST_F(Lifecycle, FirstFrameIsDeferredWhileDisabled) {
    GameObject* o = w.Object("O");
    Spy* s = AddSpy(o, "s");
    // Disabled before any frame has run, so the first-frame callback is still owed.
    s->SetEnabled(false);
    w.Frames(2);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "s:first"), 0);
    gCalls.clear();
    s->SetEnabled(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s:enable"}));
    w.Frames(1);
    // Entry 0 is the "s:enable" noted by SetEnabled, so entry 1 is the first note of the frame.
    EXPECT_EQ(gCalls[1], "s:first");
}

TEST_F(Lifecycle, PriorityThenHierarchyThenComponentOrder) {
    GameObject* a = w.Object("A");
    GameObject* b = w.Object("B");
    AddSpy(a, "a1");
    AddSpy(a, "a2");
    // B comes after A in the hierarchy, so only the priority can bring this one to the front.
    auto* early = b->AddComponent<EarlySpy>();
    early->tag = "early";
    gCalls.clear();
    w.Frames(1);
    // The frame also notes first, after and render calls; only the OnFrame notes are compared.
    std::vector<std::string> frames;
    for (auto& c : gCalls)
        if (c.ends_with(":frame")) frames.push_back(c);
    EXPECT_EQ(frames, (std::vector<std::string>{"early:frame", "a1:frame", "a2:frame"}));
}

TEST_F(Lifecycle, DestroyStopsCallbacksAtOnceAndRemovesAtEndOfFrame) {
    GameObject* parent = w.Object("P");
    GameObject* child = w.Object("C", parent);
    AddSpy(child, "c");
    Ref<GameObject> ref(child);
    w.Frames(1);
    w->Destroy(parent);
    EXPECT_TRUE(ref);                 // still there until the end of the frame
    EXPECT_EQ(w->Find("C"), nullptr); // but no longer found
    gCalls.clear();
    w.Frames(1);
    // The frame that removes the child delivers no "c:frame": destroying the parent silenced the
    // child too, and only its disable and destroy calls remain.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c:disable", "c:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    // Going through a missing reference throws a ScriptError instead of following a null pointer.
    EXPECT_THROW((void)ref->name, ScriptError);
}

TEST_F(Lifecycle, ScriptErrorsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        int frames = 0;
        void OnFrame() override {
            // Counted before the throw, so a total of 2 shows that the component is called again
            // in the frame after its error.
            ++frames;
            std::vector<int> empty;
            (void)At(empty, 3, "targetItems");
        }
    };
    GameObject* o = w.Object("Bad");
    auto* t = o->AddComponent<Thrower>();
    // Created after "Bad", so its OnFrame comes after the throwing one and shows that the rest of
    // the frame still runs.
    AddSpy(w.Object("Good"), "g");
    w.Frames(2);
    EXPECT_EQ(t->frames, 2);
    EXPECT_TRUE(w.ErrorContains("targetItems: index 3 is out of range"));
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "g:frame"), 2);
}

// ---- every step of one frame ----
namespace {
// Notes every module hook, after the engine's own modules ran theirs.
struct SpyModule : EngineModule {
    explicit SpyModule(World&) {}
    void ApplySceneLoad(World&) override { gCalls.push_back("module:scene-load"); }
    void SceneLoaded(World&, int) override { gCalls.push_back("module:scene-loaded"); }
    void SampleInput(World& w) override {
        // Writes the frame count, which shows that the clock has moved on before input is sampled:
        // the first step reads t=1.
        gCalls.push_back("module:input t=" + std::to_string(w.time().frameCount));
    }
    void FixedStep(World&, float) override { gCalls.push_back("module:fixed-step"); }
    void DispatchInput(World&) override { gCalls.push_back("module:dispatch"); }
    void Animate(World&, float) override { gCalls.push_back("module:animate"); }
    void Render(World&) override { gCalls.push_back("module:render"); }
    void ObjectRemoved(World&, GameObject& o) override {
        gCalls.push_back("module:removed " + o.name);
    }
};

// Hears every kind of callback a frame can deliver.
struct StepSpy : Spy {
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { Note("pointer-down"); }
    void OnOverlapEnter(GameObject& other) override { Note("overlap " + other.name); }
    void OnSceneLoaded(int) override { Note("scene-loaded"); }
    void Count(int) { Note("animation-event"); }
    Sequence Run() {
        co_await NextFrame();
        Note("sequence");
        co_await EndOfFrame();
        Note("end-of-frame");
    }
};
WL_COMPONENT(StepSpy, 0) {
    // Registers the method by name, which is how the animation event reaches it.
    t.Op("Count", &StepSpy::Count);
}
} // namespace

TEST_F(Lifecycle, EveryStepOfAFrameInItsOrder) {
    // Must be set before the animator looks up "Pulse"; the last line of the test puts the root
    // back for later tests.
    ControllerLibrary::SetRoot(WARDLARK_TEST_FIXTURES "/engine/anim/fixtures");
    w->Module<SpyModule>();
    w->SetRenderHook([](World&) { gCalls.push_back("render-hook"); });
    w->scenes().RegisterScene("Next", R"({"objects": [{"name": "Loaded"}]})");

    // One object that survives the load, with a zone under the pointer that
    // meets another zone, and an animator whose event falls in the frame.
    GameObject* o = w.InactiveObject("O");
    o->MarkSurvivesLoads();
    auto* spy = o->AddComponent<StepSpy>();
    spy->tag = "s";
    o->AddComponent<BoxZone>()->size = {4, 4};
    o->AddComponent<Animator>()->controller.name = "Pulse";
    GameObject* other = w.Object("Other");
    other->MarkSurvivesLoads();
    // Both zones lie at the origin, so they overlap in the first physics step.
    other->AddComponent<BoxZone>()->size = {4, 4};
    GameObject* doomed = w.Object("Doomed");
    // Survives the load so that its removal is left to the destruction step and not to the scene
    // change.
    doomed->MarkSurvivesLoads();
    AddSpy(doomed, "d");
    o->SetActive(true);
    spy->StartSequence(spy->Run());
    // The start is a fraction of the clip: 0.48 of 0.5 s is 0.24 s, and the 0.02 s step carries it
    // to 0.26 s, past the event.
    o->GetComponent<Animator>()->Play("Pulse", 0, 0.48f); // the event at 0.25 s is 0.01 s away
    // Only requests the load; the scene changes at the start of the next step, so its notes come
    // after the clear below.
    ASSERT_FALSE(w->scenes().LoadScene("Next"));
    // The centre of the 720 x 1280 screen, where the zone at the origin lies. The event waits in
    // the queue until the step dispatches it.
    Input::Push(w.world(), {InputEventType::PointerDown, {360, 640}});
    w->Destroy(doomed);
    gCalls.clear();

    w->Step(0.02f); // exactly one physics step
    // clang-format off
    const std::vector<std::string> steps = {
        "module:scene-loaded", "s:scene-loaded", "module:scene-load", // 1. the scene load
        "module:input t=1",                                           // 2-3. clocks, input
        "s:first",                                                    // 4. first frames
        "s:overlap Other", "module:fixed-step",                       // 5. physics
        "s:pointer-down", "module:dispatch",                          // 6. pointer events
        "s:frame",                                                    // 7. every frame
        "s:sequence",                                                 // 8. sequences
        "s:animation-event", "module:animate",                        // 9. animation
        "s:after",                                                    // 10. after the update
        "d:disable", "d:destroy", "module:removed Doomed",            // 11. destruction
        "render-hook", "module:render", "s:render",                   // 12. rendering
        "s:end-of-frame",                                             // 13. end of frame
    };
    // clang-format on
    EXPECT_EQ(gCalls, steps);
    ControllerLibrary::ResetRoot();
}
