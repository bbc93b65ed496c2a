// The layout pass keeps its list of live objects and its drawing order between
// frames: every change that could leave them stale — a rectangle changed under
// an inactive parent, a re-parent, a sibling moved, a component switched, a
// sorting order or group alpha written, a grid child added, a camera moved or
// a screen resized — shows in the very next frame.
#include "CaseName.h"
#include "TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wl;

namespace {
Vec2 Local(const GameObject* o) {
    return {o->transform().localPosition.x, o->transform().localPosition.y};
}

// A canvas with two panels: Left (200 x 200 at x -200) and Right (400 x 100 at
// x 150), and images A and B in Left, C in Right; one settled frame.
struct Scene {
    test::TestWorld w;
    GameObject* canvas;
    GameObject* left;
    GameObject* right;
    GameObject *a, *b, *c;

    Scene() {
        canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        left = Rect("Left", canvas, {-200, 0}, {200, 200});
        right = Rect("Right", canvas, {150, 0}, {400, 100});
        a = Image("A", left);
        b = Image("B", left);
        c = Image("C", right);
        w.Frames(1);
    }
    GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        GameObject* o = w.Object(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    GameObject* Image(const std::string& name, GameObject* parent) {
        GameObject* o = Rect(name, parent, {0, 0}, {20, 20});
        o->AddComponent<wl::Image>();
        return o;
    }
    static RectTransform* R(GameObject* o) { return o->GetComponent<RectTransform>(); }
    UiModule& ui() { return w.world().Module<UiModule>(); }
    std::string Drawn() {
        std::string names;
        for (const DrawItem& d : ui().Refresh())
            names += d.graphic->gameObject().name;
        return names;
    }
    const DrawItem* ItemOf(const GameObject* o) {
        for (const DrawItem& d : ui().drawList())
            if (&d.graphic->gameObject() == o) return &d;
        return nullptr;
    }
};

struct ChangeCase : test::NamedCase {
    std::function<void(Scene&)> change;
    std::function<void(Scene&)> check; // after one frame
};

class LayoutChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LayoutChange, ShowsInTheNextFrame) {
    Scene s;
    EXPECT_EQ(s.Drawn(), "ABC");
    GetParam().change(s);
    s.w.Frames(1);
    GetParam().check(s);
}

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutChange,
    ::testing::Values(
        ChangeCase{"rect_changed_under_an_inactive_parent_then_activated",
                   [](Scene& s) {
                       s.left->SetActive(false);
                       s.w.Frames(1);
                       Scene::R(s.a)->anchorMin = Scene::R(s.a)->anchorMax = {1, 1};
                       Scene::R(s.left)->sizeDelta = {300, 100}; // the parent grows meanwhile
                       s.w.Frames(1);
                       EXPECT_EQ(s.Drawn(), "C");
                       s.left->SetActive(true);
                   },
                   [](Scene& s) {
                       ExpectNear(Local(s.a), {150, 50}); // the new upper-right corner
                       EXPECT_EQ(s.Drawn(), "ABC");
                   }},
        ChangeCase{"child_reparented_without_keeping_its_place",
                   [](Scene& s) {
                       Scene::R(s.a)->anchorMin = Scene::R(s.a)->anchorMax = {0, 0};
                       s.a->transform().SetParent(&s.right->transform(), false);
                   },
                   [](Scene& s) {
                       ExpectNear(Local(s.a), {-200, -50}); // Right's lower-left corner
                       EXPECT_EQ(s.Drawn(), "BCA");
                   }},
        ChangeCase{"sibling_order_changed",
                   [](Scene& s) {
                       s.a->transform().SetAsLastSibling();
                       s.right->transform().SetSiblingIndex(0);
                   },
                   [](Scene& s) { EXPECT_EQ(s.Drawn(), "CBA"); }},
        ChangeCase{"graphic_disabled_and_another_added",
                   [](Scene& s) {
                       s.b->GetComponent<wl::Image>()->SetEnabled(false);
                       s.Image("D", s.left);
                   },
                   [](Scene& s) { EXPECT_EQ(s.Drawn(), "ADC"); }},
        ChangeCase{"object_destroyed", [](Scene& s) { s.w->Destroy(s.left); },
                   [](Scene& s) { EXPECT_EQ(s.Drawn(), "C"); }},
        ChangeCase{"sorting_order_written_on_a_nested_canvas",
                   [](Scene& s) {
                       auto* lifted = s.left->AddComponent<Canvas>();
                       lifted->overrideSorting = true;
                       s.w.Frames(1);
                       EXPECT_EQ(s.Drawn(), "ABC");
                       lifted->sortingOrder = 2; // a plain field write
                   },
                   [](Scene& s) {
                       EXPECT_EQ(s.Drawn(), "CAB");
                       EXPECT_EQ(s.ItemOf(s.a)->sortingOrder, 2);
                   }},
        ChangeCase{"override_flag_switched_off",
                   [](Scene& s) {
                       auto* lifted = s.left->AddComponent<Canvas>();
                       lifted->overrideSorting = true;
                       lifted->sortingOrder = 2;
                       s.w.Frames(1);
                       EXPECT_EQ(s.Drawn(), "CAB");
                       lifted->overrideSorting = false;
                   },
                   [](Scene& s) { EXPECT_EQ(s.Drawn(), "ABC"); }},
        ChangeCase{"group_alpha_written_then_group_disabled",
                   [](Scene& s) {
                       auto* group = s.left->AddComponent<CanvasGroup>();
                       group->alpha = 0.5f;
                       s.w.Frames(1);
                       EXPECT_FLOAT_EQ(s.ItemOf(s.b)->alpha, 0.5f);
                       group->alpha = 0.25f;
                       s.w.Frames(1);
                       EXPECT_FLOAT_EQ(s.ItemOf(s.b)->alpha, 0.25f);
                       group->SetEnabled(false);
                   },
                   [](Scene& s) { EXPECT_FLOAT_EQ(s.ItemOf(s.b)->alpha, 1); }},
        ChangeCase{"grid_child_added_and_one_deactivated",
                   [](Scene& s) {
                       auto* grid = s.right->AddComponent<GridLayoutGroup>();
                       grid->cellSize = {50, 50};
                       grid->constraint = GridConstraint::FixedRowCount;
                       grid->constraintCount = 1;
                       grid->startAxis = GridAxis::Vertical;
                       s.w.Frames(1);
                       s.Image("D", s.right);
                       s.Image("E", s.right);
                       s.w.Frames(1);
                       s.c->SetActive(false);
                   },
                   [](Scene& s) {
                       // Cells from Right's left edge (-200): D in the first, E in the second.
                       ExpectNear(Local(s.w->FindPath("Right/D")), {-175, 25});
                       ExpectNear(Local(s.w->FindPath("Right/E")), {-125, 25});
                   }},
        ChangeCase{"camera_moved_and_screen_resized",
                   [](Scene&) {
                       Camera::SetPosition({30, -20, -100});
                       Screen::SetSize(360, 640);
                   },
                   [](Scene& s) {
                       const Vec3 at = s.canvas->transform().position();
                       EXPECT_NEAR(at.x, 30, 1e-3f);
                       EXPECT_NEAR(at.y, -20, 1e-3f);
                       // Image C sits at canvas (150, 0): a quarter-size screen
                       // shows it 75 pixels right of the centre.
                       EXPECT_EQ(s.ui().Raycast({180 + 75, 320}), s.c->GetComponent<wl::Image>());
                   }}),
    test::CaseName{});

// Classes without a kind of their own: found by their type's remembered cast,
// also across to a second base at another address.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Base : Component {};
struct Derived : Base, Listener {};
struct Other : Component {};

TEST(ComponentKinds, GetComponentFindsBasesInterfacesAndKindsAlike) {
    test::TestWorld w;
    GameObject* o = w.Object("O");
    o->AddComponent<Other>();
    auto* derived = o->AddComponent<Derived>();
    auto* text = o->AddComponent<Text>();
    for (int round = 0; round < 2; ++round) { // the second round reads the remembered answers
        EXPECT_EQ(o->GetComponent<Base>(), derived);
        Listener* listener = o->GetComponent<Listener>();
        ASSERT_EQ(listener, static_cast<Listener*>(derived));
        listener->heard = 1; // the right address: the Derived object sees it
        EXPECT_EQ(derived->heard, 1);
        EXPECT_EQ(o->GetComponent<Graphic>(), text);
        EXPECT_EQ(o->GetComponent<Text>(), text);
        EXPECT_EQ(o->GetComponent<wl::Image>(), nullptr);
        EXPECT_EQ(o->GetComponent<RectTransform>(), nullptr);
        EXPECT_EQ(o->GetComponents<Component>().size(), 3u);
    }
    GameObject* bare = w.Object("Bare");
    EXPECT_EQ(bare->GetComponent<Listener>(), nullptr);
    Base* base = bare->AddComponent<Base>();
    EXPECT_EQ(bare->GetComponent<Base>(), base);
    EXPECT_EQ(bare->GetComponent<Listener>(), nullptr); // a Base is no Listener
}
} // namespace
