// The mouth bacteria game on its real panel: taps count only under the torch
// light, the counter goes down to 0, and the finished game finishes the
// mouth light's sub-tool, and with it the mouth light, when nothing else in
// the panel is left to do.
#include "MouthGame.h"

#include <algorithm>

#include <gmock/gmock.h>

namespace wardlark::test {
namespace {

TEST_F(MouthGame, ABacteriumThatLeftTheLightCannotBeTappedUntilItIsBack) {
    HoldLevel s(w, MouthGamePlan());
    s.Start();
    Open(s);
    LightOn(s, "Placed2");
    EXPECT_TRUE(Germ(s, "Placed2")->visible);
    LightOff(s);
    EXPECT_FALSE(Germ(s, "Placed2")->visible);
    const auto away = [&] {
        return glm::distance(Light(s)->transform().position(),
                             Body(s, "Placed2")->transform().position());
    };
    const float before = away();
    Tap(s, "Placed2");
    EXPECT_FALSE(Germ(s, "Placed2")->alreadySquashed);
    EXPECT_LT(away(), before) << "a press in the dark takes hold of the light";
    EXPECT_FALSE(Light(s)->GetComponent<BlacknesDragScript>()->isHoldingItem) << "and lets it go";
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 0);
    EXPECT_EQ(s.Plays("BoneMatchedSound"), 0);

    LightOn(s, "Placed2");
    Tap(s, "Placed2");
    EXPECT_TRUE(Germ(s, "Placed2")->alreadySquashed);
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 1);
    EXPECT_EQ(JumperState(s, "Placed2"), "MouthBacteriaSquashed");
    EXPECT_EQ(s.Plays("BoneMatchedSound"), 1);
    // A squashed one counts once.
    Germ(s, "Placed2")->BacteriaClicked();
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 1);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// The sponge is done too, so the game finishes the phase's last open tool.
TEST_F(MouthGame, TheLabelCountsDownAndTheLastSquashFinishesTheMouthLight) {
    HoldLevel s(w, MouthGamePlan({{"pointsForLevelComplete", 2}}));
    s.Start();
    s.Hold("Sponge")->itemsDone = {true};
    LevelManager::ReportToolFinished("test");
    Open(s);
    w.Seconds(0.2); // the first new bacterium appears
    ASSERT_NE(w->FindPath(kMouthPanel + "/Bacterias/Bacteria1"), nullptr);
    EXPECT_EQ(Label(s), "2");

    LightOn(s, "Placed1");
    Tap(s, "Placed1");
    EXPECT_EQ(Label(s), "1");
    EXPECT_FALSE(s.Find(kMouthPanel + "/CloseGlow")->activeSelf());
    LightOn(s, "Placed2");
    Tap(s, "Placed2");
    EXPECT_EQ(Label(s), "0");
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 2);

    // The bacterium left over is squashed too, without a point.
    EXPECT_EQ(JumperState(s, "Bacteria1"), "MouthBacteriaSquashed");
    EXPECT_FALSE(Germ(s, "Bacteria1")->alreadySquashed);
    EXPECT_TRUE(w.Logged("Game finished!"));
    EXPECT_EQ(HoldLevel::State(s.Find(kMouthPanel + "/CheckMark")), "ItemDoneAnimation");
    EXPECT_TRUE(s.Find(kMouthPanel + "/Button/ContinueButton")->activeSelf());
    EXPECT_TRUE(s.Hold("MouthLight")->itemsDone[0]);
    EXPECT_EQ(s.MarkState("MouthLight"), "ItemDoneAnimation");
    EXPECT_TRUE(s.Find(kMouthPanel + "/CloseGlow")->activeSelf());
    EXPECT_EQ(s.Completed(), 2);
    EXPECT_TRUE(s.level->CheckIfPhaseIsFinished());

    // Taps after the end are ignored, a second completion counts nothing, and
    // the squashed bacteria go away.
    Germ(s, "Bacteria1")->BacteriaClicked();
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 2);
    game->GameCompleted();
    EXPECT_EQ(s.Completed(), 2);
    w.Seconds(1);
    EXPECT_EQ(w->FindPath(kMouthPanel + "/Bacterias/Placed1"), nullptr);
    EXPECT_EQ(w->FindPath(kMouthPanel + "/Bacterias/Bacteria1"), nullptr);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST_F(MouthGame, WithAnotherSubToolOpenOnlyThePanelsTickShows) {
    HoldLevel s(w, MouthGamePlan({{"pointsForLevelComplete", 1}}));
    s.Start();
    Open(s);
    // A second sub-tool beside the light's own, not yet finished.
    wl::GameObject* own = s.Find(kMouthPanel + "/SubItems/MouthSubTool");
    wl::GameObject* other = w->Instantiate(*own, &own->transform().parent()->gameObject());
    auto* otherTool = other->GetComponent<HoldItemOverItem>();
    otherTool->allTargetItems = {s.Find(kMouthPanel + "/SubItems/DummyTarget")};
    otherTool->SetItemAwake();
    ASSERT_FALSE(other->GetComponent<HoldItemOverItem>()->CheckIfAllItemsAreFinished());

    LightOn(s, "Placed1");
    Tap(s, "Placed1");
    EXPECT_TRUE(w.Logged("Game finished!"));
    EXPECT_TRUE(own->GetComponent<HoldItemOverItem>()->itemsDone[0]);
    EXPECT_EQ(HoldLevel::State(s.Find(kMouthPanel + "/CheckMark")), "ItemDoneAnimation");
    EXPECT_FALSE(s.Hold("MouthLight")->itemsDone[0]);
    EXPECT_EQ(s.Completed(), 0);
    EXPECT_NE(s.MarkState("MouthLight"), "ItemDoneAnimation");
    EXPECT_FALSE(s.Find(kMouthPanel + "/CloseGlow")->activeSelf());
    EXPECT_FALSE(s.Find(kMouthPanel + "/Button/ContinueButton")->activeSelf());
}

// A target that is no whole number is still reached (at least, not equal).
TEST_F(MouthGame, AHalfPointTargetIsReachedByTheNextSquash) {
    HoldLevel s(w, MouthGamePlan({{"pointsForLevelComplete", 1.5}}));
    s.Start();
    Open(s);
    LightOn(s, "Placed1");
    Tap(s, "Placed1");
    EXPECT_FALSE(w.Logged("Game finished!"));
    EXPECT_EQ(Label(s), "0.5");
    LightOn(s, "Placed2");
    Tap(s, "Placed2");
    EXPECT_TRUE(w.Logged("Game finished!"));
    EXPECT_FLOAT_EQ(MouthBacteriaItemGameManager::points, 1.5f);
    EXPECT_EQ(Label(s), "0");
    EXPECT_TRUE(s.Hold("MouthLight")->itemsDone[0]);
}

// New bacteria come one per creation time, inside the area, up to the cap,
// and none after the target is reached; closing and opening keeps the count.
TEST_F(MouthGame, BacteriaAppearInTheAreaUpToTheCapUntilTheGameIsWon) {
    HoldLevel s(w, MouthGamePlan({{"minBacteriaCreationTime", 0.5},
                                  {"maxBacteriaCreationTime", 0.5},
                                  {"maxBacteriaOnPanel", 4},
                                  {"pointsForLevelComplete", 2}}));
    s.Start();
    Open(s);
    w.Seconds(5);
    int spawned = 0;
    for (int k = 1; k <= 10; ++k) {
        wl::GameObject* b = w->FindPath(kMouthPanel + "/Bacterias/Bacteria" + std::to_string(k));
        if (!b) continue;
        ++spawned;
        EXPECT_EQ(b->tag, "Bacteria");
        const wl::Vec2 at = b->GetComponent<wl::RectTransform>()->anchoredPosition;
        EXPECT_GE(at.x, -220);
        EXPECT_LE(at.x, 170);
        EXPECT_GE(at.y, -400);
        EXPECT_LE(at.y, 200);
    }
    EXPECT_EQ(spawned, 2) << "two placed ones and two new ones make the cap of four";

    LightOn(s, "Placed1");
    Tap(s, "Placed1");
    w.Seconds(1);
    EXPECT_NE(w->FindPath(kMouthPanel + "/Bacterias/Bacteria3"), nullptr) << "room for one more";

    s.Menu()->ClosePopUpMenu(s.Find(kMouthPanel));
    w.Seconds(1.5);
    ASSERT_FALSE(s.Find(kMouthPanel)->activeSelf());
    s.Menu()->ShowPopUpMenu(s.Find(kMouthPanel));
    w.Seconds(0.5);
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 1) << "the count lives for the level";
    LightOn(s, "Placed2");
    Tap(s, "Placed2");
    EXPECT_TRUE(w.Logged("Game finished!"));
    w.Seconds(3);
    EXPECT_EQ(w->FindPath(kMouthPanel + "/Bacterias/Bacteria4"), nullptr);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// New bacteria are dressed from the panel's spares and the squashed ones come
// back for later ones, so a long game makes no new objects; each new one still
// looks and plays like a fresh copy of a template, whatever it showed before.
TEST_F(MouthGame, SquashedBacteriaComeBackAndNewOnesPlayLikeFreshCopies) {
    HoldLevel s(w, MouthGamePlan({{"pointsForLevelComplete", 40}, {"maxBacteriaOnPanel", 3}}));
    s.Start();
    Open(s);
    wl::GameObject* bacterias = s.Find(kMouthPanel + "/Bacterias");
    const int objects = bacterias->transform().childCount();
    std::vector<std::string> sprites;
    for (const char* t : {"Green", "Purple", "Orange"})
        sprites.push_back(s.Find(kMouthPanel + "/Templates/" + t + "/Jumper/Bacterium")
                              ->GetComponent<wl::Image>()
                              ->sprite.name);
    for (int k = 2; k <= 14; ++k) {
        game->CreateOneBacteria();
        const std::string name = "Bacteria" + std::to_string(k);
        wl::GameObject* root = w->FindPath(kMouthPanel + "/Bacterias/" + name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_TRUE(root->activeInHierarchy());
        EXPECT_EQ(root->tag, "Bacteria");
        EXPECT_EQ(root->transform().GetSiblingIndex(), objects - 1) << "shown above the others";
        const auto* image = Body(s, name)->GetComponent<wl::Image>();
        EXPECT_NE(std::find(sprites.begin(), sprites.end(), image->sprite.name), sprites.end());
        EXPECT_EQ(image->color.a, 1) << name << " is not faded";
        EXPECT_FALSE(s.Find(kMouthPanel + "/Bacterias/" + name + "/Jumper/Splat")->activeSelf());
        EXPECT_FALSE(Germ(s, name)->alreadySquashed);
        EXPECT_EQ(JumperState(s, name), "MouthBacteriaJump");

        LightOn(s, name);
        EXPECT_TRUE(Germ(s, name)->visible) << name << " under the light";
        Tap(s, name);
        EXPECT_TRUE(Germ(s, name)->alreadySquashed);
        w.Seconds(1);
        EXPECT_EQ(w->FindPath(kMouthPanel + "/Bacterias/" + name), nullptr)
            << "gone after its squash";
    }
    EXPECT_EQ(bacterias->transform().childCount(), objects) << "no bacterium was copied anew";
    EXPECT_EQ(MouthBacteriaItemGameManager::points, 13);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

} // namespace
} // namespace wardlark::test
