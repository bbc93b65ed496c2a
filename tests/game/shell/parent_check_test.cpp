// The grown-ups' check in front of links that leave the game: passed, failed,
// abandoned, turned off, and missing.
#include "RatePromptFixture.h"

using namespace wardlark;
using wardlark::test::RateCanvas;

namespace {

// A request goes through the static OpenLink, which shows the panel and holds the address back
// until three digits have been pressed in order. wl::Links records what was opened, so the tests
// can tell a held link from a released one. The rate button takes the same path.
class ParentCheckTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetShellStatics(); }
    wl::test::TestWorld w;
};

constexpr const char* kUrl = "market://details?id=com.Tovrenna.Wardlark";

} // namespace

TEST_F(ParentCheckTest, ThreeNumbersInWordsOpenTheLinkOnce) {
    RateCanvas c = test::BuildRateCanvas(w);
    w.Frames(1);
    ParentCheck::OpenLink(kUrl);
    ASSERT_TRUE(c.check->Asking());
    EXPECT_TRUE(c.checkPanel->activeSelf());
    // Read from the running check, because the test relies only on their range and on the three
    // being different.
    const auto digits = c.check->Digits();
    EXPECT_NE(digits[0], digits[1]);
    EXPECT_NE(digits[1], digits[2]);
    EXPECT_NE(digits[0], digits[2]);
    for (int d : digits) {
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 9);
    }
    EXPECT_EQ(c.question->text.find(std::to_string(digits[0])), std::string::npos)
        << "the numbers are named in words: " << c.question->text;
    EXPECT_EQ(c.answer->text, "_  _  _");

    // A different address, so if this request replaced or followed the first one, the list of
    // opened links would show it.
    ParentCheck::OpenLink("market://details?id=other"); // asked while asking: ignored
    c.check->DigitPressed(digits[0]);
    c.check->DigitPressed(digits[1]);
    // The answer fills from the left: digits 4 and 7 give "4  7  _".
    EXPECT_EQ(c.answer->text, std::to_string(digits[0]) + "  " + std::to_string(digits[1]) + "  _");
    EXPECT_TRUE(wl::Links::Opened().empty());
    c.check->DigitPressed(digits[2]);
    EXPECT_EQ(wl::Links::Opened(), std::vector<std::string>{kUrl});
    EXPECT_FALSE(c.check->Asking());
    EXPECT_FALSE(c.checkPanel->activeSelf());
    c.check->DigitPressed(digits[0]); // after the end: nothing more
    EXPECT_EQ(wl::Links::Opened().size(), 1u);
}

TEST_F(ParentCheckTest, AWrongNumberFailsAndOpensNothing) {
    RateCanvas c = test::BuildRateCanvas(w);
    w.Frames(1);
    ParentCheck::OpenLink(kUrl);
    const auto digits = c.check->Digits();
    c.check->DigitPressed(digits[0]);
    // The three digits differ, so repeating the first is certain to be wrong in second place.
    c.check->DigitPressed(digits[0]); // the second is another number
    EXPECT_FALSE(c.check->Asking());
    EXPECT_TRUE(w.Logged("parent check: failed; the link is not opened"));
    // Together with the first press these two would complete the right answer, so they show that
    // one wrong digit ends the check.
    c.check->DigitPressed(digits[1]); // taken no more while the panel shakes
    c.check->DigitPressed(digits[2]);
    EXPECT_TRUE(c.checkPanel->activeSelf()) << "it shakes before it closes";
    w.Seconds(0.6);
    EXPECT_FALSE(c.checkPanel->activeSelf());
    EXPECT_TRUE(wl::Links::Opened().empty());

    // Asking again at once gets a fresh panel that stays.
    ParentCheck::OpenLink(kUrl);
    // Turns the right digit into another one between 1 and 9: 4 becomes 5 and 9 becomes 1. The
    // first press is therefore wrong whatever was asked.
    c.check->DigitPressed(c.check->Digits()[0] % 9 + 1);
    ParentCheck::OpenLink(kUrl);
    // The failed panel would have closed within this time. That close must not reach the check
    // opened while it was still shaking.
    w.Seconds(0.6);
    EXPECT_TRUE(c.check->Asking());
    EXPECT_TRUE(c.checkPanel->activeSelf());
}

TEST_F(ParentCheckTest, ClosingOrTheBackKeyAbandonsTheCheck) {
    RateCanvas c = test::BuildRateCanvas(w);
    w.Frames(1);
    ParentCheck::OpenLink(kUrl);
    c.check->Cancel();
    EXPECT_FALSE(c.checkPanel->activeSelf());

    ParentCheck::OpenLink(kUrl);
    ASSERT_TRUE(c.check->Asking());
    test::PressBack(w);
    EXPECT_FALSE(c.check->Asking());
    EXPECT_FALSE(c.checkPanel->activeSelf());
    w.Seconds(1);
    EXPECT_TRUE(wl::Links::Opened().empty());
}

TEST_F(ParentCheckTest, TheSettingTurnsItOff) {
    RateCanvas c = test::BuildRateCanvas(w);
    wl::Preferences::Instance().SetInt(kParentCheckKey, 0);
    // With the setting at 0 the link opens within the call, without a panel or a frame.
    ParentCheck::OpenLink(kUrl);
    EXPECT_FALSE(c.check->Asking());
    EXPECT_EQ(wl::Links::Opened(), std::vector<std::string>{kUrl});
}

TEST_F(ParentCheckTest, WithoutACheckInTheSceneNothingLeavesTheGame) {
    // The plain shell canvas has no ParentCheck. The link is then refused with an error and not
    // let through unchecked.
    test::ShellCanvas c = test::BuildCanvas(w);
    c.manager->RateButtonClicked();
    EXPECT_TRUE(wl::Links::Opened().empty());
    EXPECT_TRUE(w.ErrorContains("no active check in this scene"));
}

TEST_F(ParentCheckTest, TheMainMenuRateButtonGoesThroughTheCheck) {
    RateCanvas c = test::BuildRateCanvas(w);
    w.Frames(1);
    c.manager->RateButtonClicked();
    EXPECT_TRUE(c.check->Asking());
    EXPECT_TRUE(wl::Links::Opened().empty());
    c.PassCheck();
    EXPECT_EQ(wl::Links::Opened(), std::vector<std::string>{kUrl});
}
