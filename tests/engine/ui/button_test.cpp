// Button click bindings written in scene files: calling operations with
// constant arguments, the load-time checks, and copies that remap targets.
#include "CaseName.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace wl;

namespace {
// Follows a Button's click bindings from scene text to the called operation. A binding names a
// target object, an operation and perhaps a constant argument; Recorder offers operations that
// take an int, an object, a string or nothing, and keeps traces of the calls. One test loads a
// scene and taps the button through the input queue, a parameterised one checks the message for
// each kind of faulty binding, and the last builds a binding in code and copies the tree that
// holds it.
struct Recorder : Component {
    int total = 0;
    int pings = 0;
    std::string said;
    void Add(int n) { total += n; }
    void Show(GameObject* o) {
        if (o) o->SetActive(true);
    }
    void Say(std::string text) { said = std::move(text); }
    void Ping() { ++pings; }
    // Throws so that a test can place a failing operation between others.
    void Fail() { throw ScriptError("broken handler"); }
};
// The method's signature sets which argument a binding may carry: Add wants an integer, and an
// argument given to Ping is reported as unwanted. CheckSceneText finds both mistakes before any
// click.
WL_COMPONENT(Recorder, 0) {
    t.Op("Add", &Recorder::Add);
    t.Op("Show", &Recorder::Show);
    t.Op("Say", &Recorder::Say);
    t.Op("Ping", &Recorder::Ping);
    t.Op("Fail", &Recorder::Fail);
}

// The text is pasted in as it stands, so callers pass a whole JSON array with its brackets. Play
// is 200 x 100 and lies in the middle of the canvas.
std::string SceneWithBindings(const std::string& bindings) {
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "rect": {}, "children": [
        {"name": "Menu", "components": [{"type": "Recorder"}]},
        {"name": "Popup", "active": false},
        {"name": "Play", "rect": {"size": [200, 100]}, "components": [
          {"type": "Image"}, {"type": "Button", "onClick": )" +
           bindings + R"(}]}]}]})";
}

void Tap(World& w, Vec2 at) {
    // Both events are queued before the step, so press and release are handled in one frame.
    Input::Push(w, {InputEventType::PointerDown, at});
    Input::Push(w, {InputEventType::PointerUp, at});
    w.Step();
}
} // namespace

TEST(Buttons, SceneBindingsCallOperationsWithTheirArguments) {
    test::TestWorld w;
    // Fail stands third so that Say and Ping come after it. Just one binding names its component;
    // for the others the operation's name finds it.
    const std::string scene = SceneWithBindings(R"([
        {"target": "Canvas/Menu", "operation": "Add", "argument": 3},
        {"target": "Canvas/Menu", "component": "Recorder", "operation": "Show",
         "argument": "Canvas/Popup"},
        {"target": "Canvas/Menu", "operation": "Fail"},
        {"target": "Canvas/Menu", "operation": "Say", "argument": "hello"},
        {"target": "Canvas/Menu", "operation": "Ping"}])");
    ASSERT_FALSE(test::LoadSceneText(w.world(), "Menu", scene).has_value());
    auto* menu = w->FindPath("Canvas/Menu")->GetComponent<Recorder>();
    // Layout has to run before the tap, or Play has no place on screen to be hit.
    w.Frames(1);
    // (360, 640) is the centre of the 720 x 1280 screen, inside Play, which spans x 260 to 460 and
    // y 590 to 690.
    Tap(w.world(), {360, 640});
    EXPECT_EQ(menu->total, 3);
    EXPECT_TRUE(w->FindPath("Canvas/Popup")->activeSelf());
    EXPECT_EQ(menu->said, "hello"); // a failing binding does not stop the next ones
    EXPECT_EQ(menu->pings, 1);
    EXPECT_TRUE(w.ErrorContains("broken handler"));

    // Written back as it was read.
    auto* button = w->FindPath("Canvas/Play")->GetComponent<Button>();
    const nlohmann::json j = FieldTraits<ButtonBinding>::Write(button->onClick[1]);
    EXPECT_EQ(j, (nlohmann::json{{"target", "Canvas/Menu"},
                                 {"component", "Recorder"},
                                 {"operation", "Show"},
                                 {"argument", "Canvas/Popup"}}));
}

struct BindingError : wl::test::NamedCase {
    const char* binding;
    const char* message;
};

class BindingErrors : public ::testing::TestWithParam<BindingError> {};

TEST_P(BindingErrors, AreReportedWhenTheSceneIsChecked) {
    const auto issues = SceneLoader::CheckSceneText(
        "menu.json", SceneWithBindings(std::string("[") + GetParam().binding + "]"));
    // Each case is the sole binding in the array, so there is one issue and its index is [0].
    ASSERT_EQ(issues.size(), 1u) << GetParam().binding;
    const std::string text = issues[0].ToString();
    EXPECT_NE(text.find("object 'Canvas/Play': Button.onClick: [0]: "), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingErrors,
    ::testing::Values(
        BindingError{"UnknownTarget", R"({"target": "Canvas/Nope", "operation": "Ping"})",
                     "no object at path 'Canvas/Nope'"},
        BindingError{"UnknownOperation", R"({"target": "Canvas/Menu", "operation": "Fly"})",
                     "no component of 'Canvas/Menu' has an operation 'Fly'"},
        BindingError{"ArgumentOfTheWrongType",
                     R"({"target": "Canvas/Menu", "operation": "Add", "argument": "three"})",
                     "operation 'Add' takes an integer, got string"},
        BindingError{"MissingArgument", R"({"target": "Canvas/Menu", "operation": "Add"})",
                     "operation 'Add' takes an integer, got no argument"},
        BindingError{"UnwantedArgument",
                     R"({"target": "Canvas/Menu", "operation": "Ping", "argument": 1})",
                     "operation 'Ping' takes no argument"},
        BindingError{"UnknownComponentType",
                     R"({"target": "Canvas/Menu", "component": "Nothing", "operation": "Ping"})",
                     "unknown component type 'Nothing'"},
        BindingError{"ComponentWithoutTheOperation",
                     R"({"target": "Canvas/Menu", "component": "Image", "operation": "Ping"})",
                     "'Canvas/Menu' has no Image with an operation 'Ping'"},
        BindingError{"ArgumentPathNotFound",
                     R"({"target": "Canvas/Menu", "operation": "Show", "argument": "Canvas/X"})",
                     "argument: no object at path 'Canvas/X'"},
        BindingError{"NoTarget", R"({"operation": "Ping"})", "a binding needs \"target\""},
        BindingError{"UnknownEntry", R"({"target": "Canvas/Menu", "operation": "Ping", "arg": 1})",
                     "unknown binding entry 'arg'"}),
    wl::test::CaseName{});

TEST(Buttons, CopiesCallTheirOwnCopiesOfTheTargets) {
    test::TestWorld w;
    GameObject* card = w.Object("Card");
    auto* counter = w.Object("Counter", card)->AddComponent<Recorder>();
    auto* button = w.Object("Button", card)->AddComponent<Button>();
    button->onClick.push_back({Ref<GameObject>(&counter->gameObject()), "", "Add", OpArg{2}});
    // Card holds both the button and its target, so the copy's binding must point at the copied
    // Counter. A reference into the copied tree is remapped, not shared.
    GameObject* copy = w->Instantiate(*card);
    copy->transform().Find("Button")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(counter->total, 0);
    EXPECT_EQ(copy->transform().Find("Counter")->gameObject().GetComponent<Recorder>()->total, 2);

    // A target destroyed since: one error line, no crash.
    w->Destroy(&counter->gameObject());
    // The click comes a frame after the destruction, when the binding's Ref no longer leads to an
    // object.
    w.Frames(1);
    button->Click();
    EXPECT_TRUE(w.ErrorContains("click binding 0 ('Add'): the target object is missing"));
}
