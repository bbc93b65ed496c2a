// Rectangles: anchors, pivot, offsets and sizes; agreement between the fields
// and the transform; the scene-file key "rect"; the grid layout; the draw list.
#include "CaseName.h"
#include "TestWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Checks how a RectTransform's fields become a place and a size in its parent, and how the two
// stay in step. The fixture provides a canvas with a 400 x 200 panel; geometry tests set anchors,
// pivot, anchoredPosition and sizeDelta, then let a frame run, or call Apply for a result at once,
// and read the transform back. RectGeometry and Grid add tables of worked cases on top of that
// fixture. Further tests cover transform writes, copies, the scene key "rect" and its messages,
// and the order and alpha of the draw list.
void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}
Vec2 Local(GameObject* o) {
    return {o->transform().localPosition.x, o->transform().localPosition.y};
}

class Layout : public ::testing::Test {
protected:
    // No frame runs here, so a test must call Frames or Apply before it reads a position that
    // depends on the fields.
    Layout() {
        canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        panel = Rect("Panel", canvas);
        panel->GetComponent<RectTransform>()->sizeDelta = {400, 200};
    }
    GameObject* Rect(const std::string& name, GameObject* parent) {
        GameObject* o = w.Object(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    RectTransform* R(GameObject* o) { return o->GetComponent<RectTransform>(); }

    test::TestWorld w;
    GameObject* canvas;
    GameObject* panel;
};

// The first row is what the test writes, the second what it must read back; the table fills them
// in this order, after the name.
struct RectCase : wl::test::NamedCase {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 local, size, offsetMin, offsetMax;
};

class RectGeometry : public Layout, public ::testing::WithParamInterface<RectCase> {};
} // namespace

TEST_P(RectGeometry, PlacesTheTransformInsideThe400By200Parent) {
    const RectCase& c = GetParam();
    GameObject* o = Rect("Child", panel);
    RectTransform* rt = R(o);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    rt->Apply();
    ExpectVec(Local(o), c.local, "local position");
    ExpectVec(rt->size(), c.size, "size");
    EXPECT_FLOAT_EQ(rt->rectWidth(), c.size.x);
    EXPECT_FLOAT_EQ(rt->rectHeight(), c.size.y);
    ExpectVec(rt->offsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(rt->offsetMax(), c.offsetMax, "offsetMax");
}

// The size is the anchor area plus sizeDelta, and the offsets are the distances of the corners
// from that area. For stretched_inset the width is 400 - 40 = 360; the left offset is -10 - 0.5 *
// -40 = 10 and the right one -10 + 0.5 * -40 = -30. For upper_left_corner the anchor is the
// panel's corner (-200, 100), and adding (5, -5) gives (-195, 95).
INSTANTIATE_TEST_SUITE_P(Cases, RectGeometry,
                         ::testing::Values(RectCase{"centred",
                                                    {.5f, .5f},
                                                    {.5f, .5f},
                                                    {.5f, .5f},
                                                    {10, 20},
                                                    {100, 50},
                                                    {10, 20},
                                                    {100, 50},
                                                    {-40, -5},
                                                    {60, 45}},
                                           RectCase{"stretched",
                                                    {0, 0},
                                                    {1, 1},
                                                    {.5f, .5f},
                                                    {0, 0},
                                                    {0, 0},
                                                    {0, 0},
                                                    {400, 200},
                                                    {0, 0},
                                                    {0, 0}},
                                           RectCase{"stretched_inset",
                                                    {0, 0},
                                                    {1, 1},
                                                    {.5f, .5f},
                                                    {-10, -10},
                                                    {-40, -60},
                                                    {-10, -10},
                                                    {360, 140},
                                                    {10, 20},
                                                    {-30, -40}},
                                           RectCase{"upper_left_corner",
                                                    {0, 1},
                                                    {0, 1},
                                                    {0, 1},
                                                    {5, -5},
                                                    {50, 50},
                                                    {-195, 95},
                                                    {50, 50},
                                                    {5, -55},
                                                    {55, -5}},
                                           RectCase{"bottom_strip",
                                                    {0, 0},
                                                    {1, 0},
                                                    {.5f, 0},
                                                    {0, 8},
                                                    {0, 30},
                                                    {0, -92},
                                                    {400, 30},
                                                    {0, 8},
                                                    {0, 38}}),
                         wl::test::CaseName{});

TEST_F(Layout, CornerOffsetsKeepTheOtherCorner) {
    RectTransform* rt = R(Rect("Child", panel));
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    // Starting from the full 400 x 200, the lower-left corner moves in to give 390 x 180, then the
    // upper-right one gives 360 x 140. Each call has to change both anchoredPosition and sizeDelta
    // to hold the opposite corner still.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectVec(rt->offsetMin(), {10, 20});
    ExpectVec(rt->offsetMax(), {-30, -40});
    ExpectVec(rt->size(), {360, 140});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    ExpectVec(rt->size(), {400, 200}); // the panel exactly covers its anchor area
    // The anchors are stretched, so a size of 100 x 100 means a sizeDelta of (-300, -100).
    rt->SetSize({100, 100});
    ExpectVec(rt->size(), {100, 100});
}

TEST_F(Layout, WhicheverWasWrittenLastWins) {
    GameObject* o = Rect("Child", panel);
    RectTransform* rt = R(o);
    rt->anchoredPosition = {10, 10};
    w.Frames(1);
    ExpectVec(Local(o), {10, 10});

    // The fields follow the transform in x and y here, and z keeps the 7 because the layout leaves
    // it alone.
    o->transform().localPosition = {50, -20, 7}; // a direct write (or an animation)
    w.Frames(1);
    ExpectVec(rt->anchoredPosition, {50, -20});
    EXPECT_FLOAT_EQ(o->transform().localPosition.z, 7);

    rt->anchoredPosition = {0, 30};
    w.Frames(1);
    ExpectVec(Local(o), {0, 30});

    o->transform().localPosition = {1, 1, 0};
    rt->anchoredPosition = {2, 2}; // both: the fields win
    w.Frames(1);
    ExpectVec(Local(o), {2, 2});

    // A re-parent that keeps the world position moves the rectangle with it.
    GameObject* other = Rect("Other", canvas);
    R(other)->anchoredPosition = {100, 100};
    w.Frames(1);
    // The object stays at (2, 2) in canvas units while its new parent sits at (100, 100), so the
    // field becomes 2 - 100 = -98.
    o->transform().SetParent(&other->transform());
    w.Frames(1);
    ExpectVec(rt->anchoredPosition, {-98, -98});
}

TEST_F(Layout, ParentSizeChangesMoveStretchedChildren) {
    GameObject* o = Rect("Edge", panel);
    RectTransform* rt = R(o);
    // The anchor lies at half the panel's width from its centre: 200 for a width of 400, 300 for
    // 600 and 50 for 100.
    rt->anchorMin = rt->anchorMax = {1, 0.5f}; // the right edge
    rt->sizeDelta = {20, 20};
    w.Frames(1);
    ExpectVec(Local(o), {200, 0});
    R(panel)->sizeDelta = {600, 200};
    w.Frames(1);
    ExpectVec(Local(o), {300, 0});
    // Apply makes it visible at once, before any frame.
    R(panel)->sizeDelta = {100, 200};
    // Applying the parent must reach its children too, since Edge's own fields have not changed.
    R(panel)->Apply();
    ExpectVec(Local(o), {50, 0});
}

TEST_F(Layout, CopiesKeepThePlaceInstantiateGivesThem) {
    GameObject* source = Rect("Bacteria", panel);
    R(source)->anchoredPosition = {30, 40};
    w.Frames(1);
    // The position passed here is in world space and replaces the source's (30, 40). With a canvas
    // scale of 0.1, 5 / 0.1 = 50 and 6 / 0.1 = 60 are the fields the layout must take over, or the
    // next frame would pull the copy back.
    GameObject* copy = w->Instantiate(*source, Vec3{5, 6, 0}, 0, panel);
    w.Frames(1);
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(copy->transform().position().y, 6, 1e-3f);
    ExpectVec(R(copy)->anchoredPosition, {50, 60}); // canvas units under the 0.1-scale canvas
    GameObject* plain = w->Instantiate(*source, panel);
    w.Frames(1);
    ExpectVec(Local(plain), {30, 40});
}

TEST_F(Layout, SceneKeyRectSetsTheRectangle) {
    // In the file "pos" stands for anchoredPosition, "size" for sizeDelta, and "anchor" sets both
    // anchors to one point. None of the objects lists a RectTransform; the key "rect" is enough to
    // give them one.
    const char* scene = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "rect": {}, "children": [
        {"name": "Bar", "position": [0, 0, 10],
         "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                  "pos": [0, -10], "size": [-20, 100]}},
        {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                   "offsetMin": [0, 0], "offsetMax": [0, 0]}},
        {"name": "Icon", "rect": {"anchor": [0, 0], "pos": [50, 50], "size": [64, 64]}}
      ]}]})";
    ASSERT_FALSE(test::LoadSceneText(w.world(), "Rects", scene).has_value());
    w.Frames(1);
    GameObject* bar = w->FindPath("Canvas/Bar");
    ASSERT_NE(bar, nullptr);
    // The canvas is 720 x 1280, so its top edge is at 640: Bar is 720 - 20 = 700 wide and its
    // pivot lies at 640 - 10 = 630. Icon is measured from the lower-left corner (-360, -640),
    // which puts it at (-310, -590).
    ExpectVec(R(bar)->size(), {700, 100});
    ExpectVec(Local(bar), {0, 630});
    EXPECT_FLOAT_EQ(bar->transform().localPosition.z, 10);
    ExpectVec(R(w->FindPath("Canvas/Panel"))->size(), {720, 1280});
    ExpectVec(Local(w->FindPath("Canvas/Icon")), {-310, -590});
}

TEST_F(Layout, SceneKeyRectReportsMistakes) {
    const char* scene = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bad", "rect": {"size": "big", "width": 3}},
        {"name": "Worse", "rect": [1, 2]}
      ]}]})";
    const auto issues = SceneLoader::CheckSceneText("bad.json", scene);
    // The messages are joined so that the checks depend neither on their order nor on their
    // number. Reading goes on past the first mistake and reports both entries of Bad as well as
    // Worse.
    std::string all;
    for (const auto& i : issues)
        all += i.ToString() + "\n";
    EXPECT_NE(all.find("object 'Canvas/Bad': rect: size: expected [x, y]"), std::string::npos)
        << all;
    EXPECT_NE(all.find("unknown rect entry 'width'"), std::string::npos) << all;
    EXPECT_NE(all.find("object 'Canvas/Worse': rect: expected an object"), std::string::npos)
        << all;
}

TEST_F(Layout, LayoutStateCannotBeSetFromAScene) {
    const char* scene = R"({"objects": [{"name": "A", "components": [
        {"type": "RectTransform", "layoutState": true}]}]})";
    const auto issues = SceneLoader::CheckSceneText("state.json", scene);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].ToString().find("RectTransform.layoutState: is kept by the engine"),
              std::string::npos);
}

namespace {
struct GridCase : wl::test::NamedCase {
    GridAxis axis;
    GridConstraint constraint;
    int count;
    TextAlignment alignment;
    // Given in the order of the children that get a cell. With upper-left alignment the first
    // centre is (-200 + 50, 100 - 25) = (-150, 75); a further column adds 110 to x and a further
    // row takes 55 from y.
    std::vector<Vec2> centres; // of the five children, in the 400 x 200 panel
};
class Grid : public Layout, public ::testing::WithParamInterface<GridCase> {};
} // namespace

// A flexible grid takes as many columns as fit: three need 3 * 100 + 2 * 10 = 320, four would need
// 430 of the 400. A fixed row count is kept even when the cells overflow, so the fifth centre of
// the one-row case lies at 290, past the edge at 200. Centred, three columns by two rows fill 320
// x 105, so the first cell starts at -160 and its centre is at -110.
TEST_P(Grid, LaysTheActiveChildrenOutInCells) {
    const GridCase& c = GetParam();
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->startAxis = c.axis;
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->childAlignment = c.alignment;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 6; ++i)
        kids.push_back(Rect("Cell" + std::to_string(i), panel));
    kids[2]->SetActive(false);  // skipped, keeps no cell
    R(kids[4])->pivot = {0, 0}; // the pivot moves the anchored position, not the cell
    w.Frames(1);
    std::vector<GameObject*> laid{kids[0], kids[1], kids[3], kids[4], kids[5]};
    for (size_t i = 0; i < laid.size(); ++i) {
        RectTransform* rt = R(laid[i]);
        ExpectVec(rt->size(), {100, 50}, c.name);
        // The rectangle is relative to the pivot, so adding its centre to the local position gives
        // the cell's centre for any pivot. With pivot (0, 0) the position is the cell's lower-left
        // corner and the centre is (50, 25) further on.
        const Vec2 centre = Local(laid[i]) + rt->rect().center();
        ExpectVec(centre, c.centres[i], std::string(c.name) + " child " + std::to_string(i));
    }
}

// The panel spans x -200..200 and y -100..100; cells are 100 x 50 with gaps 10 x 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grid,
    ::testing::Values(GridCase{"two_columns",
                               GridAxis::Horizontal,
                               GridConstraint::FixedColumnCount,
                               2,
                               TextAlignment::UpperLeft,
                               {{-150, 75}, {-40, 75}, {-150, 20}, {-40, 20}, {-150, -35}}},
                      GridCase{"one_row_vertical_start",
                               GridAxis::Vertical,
                               GridConstraint::FixedRowCount,
                               1,
                               TextAlignment::UpperLeft,
                               {{-150, 75}, {-40, 75}, {70, 75}, {180, 75}, {290, 75}}},
                      GridCase{"flexible_fits_three_columns",
                               GridAxis::Horizontal,
                               GridConstraint::Flexible,
                               0,
                               TextAlignment::UpperLeft,
                               {{-150, 75}, {-40, 75}, {70, 75}, {-150, 20}, {-40, 20}}},
                      GridCase{
                          "centred_columns_of_two_rows",
                          GridAxis::Vertical,
                          GridConstraint::FixedRowCount,
                          2,
                          TextAlignment::MiddleCenter,
                          {{-110, 27.5f}, {-110, -27.5f}, {0, 27.5f}, {0, -27.5f}, {110, 27.5f}}}),
    wl::test::CaseName{});

TEST_F(Layout, GridFieldsReadFromSceneFiles) {
    const char* scene = R"({"objects": [{"name": "Content", "components": [
        {"type": "GridLayoutGroup", "cellSize": [200, 300], "spacing": [20, 0],
         "startAxis": "Vertical", "constraint": "FixedRowCount", "constraintCount": 1,
         "childAlignment": "MiddleCenter"},
        {"type": "GridLayoutGroup", "startAxis": "Diagonal"}]}]})";
    const auto issues = SceneLoader::CheckSceneText("grid.json", scene);
    // The first grid's entries are all valid, so a single issue shows that they were accepted and
    // that the second grid alone is at fault.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].ToString().find(
                  "GridLayoutGroup.startAxis: expected one of \"Horizontal\", \"Vertical\""),
              std::string::npos)
        << issues[0].ToString();
}

TEST_F(Layout, DrawListFollowsSortingOrderThenHierarchyWithGroupAlpha) {
    auto image = [&](const std::string& name, GameObject* parent) {
        GameObject* o = Rect(name, parent);
        o->AddComponent<Image>();
        return o;
    };
    image("A", panel);
    GameObject* faded = Rect("Faded", panel);
    // Nested groups multiply: 0.5 here and 0.5 on B itself give B an alpha of 0.25. Faded has no
    // graphic and so makes no entry in the list.
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = image("B", faded);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* lifted = image("C", panel);
    lifted->AddComponent<Canvas>();
    // Sorting on its own with order 3 takes C and its child D out of the outer canvas's sequence
    // and draws them last, after E, which follows C in the hierarchy.
    lifted->GetComponent<Canvas>()->overrideSorting = true;
    lifted->GetComponent<Canvas>()->sortingOrder = 3;
    image("D", lifted);
    image("E", panel);
    image("Hidden", panel)->SetActive(false);
    w.Object("Loose")->AddComponent<Image>(); // not under a canvas: not drawn

    const auto& list = w.world().Module<UiModule>().Refresh();
    std::vector<std::string> names;
    for (const DrawItem& d : list)
        names.push_back(d.graphic->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "E", "C", "D"}));
    EXPECT_FLOAT_EQ(list[1].alpha, 0.25f);
    // AlphaAt must agree with the draw list, and it counts the object's own group as well as its
    // parent's.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*inner), 0.25f);
}
