// The hold tool's set-up on a small level: how many targets it draws, that
// its candidate lists stay aligned, what becomes of the unchosen candidates,
// and the set-up's bad input.
#include "CaseName.h"
#include "HoldTestScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// A sponge with `count` candidate dirt spots "Dirt0".. whose pictures are
// separate objects "Pic0".. (so their destruction shows on its own).
LevelPlan Sponge(int count, int min, int max) {
    LevelPlan plan;
    json targets = json::array(), pictures = json::array(), rings = json::array();
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        plan.targets.push_back(Target("Dirt" + n, -240.0f + 120.0f * static_cast<float>(k), 200));
        plan.targets.push_back({{"name", "Pic" + n},
                                {"rect", {{"size", {50, 50}}}},
                                {"components", json::array({{{"type", "Image"}}})}});
        targets.push_back(RoomPath("Dirt" + n));
        pictures.push_back(RoomPath("Pic" + n));
        rings.push_back(RoomPath("Dirt" + n) + "/Indicator");
    }
    plan.tools = {Tool("Sponge", "ToolHold",
                       {{"allTargetItems", targets},
                        {"allFadeoutImages", pictures},
                        {"allIndicatorImagesObjectHolders", rings},
                        {"targetItemsCountMin", min},
                        {"targetItemsCountMax", max}})};
    return plan;
}

struct CountCase : wl::test::NamedCase {
    int candidates, min, max;
    std::set<int> allowed; // every count seen over the seeds must be one of these, and each is seen
};

class HoldTargetCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(HoldTargetCount, DrawsFromTheCandidatesAndDestroysTheRest) {
    const CountCase& c = GetParam();
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        wl::test::TestWorld w;
        HoldLevel s(w, Sponge(c.candidates, c.min, c.max));
        w->random().Seed(seed);
        s.Start();
        HoldItemOverItem* sponge = s.Hold("Sponge");
        const int n = static_cast<int>(sponge->targetItems.size());
        seen.insert(n);
        ASSERT_EQ(sponge->fadeoutImages.size(), sponge->targetItems.size());
        ASSERT_EQ(sponge->indicatorImagesObjects.size(), sponge->targetItems.size());
        EXPECT_EQ(sponge->progressTimeByItem, std::vector<float>(n, 2.0f));
        EXPECT_EQ(sponge->itemsDone, std::vector<bool>(n, false));
        EXPECT_EQ(sponge->targetIndices.size(), sponge->targetItems.size());

        std::set<std::string> chosen;
        for (int i = 0; i < n; ++i) {
            // Element i of each list belongs to the same spot.
            const std::string name = sponge->targetItems[i]->name;
            const std::string k = name.substr(4);
            chosen.insert(k);
            EXPECT_EQ(sponge->fadeoutImages[i]->gameObject().name, "Pic" + k);
            EXPECT_EQ(sponge->indicatorImagesObjects[i]->transform().parent()->gameObject().name,
                      name);
            EXPECT_FALSE(sponge->indicatorImagesObjects[i]->activeSelf());
        }
        EXPECT_EQ(static_cast<int>(chosen.size()), n) << "a spot was chosen twice";
        // targetIndices are positions in the shrinking candidate list.
        for (int i = 0; i < n; ++i)
            EXPECT_LT(sponge->targetIndices[i], c.candidates - i);

        for (int k = 0; k < c.candidates; ++k) {
            const std::string key = std::to_string(k);
            const bool kept = chosen.count(key) > 0;
            EXPECT_EQ(w->FindPath(RoomPath("Dirt" + key)) != nullptr, kept) << "Dirt" << key;
            EXPECT_EQ(w->FindPath(RoomPath("Pic" + key)) != nullptr, kept) << "Pic" << key;
        }
        EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());

        // Picking the tool up shows the chosen spots' hints.
        s.Grab("Sponge");
        for (const auto& ring : sponge->indicatorImagesObjects)
            EXPECT_TRUE(ring->activeSelf());
    }
    EXPECT_EQ(seen, c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Counts, HoldTargetCount,
                         ::testing::Values(
                             // Equal bounds: exactly that many.
                             CountCase{"TwoOfFive", 5, 2, 2, {2}},
                             // The upper bound is excluded.
                             CountCase{"OneOrTwoOfThree", 3, 1, 3, {1, 2}}),
                         wl::test::CaseName{});

struct BadSetUp : wl::test::NamedCase {
    int candidates;
    json change;
    const char* error;
};

class HoldSetUpFailure : public ::testing::TestWithParam<BadSetUp> {};

TEST_P(HoldSetUpFailure, EndsTheSetUpWithOneErrorNamingTheToolAndTheLevelGoesOn) {
    wl::test::TestWorld w;
    LevelPlan plan = Sponge(GetParam().candidates, 1, 1);
    plan.tools[0]["overrides"][""]["HoldItemOverItem"].update(GetParam().change);
    HoldLevel s(w, plan);
    s.Start();

    const auto errors = w.Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("HoldItemOverItem on 'Canvas/Room/Tools/Sponge'"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr(GetParam().error));
    EXPECT_EQ(LevelManager::levelManager.get(), s.level);
    // The tool can still be picked up and moved.
    s.Grab("Sponge");
    s.DragToCanvas({0, 0});
    EXPECT_TRUE(s.Drag("Sponge")->isHoldingItem);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, HoldSetUpFailure,
    ::testing::Values(BadSetUp{"TooFewCandidates",
                               2,
                               {{"targetItemsCountMin", 3}, {"targetItemsCountMax", 3}},
                               "3 targets asked for, but the candidates ran out after 2"},
                      BadSetUp{"FewerPicturesThanCandidates",
                               3,
                               {{"targetItemsCountMin", 3},
                                {"targetItemsCountMax", 3},
                                {"allFadeoutImages", {RoomPath("Pic0")}}},
                               "allFadeoutImages: index"}),
    wl::test::CaseName{});

} // namespace
