// The magic potion game on the real "Level" scene (patient 3 brews it for the
// potion tool of the first phase), played with pointer events: pours by hand,
// a spoilt brew, the automatic potion, closing and reopening the panel.
#include "../MiniGameLevel.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/shell/Menu.h"
#include "game/tools/ClickItem.h"
#include "game/tools/ItemDragScript.h"

#include <algorithm>
#include <set>

namespace wardlark::test {
namespace {

// Plays the potion game through its panel and checks the manager's flags, the slots, the bottles
// and the sounds. Opening the panel deals a mission of three potions out of eight. A bottle
// dropped on the blender starts a pour, which ends in a comparison that either marks a slot used
// or deals a new mission. The tests follow that path by waiting fixed times or polling a flag, so
// they depend on the order of press, pour, comparison and restart. The automatic potion, hiding
// the panel and the bottle's return are then tested as other ways into or out of the same
// sequence.
const std::string kPanel = "Canvas/PopUps/MagicPotionPanel";
const std::string kBody = kPanel + "/AnimationHolder/Body";

// Starts each test with the panel open and a mission dealt. Its helpers address bottles by potion
// number, 0 to 7, and slots by mission position, 0 to 2. The two are linked by usedIndices, so the
// bottle for slot s is Bottle(game->usedIndices[s]).
class PotionGame : public ::testing::Test {
protected:
    PotionGame() : level(w, 3) {}

    void SetUp() override {
        ASSERT_FALSE(level.scene.loadError) << *level.scene.loadError;
        w.Seconds(0.5);
        panel = level.scene.Find(kPanel);
        ASSERT_NE(panel, nullptr);
        OpenPanel();
        // Read only after the panel has opened. The 1.3 s wait in OpenPanel also covers the 0.1 s
        // before the first mission is dealt.
        game = MagicPotionManager::magicPotionManager.get();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->firstTimeStarted) << "the first mission is dealt 0.1 s after opening";
    }

    // The player presses the still-locked potion tool in the row.
    void OpenPanel() {
        wl::GameObject* tool = level.scene.Tool("MagicPotion");
        level.Tap(MiniGameLevel::ScreenOf(tool) + wl::Vec2{0, 50});
        w.Seconds(1.3);
        ASSERT_TRUE(panel->activeSelf());
    }
    void ClosePanel() {
        // Calls the button's click directly instead of sending a pointer event, so closing does
        // not depend on where the button is on screen.
        level.scene.Find(kBody + "/CloseButton")->GetComponent<wl::Button>()->Click();
        w.Seconds(1.3);
        ASSERT_FALSE(panel->activeSelf());
    }

    // at() checks the range, so the -1 that Unwanted returns when it finds nothing throws here
    // instead of reading outside the list.
    wl::GameObject* Bottle(int k) const { return game->potionObjects.at(k).get(); }
    PotionScript* Slot(int s) const {
        return game->missionItems.at(s)->GetComponent<PotionScript>();
    }
    wl::Vec2 Blender() const {
        return MiniGameLevel::ScreenOf(level.scene.Find(kBody + "/BlenderImage")) + wl::Vec2{0, 20};
    }
    // A potion that no slot wants.
    int Unwanted() const {
        // Returns the lowest potion number missing from the mission. With a mission of 0, 1 and 4
        // the answer is 2. Three potions out of eight leave at least five to choose from.
        for (int k = 0; k < 8; ++k)
            if (std::none_of(game->usedIndices.begin(), game->usedIndices.end(),
                             [&](int p) { return p == k; }))
                return k;
        return -1;
    }
    // Drags bottle `k` onto the blender and lets go; the pour starts on contact.
    void DropOnBlender(int k) {
        // The bottle must be over the blender before the finger lifts. After the one extra frame
        // the pour is running and has not been compared yet, which is the state several tests
        // need.
        level.DragTo(Bottle(k), Blender());
        level.Up(Blender());
        w.Frames(1);
    }
    // The 2.5 s cover the whole pour and its comparison, so a wanted potion has its slot marked
    // used on return. A new mission after an unwanted one takes longer, and callers wait for that
    // themselves.
    void PourAndWait(int k) {
        DropOnBlender(k);
        w.Seconds(2.5);
    }
    bool AtHome(int k) const {
        const auto* drag = Bottle(k)->GetComponent<ItemDragScript>();
        const wl::Vec3 here = Bottle(k)->transform().localPosition;
        // Compares x and y only, in local coordinates, and accepts anything under half a unit from
        // the start.
        return glm::length(
                   wl::Vec2{here.x - drag->startPosition.x, here.y - drag->startPosition.y}) < 0.5f;
    }
    wl::Color StreamColour(int k) const {
        // The stream is the bottle's first child, so this relies on the order of children in the
        // scene.
        return Bottle(k)
            ->transform()
            .GetChild(0)
            ->gameObject()
            .GetComponent<wl::ParticleEffect>()
            ->startColor;
    }
    bool CloseButtonWorks() const {
        return game->closeButton->GetComponent<wl::Button>()->IsInteractable();
    }
    // Tests the condition before each frame and once more after the last. It returns on the first
    // frame where the condition holds, so waits that follow are measured from the event and not
    // from the end of the time limit.
    template <class F> bool WaitFor(F done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            w.Frames(1);
        }
        return done();
    }
    // Pours are counted by their sound, so a pour that never starts leaves the count unchanged.
    int Pours() const { return level.scene.Plays("FruitInBlenderSound"); }

    // Declared before the level because members are built in this order: the level's constructor
    // takes the world, which must exist first and be destroyed last.
    wl::test::TestWorld w;
    MiniGameLevel level;
    wl::GameObject* panel = nullptr;
    MagicPotionManager* game = nullptr;
};

TEST_F(PotionGame, OpeningDealsThreeDifferentPotionsIntoIdleSlots) {
    const std::set<int> mission(game->usedIndices.begin(), game->usedIndices.end());
    // A set drops duplicates, so a mission of 2, 5 and 2 would give a size of 2 and fail.
    EXPECT_EQ(mission.size(), 3u);
    // Dealing takes the three potions out of the pool of eight, which leaves five.
    EXPECT_EQ(game->indices.size(), 5u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Slot(s)->potionIndex, game->usedIndices[s]);
        EXPECT_FALSE(Slot(s)->potionUsed);
        EXPECT_EQ(LevelScene::State(game->missionItems[s].get()), "MissionPotionIdle");
        EXPECT_EQ(game->missionItems[s]->GetComponent<wl::Image>()->sprite,
                  game->allPotions[game->usedIndices[s]]);
    }
    EXPECT_TRUE(CloseButtonWorks());
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());
}

TEST_F(PotionGame, ABottleDroppedOffTheBlenderGoesHomeWithoutPouring) {
    const int k = game->usedIndices[0];
    level.DragTo(Bottle(k), {30, 150}); // away from the blender
    EXPECT_FALSE(AtHome(k)) << "the bottle follows the finger";
    level.Up({30, 150});
    w.Seconds(1.5);
    EXPECT_TRUE(AtHome(k));
    EXPECT_EQ(Pours(), 0);
    EXPECT_FALSE(Slot(0)->potionUsed);
    EXPECT_FALSE(Bottle(k)->GetComponent<wl::Zone>()->enabled())
        << "the zone is on only while held";
}

// A bottle pressed while a pour runs, or while a new mission is dealt, stays put.
TEST_F(PotionGame, BottlesPressedDuringAPourOrARestartDoNotMove) {
    DropOnBlender(game->usedIndices[0]);
    // The drop has started the sequence, and this flag stays up until the pour is over. The press
    // on the second bottle below is made inside that time.
    EXPECT_TRUE(game->pouringSequenceStarted);
    EXPECT_FALSE(CloseButtonWorks()) << "no closing in the middle of a pour";
    const int other = game->usedIndices[1];
    const wl::Vec3 before = Bottle(other)->transform().position();
    level.DragTo(Bottle(other), Blender(), 3);
    EXPECT_EQ(LevelScene::State(Bottle(other)), "PotionNotNow") << "it shakes: not now";
    EXPECT_EQ(Bottle(other)->transform().position(), before);
    level.Up(Blender());
    w.Seconds(2.5);
    EXPECT_EQ(Pours(), 1);
    EXPECT_TRUE(Slot(0)->potionUsed);
    EXPECT_FALSE(Slot(1)->potionUsed);
    EXPECT_TRUE(CloseButtonWorks());

    // An unwanted potion brings on a restart. The manager raises makingPotionAutomatically for
    // that as well, so the flag means the player must wait, not only that an automatic potion is
    // running.
    DropOnBlender(Unwanted());
    // Poured and compared: the new mission is on its way and the player waits.
    ASSERT_TRUE(WaitFor([&] { return game->makingPotionAutomatically; }, 3));
    const wl::Vec3 still = Bottle(other)->transform().position();
    level.DragTo(Bottle(other), Blender());
    EXPECT_EQ(Bottle(other)->transform().position(), still);
    level.Up(Blender());
    w.Seconds(3);
    // One pour from each of the two drops. The two refused drags added none.
    EXPECT_EQ(Pours(), 2);
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());
}

TEST_F(PotionGame, AWrongPotionAfterTwoRightOnesPuffsAndDealsAFreshMission) {
    // Fills two slots first, so the restart has used slots to clear and not just an untouched
    // mission.
    PourAndWait(game->usedIndices[0]);
    PourAndWait(game->usedIndices[1]);
    ASSERT_TRUE(Slot(0)->potionUsed && Slot(1)->potionUsed);
    EXPECT_EQ(LevelScene::State(game->missionItems[1].get()), "MissionPotionUsed");

    DropOnBlender(Unwanted());
    ASSERT_TRUE(WaitFor([&] { return game->makingPotionAutomatically; }, 3)) << "compared";
    w.Seconds(0.75); // the puff comes 0.7 s after the comparison
    EXPECT_TRUE(game->puffParticleHolder->GetComponent<wl::ParticleEffect>()->IsPlaying());
    EXPECT_EQ(level.scene.Plays("WrongFruitBlenderedSound"), 1);
    // Now 2 s after the comparison. The swap animation plays on the parent of the slots, not on
    // the slots themselves.
    w.Seconds(1.25);
    EXPECT_EQ(LevelScene::State(&game->missionItems[0]->transform().parent()->gameObject()),
              "SwapMissionPotions");
    // 2.6 s after the comparison the new mission is in place. Only its three different potions are
    // checked, not that they differ from the previous ones.
    w.Seconds(0.6);
    const std::set<int> mission(game->usedIndices.begin(), game->usedIndices.end());
    EXPECT_EQ(mission.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_FALSE(Slot(s)->potionUsed) << "slot " << s;
        EXPECT_EQ(LevelScene::State(game->missionItems[s].get()), "MissionPotionIdle");
    }
    EXPECT_FALSE(game->pouringSequenceStarted);
    EXPECT_FALSE(game->makingPotionAutomatically);
    EXPECT_FALSE(game->gameFinished);
    EXPECT_TRUE(CloseButtonWorks());
}

// Wanted or not, the liquid turns to the poured bottle's colour.
TEST_F(PotionGame, TheLiquidTakesThePouredBottlesColour) {
    // Both entries are worked out before the first pour, so the unwanted potion is chosen against
    // the opening mission. It comes last because its restart deals a new one.
    for (const int k : {game->usedIndices[0], Unwanted()}) {
        PourAndWait(k);
        w.Seconds(3); // a restart after the unwanted one
        const wl::Color c = StreamColour(k);
        EXPECT_EQ(game->liquidParticle->GetComponent<wl::ParticleEffect>()->startColor, c);
        EXPECT_EQ(game->puffParticleHolder->GetComponent<wl::ParticleEffect>()->startColor, c);
        for (const auto* layer : {&game->liquidImage1, &game->liquidImage2, &game->liquidImage3}) {
            const wl::Color l = (*layer)->color;
            // The particle effects take the colour exactly, while the three image layers are only
            // required to come within 0.1 on each channel.
            EXPECT_NEAR(l.r, c.r, 0.1f) << "potion " << k;
            EXPECT_NEAR(l.g, c.g, 0.1f) << "potion " << k;
            EXPECT_NEAR(l.b, c.b, 0.1f) << "potion " << k;
        }
    }
}

TEST_F(PotionGame, TheAutomaticPotionPoursOnlyTheSlotsLeftWithOneWaitBetween) {
    // The ads manager is what makes a video obtainable here. The next test adds none and gets the
    // message instead.
    AdsManager* ads = w.Object("Ads")->AddComponent<AdsManager>();
    PourAndWait(game->usedIndices[0]);
    ASSERT_EQ(Pours(), 1);

    level.Tap(MiniGameLevel::ScreenOf(game->makePotionAutomaticallyButton.get()));
    EXPECT_TRUE(GlobalVariables::watchingVideoForPotion);
    EXPECT_EQ(ads->rewardedVideoRequests, 1);
    EXPECT_FALSE(game->makePotionAutomaticallyButton->activeSelf());
    EXPECT_TRUE(game->makingPotionAutomatically);
    EXPECT_FALSE(CloseButtonWorks());
    // Slot 0 was filled by hand, so these are the two bottles the automatic potion still has to
    // pour, in slot order.
    const int second = Slot(1)->potionIndex, third = Slot(2)->potionIndex;
    w.Frames(2);
    EXPECT_FALSE(AtHome(second)) << "slot 1's bottle is on its way at once";
    // With the two frames above this makes about 1.93 s, just short of the 2 s wait. The 0.2 s
    // below takes it to about 2.13 s, just past it.
    w.Seconds(1.9);
    EXPECT_TRUE(AtHome(third)) << "slot 2's bottle waits its 2 s "
                               << Bottle(third)->transform().localPosition.x << " "
                               << Bottle(third)->GetComponent<ItemDragScript>()->startPosition.x
                               << " " << third << second;
    w.Seconds(0.2);
    EXPECT_FALSE(AtHome(third));
    w.Seconds(3);
    // One pour by hand and two automatic. A third automatic pour for the slot already filled would
    // make it 4.
    EXPECT_EQ(Pours(), 3) << "one pour for each slot left";
    EXPECT_EQ(level.scene.Plays("WrongFruitBlenderedSound"), 0);
    EXPECT_TRUE(game->gameFinished);
    // The flag stays up once the game is complete, whereas a restart lowers it again.
    EXPECT_TRUE(game->makingPotionAutomatically);

    // Complete: the tool is unlocked, the panel shows it is done.
    auto* click = level.scene.Tool("MagicPotion")->GetComponent<ClickItem>();
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_FALSE(game->blender->GetComponent<wl::Zone>()->enabled());
    EXPECT_FALSE(game->makePotionAutomaticallyButton->activeInHierarchy());
    EXPECT_TRUE(game->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_TRUE(CloseButtonWorks());
    w.Seconds(1.6);
    EXPECT_TRUE(w.Logged("Game finished!"));
    EXPECT_EQ(level.scene.level->phaseQuestsCompleted[0], 0) << "the tool itself counts later";
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());
}

TEST_F(PotionGame, WithoutAVideoTheMessageSaysSoAndTheButtonStays) {
    level.Tap(MiniGameLevel::ScreenOf(game->makePotionAutomaticallyButton.get()));
    wl::GameObject* message = level.scene.Find("Canvas/PopUps/VideoNotAvailable");
    EXPECT_TRUE(message->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(game->makePotionAutomaticallyButton->activeSelf());
    EXPECT_FALSE(game->makingPotionAutomatically);
    message->transform().Find("Body/ButtonOk")->gameObject().GetComponent<wl::Button>()->Click();
    w.Seconds(1.3);
    EXPECT_FALSE(message->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    // Dismissing the message must make the potion panel the menu's current pop-up again, not
    // merely leave it visible.
    EXPECT_EQ(level.scene.Find("Canvas")->GetComponent<MenuManager>()->CurrentPopUpMenu(),
              panel->GetComponent<Menu>());
}

// The reward is kept when it cannot be used at once.
TEST_F(PotionGame, AnAutomaticPotionThatCannotStartGivesItsButtonBack) {
    DropOnBlender(game->usedIndices[0]);
    // Despite its name, this returns true when no pour is running: it is false here in mid-pour
    // and true in the hidden-panel test once the pour has been stopped.
    ASSERT_FALSE(game->CheckIfAtLeastOnePotionIsPouring());
    // Hands over the reward directly while the bottle is still pouring, so the automatic potion
    // has to refuse it. The only pour counted below is the one made by hand.
    game->VideoWatchedRewardPlayer();
    EXPECT_TRUE(game->makePotionAutomaticallyButton->activeSelf());
    EXPECT_FALSE(game->makingPotionAutomatically);
    w.Seconds(2.5);
    EXPECT_EQ(Pours(), 1);
}

TEST_F(PotionGame, ReopeningAfterCompletionShowsTheCompletedGame) {
    // No slot is filled yet, so all three are poured with a 2 s wait between them. The last starts
    // after about 4 s, and 8 s leave it time to finish.
    game->VideoWatchedRewardPlayer();
    w.Seconds(8);
    ASSERT_TRUE(game->gameFinished);
    // A copy, not a reference, so a mission dealt on reopening would show up as a difference.
    const std::vector<int> mission = game->usedIndices;
    ClosePanel();
    // The unlocked tool is an ordinary tool now: the panel opens from here only.
    level.scene.level->menuManager->ShowPopUpMenu(panel);
    w.Seconds(1.3);
    EXPECT_EQ(game->usedIndices, mission) << "the game does not restart";
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(Slot(s)->potionUsed);
        EXPECT_EQ(LevelScene::State(game->missionItems[s].get()), "MissionPotionUsed");
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(AtHome(k)) << "bottle " << k;
    EXPECT_FALSE(game->blender->GetComponent<wl::Zone>()->enabled());
    EXPECT_TRUE(game->closeButtonFinishedAnimationHolder->activeSelf());
    // Still the three pours of the first run: reopening restores the finished look without playing
    // anything again.
    EXPECT_EQ(level.scene.Plays("FruitInBlenderSound"), 3);
}

// Hiding the panel mid-pour stops the pour; shown again, the game can go on.
TEST_F(PotionGame, HidingThePanelMidPourLeavesNoBottleDead) {
    const int k = game->usedIndices[0];
    DropOnBlender(k);
    w.Seconds(0.3);
    ASSERT_TRUE(game->pouringSequenceStarted);
    // Goes around the menu and its closing animation, which the disabled close button would not
    // allow in mid-pour.
    panel->SetActive(false);
    w.Frames(2);
    panel->SetActive(true);
    w.Frames(2);
    EXPECT_FALSE(game->pouringSequenceStarted);
    EXPECT_FALSE(game->makingPotionAutomatically);
    EXPECT_TRUE(game->CheckIfAtLeastOnePotionIsPouring());
    EXPECT_TRUE(CloseButtonWorks());
    EXPECT_TRUE(AtHome(k));
    // The interrupted pour used nothing up: the slot still wants this potion, and the same bottle
    // can be poured again.
    PourAndWait(k);
    EXPECT_TRUE(Slot(0)->potionUsed);
    EXPECT_TRUE(w.Errors().empty()) << wl::test::Joined(w.Errors());
}

// A return that could never arrive (no speed) places the bottle at once.
TEST_F(PotionGame, AReturnWithoutSpeedPlacesTheBottleAtOnce) {
    auto* bottle = Bottle(0)->GetComponent<PotionScript>();
    const wl::Vec3 home = Bottle(0)->transform().position();
    Bottle(0)->transform().SetPosition(home + wl::Vec3{30, 20, 0});
    game->potionsReturningSpeed = 0;
    bottle->ReturnToStartPosition();
    EXPECT_EQ(Bottle(0)->transform().position(), home);
    // The bottle is placed inside the call, with no movement left running that could never reach
    // its end.
    EXPECT_EQ(bottle->RunningSequenceCount(), 0);

    game->potionsReturningSpeed = 5;
    Bottle(0)->transform().SetPosition(home + wl::Vec3{30, 0, 0});
    bottle->ReturnToStartPosition();
    w.Frames(3);
    const float left = glm::length(Bottle(0)->transform().position() - home);
    // The bottle starts 30 units away. After three frames a jump would leave 0 and a bottle that
    // never moved would leave 30, so the range from 2 to 25 shows it is on its way.
    EXPECT_GT(left, 2);
    EXPECT_LT(left, 25);
    w.Seconds(1);
    // An exact comparison, so the return must end on the start position itself and not merely
    // close to it.
    EXPECT_EQ(Bottle(0)->transform().position(), home);
}

} // namespace
} // namespace wardlark::test
