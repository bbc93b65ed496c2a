// The screen / world / canvas frame: round trips, the constants the game
// relies on, letterboxing, and the root canvas kept in front of the camera.
#include "CaseName.h"
#include "TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct ScreenSize : wl::test::NamedCase {
    int width, height;
};

class RoundTrips : public ::testing::TestWithParam<ScreenSize> {
protected:
    test::TestWorld w;
};
} // namespace

TEST_P(RoundTrips, ScreenToWorldAndBackAtDepths100And70) {
    Screen::SetSize(GetParam().width, GetParam().height);
    const float W = static_cast<float>(GetParam().width), H = static_cast<float>(GetParam().height);
    for (float depth : {100.0f, 70.0f}) {
        for (Vec2 p : {Vec2{0, 0}, Vec2{W, H}, Vec2{W * 0.25f, H * 0.8f}, Vec2{-30, H + 50}}) {
            const Vec3 world = Camera::ScreenToWorldPoint({p.x, p.y, depth});
            EXPECT_NEAR(world.z, -100 + depth, 1e-4f);
            ExpectNear(Camera::WorldToScreenPoint(world), {p.x, p.y, depth});
        }
        const Vec3 world{12.5f, -33, -100 + depth};
        ExpectNear(Camera::ScreenToWorldPoint(Camera::WorldToScreenPoint(world)), world);
    }
    // The screen centre looks straight down the camera axis.
    ExpectNear(Camera::ScreenToWorldPoint({W / 2, H / 2, 100}), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrips,
                         ::testing::Values(ScreenSize{"720x1280", 720, 1280},
                                           ScreenSize{"1080x1920", 1080, 1920},
                                           ScreenSize{"1200x1600", 1200, 1600}),
                         wl::test::CaseName{});

TEST(Geometry, TheGameConstantsReadAsPixelsOnTheReferenceScreen) {
    test::TestWorld w;
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96);
    EXPECT_FLOAT_EQ(Camera::orthographicSize(), 64);
    EXPECT_FLOAT_EQ(Camera::aspect(), 720.0f / 1280.0f);
    ExpectNear(Camera::position(), {0, 0, -100});

    // A tool row at canvas y -600 is world y -60: 40 px above the bottom edge.
    EXPECT_NEAR(Camera::WorldToScreenPoint({0, -60, 0}).y, 40, 1e-3f);
    // One world unit is 10 px; ten are 100 px; two are 20 px.
    const float base = Camera::WorldToScreenPoint({0, 0, 0}).x;
    EXPECT_NEAR(Camera::WorldToScreenPoint({1, 0, 0}).x - base, 10, 1e-3f);
    EXPECT_NEAR(Camera::WorldToScreenPoint({10, 0, 0}).x - base, 100, 1e-3f);
    EXPECT_NEAR(Camera::WorldToScreenPoint({0, 2, 0}).y - Camera::WorldToScreenPoint({0, 0, 0}).y,
                20, 1e-3f);
    // A phase of 720 canvas units (72 world units) is one screen width.
    EXPECT_NEAR(Camera::WorldToScreenPoint({36, 0, 0}).x, 720, 1e-3f);
}

TEST(Geometry, OtherScreensKeepTenCanvasUnitsPerWorldUnitAndLetterbox) {
    test::TestWorld w;
    const ViewGeometry tall{1080, 1920};
    EXPECT_FLOAT_EQ(tall.PixelsPerCanvasUnit(), 1.5f);
    EXPECT_NEAR(tall.WorldToScreen({0, -60, 0}).y, 60, 1e-3f); // still 40 canvas units
    EXPECT_NEAR(tall.CanvasToScreen({0, -600}).y, 60, 1e-3f);

    // Wider than the reference: the canvas is centred, with bars at the sides.
    const ViewGeometry wide{1440, 1280};
    EXPECT_FLOAT_EQ(wide.PixelsPerCanvasUnit(), 1);
    EXPECT_NEAR(wide.CanvasToScreen({-360, 0}).x, 360, 1e-3f);
    EXPECT_NEAR(wide.CanvasToScreen({360, 0}).x, 1080, 1e-3f);
    // Canvas units and world units agree through the camera on every screen.
    for (const ViewGeometry& g : {tall, wide}) {
        const Vec2 viaWorld = Vec2(g.WorldToScreen({23.4f, -51.2f, 0}));
        const Vec2 viaCanvas = g.CanvasToScreen({234, -512});
        EXPECT_NEAR(viaWorld.x, viaCanvas.x, 1e-3f);
        EXPECT_NEAR(viaWorld.y, viaCanvas.y, 1e-3f);
        const Vec2 back = g.ScreenToCanvas(viaCanvas);
        EXPECT_NEAR(back.x, 234, 1e-3f);
        EXPECT_NEAR(back.y, -512, 1e-3f);
    }
    // A minimised window never divides by zero.
    const ViewGeometry none{0, 0};
    EXPECT_TRUE(std::isfinite(none.ScreenToWorld({1, 1, 100}).x));
}

TEST(Geometry, RootCanvasSitsAtTheCanvasPlaneAtATenthScale) {
    test::TestWorld w;
    GameObject* canvas = w.Object("Canvas");
    canvas->transform().localPosition = {5, 5, 5}; // the layout puts it back
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* row = w.Object("Row", canvas);
    row->AddComponent<RectTransform>()->anchoredPosition = {0, -600};
    w.Frames(1);
    ExpectNear(canvas->transform().position(), {0, 0, 0});
    ExpectNear(row->transform().position(), {0, -60, 0});
    ExpectNear(Camera::WorldToScreenPoint(row->transform().position()), {360, 40, 100});
    EXPECT_FLOAT_EQ(canvas->GetComponent<RectTransform>()->rectWidth(), 720);
    EXPECT_FLOAT_EQ(canvas->GetComponent<RectTransform>()->rectHeight(), 1280);

    Camera::SetPosition({10, 0, -100});
    w.Frames(1);
    ExpectNear(canvas->transform().position(), {10, 0, 0});
    ExpectNear(Camera::WorldToScreenPoint(row->transform().position()), {360, 40, 100});
}

TEST(Geometry, SettingsAndBadValues) {
    test::TestWorld w;
    Screen::SetDpi(0);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96);
    Screen::SetDpi(320);
    EXPECT_FLOAT_EQ(Screen::dpi(), 320);
    Screen::SetResolution(540, 960, true);
    EXPECT_EQ(Screen::resolutionWidth(), 540);
    EXPECT_EQ(Screen::resolutionHeight(), 960);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 720); // recorded only; the front end applies it
    Screen::SetSize(0, 100);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_TRUE(w.ErrorContains("Screen::SetSize: 0 x 100 is not a screen size"));
}
