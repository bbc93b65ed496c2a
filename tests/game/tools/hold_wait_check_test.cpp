// The level check warns about a waiting tool whose wait would end before the
// 0.4 s movement lock that starts with it (the tools would stay frozen).
#include "CaseName.h"
#include "TestWorld.h"

#include "game/level/LevelChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a small level scene as JSON text, has ReadLevelSceneTools check it and looks at the
// warnings it logs. Each case supplies the wait fields of one HoldItemOverItem, and the test
// pastes them into the scene. The read has to succeed in each case: a short wait is reported but
// does not reject the level.
struct WaitCase : wl::test::NamedCase {
    // Raw JSON members, pasted in after the component's "type" and its comma, so they need no
    // braces and no trailing comma.
    const char* fields;
    bool warned;
};

class HoldShortWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(HoldShortWait, IsReportedWithTheToolAndItsWaitTime) {
    wl::test::TestWorld w;
    const std::string scene = std::string(R"({"objects": [
        {"name": "Thermometer", "components": [{"type": "HoldItemOverItem", )") +
                              GetParam().fields + R"(}]},
        {"name": "Level", "components": [{"type": "LevelManager", "allItems": ["Thermometer"]}]}]})";
    const auto kinds = wardlark::ReadLevelSceneTools("scenes/Level.json", scene);
    ASSERT_TRUE(kinds.ok) << kinds.error;
    const auto warnings = w.Lines(wl::LogLevel::Warning);
    if (!GetParam().warned) {
        EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        return;
    }
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // The 0.3 is part of the expected text, so another case with warned set to true must use that
    // waitTime too.
    EXPECT_THAT(warnings[0], ::testing::StartsWith("scenes/Level.json: 'Thermometer': waitTime 0.3 "
                                                   "is shorter than the 0.4 s movement lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HoldShortWait,
    ::testing::Values(WaitCase{"Short", R"("needsWaitTime": true, "waitTime": 0.3)", true},
                      WaitCase{"AsLongAsTheLock", R"("needsWaitTime": true, "waitTime": 0.4)",
                               false},
                      // The small clock keeps movement locked 3.9 s longer.
                      WaitCase{"ShortWithTheClock",
                               R"("needsWaitTime": true, "waitTime": 0.3,
                                  "needsToShowClockAnimation": true)",
                               false},
                      WaitCase{"NotWaiting", R"("needsWaitTime": false, "waitTime": 0.1)", false}),
    wl::test::CaseName{});

} // namespace
