// Pictures land on whole output pixels: a slow drift changes nothing on the
// screen until it has moved a pixel, neighbours stay seamless, and a slow turn
// moves in steps no corner sees as a jump.
#include "CaseName.h"
#include "frontends/desktop/QuadDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {
using wl::desktop::SnappedEdges;
using wl::desktop::SnapTurned;

// The inner braces of each case below fill the NamedCase base; `in` goes to SnappedEdges and `out`
// is the rect expected back, both as x, y, width, height.
struct EdgeCase : wl::test::NamedCase {
    SDL_FRect in, out;
};
class SnappedEdgesCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SnappedEdgesCase, RoundsEachEdgeToAWholePixel) {
    const EdgeCase& c = GetParam();
    const SDL_FRect r = SnappedEdges(c.in);
    EXPECT_FLOAT_EQ(r.x, c.out.x);
    EXPECT_FLOAT_EQ(r.y, c.out.y);
    EXPECT_FLOAT_EQ(r.w, c.out.w);
    EXPECT_FLOAT_EQ(r.h, c.out.h);
}

// Far edges are rounded too, and the size is the difference: 10.4 + 30.3 = 40.7 rounds to 41, so
// the width is 41 - 10 = 31. The hairline is the exception: its edges would round to 5 and 6, yet
// it stays 0.5 wide.
INSTANTIATE_TEST_SUITE_P(
    Rects, SnappedEdgesCase,
    ::testing::Values(
        EdgeCase{{"WholePixelsStayPut"}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        EdgeCase{{"FractionsRoundEachEdge"}, {10.4f, 20.6f, 30.3f, 40.5f}, {10, 21, 31, 40}},
        EdgeCase{{"LeftOfTheScreen"}, {-5.6f, -0.4f, 20, 10}, {-6, 0, 20, 10}},
        EdgeCase{{"AHairlineKeepsItsThickness"}, {5.3f, 5.2f, 0.5f, 20}, {5, 5, 0.5f, 20}}),
    wl::test::CaseName{});

// The shared edge is 0.4 + 10.3 = 10.7 for both rects and rounds to 11 in each, leaving neither
// gap nor overlap.
TEST(PixelSnap, NeighboursStaySeamless) {
    const SDL_FRect left = SnappedEdges({0.4f, 0, 10.3f, 5});
    const SDL_FRect right = SnappedEdges({10.7f, 0, 10, 5});
    EXPECT_FLOAT_EQ(left.x + left.w, right.x);
}

TEST(PixelSnap, ASlowDriftChangesTheRectOnlyAtWholePixels) {
    std::set<std::tuple<float, float, float, float>> seen;
    for (int frame = 0; frame < 10; ++frame) {
        // x runs from 100.1 to 101.9, so the left edge takes the values 100, 101 and 102.
        const SDL_FRect r = SnappedEdges({100.1f + 0.2f * static_cast<float>(frame), 50, 80, 40});
        EXPECT_FLOAT_EQ(r.w, 80) << "a moving picture keeps its size";
        seen.insert({r.x, r.y, r.w, r.h});
    }
    EXPECT_EQ(seen.size(), 3u) << "2 pixels crossed in 10 frames";
}

TEST(PixelSnap, ATurnMovesInStepsOfAtMostAPixelAtTheCorners) {
    const SDL_FRect box{342.3f, -63.4f, 396.2f, 396.2f};
    // Half the diagonal, about 280 pixels, is the distance from centre to corner; a pixel of
    // travel there is about 0.2 degrees.
    const double radius = std::hypot(396.0, 396.0) / 2;
    std::set<double> angles;
    double last = SnapTurned(box, 0).angle;
    for (int frame = 1; frame <= 60; ++frame) {
        const double raw = -0.04 * frame; // 2.4 degrees a second
        const auto turn = SnapTurned(box, raw);
        EXPECT_FLOAT_EQ(turn.rect.w, 396);
        EXPECT_FLOAT_EQ(turn.rect.x, std::round(turn.rect.x));
        const double cornerMove = std::abs(turn.angle - last) / 57.29577951308232 * radius;
        EXPECT_LE(cornerMove, 1.0 + 1e-6) << "frame " << frame;
        // Bounds the lag behind the true angle, which small steps alone would not.
        EXPECT_LE(std::abs(turn.angle - raw) / 57.29577951308232 * radius, 0.5 + 1e-6);
        angles.insert(turn.angle);
        last = turn.angle;
    }
    EXPECT_LT(angles.size(), 20u) << "a slow turn changes the picture every few frames";
    // The whole 2.4 degree turn carries a corner nearly 12 pixels, so too few angles would mean a
    // stuck picture.
    EXPECT_GT(angles.size(), 8u);
}

} // namespace
