// The selection screen's manager: which locks show, where the carousel opens,
// the unlock of a newly unlocked patient against the menu manager's entry
// sequence, choosing a patient, refusing a locked one, indices that are no
// patient, and a pending unlock that cannot play or is left behind.
#include "CaseName.h"
#include "SelectionFixture.h"

#include "game/core/PrefsKeys.h"

namespace wardlark::test {
namespace {

// Drives the patient selection screen through its visits: opening, waiting for the timed
// sequences, choosing a patient and leaving. State passes between visits through the static fields
// of GlobalVariables, so a test sets the lock words, the selected index and the two animation
// flags before OpenSelection, which acts on them at once. The carousel then opens at x = 880 - 220
// * patient, and later checks step through time to see when the curtain, the unlock and the taps
// change. Expected failures are read back from the error log.
const std::vector<float> kSnaps{880, 660, 440, 220, 0, -220, -440, -660, -880};

// Sets the in-memory state as if patients 1 to upTo had been unlocked earlier. Patient 0 is left
// alone, the stored preferences are not written, and no unlock animation is requested; a test that
// wants one sets that flag itself.
void Unlock(int upTo) {
    for (int k = 1; k <= upTo; ++k)
        GlobalVariables::characterLocks[static_cast<std::size_t>(k)] = GlobalVariables::LockWord(k);
    GlobalVariables::lastUnlockedCharacterIndex = upTo;
}

class Selection : public SelectionTest {
protected:
    // Checks all nine cards, so a lock that is wrongly hidden fails as well as one wrongly shown.
    // With unlockedUpTo = 1, cards 0 and 1 must be open and 2 to 8 locked.
    void ExpectLocks(int unlockedUpTo) {
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(LockShown(cards[static_cast<std::size_t>(k)]), k > unlockedUpTo)
                << "the lock of patient " << k;
    }
};

TEST_F(Selection, FirstStartShowsOnlyPatientZeroOpenAndFocusesIt) {
    OpenSelection();
    ExpectLocks(0);
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(880, 0));
    w.Seconds(3);
    EXPECT_FLOAT_EQ(X(), 880);
    EXPECT_EQ(carousel->currentCharacter, 0);
    EXPECT_FALSE(CurtainBlocks());
    EXPECT_EQ(Plays("CharacterUnlockedSound"), 0);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(Selection, ReturningFromAnOlderPatientFocusesItWithoutAnUnlock) {
    Unlock(3);
    // Differs from the last unlocked patient, 3, so the position shows which index decides: 880 -
    // 220 * 1 = 660, whereas patient 3 would give 220.
    GlobalVariables::selectedCharacterIndex = 1;
    GlobalVariables::playLoadingDepart = true; // back from the treatment behind the curtain
    OpenSelection();
    ExpectLocks(3);
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(660, 0));
    EXPECT_TRUE(CurtainBlocks());
    w.Seconds(1.05);
    EXPECT_FALSE(CurtainBlocks()) << "the curtain has gone, taps are free";
    w.Seconds(2);
    EXPECT_EQ(carousel->currentCharacter, 1);
    EXPECT_EQ(Plays("CharacterUnlockedSound"), 0);
    for (wl::GameObject* card : cards)
        EXPECT_NE(State(card), "CharacterUnlocked") << card->name;
}

TEST_F(Selection, ArrivingAfterAnUnlockPlaysItThenFreesTheTaps) {
    Unlock(1);
    // Marks the unlock of patient 1 as still to be shown. Its lock word is already set, yet the
    // card must keep its lock on screen until the animation has played.
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::playLoadingDepart = true;
    OpenSelection();
    wl::GameObject* card = cards[1];
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(660, 0)) << "the new patient in focus";
    EXPECT_TRUE(LockShown(card));
    EXPECT_TRUE(CurtainBlocks());

    // The checks bracket each event between two times: the sound falls between 0.75 and 0.85 s,
    // the card's animation starts between 1.05 and 1.25 s, and the lock goes between 2.15 and 2.25
    // s. Changing a delay in the sequence means moving these steps too.
    w.Seconds(0.75);
    EXPECT_EQ(Plays("CharacterUnlockedSound"), 0);
    w.Seconds(0.1);
    EXPECT_EQ(Plays("CharacterUnlockedSound"), 1);
    w.Seconds(0.2); // 1.05 s: the curtain has left, the entry sequence saw the unlock pending
    // Without a pending unlock the taps are free at this time. Here they must stay blocked until
    // the animation has ended, or the child could choose a card in the middle of its unlock.
    EXPECT_TRUE(CurtainBlocks());
    EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_NE(State(card), "CharacterUnlocked");
    w.Seconds(0.2); // 1.25 s
    EXPECT_EQ(State(card), "CharacterUnlocked");
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    w.Seconds(0.9); // 2.15 s
    EXPECT_TRUE(LockShown(card));
    EXPECT_TRUE(CurtainBlocks());
    w.Seconds(0.1); // 2.25 s
    EXPECT_FALSE(LockShown(card));
    EXPECT_FALSE(CurtainBlocks());
    EXPECT_EQ(carousel->currentCharacter, 1);
    ExpectLocks(1);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(Selection, ALockedPatientRefusesAndIsInFocusOnTheNextVisit) {
    AdsManager* ads = AddAdsManager(w);
    OpenSelection();
    selection->SelectCharacter(3);
    // The index is stored even though the choice is refused; that is what brings this patient into
    // focus on the next visit.
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 3);
    EXPECT_EQ(State(cards[3]), "CharacterLocked");
    EXPECT_EQ(Plays("WrongFruitBlenderedSound"), 1);
    // Long enough for a wrongly started treatment to show itself, since an accepted choice brings
    // in the curtain after little more than a second.
    w.Seconds(3);
    EXPECT_EQ(Plays("CharacterSelected"), 0);
    EXPECT_FALSE(CurtainBlocks());
    EXPECT_FALSE(clickBlocker->activeSelf());
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_EQ(ads->interstitialRequests, 0);

    CloseSelection();
    OpenSelection();
    // 880 - 220 * 3 = 220, the place of the refused patient.
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(220, 0));
    w.Seconds(1);
    EXPECT_EQ(carousel->currentCharacter, 3);
    EXPECT_TRUE(LockShown(cards[3]));
}

TEST_F(Selection, AllNineUnlockedShowNoLockAndCuringPatientZeroUnlocksNothing) {
    // The stored list of a player who has unlocked everyone, read at start.
    std::string all = "ja";
    for (int k = 1; k < 9; ++k)
        all += "," + GlobalVariables::LockWord(k);
    wl::Preferences::Instance().SetString(PrefsKeys::Karakteri, all);
    // Adding the component reads the stored list into the static fields, so the preference has to
    // be written first.
    w.Object("GlobalVariables")->AddComponent<GlobalVariables>();
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 8);

    OpenSelection();
    ExpectLocks(8);
    w.Seconds(3);
    EXPECT_EQ(Plays("CharacterUnlockedSound"), 0);

    // Patient 0 treated again: the next-patient button unlocks nothing.
    shell.manager->NextPatientPressed();
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 8);
    EXPECT_EQ(wl::Preferences::Instance().GetString(PrefsKeys::Karakteri), all);
}

TEST_F(Selection, ChoosingAnUnlockedPatientStartsItsTreatmentBehindTheCurtain) {
    // The chosen patient ends in a real scene change, so a scene named Level has to exist. One
    // object is enough, as only the name of the active scene is checked.
    w->scenes().RegisterScene("Level", R"({"objects": [{"name": "Treatment"}]})");
    AdsManager* ads = AddAdsManager(w);
    Unlock(2);
    OpenSelection();
    selection->SelectCharacter(2);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 2);
    EXPECT_EQ(Plays("CharacterSelected"), 1);
    // Taps are blocked at once, well before the curtain moves, so a second card cannot be chosen
    // during the card's animation.
    EXPECT_TRUE(CurtainBlocks());
    EXPECT_EQ(ads->interstitialRequests, 1);
    EXPECT_EQ(State(cards[2]), "CharacterSelected");
    EXPECT_TRUE(clickBlocker->activeSelf());
    EXPECT_FALSE(effect->activeSelf());
    w.Seconds(1.15);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_NE(shell.curtain->CurrentStateName(), "LoadingArriving");
    w.Seconds(0.1);
    // The flag goes up together with the arriving curtain, not at the moment of choosing. It tells
    // the next scene that it opens behind the curtain.
    EXPECT_TRUE(GlobalVariables::playLoadingDepart);
    EXPECT_EQ(shell.curtain->CurrentStateName(), "LoadingArriving");
    w.Seconds(2.6); // the curtain, then the scene transition's fade
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Level");
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

// An aggregate whose base is filled first: in {"Nine", 9} the text goes to NamedCase and the
// number to index.
struct NoPatientCase : wl::test::NamedCase {
    int index;
};

class SelectionNoPatient : public Selection, public ::testing::WithParamInterface<NoPatientCase> {};

// Unlike a locked patient, an index outside 0 to 8 gives no refusal sound and moves no card; it
// only leaves an error. The index is stored all the same, so the next visit has to cope with it
// and falls back to patient 0 at x = 880.
TEST_P(SelectionNoPatient, IsRefusedWithAnErrorAndTheNextVisitOpensOnTheFirstPatient) {
    const int index = GetParam().index;
    AdsManager* ads = AddAdsManager(w);
    OpenSelection();
    selection->SelectCharacter(index);
    w.Seconds(3);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, index);
    EXPECT_TRUE(w.ErrorContains("there is no patient " + std::to_string(index)));
    EXPECT_EQ(Plays("CharacterSelected"), 0);
    EXPECT_EQ(Plays("WrongFruitBlenderedSound"), 0);
    EXPECT_EQ(ads->interstitialRequests, 0);
    EXPECT_FALSE(CurtainBlocks());
    EXPECT_FALSE(clickBlocker->activeSelf());
    for (wl::GameObject* card : cards)
        EXPECT_EQ(State(card), "CharacterIdle") << card->name;

    CloseSelection();
    // Both visits log the same number, so the log is emptied to make the next check speak for the
    // second opening alone.
    w.ClearLog();
    OpenSelection();
    EXPECT_EQ(content->anchoredPosition, wl::Vec2(880, 0));
    EXPECT_TRUE(w.ErrorContains("no carousel position for patient " + std::to_string(index)));
}

// The values cover both ends: -1 lies just below the first patient, 9 just above the last, and 100
// far outside.
INSTANTIATE_TEST_SUITE_P(Indices, SelectionNoPatient,
                         ::testing::Values(NoPatientCase{"MinusOne", -1}, NoPatientCase{"Nine", 9},
                                           NoPatientCase{"Hundred", 100}),
                         wl::test::CaseName{});

TEST_F(Selection, APendingUnlockWithoutItsCardIsDroppedAndTheTapsFreed) {
    Unlock(1);
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::playLoadingDepart = true;
    // Empties the card reference of patient 1 but keeps the list's length, so the manager meets an
    // entry with nothing in it. The unlock must be dropped during opening, or the entry sequence
    // would go on waiting for it with the taps blocked.
    OpenSelection([](LevelSelectManager& s) { s.listOfLevels[1].reset(); });
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("patient 1 has no card to play its unlock on"));
    w.Seconds(1.05);
    EXPECT_FALSE(CurtainBlocks()) << "the entry sequence frees the taps";

    // Without the curtain, the manager frees them itself.
    CloseSelection();
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::playLoadingDepart = false;
    OpenSelection([&](LevelSelectManager& s) {
        // Now the list itself ends before patient 1, so index 1 is out of range. The raycast block
        // is set by hand because no curtain is leaving, and it must be lifted before any time has
        // passed.
        s.listOfLevels.resize(1);
        shell.curtainGroup->blocksRaycasts = true;
    });
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_FALSE(CurtainBlocks());
}

TEST_F(Selection, LeavingBeforeTheUnlockPlayedDropsIt) {
    Unlock(1);
    GlobalVariables::playCharacterUnlockAnimation = true;
    OpenSelection();
    // Still before the sound at about 0.8 s, so nothing of the unlock has been shown when the
    // screen closes. A flag left standing would count as a pending unlock on the next visit.
    w.Seconds(0.5);
    CloseSelection();
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
}

TEST_F(Selection, AShortStoredListUnlocksOnAndIsWrittenBackWhole) {
    // Two entries instead of nine: the last unlocked patient is 1, and the missing entries must
    // count as locked.
    wl::Preferences::Instance().SetString(PrefsKeys::Karakteri, "ja,xdag");
    w.Object("GlobalVariables")->AddComponent<GlobalVariables>();
    ASSERT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 1);
    ShellCanvas level = BuildCanvas(w);
    GlobalVariables::selectedCharacterIndex = 1; // patient 1 cured
    level.manager->NextPatientPressed();
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 2);
    EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
    // Patient 2 gets its own lock word and patients 3 to 8 are filled in as "nein", which brings
    // the list back to nine entries.
    EXPECT_EQ(wl::Preferences::Instance().GetString(PrefsKeys::Karakteri),
              "ja,xdag,fdqf,nein,nein,nein,nein,nein,nein");
}

} // namespace
} // namespace wardlark::test
