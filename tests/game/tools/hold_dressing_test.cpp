// The dressing tool is a just-drag hold tool with a DressingItem: touching its
// place does nothing of the just-drag step until its last two tools are done.
#include "HoldTestScene.h"

#include "game/tools/DressingItem.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Builds a tool with one target. With opensPopup and needSpriteSetAndAnimationPlay both off,
// touching the target is the whole task, so itemsDone[0] turns true on contact unless something
// refuses the step.
json PlainJustDrag(const std::string& name, const std::string& spot) {
    return Tool(name, "ToolPopup",
                With(Candidates({spot}, false, false),
                     {{"opensPopup", false}, {"needSpriteSetAndAnimationPlay", false}}));
}

TEST(HoldDressing, ADressingToolIsRefusedUntilItsLastTwoToolsAreFinished) {
    wl::test::TestWorld w;
    LevelPlan plan;
    plan.ownDressing = true;
    plan.targets = {Target("DressingPlace", 0, 150), Target("SpotA", -200, -200),
                    Target("SpotB", 200, -200)};
    json dressing = PlainJustDrag("DressingItem", "DressingPlace");
    dressing["components"] = json::array(
        {{{"type", "DressingItem"}, {"itemImageHolder", ToolPath("DressingItem") + "/Look"}}});
    plan.tools = {dressing, PlainJustDrag("Gauze", "SpotA"), PlainJustDrag("Swab", "SpotB")};
    HoldLevel s(w, plan);
    s.Start();
    auto* item = s.ToolObject("DressingItem")->GetComponent<DressingItem>();
    // The two tools are linked by hand after Start, because the component's JSON above sets only
    // itemImageHolder.
    item->lastTwoItems = {s.ToolObject("Gauze"), s.ToolObject("Swab")};
    HoldItemOverItem* dressingTool = s.Hold("DressingItem");

    // The same touch is repeated with none, one and both of the other tools done, so only their
    // state can explain a different result.
    const auto touchThePlace = [&] {
        s.Grab("DressingItem");
        s.DragTo("DressingPlace");
    };
    touchThePlace();
    EXPECT_FALSE(dressingTool->itemsDone[0]);
    EXPECT_TRUE(s.Drag("DressingItem")->isHoldingItem); // not sent home either
    EXPECT_EQ(s.Completed(), 0);
    s.Release(60);

    // One of the two done: still refused.
    s.Grab("Gauze");
    s.DragTo("SpotA");
    // Without this check the next refusal could simply mean that neither tool was done.
    ASSERT_TRUE(s.Hold("Gauze")->CheckIfAllItemsAreFinished());
    s.Release(60);
    touchThePlace();
    EXPECT_FALSE(dressingTool->itemsDone[0]);
    // The single count belongs to Gauze; the refused dressing adds nothing.
    EXPECT_EQ(s.Completed(), 1);
    s.Release(60);

    s.Grab("Swab");
    s.DragTo("SpotB");
    s.Release(60);
    touchThePlace();
    EXPECT_TRUE(dressingTool->itemsDone[0]);
    EXPECT_FALSE(s.Drag("DressingItem")->isHoldingItem);
    EXPECT_TRUE(s.Drag("DressingItem")->returningToStartPosition);
    EXPECT_EQ(s.MarkState("DressingItem"), "ItemDoneAnimation");
    // Gauze, Swab and the dressing count once each. This also shows that Swab finished, which is
    // not asserted on its own.
    EXPECT_EQ(s.Completed(), 3);
}

} // namespace
