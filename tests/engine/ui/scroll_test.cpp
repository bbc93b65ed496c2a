// The scroll view: dragged with the pointer, flung (the velocity decays),
// pulled back past its ends by its elasticity, clamped, and stopped by a press.
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wl;

namespace {
// A 200 x 200 viewport at the canvas centre; a 1000-wide content whose left
// edge starts at the viewport's left edge. In range: content x in -800..0.
class Scroll : public ::testing::Test {
protected:
    Scroll() {
        GameObject* canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* view = w.Object("View", canvas);
        view->AddComponent<RectTransform>()->sizeDelta = {200, 200};
        view->AddComponent<Image>();
        GameObject* c = w.Object("Content", view);
        content = c->AddComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0, 0.5f};
        content->pivot = {0, 0.5f};
        content->sizeDelta = {1000, 200};
        c->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(content);
        scroll->vertical = false;
        w.Frames(1);
    }
    static Vec2 At(float x, float y = 0) { return {360 + x, 640 + y}; }
    void Push(InputEventType type, Vec2 at) { Input::Push(w.world(), {type, at}); }
    float X() const { return content->anchoredPosition.x; }
    // Drags from x 0 to `to` in `frames` equal moves, one per frame, then releases.
    void Drag(float to, int frames, bool release = true) {
        Push(InputEventType::PointerDown, At(0));
        w.Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Push(InputEventType::PointerMove, At(to * static_cast<float>(i) / frames, 5.0f * i));
            w.Frames(1);
        }
        if (release) {
            Push(InputEventType::PointerUp, At(to));
            w.Frames(1);
        }
    }

    test::TestWorld w;
    RectTransform* content;
    ScrollRect* scroll;
};
} // namespace

TEST_F(Scroll, DraggingMovesTheContentWithThePointerAlongTheEnabledAxisOnly) {
    scroll->inertia = false;
    Push(InputEventType::PointerDown, At(0));
    w.Frames(1);
    Push(InputEventType::PointerMove, At(-30, 40)); // the drag begins here
    w.Frames(1);
    EXPECT_TRUE(scroll->dragging());
    Push(InputEventType::PointerMove, At(-130, 80));
    w.Frames(1);
    EXPECT_NEAR(X(), -100, 1e-3f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    // The transform follows at once.
    EXPECT_NEAR(content->transform().localPosition.x, -200, 1e-3f);
    Push(InputEventType::PointerUp, At(-130, 80));
    w.Frames(3);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_NEAR(X(), -100, 1e-3f); // no inertia: it stays
    EXPECT_EQ(scroll->velocity, Vec2(0, 0));
}

TEST_F(Scroll, AFlingKeepsMovingWithAVelocityThatDecaysByTheRateEachSecond) {
    content->sizeDelta = {20000, 200}; // room enough to coast
    Drag(-400, 10);
    const float released = scroll->velocity.x;
    EXPECT_LT(released, -1500); // about 40 px per 1/60 s frame
    EXPECT_EQ(scroll->velocity.y, 0);
    const float x0 = X();
    w.Frames(60);
    EXPECT_LT(X(), x0 - 300); // still coasting
    EXPECT_NEAR(scroll->velocity.x / released, scroll->decelerationRate, 0.01f);
    w.Frames(600);
    EXPECT_EQ(scroll->velocity.x, 0); // comes to rest below 1 unit per second
    const float rest = X();
    w.Frames(10);
    EXPECT_FLOAT_EQ(X(), rest);
}

TEST_F(Scroll, APressStopsTheMotion) {
    content->sizeDelta = {20000, 200};
    Drag(-400, 10);
    ASSERT_NE(scroll->velocity.x, 0);
    Push(InputEventType::PointerDown, At(50));
    w.Frames(1);
    EXPECT_EQ(scroll->velocity.x, 0);
    const float x = X();
    w.Frames(10);
    EXPECT_FLOAT_EQ(X(), x);
}

TEST_F(Scroll, PulledPastTheStartItGivesLessThanThePointerAndSpringsBack) {
    Drag(300, 6, false); // the content's left edge would be 290 past the viewport's
    EXPECT_GT(X(), 50);
    EXPECT_LT(X(), 290); // damped while dragging
    Push(InputEventType::PointerUp, At(300));
    w.Frames(1);
    float previous = X();
    for (int i = 0; i < 40; ++i) { // 2/3 s: back without going past the end
        w.Frames(1);
        EXPECT_LE(X(), previous + 1e-4f);
        EXPECT_GE(X(), -1e-3f);
        previous = X();
    }
    EXPECT_NEAR(X(), 0, 1e-3f); // landed
    EXPECT_NEAR(scroll->OutOfBounds().x, 0, 1e-3f);
    EXPECT_EQ(scroll->velocity.x, 0);
}

TEST_F(Scroll, PastTheFarEndTooAndAfterADirectWriteToTheTransform) {
    // A direct write to the content's transform counts like a drag.
    content->transform().localPosition.x = -100 - 1100; // anchored x -1100, 300 past the end
    w.Frames(60);
    EXPECT_NEAR(X(), -800, 0.5f);
}

TEST_F(Scroll, ClampedNeverLeavesTheRange) {
    scroll->movementType = ScrollMovement::Clamped;
    Drag(300, 6, false);
    EXPECT_NEAR(X(), 0, 1e-3f);
    Push(InputEventType::PointerUp, At(300));
    w.Frames(5);
    EXPECT_NEAR(X(), 0, 1e-3f);
}

TEST_F(Scroll, NormalizedPositionRunsFromStartToEnd) {
    EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4f);
    scroll->SetNormalizedPosition({1, 0});
    EXPECT_NEAR(X(), -800, 1e-3f);
    scroll->SetNormalizedPosition({0.25f, 0});
    EXPECT_NEAR(X(), -200, 1e-3f);
}

TEST_F(Scroll, MissingContentIsHarmless) {
    scroll->content.reset();
    Drag(-100, 5);
    w.Frames(5);
    EXPECT_TRUE(w.Errors().empty());
}
