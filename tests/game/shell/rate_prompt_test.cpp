// The rate prompt: the start-up check (Sundays, the answer, the start count),
// the star sequence with its timings, declining, and the store link.
#include "RatePromptFixture.h"

#include "game/core/PrefsKeys.h"

using namespace wardlark;
using wardlark::test::RateCanvas;

namespace {

// The check depends on the weekday, the stored answer and the stored start count, so SetUp fixes
// the date to a Monday and clears Rate's own statics, leaving each test to change only what it is
// about. The canvas is built after the count is stored, because the check runs on the first frame.
class RatePrompt : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetShellStatics();
        Rate::appStartedNumber = 0;
        Rate::alreadyRated = 0;
        wl::Calendar::SetNowForTesting(test::Monday());
    }
    // Releases the fixed date, which is static and would otherwise hold for later tests in the
    // process.
    void TearDown() override { wl::Calendar::SetNowForTesting(std::nullopt); }

    // The main scene's first frame with the stored start count.
    RateCanvas StartMainScene(int appStartedNumber) {
        wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, appStartedNumber);
        test::EnterEmptyScene(w.world(), "MainScene");
        RateCanvas c = test::BuildRateCanvas(w);
        w.Frames(1);
        return c;
    }
    // The prompt as the start-up check leaves it, its first frame done.
    RateCanvas ShownPrompt() {
        // Six is the lowest count that brings up the prompt; five does not.
        RateCanvas c = StartMainScene(6);
        EXPECT_TRUE(c.PopUp("PopUpRate")->activeSelf());
        // The popup was opened during the previous frame, so it needs one more to have its own
        // first frame before a test clicks on it.
        w.Frames(1);
        return c;
    }
    // The fallback of -1 tells a key that was never stored from a stored 0.
    int Stored(const char* key) { return wl::Preferences::Instance().GetInt(key, -1); }

    wl::test::TestWorld w;
};

} // namespace

TEST_F(RatePrompt, SixthStartOnAMondayShowsThePromptAndResetsTheCount) {
    RateCanvas c = StartMainScene(6);
    EXPECT_TRUE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_TRUE(c.MenuOf("PopUpRate")->IsOpen());
    // Both the stored count and its copy in memory go back to 0. If only one did, the next check
    // could still see 6.
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 0);
    EXPECT_EQ(Rate::appStartedNumber, 0);
    EXPECT_TRUE(w.Logged("appStartedNumber 6"));
}

TEST_F(RatePrompt, FifthStartAsksNothing) {
    RateCanvas c = StartMainScene(5);
    EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 5);
}

TEST_F(RatePrompt, SundayWaitsForTheNextDayWithTheCountKept) {
    wl::Calendar::SetNowForTesting(test::Sunday());
    {
        // The world ends with this block, as the app does between two starts, while the
        // preferences stay for the Monday start.
        RateCanvas c = StartMainScene(6);
        EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
        EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 6);
        EXPECT_FALSE(w.Logged("appStartedNumber 6")) << "the counter is not even read";
    }
    // Monday's start (the splash counted it): the prompt comes with the count at 7.
    wl::Calendar::SetNowForTesting(test::Monday());
    wl::test::TestWorld monday;
    // Sunday left the count at 6, and one more start makes it 7. The prompt therefore has to
    // accept counts above six and not only six itself.
    wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, 7);
    test::EnterEmptyScene(monday.world(), "MainScene");
    RateCanvas c = test::BuildRateCanvas(monday);
    monday.Frames(1);
    EXPECT_TRUE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_TRUE(monday.Logged("appStartedNumber 7"));
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 0);
}

TEST_F(RatePrompt, AnAnsweredPromptNeverComesBack) {
    wl::Preferences::Instance().SetInt(PrefsKeys::AlreadyRated, 1);
    // Far above the limit, so only the stored answer can be holding the prompt back. The count
    // also stays at 40, since it is reset only when the prompt is shown.
    RateCanvas c = StartMainScene(40);
    EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_EQ(Rate::alreadyRated, 1);
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 40);
}

TEST_F(RatePrompt, TheStartUpPromptDoesNotHoldBackOtherPopups) {
    RateCanvas c = StartMainScene(6);
    EXPECT_FALSE(c.manager->popupOpened);
    EXPECT_FALSE(c.manager->popupFullyOpened);
    // Works only while both flags are clear: the popup from the start-up check must not make this
    // one wait or be refused.
    c.manager->ShowPopUpMenu(c.PopUp("PopUpMessage"));
    EXPECT_TRUE(c.PopUp("PopUpMessage")->activeSelf());
    EXPECT_TRUE(c.PopUp("PopUpRate")->activeSelf());
}

TEST_F(RatePrompt, OneStarLightsClosesAfterHalfASecondThenAsksForTheStorePage) {
    RateCanvas c = ShownPrompt();
    c.rate->RateClicked(1);
    EXPECT_EQ(Stored(PrefsKeys::AlreadyRated), 1) << "stored before the sequence runs";
    EXPECT_EQ(c.StarsLit(), 1);
    // 0.45 s and then 0.1 s put one check on each side of the half second that the lit star stays
    // visible.
    w.Seconds(0.45);
    EXPECT_TRUE(c.MenuOf("PopUpRate")->IsOpen());
    EXPECT_FALSE(c.check->Asking());
    w.Seconds(0.1);
    EXPECT_FALSE(c.MenuOf("PopUpRate")->IsOpen()) << "closing";
    EXPECT_TRUE(w.Logged("ClosePopUpMenu"));
    ASSERT_TRUE(c.check->Asking()) << "the store page waits for a grown-up";
    EXPECT_TRUE(wl::Links::Opened().empty());
    c.PassCheck();
    EXPECT_EQ(wl::Links::Opened(), std::vector<std::string>{test::kStoreUrl});
    // Lets the closing animation end, after which the popup object is switched off. The sequence
    // must not ask for the link a second time.
    w.Seconds(1.5);
    EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_EQ(wl::Links::Opened().size(), 1u);
}

TEST_F(RatePrompt, FiveStarsAskForTheStorePageAtOnceAndCloseHalfASecondLater) {
    RateCanvas c = ShownPrompt();
    c.rate->RateClicked(5);
    EXPECT_EQ(c.StarsLit(), 5);
    // No frame has run yet: with five stars the store page comes first and the closing follows,
    // the reverse of the one-star order.
    EXPECT_TRUE(c.check->Asking());
    c.PassCheck();
    EXPECT_EQ(wl::Links::Opened(), std::vector<std::string>{test::kStoreUrl});
    w.Seconds(0.45);
    EXPECT_TRUE(c.MenuOf("PopUpRate")->IsOpen());
    w.Seconds(0.1);
    EXPECT_FALSE(c.MenuOf("PopUpRate")->IsOpen());
    // The first choice counts. A second one would change the lit stars to two or ask for the link
    // again, and neither may happen.
    c.rate->RateClicked(2); // a second choice on the same prompt
    w.Seconds(2);
    EXPECT_EQ(c.StarsLit(), 5);
    EXPECT_EQ(wl::Links::Opened().size(), 1u);
    EXPECT_EQ(Rate::alreadyRated, 1);
}

TEST_F(RatePrompt, DecliningClosesThePromptForGood) {
    RateCanvas c = ShownPrompt();
    // Added once the prompt is already up, so the single request counted below can only come from
    // closing it.
    AdsManager* ads = test::AddAdsManager(w);
    c.rate->NoThanks();
    EXPECT_EQ(Stored(PrefsKeys::AlreadyRated), 1);
    EXPECT_FALSE(c.MenuOf("PopUpRate")->IsOpen());
    EXPECT_EQ(ads->interstitialRequests, 1) << "closing goes through ClosePopUpMenu";
    w.Seconds(1.5);
    EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_TRUE(wl::Links::Opened().empty());
    EXPECT_FALSE(c.check->Asking());

    // Later starts keep counting but never ask again.
    wl::test::TestWorld later;
    // Six would bring up the prompt if the stored answer were ignored. The new world reads the
    // same preferences, as a later start would.
    wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, 6);
    test::EnterEmptyScene(later.world(), "MainScene");
    RateCanvas again = test::BuildRateCanvas(later);
    later.Frames(1);
    EXPECT_FALSE(again.PopUp("PopUpRate")->activeSelf());
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 6);
}

TEST_F(RatePrompt, APromptClosedWithoutAnAnswerRecordsNothing) {
    RateCanvas c = ShownPrompt();
    // Closes the popup through the manager, past both RateClicked and NoThanks, so no answer is
    // stored and the prompt may return after another six starts.
    c.manager->ClosePopUpMenu(c.PopUp("PopUpRate"));
    w.Seconds(1.5);
    EXPECT_FALSE(c.PopUp("PopUpRate")->activeSelf());
    EXPECT_FALSE(wl::Preferences::Instance().HasKey(PrefsKeys::AlreadyRated));
    EXPECT_EQ(Stored(PrefsKeys::AppStartedNumber), 0) << "counting starts again from 0";
}

TEST_F(RatePrompt, StoreLinkComesFromTheWebLinkQueryOrFromTheAppId) {
    struct Case {
        std::string name, rateUrlAndroid, expected;
    };
    // The link keeps the text between the first question mark and the second, or the end:
    // "?id=com.a?ref=menu" gives "id=com.a". Without such text the app's own id is used, so the
    // button has a page to open in every case.
    const std::vector<Case> cases{
        {"query", "https://play.example/store/apps/details?id=com.example.game",
         "market://details?id=com.example.game"},
        {"query up to a second question mark", "https://x.example/d?id=com.a?ref=menu",
         "market://details?id=com.a"},
        {"no question mark", "https://play.example/store/apps/details",
         "market://details?id=com.Tovrenna.Wardlark"},
        {"nothing after the question mark", "https://play.example/details?",
         "market://details?id=com.Tovrenna.Wardlark"},
        {"empty", "", "market://details?id=com.Tovrenna.Wardlark"},
    };
    for (const Case& k : cases) {
        wl::test::TestWorld world;
        test::ResetShellStatics();
        test::EnterEmptyScene(world.world(), "MainScene");
        RateCanvas c = test::BuildRateCanvas(world, k.rateUrlAndroid);
        EXPECT_EQ(c.rate->RateURL(), k.expected) << k.name;
    }
}

TEST_F(RatePrompt, ShowRateMenuPlaysTheOpenState) {
    RateCanvas c = ShownPrompt();
    // No frame runs in between, so the animator must enter the state within the call.
    c.rate->ShowRateMenu();
    EXPECT_TRUE(c.PopUp("PopUpRate")->GetComponent<wl::Animator>()->IsInState("Open"));
}
