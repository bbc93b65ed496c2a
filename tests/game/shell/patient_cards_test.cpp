// The patient cards of the selection screen: locked cards show their lock and
// refuse, an unlocked one chooses the patient and goes to the treatment.
#include "ShellFixture.h"
#include "game/shell/PatientShortcut.h"

namespace {

// The cards come from the CharacterSelect scene itself, while Level is replaced by a scene with
// one object, so choosing a card tests only the choice and the load.
class PatientCards : public ::testing::Test {
protected:
    void SetUp() override {
        wardlark::test::ResetShellStatics();
        // Opens patient 1 with its own lock word. This has to come before the load, so that the
        // cards find it when they start.
        wardlark::GlobalVariables::characterLocks[1] = wardlark::GlobalVariables::LockWord(1);
        w->scenes().RegisterScene("Level", R"({"objects": [{"name": "Treatment"}]})");
        ASSERT_FALSE(w->scenes().LoadSceneNow("CharacterSelect"));
        w.Frames(2);
    }
    wardlark::PatientShortcut* Card(int k) {
        return w->FindPath("Canvas/SelectMenu/Cards/Card" + std::to_string(k))
            ->GetComponent<wardlark::PatientShortcut>();
    }
    wl::test::TestWorld w;
};

TEST_F(PatientCards, LocksShowForLockedPatientsOnly) {
    EXPECT_FALSE(Card(0)->lockIcon->activeSelf());
    EXPECT_FALSE(Card(1)->lockIcon->activeSelf());
    EXPECT_TRUE(Card(2)->lockIcon->activeSelf());
    EXPECT_TRUE(Card(8)->lockIcon->activeSelf());
}

TEST_F(PatientCards, ALockedCardRefusesAndAnUnlockedOneGoesToTheTreatment) {
    Card(2)->Choose();
    // Longer than a curtain load takes, so a refused card has had time to go wrong.
    w.Seconds(3);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "CharacterSelect");

    Card(1)->Choose();
    EXPECT_EQ(wardlark::GlobalVariables::selectedCharacterIndex, 1);
    EXPECT_TRUE(wardlark::GlobalVariables::playLoadingDepart);
    w.Seconds(3);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Level");
    // front() runs only when the check fails, and then the list has an entry.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

} // namespace
