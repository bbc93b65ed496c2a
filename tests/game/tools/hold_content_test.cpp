// The tool, target, done-mark and check-icon prefabs and their animation
// controllers load without a mistake, and each controller has the states the
// tools play on it.
#include "CaseName.h"
#include "TestWorld.h"

#include "engine/anim/ControllerParser.h"
#include "engine/core/Assets.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class HoldPrefab : public ::testing::TestWithParam<const char*> {};

// The issues are turned into text first, so that a failure prints the complete list for the prefab
// and not just a count.
TEST_P(HoldPrefab, LoadsWithoutMistakes) {
    const auto issues = wl::SceneLoader::CheckPrefab(GetParam());
    std::vector<std::string> lines;
    for (const auto& issue : issues)
        lines.push_back(issue.ToString());
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Prefabs, HoldPrefab,
                         ::testing::Values("ToolHold", "ToolRub", "ToolPopup", "ToolPanel",
                                           "ToolSub", "ToolWait", "ToolLead", "ToolDependent",
                                           "TargetFade", "TargetShrink", "TargetSprite", "DoneMark",
                                           "CheckIcon", "HoldTutorialPanel", "HoldSubToolPanel"),
                         wl::test::CaseName{});

// The inherited name serves twice: as the test's name and as the file name, so "Tool" loads
// anim/Tool.json under the assets root.
struct ControllerCase : wl::test::NamedCase {
    std::vector<std::string> states;
};

class HoldController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(HoldController, LoadsWithTheStatesTheToolsPlay) {
    const auto loaded = wl::LoadControllerFile(wl::AssetCatalog::AssetsRoot() + "/anim/" +
                                               GetParam().name + ".json");
    // Has to be an ASSERT: after a failed load the loop below would go through a controller that
    // is not there.
    ASSERT_TRUE(loaded) << ::testing::PrintToString(loaded.errors);
    std::vector<std::string> states;
    for (const auto& state : loaded.controller->states)
        states.push_back(state.name);
    // Only the listed states are required. Extra states and a different order pass, so a
    // controller can grow without touching this list.
    for (const auto& wanted : GetParam().states)
        EXPECT_NE(std::find(states.begin(), states.end(), wanted), states.end()) << wanted;
}

// "{name}Idle" is compared as literal text, because the controller file is loaded here by itself,
// without a tool to supply the name. On a tool in a level the state carries that tool's name, such
// as "SprayIdle" for Spray. Renaming a state in a controller file means changing it here and
// wherever the tools play it.
INSTANTIATE_TEST_SUITE_P(
    Controllers, HoldController,
    ::testing::Values(ControllerCase{"Tool",
                                     {"{name}Idle", "ItemWorking", "ItemGrabbed", "ItemBlinking",
                                      "JustDragIsTrueAnimation"}},
                      ControllerCase{"DoneMark", {"ItemNotDone", "ItemDoneAnimation"}},
                      ControllerCase{"CheckIcon",
                                     {"CheckIconInvis", "CheckIconVisible", "CheckIconFinished"}},
                      ControllerCase{"Indicator", {"{name}Idle"}},
                      ControllerCase{"Target", {"TargetIdle", "TargetActive"}},
                      ControllerCase{"TargetSprite", {"TargetIdle", "TargetActive"}}),
    wl::test::CaseName{});

} // namespace
