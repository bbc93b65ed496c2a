// The X-ray viewer: its bones picture stays put in the space of the viewer's
// grandparent while the viewer moves, and SetStartPosition puts both back.
#include "TapTestScene.h"

#include "game/tools/Rendgen.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Fixture for the viewer in a chain of four: Phase holds Row, Row holds the viewer and the viewer
// holds the bones. Phase is thus the grandparent whose position the bones keep. Phase and Row are
// both moved off zero, so that forgetting either offset shows up.
class XRay : public ::testing::Test {
protected:
    XRay() {
        phase = w.Object("Phase");
        phase->transform().localPosition = {5, -7, 0};
        row = w.Object("Row", phase);
        row->transform().localPosition = {3, 2, 0};
        // Created inactive so that bonesImage is set before the viewer's set-up runs; it is
        // switched on only when the wiring is complete.
        viewer = w.InactiveObject("XRayFrame", row);
        viewer->transform().localPosition = {12, -40, 0};
        zone = AddBox(viewer, {20, 20});
        bones = w.Object("Bones", viewer);
        rendgen = viewer->AddComponent<Rendgen>();
        rendgen->bonesImage = bones;
        viewer->SetActive(true);
        w.Frames(1);
    }

    bool Near(const wl::Vec3& a, const wl::Vec3& b) const { return glm::length(a - b) < 1e-4f; }

    wl::test::TestWorld w;
    wl::GameObject* phase = nullptr;
    wl::GameObject* row = nullptr;
    wl::GameObject* viewer = nullptr;
    wl::BoxZone* zone = nullptr;
    wl::GameObject* bones = nullptr;
    Rendgen* rendgen = nullptr;
};

TEST_F(XRay, RecordsItsRestOnTheFirstFrame) {
    EXPECT_EQ(rendgen->rendgenStartPosition, wl::Vec3(12, -40, 0));
    // The viewer's rest position negated. The row's (3, 2, 0) is not part of this recorded value,
    // though it is part of the placement done on each frame.
    EXPECT_EQ(rendgen->bonesStartPosition, wl::Vec3(-12, 40, 0));
}

TEST_F(XRay, TheBonesStayStillRelativeToTheGrandparentWhateverTheViewerDoes) {
    // Read once, as the phase itself does not move in this test.
    const wl::Vec3 grandparent = phase->transform().position();
    for (const wl::Vec3& to : {wl::Vec3{0, 0, 0}, wl::Vec3{-33.5f, 12, 4}, wl::Vec3{250, -90, 10},
                               wl::Vec3{0.25f, 0.5f, -3}}) {
        viewer->transform().localPosition = to;
        w.Frames(1);
        EXPECT_TRUE(Near(bones->transform().position(), grandparent))
            << "viewer at " << to.x << ", " << to.y;
        // The offsets cancel out: with the viewer at (0, 0, 0) the bones sit at (-3, -2, 0), which
        // undoes the row's (3, 2, 0) and leaves the phase's own position.
        EXPECT_TRUE(Near(bones->transform().localPosition, -to - wl::Vec3(3, 2, 0)));
    }
    // Moving the row (the viewer's parent) does not move them either.
    row->transform().localPosition = {-8, 20, 0};
    w.Frames(1);
    EXPECT_TRUE(Near(bones->transform().position(), grandparent));
}

TEST_F(XRay, SetStartPositionPutsBothBackAndEnablesTheZone) {
    viewer->transform().localPosition = {40, 40, 0};
    // Switched off first, so that the last check proves the call turned it on.
    zone->SetEnabled(false);
    w.Frames(1);
    // The method is called by its name as text, so renaming it fails here and not when compiling.
    ASSERT_TRUE(rendgen->Invoke("SetStartPosition"));
    // Checked with no frame in between: the next frame would place the bones again, at (-15, 38,
    // 0) for a viewer at rest.
    EXPECT_EQ(viewer->transform().localPosition, wl::Vec3(12, -40, 0));
    EXPECT_EQ(bones->transform().localPosition, wl::Vec3(-12, 40, 0));
    EXPECT_TRUE(zone->enabled());
}

TEST(XRayWithoutBones, IsLoggedOnceNotEveryFrame) {
    wl::test::TestWorld w;
    wl::GameObject* viewer = w.Object("XRayFrame");
    AddBox(viewer, {20, 20});
    viewer->AddComponent<Rendgen>();
    // Thirty frames, so a message logged on each frame would far exceed the limit of two below.
    w.Frames(30);
    int lines = 0;
    for (const std::string& line : w.Errors())
        lines += line.find("bonesImage is not set") != std::string::npos;
    EXPECT_LE(lines, 2); // one from the first frame's set-up, one from placing the picture
    EXPECT_GE(lines, 1);
}

} // namespace
