// Sub-tools in a panel: a tool opens the panel of sub-tools (HoldSubToolPanel),
// and when the last of them is finished the panel's continue button shows, the
// parent's target is finished and the parent counts for the phase.
#include "HoldTestScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

const std::string kPanel = "Canvas/PopUps/SubToolPanel";

// The mouth light opens the panel when it reaches the mouth; its three
// sprays each clean one germ. `panelChanges` are more overrides of the panel.
LevelPlan MouthPanel(json panelChanges = json::object()) {
    LevelPlan plan;
    plan.targets = {Target("Mouth", 0, 150), Target("Dirt", 300, -300)};
    json overrides = json::object();
    for (int k = 1; k <= 3; ++k)
        overrides["SubTools/SubTool" + std::to_string(k)] = {
            {"HoldItemOverItem", {{"parentItem", ToolPath("MouthLight")}}}};
    overrides.update(panelChanges);
    plan.popups = {{{"prefab", "HoldSubToolPanel"}, {"overrides", overrides}}};
    // justOpensPopup: reaching the mouth does not finish it; the sprays do.
    plan.tools = {Tool("MouthLight", "ToolPanel",
                       With(Candidates({"Mouth"}, false, false),
                            {{"itemPanel", kPanel}, {"justOpensPopup", true}})),
                  Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    return plan;
}

class HoldSubTools : public ::testing::Test {
protected:
    wl::test::TestWorld w;

    // Brings the mouth light to the mouth and waits for its glide home.
    void OpenPanel(HoldLevel& s) {
        s.Grab("MouthLight");
        s.DragTo("Mouth");
        ASSERT_TRUE(s.Find(kPanel)->activeSelf());
        s.Release(60);
    }
    void Clean(HoldLevel& s, int k) {
        const std::string n = std::to_string(k);
        s.Grab(s.Find(kPanel + "/SubTools/SubTool" + n));
        s.DragToScreen(HoldLevel::ScreenOf(s.Find(kPanel + "/SubTargets/Germ" + n)), 70);
        s.Release(40);
    }
    HoldItemOverItem* Sub(HoldLevel& s, int k) {
        return s.Find(kPanel + "/SubTools/SubTool" + std::to_string(k))
            ->GetComponent<HoldItemOverItem>();
    }
};

TEST_F(HoldSubTools, TheThirdSubToolFinishesTheParentsTarget) {
    HoldLevel s(w, MouthPanel());
    s.Start();
    HoldItemOverItem* light = s.Hold("MouthLight");
    OpenPanel(s);
    EXPECT_FALSE(s.Drag("Sponge")->enabled()); // the row is frozen while the panel is up
    EXPECT_FALSE(s.Drag("MouthLight")->enabled());
    // The light has glided home: its zone exit cleared activeGameobject.
    EXPECT_FALSE(light->activeGameobject);
    EXPECT_FALSE(light->itemsDone[0]);
    // The sub-tools set themselves up when the panel first opened.
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(Sub(s, k)->targetItems.size(), 1u) << k;

    Clean(s, 1);
    Clean(s, 2);
    EXPECT_TRUE(Sub(s, 1)->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(Sub(s, 2)->CheckIfAllItemsAreFinished());
    EXPECT_EQ(HoldLevel::State(s.Find(kPanel + "/Marks/Mark1")), "ItemDoneAnimation");
    EXPECT_FALSE(s.Find(kPanel + "/Button/Continue")->activeSelf());
    EXPECT_FALSE(light->itemsDone[0]);
    EXPECT_EQ(s.Plays("BigParticle"), 0);

    Clean(s, 3);
    EXPECT_GE(s.Plays("BigParticle"), 1);
    EXPECT_TRUE(s.Find(kPanel + "/Button/Continue")->activeSelf());
    EXPECT_EQ(Sub(s, 3)->subItemIndex, 0);
    EXPECT_TRUE(light->itemsDone[0]);
    EXPECT_EQ(s.MarkState("MouthLight"), "ItemDoneAnimation");
    EXPECT_EQ(s.Completed(), 1); // the parent counts once; the sub-tools do not
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());

    // Shown again later, the finished sub-tools show their finished marks at once.
    s.Find(kPanel)->SetActive(false);
    w.Frames(1);
    s.Find(kPanel)->SetActive(true);
    for (int k = 1; k <= 3; ++k) {
        auto* mark =
            s.Find(kPanel + "/Marks/Mark" + std::to_string(k))->GetComponent<wl::Animator>();
        EXPECT_EQ(mark->CurrentStateName(), "ItemDoneAnimation") << k;
        EXPECT_GE(mark->CurrentNormalizedTime(), 1.0f) << k;
    }
}

TEST_F(HoldSubTools, APanelWithoutItsButtonsEndsTheCheckWithOneError) {
    HoldLevel s(w, MouthPanel({{"Button", {{"name", "Buttons"}}}}));
    s.Start();
    OpenPanel(s);
    for (int k = 1; k <= 3; ++k)
        Clean(s, k);

    const auto errors = w.Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0],
                ::testing::HasSubstr("HoldItemOverItem on '" + kPanel + "/SubTools/SubTool3'"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("has no child \"Button\""));
    EXPECT_GE(s.Plays("BigParticle"), 1); // what came before the missing button happened
    EXPECT_FALSE(s.Hold("MouthLight")->itemsDone[0]);
    EXPECT_EQ(s.Completed(), 0);
}

TEST_F(HoldSubTools, ASubToolWithoutAParentEndsTheCheckWithOneError) {
    json noParent = json::object();
    noParent["SubTools/SubTool1"] = {{"HoldItemOverItem", {{"parentItem", nullptr}}}};
    HoldLevel s(w, MouthPanel(noParent));
    s.Start();
    OpenPanel(s);
    Clean(s, 1);
    const auto errors = w.Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("SubTool1"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("without a parent tool"));
    EXPECT_TRUE(Sub(s, 1)->CheckIfAllItemsAreFinished());
    Clean(s, 2);
    EXPECT_TRUE(Sub(s, 2)->CheckIfAllItemsAreFinished()); // the game goes on
}

} // namespace
