// Grid content sizing: one column or one row of equal cells.
#include "TestWorld.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/DynamicContentSize.h"

#include <gtest/gtest.h>

using namespace wardlark;

namespace {

// Checks how a container and its children are resized into a column or row of equal cells. Each
// test adds children under a 300 x 500 container, asks for a layout with SetSizeAndChildern and
// then runs a frame, because the request only takes effect at the end of the frame. The length of
// a cell comes from the first child, and the container grows or shrinks to hold the cells plus a
// gap before, between and after them.
class GridSizing : public ::testing::Test {
protected:
    // A canvas with a 300 x 500 container.
    void SetUp() override {
        wl::GameObject* canvas = w.Object("Canvas");
        canvas->AddComponent<wl::Canvas>();
        wl::GameObject* content = w.Object("Content", canvas);
        container = content->AddComponent<wl::RectTransform>();
        container->sizeDelta = {300, 500};
        sizing = content->AddComponent<DynamicContentSize>();
    }
    wl::RectTransform* Child(const std::string& name, wl::Vec2 size) {
        auto* rect = w.Object(name, &container->gameObject())->AddComponent<wl::RectTransform>();
        rect->sizeDelta = size;
        // Starts away from 1 so that a test can tell whether the layout resets the scale.
        rect->transform().localScale = {2, 2, 1};
        return rect;
    }
    wl::Vec3 At(wl::RectTransform* rect) { return rect->transform().localPosition; }

    wl::test::TestWorld w;
    wl::RectTransform* container = nullptr;
    DynamicContentSize* sizing = nullptr;
};

} // namespace

TEST_F(GridSizing, NoChildrenKeepTheContainerSize) {
    sizing->SetSizeAndChildern();
    w.Frames(1);
    EXPECT_EQ(container->size(), (wl::Vec2{300, 500}));
}

TEST_F(GridSizing, OneChildOfAHundredWithTheDefaultGap) {
    wl::RectTransform* only = Child("Only", {80, 100});
    sizing->SetSizeAndChildern();
    EXPECT_EQ(container->size(), (wl::Vec2{300, 500})) << "laid out at the end of the frame";
    w.Frames(1);
    // Two gaps of 10 around one cell of 100 give 120; the width stays that of the container.
    EXPECT_EQ(container->size(), (wl::Vec2{300, 120}));
    EXPECT_FLOAT_EQ(sizing->itemSize, 100);
    EXPECT_FLOAT_EQ(At(only).x, 0);
    EXPECT_FLOAT_EQ(At(only).y, 0);
    EXPECT_EQ(only->size(), (wl::Vec2{300, 100}));
    EXPECT_EQ(only->transform().localScale, (wl::Vec3{1, 1, 1}));
}

TEST_F(GridSizing, MixedSizesTakeTheFirstChildsLengthInAColumnAndARow) {
    wl::RectTransform* a = Child("A", {50, 100});
    wl::RectTransform* b = Child("B", {70, 40});
    wl::RectTransform* c = Child("C", {90, 160});
    sizing->SetSizeAndChildern();
    w.Frames(1);
    // 4 gaps of 10 and 3 cells of 100.
    EXPECT_EQ(container->size(), (wl::Vec2{300, 340}));
    // The top edge is at 340 / 2 = 170; less the gap of 10 and half a cell of 50 leaves 110. Each
    // further cell sits 100 + 10 lower.
    EXPECT_FLOAT_EQ(At(a).y, 110);
    EXPECT_FLOAT_EQ(At(b).y, 0);
    EXPECT_FLOAT_EQ(At(c).y, -110);
    for (wl::RectTransform* r : {a, b, c}) {
        EXPECT_EQ(r->size(), (wl::Vec2{300, 100}));
        EXPECT_FLOAT_EQ(At(r).x, 0);
    }

    // A row: the first child's width, the container's height, first at the right.
    sizing->isVertical = false;
    sizing->itemSpacing = 20;
    sizing->SetSizeAndChildern();
    w.Frames(1);
    EXPECT_FLOAT_EQ(sizing->itemSize, 300) << "child A is 300 wide after the column";
    EXPECT_EQ(container->size(), (wl::Vec2{20 * 4 + 300 * 3, 340}));
    // The right edge is at 980 / 2 = 490; less the gap of 20 and half a cell of 150 leaves 320,
    // and the step is 300 + 20.
    EXPECT_FLOAT_EQ(At(a).x, 320);
    EXPECT_FLOAT_EQ(At(b).x, 0);
    EXPECT_FLOAT_EQ(At(c).x, -320);
    for (wl::RectTransform* r : {a, b, c})
        EXPECT_EQ(r->size(), (wl::Vec2{300, 340}));
}

TEST_F(GridSizing, SeveralCallsInOneFrameGiveTheSameLayout) {
    Child("A", {50, 60});
    wl::RectTransform* b = Child("B", {50, 20});
    sizing->SetSizeAndChildern();
    sizing->SetSizeAndChildern();
    sizing->SetSizeAndChildern();
    w.Frames(1);
    // Three gaps of 10 and two cells of 60, taken from A, make 150. B lies at 75 - 10 - 60 - 10 -
    // 30 = -35. Requests that piled up would show as a different size or place.
    EXPECT_EQ(container->size(), (wl::Vec2{300, 150}));
    EXPECT_FLOAT_EQ(At(b).y, -35);
    w.Frames(2);
    EXPECT_EQ(container->size(), (wl::Vec2{300, 150}));
    EXPECT_FLOAT_EQ(At(b).y, -35) << "the layout pass keeps the places";
}
