// The automatic player gives up on a game that shows no progress, says where,
// and does not count the run as a success.
#include "TestWorld.h"
#include "frontends/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoPlayerStall, AGameWithoutProgressEndsTheRunAsAFailureNamingThePlace) {
    wl::test::TestWorld w;
    wl::autoplay::AutoPlayer player(1);
    player.stallSeconds = 5;
    int frames = 0;
    while (player.Update(w.world()) && frames < 2000) {
        w.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(player.Finished());
    EXPECT_NEAR(frames, 5 * 60, 3); // given up once the stretch was over, not at the cap
    EXPECT_TRUE(w.ErrorContains("autoplay: no progress for 5 game seconds"));
    const auto& logged = wl::Log::Captured();
    EXPECT_FALSE(player.Succeeded(logged));
    const std::string report = player.Report(w.world(), logged);
    EXPECT_NE(report.find("patients cured: 0 of 9"), std::string::npos) << report;
    EXPECT_NE(report.find("stalled: no progress"), std::string::npos) << report;
    EXPECT_NE(report.find("autoplay: FAILED"), std::string::npos) << report;
}

} // namespace
