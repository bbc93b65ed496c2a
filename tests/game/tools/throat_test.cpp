// The throat zone: its first child's box zone is on exactly while the
// blackness layer overlaps the throat object's own zone.
#include "TapTestScene.h"

#include "engine/physics/PhysicsModule.h"
#include "game/tools/ThroatObject.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Fixture with a throat, its inner spot and a blackness layer that starts off to the side. The
// tests move or change the layer and watch the inner zone. The world is mutable so that the const
// Overlapping() can still ask its physics module.
class Throat : public ::testing::Test {
protected:
    Throat() {
        throat = w.Object("ThroatZone");
        throatZone = AddBox(throat, {10, 10});
        throat->AddComponent<ThroatObject>();
        spot = w.Object("ThroatSpot", throat);
        spotZone = AddBox(spot, {4, 4});
        // Off at the start, as in the prefab, so it is on later only if ThroatObject enabled it.
        spotZone->SetEnabled(false);
        layer = w.Object("BlacknessHolder");
        layer->transform().localPosition = {-40, 0, 0};
        layerZone = AddBox(layer, {20, 20});
        w.Frames(2);
    }

    // Asks the physics module directly, so the expected value does not depend on the events
    // ThroatObject reacts to.
    bool Overlapping() const {
        return w.world().Module<wl::PhysicsModule>().Overlapping(*throatZone, *layerZone);
    }

    mutable wl::test::TestWorld w;
    wl::GameObject* throat = nullptr;
    wl::BoxZone* throatZone = nullptr;
    wl::GameObject* spot = nullptr;
    wl::BoxZone* spotZone = nullptr;
    wl::GameObject* layer = nullptr;
    wl::BoxZone* layerZone = nullptr;
};

TEST_F(Throat, TheInnerZoneIsOnExactlyWhileTheBlacknessLayerOverlaps) {
    int overlappingFrames = 0;
    // Across the throat and back.
    for (int frame = 0; frame < 160; ++frame) {
        // Frames 0 to 79 go from -40 to 39, frames 80 to 159 from 40 back to -39. The layer so
        // ends clear of the throat.
        const float x = frame < 80 ? -40.0f + static_cast<float>(frame)
                                   : 40.0f - static_cast<float>(frame - 80);
        layer->transform().localPosition = {x, 0, 0};
        w.Frames(1);
        ASSERT_EQ(spotZone->enabled(), Overlapping()) << "x " << x;
        overlappingFrames += Overlapping();
    }
    // Without enough overlapping frames the comparison above could pass with both sides false
    // throughout.
    EXPECT_GT(overlappingFrames, 20);
    EXPECT_FALSE(spotZone->enabled());
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(Throat, SwitchingTheLayerOffDisablesTheInnerZone) {
    layer->transform().localPosition = {0, 0, 0};
    w.Frames(2);
    ASSERT_TRUE(spotZone->enabled());
    layer->SetActive(false); // its overlaps end with exit events
    w.Frames(2);
    EXPECT_FALSE(spotZone->enabled());
}

TEST_F(Throat, OtherZonesAreIgnored) {
    // The layer is recognised by its name. The same zone in the same place has no effect once it
    // is renamed.
    layer->name = "Sponge";
    layer->transform().localPosition = {0, 0, 0};
    w.Frames(2);
    EXPECT_FALSE(spotZone->enabled());
}

TEST_F(Throat, AThroatObjectWithoutChildrenIgnoresTheLayer) {
    // spotZone is a plain pointer to a part of this object and must not be used after this.
    w->Destroy(spot);
    w.Frames(1);
    layer->transform().localPosition = {0, 0, 0};
    w.Frames(2);
    // Moving in and out again runs both the enter and the exit handling without a child.
    layer->transform().localPosition = {-40, 0, 0};
    w.Frames(2);
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(Throat, AFirstChildWithoutABoxZoneIsLogged) {
    // Only the zone goes; the child stays and can be named in the message.
    w->Destroy(spotZone);
    w.Frames(1);
    layer->transform().localPosition = {0, 0, 0};
    w.Frames(2);
    EXPECT_TRUE(w.ErrorContains("its first child 'ThroatSpot' has no box zone"));
}

} // namespace
