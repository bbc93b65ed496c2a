// Scene and prefab files, the scene list, loading with survivors, and load errors.
#include "TestWorld.h"
#include "engine/core/ComponentFields.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTransition.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Feeds JSON scene and prefab texts to the loader and checks either the objects that come out or
// the message that comes back. Probe holds fields of the kinds a file can set, while Keeper lives
// on across loads and counts frames in a sequence. CheckSceneText returns a list of issues, empty
// for a good text; the scene manager's load calls return an optional error, with nullopt for
// success. Registered prefabs are reached through static calls and can outlive a test's world, so
// the fixture clears them around each test.
struct Probe : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    Ref<Probe> other;
    std::vector<int> numbers;
    // Not registered below, so a scene file cannot set it; it fills through OnSceneLoaded, one
    // entry per call.
    std::vector<int> loadedIndices;
    void OnSceneLoaded(int index) override { loadedIndices.push_back(index); }
};
// The string is the key a scene file uses, and the member's type decides how the value is read:
// "count" must be an integer, "target" a path. A key missing here is reported as an unknown field.
WL_COMPONENT(Probe, 0) {
    t.Field("count", &Probe::count);
    t.Field("speed", &Probe::speed);
    t.Field("label", &Probe::label);
    t.Field("offset", &Probe::offset);
    t.Field("tint", &Probe::tint);
    t.Field("target", &Probe::target);
    t.Field("other", &Probe::other);
    t.Field("numbers", &Probe::numbers);
}

struct Keeper : Component {
    void OnCreate() override { gameObject().MarkSurvivesLoads(); }
    // Never ends by itself: it counts first and then waits a frame, so each resumption adds one.
    Sequence Count() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int ticks = 0;
};
WL_COMPONENT(Keeper, 0) {}

const char* kSceneA = R"({
  // comments are allowed
  "objects": [
    {"name": "Canvas", "children": [
      {"name": "TopLimit", "position": [0, 600, 0]},
      {"name": "Tool", "components": [
        {"type": "Probe", "count": 3, "speed": 1.5, "label": "sponge", "offset": [1, 2, 3],
         "tint": "#ff000080", "target": "Canvas/TopLimit", "other": "Canvas/Tool", "numbers": [1, 2]}
      ]}
    ]},
    {"name": "Persistent", "components": [{"type": "Keeper"}]}
  ]
})";

class Scenes : public ::testing::Test {
protected:
    void SetUp() override { SceneLoader::ClearRegisteredPrefabs(); }
    void TearDown() override { SceneLoader::ClearRegisteredPrefabs(); }
    test::TestWorld w;
};
} // namespace

TEST_F(Scenes, FieldsOfEveryKindAndReferencesByPath) {
    ASSERT_EQ(test::LoadSceneText(w.world(), "A", kSceneA), std::nullopt);
    auto* p = w->FindPath("Canvas/Tool")->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "sponge");
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    // The last byte of the tint is 0x80, and 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(p->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(p->target.get(), w->FindPath("Canvas/TopLimit"));
    // The file gives an object path, but the field is a Ref<Probe>: it resolves to the Probe on
    // that object, here p itself.
    EXPECT_EQ(p->other.get(), p);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(w->FindPath("Canvas/TopLimit")->transform().localPosition.y, 600);
}

TEST_F(Scenes, LoadingKeepsSurvivorsAndTheirSequencesAndReportsTheIndex) {
    // A scene's index is its position in this list: Zero is 0, A is 1 and B is 2. Zero needs no
    // text because it is never loaded.
    w->scenes().SetSceneList({"Zero", "A", "B"});
    w->scenes().RegisterScene("A", kSceneA);
    w->scenes().RegisterScene(
        "B", R"({"objects": [{"name": "Other", "components": [{"type": "Probe"}]}]})");
    ASSERT_EQ(w->scenes().LoadSceneNow("A"), std::nullopt);
    auto* keeper = w->Find("Persistent")->GetComponent<Keeper>();
    keeper->StartSequence(keeper->Count());
    Ref<GameObject> canvas(w->Find("Canvas"));

    EXPECT_EQ(w->scenes().LoadScene("B"), std::nullopt);
    EXPECT_TRUE(canvas); // the load takes effect at the start of the next frame
    w.Frames(1);
    EXPECT_FALSE(canvas);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "B");
    EXPECT_EQ(w->scenes().ActiveSceneIndex(), 2);
    EXPECT_EQ(w->Find("Other")->GetComponent<Probe>()->loadedIndices, std::vector<int>{2});
    ASSERT_NE(w->Find("Persistent"), nullptr);
    // Read after the load, so the exact rise of 3 over three frames shows the sequence still
    // running, one step per frame, neither stopped nor started twice.
    const int ticks = keeper->ticks;
    w.Frames(3);
    EXPECT_EQ(keeper->ticks, ticks + 3);

    // Loads by index this time, 1 being A, whose text holds another Persistent; the survivor and
    // the new one make two Keepers.
    EXPECT_EQ(w->scenes().LoadScene(1), std::nullopt);
    w.Frames(1);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "A");
    EXPECT_EQ(w->FindAll<Keeper>().size(),
              2u); // survivors are not special: a new scene brings its own
}

TEST_F(Scenes, CallbacksStillRunForObjectsMadeAfterALoad) {
    ASSERT_EQ(test::LoadSceneText(w.world(), "A", kSceneA), std::nullopt);
    EXPECT_FALSE(w->building());
    // No frame runs between this and the check, so OnCreate must have run inside AddComponent.
    auto* k = w.Object("Late")->AddComponent<Keeper>();
    EXPECT_TRUE(w->Find("Late")->survivesLoads()); // its creation callback ran
    EXPECT_TRUE(k->StartSequence(k->Count()));
}

TEST_F(Scenes, UnknownScenesFailWithAMessageAndTheSceneStays) {
    w->scenes().SetSceneList({"A"});
    w->scenes().RegisterScene("A", kSceneA);
    ASSERT_EQ(w->scenes().LoadSceneNow("A"), std::nullopt);
    auto error = w->scenes().LoadScene("Nowhere");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Nowhere"), std::string::npos);
    EXPECT_TRUE(w->scenes().LoadScene(7).has_value());
    // A load takes effect at the start of a frame, so without this step a request queued by
    // mistake would go unnoticed.
    w.Frames(1);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "A");
}

TEST_F(Scenes, MistakesAreReportedWithFileObjectAndFieldAndNothingLoads) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The numbers sit beyond the limits of their types: 1e39 fits a double but exceeds the float
    // maximum of about 3.4e38, 99999999999 exceeds the int maximum of 2147483647, and 1e400 is too
    // large even for a double, so the text already fails as JSON.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "object 'X': Nope: unknown component type"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "cont": 1}]}]})",
         "Probe.cont: unknown field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "count": "3"}]}]})",
         "Probe.count: expected number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "count": 1.5}]}]})",
         "expected an integer"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "speed": 1e39}]}]})",
         "Probe.speed: the number 1e+39 is out of range"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "count": 99999999999}]}]})",
         "Probe.count: the integer 99999999999 is out of range"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "offset": [1e39, 0]}]}]})",
         "Probe.offset: number out of range in vec3"},
        {R"({"objects": [{"name": "X", "position": [1e39, 0]}]})", "position: expected [x, y, z]"},
        {R"({"objects": [{"name": "X", "position": 1e400}]})", "not valid JSON"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "target": "X/Missing"}]}]})",
         "no object at path 'X/Missing'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "numbers": [1, "a"]}]}]})",
         "Probe.numbers: [1]: expected number"},
        {R"({"objects": [{"name": "X", "children": [{"name": "Y", "positon": [1, 2]}]}]})",
         "object 'X/Y': positon: unknown key"},
        {R"({"objects": [{"prefab": "NoSuchPrefab"}]})", "unknown prefab 'NoSuchPrefab'"},
        {R"({"objects": [)", "not valid JSON"},
        {R"([1, 2])", "a scene file holds"},
        {"\xff\xfe\x00garbage", "not valid JSON"},
    };
    for (const Case& c : cases) {
        auto issues = SceneLoader::CheckSceneText("scenes/Bad.json", c.json);
        ASSERT_FALSE(issues.empty()) << c.json;
        EXPECT_NE(issues[0].ToString().find(c.expected), std::string::npos) << issues[0].ToString();
        EXPECT_EQ(issues[0].file, "scenes/Bad.json");
    }
    w->scenes().SetSceneList({"Good", "Bad"});
    w->scenes().RegisterScene("Good", kSceneA);
    w->scenes().RegisterScene("Bad", cases[0].json);
    // A good scene goes in first, so the failed load has something to leave untouched. X must not
    // appear although its mistake lies in a component and not in the object itself.
    ASSERT_EQ(w->scenes().LoadSceneNow("Good"), std::nullopt);
    EXPECT_TRUE(w->scenes().LoadSceneNow("Bad").has_value());
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Good");
    EXPECT_NE(w->Find("Canvas"), nullptr);
    EXPECT_EQ(w->Find("X"), nullptr);
}

TEST_F(Scenes, PrefabInstancesWithOverridesAndInternalReferences) {
    // Paths inside a prefab start at its root: "Look" is the root's child, and each instance must
    // resolve it to its own child.
    SceneLoader::RegisterPrefabText("Tool", R"({
      "name": "Tool", "components": [{"type": "Probe", "count": 1, "target": "Look"}],
      "children": [{"name": "Look", "components": [{"type": "Probe", "target": "."}]}]
    })");
    // Overrides are grouped by path inside the prefab and then by component type. A path in an
    // override can point out into the scene, as "Row/Sponge" does from Creme.
    ASSERT_EQ(test::LoadSceneText(w.world(), "P", R"({"objects": [
      {"name": "Row", "children": [
        {"prefab": "Tool", "name": "Sponge", "position": [-200, -600, 0],
         "overrides": {"": {"Probe": {"count": 5}}, "Look": {"active": false, "Probe": {"label": "x"}}}},
        {"prefab": "Tool", "name": "Creme", "overrides": {"": {"Probe": {"other": "Row/Sponge"}}}}
      ]}]})"),
              std::nullopt);
    GameObject* sponge = w->FindPath("Row/Sponge");
    GameObject* creme = w->FindPath("Row/Creme");
    ASSERT_TRUE(sponge && creme);
    auto* ps = sponge->GetComponent<Probe>();
    EXPECT_EQ(ps->count, 5);
    EXPECT_EQ(ps->target.get(), w->FindPath("Row/Sponge/Look"));
    EXPECT_EQ(sponge->transform().localPosition.x, -200);
    GameObject* look = w->FindPath("Row/Sponge/Look");
    EXPECT_FALSE(look->activeSelf());
    EXPECT_EQ(look->GetComponent<Probe>()->target.get(), sponge); // "." is the prefab's root
    EXPECT_EQ(look->GetComponent<Probe>()->label, "x");
    auto* pc = creme->GetComponent<Probe>();
    // Still 1: the 5 set on Sponge must not leak into the prefab's other instances.
    EXPECT_EQ(pc->count, 1);
    EXPECT_EQ(pc->target.get(), w->FindPath("Row/Creme/Look"));
    EXPECT_EQ(pc->other.get(), ps);
}

TEST_F(Scenes, APrefabContainingItselfIsAnError) {
    SceneLoader::RegisterPrefabText("Loop", R"({"name": "L", "children": [{"prefab": "Loop"}]})");
    // Expanding Loop would never end, so the checker has to notice the cycle and report it when a
    // scene uses the prefab.
    auto issues =
        SceneLoader::CheckSceneText("scenes/S.json", R"({"objects": [{"prefab": "Loop"}]})");
    ASSERT_FALSE(issues.empty());
    EXPECT_NE(issues[0].message.find("contains itself"), std::string::npos);
}

TEST_F(Scenes, TransitionCoversLoadsAndUncoversAndIgnoresASecondRequest) {
    w->scenes().SetSceneList({"A", "B"});
    w->scenes().RegisterScene("A", kSceneA);
    w->scenes().RegisterScene("B", R"({"objects": [{"name": "Other"}]})");
    ASSERT_EQ(w->scenes().LoadSceneNow("A"), std::nullopt);
    // Refused before a transition starts, since the request for B right after it is accepted.
    EXPECT_TRUE(SceneTransition::LoadScene("Nowhere").has_value());
    EXPECT_EQ(SceneTransition::LoadScene("B"), std::nullopt);
    // No error comes back although the request is dropped, so nullopt does not promise that this
    // scene will load.
    EXPECT_EQ(SceneTransition::LoadScene("A"), std::nullopt); // ignored: one runs already
    EXPECT_TRUE(SceneTransition::BlocksInput());
    w.Seconds(1);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "B");
    EXPECT_FALSE(SceneTransition::BlocksInput());
    EXPECT_FLOAT_EQ(SceneTransition::CoverAlpha(), 0);
}

namespace {
// Moves its object during creation, as a level controller places its tools.
struct Placer : Component {
    Ref<GameObject> tool;
    // Dereferences tool without a check: the scene has to name it, and the loader must resolve
    // references before creation callbacks run.
    void OnCreate() override { tool->transform().localPosition = {-200, -600, 0}; }
};
WL_COMPONENT(Placer, -10) {
    t.Field("tool", &Placer::tool);
}
} // namespace

TEST_F(Scenes, PositionsSetByCreationCallbacksSurviveTheFirstLayout) {
    // The file puts the tool at (0, 0) and Placer moves it to (-200, -600); a first layout that
    // copied the rect fields over the transform would undo the move.
    ASSERT_EQ(test::LoadSceneText(w.world(), "Row", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Placer", "tool": "Canvas/Tool"}],
       "children": [{"name": "Tool", "rect": {"pos": [0, 0], "size": [100, 100]},
                     "components": [{"type": "Image"}]}]}]})"),
              std::nullopt);
    w.Frames(2);
    const Vec3 p = w->FindPath("Canvas/Tool")->transform().localPosition;
    EXPECT_FLOAT_EQ(p.x, -200);
    EXPECT_FLOAT_EQ(p.y, -600);
}

TEST_F(Scenes, DeepNestingIsRefusedWithOneErrorAndModerateNestingLoads) {
    // A chain of objects, each the only child of the one before.
    const auto chain = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i)
            text += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text + "]}";
    };
    EXPECT_TRUE(SceneLoader::CheckSceneText("scenes/Deep.json", chain(200)).empty());
    // Far past the limit of 256: the result must be one issue, not one per level, and reading must
    // not exhaust the stack.
    const auto issues = SceneLoader::CheckSceneText("scenes/Deep.json", chain(100000));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].message.find("nested more than 256 deep"), std::string::npos)
        << issues[0].ToString();

    // Values that nest deeply inside a field or in place of an object are named,
    // not printed.
    std::string lists(100000, '[');
    // The closing brackets make the text valid JSON, so the failure comes from reading position
    // and not from the parser.
    lists += std::string(100000, ']');
    const auto inPlace = SceneLoader::CheckSceneText(
        "scenes/Deep.json", R"({"objects": [{"name": "X", "position": )" + lists + "}]}");
    ASSERT_EQ(inPlace.size(), 1u);
    EXPECT_NE(inPlace[0].message.find("got a list"), std::string::npos) << inPlace[0].ToString();
}
