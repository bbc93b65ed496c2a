// The game state on creation: the first run, stored lock lists, damaged ones,
// and the lock lookups every other part reads through.
#include "CaseName.h"
#include "TestWorld.h"

#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "game/core/GlobalVariables.h"
#include "game/core/PrefsKeys.h"

#include <gtest/gtest.h>

using wardlark::GlobalVariables;
namespace PrefsKeys = wardlark::PrefsKeys;

namespace {

class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        wl::Preferences::Open("");
        wl::DeviceSettings::Reset();
        GlobalVariables::ResetStatics();
    }
    void TearDown() override {
        GlobalVariables::ResetStatics();
        wl::Log::SetEnabled(true);
    }

    wl::GameObject* Create() {
        wl::GameObject* object = w.InactiveObject("GlobalVariables");
        object->AddComponent<GlobalVariables>();
        object->SetActive(true);
        return object;
    }

    wl::test::TestWorld w;
};

TEST_F(GameState, FirstRunWritesTheDefaultLocksAndStartsAtPatientZero) {
    GlobalVariables::selectedCharacterIndex = 5;
    GlobalVariables::lastUnlockedCharacterIndex = 3;
    GlobalVariables::playLoadingDepart = true;
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::watchingVideoForPotion = true;
    GlobalVariables::applicationID = "changed";

    wl::GameObject* object = Create();

    EXPECT_EQ(wl::Preferences::Instance().GetString(PrefsKeys::Karakteri),
              "ja,nein,nein,nein,nein,nein,nein,nein,nein");
    EXPECT_EQ(GlobalVariables::characterLocks,
              (std::vector<std::string>{"ja", "nein", "nein", "nein", "nein", "nein", "nein",
                                        "nein", "nein"}));
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 0);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
    EXPECT_TRUE(GlobalVariables::unlockNewLevelWhenLastLevelPassed);
    EXPECT_EQ(GlobalVariables::applicationID, "com.Tovrenna.Wardlark");
    EXPECT_TRUE(object->survivesLoads());
    EXPECT_FALSE(wl::DeviceSettings::MultiTouchEnabled());
    EXPECT_TRUE(w.Errors().empty());
}

struct StoredLocks : wl::test::NamedCase {
    const char* stored;
    int lastUnlockedBefore;
    int lastUnlockedAfter;
    std::size_t entries;
    const char* loggedIndex; // nullptr: no "nein" found, nothing logged
    bool damaged;            // an error line about the entry count
};

class StoredLockLists : public GameState, public ::testing::WithParamInterface<StoredLocks> {};

TEST_P(StoredLockLists, SetTheNewestUnlockedPatient) {
    const StoredLocks& c = GetParam();
    wl::Preferences::Instance().SetString(PrefsKeys::Karakteri, c.stored);
    GlobalVariables::lastUnlockedCharacterIndex = c.lastUnlockedBefore;

    Create();

    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.lastUnlockedAfter);
    EXPECT_EQ(GlobalVariables::characterLocks.size(), c.entries);
    if (c.loggedIndex) {
        EXPECT_TRUE(w.Logged(c.loggedIndex));
    }
    EXPECT_EQ(w.Errors().size(), c.damaged ? 1u : 0u);
    // The stored value is only read, never rewritten.
    EXPECT_EQ(wl::Preferences::Instance().GetString(PrefsKeys::Karakteri), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLockLists,
    ::testing::Values(
        // Two patients unlocked: the first "nein" is entry 3.
        StoredLocks{"TwoUnlocked", "ja,xdag,fdqf,nein,nein,nein,nein,nein,nein", 0, 2, 9, "3",
                    false},
        // Everyone unlocked: the newest unlocked patient is the last one,
        // whatever the index was before.
        StoredLocks{"AllUnlocked", "ja,xdag,fdqf,slyna,fowpgd,ouaxd,lzcbq,nikxqiu,ajifyx", 0, 8, 9,
                    nullptr, false},
        StoredLocks{"AllUnlockedWhateverTheIndexWas",
                    "ja,xdag,fdqf,slyna,fowpgd,ouaxd,lzcbq,nikxqiu,ajifyx", 4, 8, 9, nullptr,
                    false},
        // Short lists get their missing patients as locked entries, with an error line.
        StoredLocks{"ShortWithALock", "ja,xdag,nein", 0, 1, 9, "2", true},
        StoredLocks{"ShortWithoutALock", "ja,xdag", 6, 1, 9, "2", true},
        // "nein" at entry 0 never makes the index negative.
        StoredLocks{"LockedAtEntryZero", "nein,nein,nein,nein,nein,nein,nein,nein,nein", 3, 0, 9,
                    "0", false},
        // Damaged values: empty, or no commas at all.
        StoredLocks{"Empty", "", 0, 0, 9, "1", true},
        StoredLocks{"NoCommas", "garbage", 0, 0, 9, "1", true},
        // A changed letter: that patient reads as locked with an error line, the
        // newest unlocked patient is the one before it.
        StoredLocks{"ChangedLetter", "ja,xdag,fdqg,nein,nein,nein,nein,nein,nein", 0, 1, 9, "3",
                    true},
        // A damaged word below later unlocked patients leaves them unlocked.
        StoredLocks{"DamagedBelowUnlocked", "ja,xdag,FDQF,slyna,nein,nein,nein,nein,nein", 0, 3, 9,
                    "4", true},
        // A word in the wrong place is an unknown word too.
        StoredLocks{"WordOfAnotherPatient", "ja,xdag,xdag,nein,nein,nein,nein,nein,nein", 0, 1, 9,
                    "3", true}),
    wl::test::CaseName{});

TEST_F(GameState, LocksStoredAsAnIntegerReadAsOneEmptyEntry) {
    wl::Preferences::Instance().SetInt(PrefsKeys::Karakteri, 7);
    Create();
    EXPECT_EQ(GlobalVariables::characterLocks,
              (std::vector<std::string>{"", "nein", "nein", "nein", "nein", "nein", "nein", "nein",
                                        "nein"}));
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 0);
    EXPECT_FALSE(GlobalVariables::IsUnlocked(1));
}

TEST_F(GameState, IsUnlockedComparesEachEntryWithItsOwnLockWord) {
    GlobalVariables::characterLocks = {"ja", "xdag", "xdag", "nein", "fowpgd"};
    EXPECT_TRUE(GlobalVariables::IsUnlocked(0));
    EXPECT_TRUE(GlobalVariables::IsUnlocked(1));
    EXPECT_FALSE(GlobalVariables::IsUnlocked(2)); // patient 1's word in patient 2's entry
    EXPECT_FALSE(GlobalVariables::IsUnlocked(3));
    EXPECT_TRUE(GlobalVariables::IsUnlocked(4));
    // Entries the list does not have, and indices that are no patient, read as locked.
    EXPECT_FALSE(GlobalVariables::IsUnlocked(5));
    EXPECT_FALSE(GlobalVariables::IsUnlocked(8));
    EXPECT_FALSE(GlobalVariables::IsUnlocked(9));
    EXPECT_FALSE(GlobalVariables::IsUnlocked(-1));
    GlobalVariables::characterLocks.clear();
    EXPECT_TRUE(GlobalVariables::IsUnlocked(0)); // patient 0 needs no entry
}

TEST_F(GameState, LockWordsOfEveryPatient) {
    const std::vector<std::string> words{"",      "xdag",  "fdqf",    "slyna", "fowpgd",
                                         "ouaxd", "lzcbq", "nikxqiu", "ajifyx"};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(GlobalVariables::LockWord(k), words[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(GlobalVariables::LockWord(-1), "");
    EXPECT_EQ(GlobalVariables::LockWord(9), "");
}

TEST_F(GameState, DisableLogSwitchesTheLogOff) {
    wl::GameObject* object = Create();
    ASSERT_TRUE(object->GetComponent<GlobalVariables>()->Invoke("DisableLog", std::string("x")));
    EXPECT_FALSE(wl::Log::Enabled());
}

} // namespace
