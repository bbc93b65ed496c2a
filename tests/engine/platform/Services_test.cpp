// The platform services' settings, overlays, deferred calls and tasks.
#include "engine/core/Log.h"
#include "engine/platform/AdOverlays.h"
#include "engine/platform/AppData.h"
#include "engine/platform/DeferredCalls.h"
#include "engine/platform/LocalAds.h"
#include "engine/platform/LocalRemoteSettings.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/ServiceTask.h"
#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// Captures the log around a test, so that rejected settings and values can be checked by the
// errors they report as well as by what was kept.
class PlatformServices : public ::testing::Test {
protected:
    // Clearing after the capture starts drops lines left from an earlier test, which would
    // otherwise upset the exact error counts below.
    PlatformServices() {
        wl::Log::SetEcho(false);
        wl::Log::StartCapture();
        wl::Log::ClearCaptured();
    }
    ~PlatformServices() override { wl::Log::StopCapture(); }
    // Builds a fresh list from the captured log on each call, so the result reflects what was
    // logged up to that moment.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& l : wl::Log::Captured())
            if (l.level == wl::LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

TEST_F(PlatformServices, SettingsKeysOverrideTheDefaultsAndBadValuesKeepThemWithAnError) {
    wl::ServiceSettings s;
    // Mixes good and bad entries in one text: ApplyText still succeeds, the good keys are applied,
    // and a bad one costs only its own setting.
    ASSERT_TRUE(wl::ServiceSettings::ApplyText(s, R"({
        // comments are allowed
        "bannerLoad": "no-fill",
        "consentStatus": "not-required",
        "callbackDelayFrames": 5,
        "remoteFetch": "sometimes",
        "rewardedVideoSeconds": -3,
        "attributionAppKey": 1234,
        "unknownKey": true
    })",
                                               "test.json"));
    EXPECT_EQ(s.bannerLoad, "no-fill");
    EXPECT_EQ(s.consentStatus, "not-required");
    EXPECT_EQ(s.callbackDelayFrames, 5);
    EXPECT_EQ(s.remoteFetch, "success");
    EXPECT_EQ(s.rewardedVideoSeconds, 5);
    EXPECT_EQ(s.attributionAppKey, "");
    // One error each for the unknown word in remoteFetch, the negative seconds and the number
    // given as a key. The unknown key adds none.
    EXPECT_EQ(Errors().size(), 3u);
    // The error for the key may not repeat the value it was given, so keys stay out of the log.
    for (const auto& e : Errors())
        EXPECT_EQ(e.find("1234"), std::string::npos) << e;
}

TEST_F(PlatformServices, SettingsTextThatIsNotAnObjectChangesNothing) {
    wl::ServiceSettings s;
    EXPECT_FALSE(wl::ServiceSettings::ApplyText(s, "[1, 2", "broken.json"));
    EXPECT_EQ(s.bannerLoad, "fill");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("broken.json"), std::string::npos);
}

TEST_F(PlatformServices, TheShippedDefaultsUseTestAdsAndValidIdentifiers) {
    // An empty data folder, so only the game's own settings count.
    wl::AppData::SetOverride(std::filesystem::temp_directory_path() / "wardlark-no-such-folder");
    const wl::ServiceSettings s = wl::ServiceSettings::Load();
    // Load has already returned its settings by value, so the static override can be cleared
    // before the checks.
    wl::AppData::SetOverride({});
    EXPECT_TRUE(s.useTestAds);
    EXPECT_FALSE(s.testBannerUnitId.empty());
    EXPECT_FALSE(s.testAppOpenUnitId.empty());
    EXPECT_EQ(s.attributionAppKey.size(), 16u);
    EXPECT_EQ(s.consentTestDeviceId.size(), 32u);
    EXPECT_FALSE(s.tagForUnderAgeOfConsent || s.coppa || s.kidsApp);
}

TEST_F(PlatformServices, ModalOverlaysTakeEveryTapAndAnswerThemselvesWhenAsked) {
    wl::AdOverlays overlays;
    std::vector<int> pressed;
    wl::AdOverlay banner;
    banner.kind = wl::OverlayKind::Banner;
    // The y axis points up: a bottom banner starts at y = 0, so the tap at y = 50 hits it and the
    // one at y = 640 passes through.
    banner.rect = wl::AdOverlays::BannerRect(wl::AdSize::Banner, wl::AdPosition::Bottom);
    overlays.Open(banner);
    EXPECT_FALSE(overlays.Tap({360, 640})); // a banner takes only taps on itself
    EXPECT_TRUE(overlays.Tap({360, 50}));

    wl::AdOverlay ad;
    ad.kind = wl::OverlayKind::Interstitial;
    ad.rect = wl::AdOverlays::FullScreen();
    ad.buttons.push_back(wl::AdOverlays::CloseButton());
    // The last two arguments are the automatic answer, the close button, and the delay before it
    // is given, 1 second.
    const int id = overlays.Open(
        ad, [&](int b) { pressed.push_back(b); }, wl::AdOverlays::kClose, 1);
    EXPECT_TRUE(overlays.ModalOpen());
    // This tap hits no button, yet the modal overlay takes it, so nothing underneath reacts and no
    // callback runs.
    EXPECT_TRUE(overlays.Tap({360, 640}));
    EXPECT_TRUE(pressed.empty());
    ASSERT_EQ(overlays.Visible().size(), 2u);
    EXPECT_EQ(overlays.Visible().back()->id, id); // drawn last, on top

    // Time still counts while automatic answers are off: the 2 seconds here already exceed the
    // delay of 1, so a further 0.1 is enough once they are on again.
    overlays.SetAutoAnswer(false);
    overlays.Advance(2);
    EXPECT_TRUE(pressed.empty());
    overlays.SetAutoAnswer(true);
    overlays.Advance(0.1);
    EXPECT_EQ(pressed, std::vector<int>{wl::AdOverlays::kClose});
    overlays.Advance(5);
    EXPECT_EQ(pressed.size(), 1u); // answered once
    // Shown is a history in opening order; the interstitial stays in it after it has been
    // answered.
    EXPECT_EQ(overlays.Shown(), (std::vector<std::string>{"banner", "interstitial"}));
}

TEST_F(PlatformServices, TheBackKeyClosesOnlyAFullScreenOverlay) {
    wl::AdOverlays overlays;
    std::vector<int> pressed;
    wl::AdOverlay banner;
    banner.kind = wl::OverlayKind::Banner;
    overlays.Open(banner, [&](int b) { pressed.push_back(b); });
    EXPECT_FALSE(overlays.Back());
    wl::AdOverlay form;
    form.kind = wl::OverlayKind::ConsentForm;
    // The added 10 tells the two callbacks apart: had the banner answered, the list would hold the
    // bare button number.
    overlays.Open(form, [&](int b) { pressed.push_back(10 + b); });
    EXPECT_TRUE(overlays.Back());
    EXPECT_EQ(pressed, std::vector<int>{10 + wl::AdOverlays::kClose});
}

TEST_F(PlatformServices, BannersSitAtTheirSixPlacesInsideTheCanvas) {
    using P = wl::AdPosition;
    for (P p : {P::Top, P::Bottom, P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight}) {
        const wl::OverlayRect r = wl::AdOverlays::BannerRect(wl::AdSize::MediumRectangle, p);
        EXPECT_GE(r.x, 0) << wl::AdPositionName(p);
        EXPECT_LE(r.x + r.width, wl::AdOverlays::kCanvasWidth) << wl::AdPositionName(p);
        const bool top = p == P::Top || p == P::TopLeft || p == P::TopRight;
        // A top banner must touch the upper edge with y plus height, a bottom one must start at 0.
        EXPECT_FLOAT_EQ(top ? r.y + r.height : r.y, top ? wl::AdOverlays::kCanvasHeight : 0)
            << wl::AdPositionName(p);
    }
}

TEST_F(PlatformServices, DeferredCallsRunAfterTheirFramesAndLaterPostsWait) {
    wl::DeferredCalls calls;
    std::vector<int> ran;
    // A delay of 2 means the second RunDue, while 0 means the next one. The call posted from
    // inside a running call waits for the following round, which keeps a call that reposts itself
    // from looping forever within one RunDue.
    calls.Post(2, [&] { ran.push_back(2); });
    calls.Post(0, [&] {
        ran.push_back(0);
        calls.Post(0, [&] { ran.push_back(10); });
    });
    calls.RunDue();
    EXPECT_EQ(ran, std::vector<int>{0});
    calls.RunDue();
    // 2 was posted before 10, and calls that fall due in the same round run in that order here.
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 10}));
    EXPECT_TRUE(calls.Empty());
}

TEST_F(PlatformServices, TaskContinuationsRunOnTheThreadThatEndsTheTaskOrAtOnce) {
    wl::ServiceTask<int> task;
    std::thread::id ranOn;
    int seen = 0;
    // Registered before the task ends, so it runs inside Complete on the worker. The join below
    // makes its writes to ranOn and seen visible to this thread.
    task.ContinueWith([&](const wl::ServiceTask<int>& t) {
        ranOn = std::this_thread::get_id();
        seen = t.Result();
    });
    std::thread worker([&] { task.Complete(7); });
    worker.join();
    EXPECT_EQ(seen, 7);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    task.Fault("late"); // a task ends once
    EXPECT_FALSE(task.IsFaulted());

    bool atOnce = false;
    // The task has already ended, so the continuation runs inside ContinueWith, before the next
    // line.
    task.ContinueWith([&](const wl::ServiceTask<int>&) { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST_F(PlatformServices, RemoteValuesKeepTheFilesMeaningAndLeaveOutOtherKinds) {
    // The process id keeps test runs going on side by side from sharing a file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("wardlark-remote-" + std::to_string(::getpid()) + ".json");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // ReadValues opens it.
    std::ofstream(file) << R"({"on": true, "small": -3, "huge": 18446744073709551615,
        "half": 2.5, "text": "x", "list": [1], "object": {}, "nothing": null})";
    const auto values = wl::LocalRemoteSettings::ReadValues(file);
    std::filesystem::remove(file);

    EXPECT_EQ(values.at("on"), wl::RemoteValue(true));
    EXPECT_EQ(values.at("small"), wl::RemoteValue(-3LL));
    EXPECT_EQ(values.at("half"), wl::RemoteValue(2.5));
    EXPECT_EQ(values.at("text"), wl::RemoteValue(std::string("x")));
    // Beyond a long long: a large positive number, not a wrapped negative one.
    ASSERT_TRUE(std::holds_alternative<double>(values.at("huge")));
    EXPECT_DOUBLE_EQ(std::get<double>(values.at("huge")), 18446744073709551615.0);
    // Eight keys go in; five have a kind that RemoteValue can hold, and the other three are left
    // out.
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(Errors().size(), 3u); // the list, the object and the null, each named
}

TEST_F(PlatformServices, TheAdsSdkForgetsViewsAndAppOpenAdsNobodyHolds) {
    // A long game makes a banner view per screen and loads an app-open ad after
    // each one it shows; handles on every one of them would grow without end.
    auto core = std::make_shared<wl::LocalCore>(wl::ServiceSettings{});
    wl::LocalAdSdk sdk(core);
    // Held for the whole test, which makes it the one view still alive at the end.
    const auto kept = sdk.CreateBannerView("unit", wl::AdSize::Banner, wl::AdPosition::Bottom);
    std::shared_ptr<wl::AppOpenAd> held;
    // Views are dropped as soon as they are made, and ads once their callback returns, except for
    // the first ad. The SDK must therefore not own them itself.
    for (int n = 0; n < 200; ++n) {
        (void)sdk.CreateBannerView("unit", wl::AdSize::Banner, wl::AdPosition::Top);
        sdk.LoadAppOpenAd(
            "unit", wl::AdRequest{},
            [&held, n](std::shared_ptr<wl::AppOpenAd> ad, std::optional<wl::AdError>) {
                if (n == 0) held = std::move(ad); // the first one stays held
            });
        // Load answers arrive through deferred calls; five rounds are enough for this one to
        // arrive before the next turn.
        for (int f = 0; f < 5; ++f)
            core->calls.RunDue();
    }
    // The counters cover what was ever asked for, 1 + 200 views, while the live counts below cover
    // what still exists.
    EXPECT_EQ(sdk.BannerViewsCreated(), 201);
    EXPECT_EQ(sdk.AppOpenLoadsRequested(), 200);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(sdk.LiveBannerViews(), 1); // the one still held
    EXPECT_EQ(sdk.LiveAppOpenAds(), 1);
    EXPECT_LE(sdk.Remembered(), 4u); // the held ones and the newest of each kind
}

// Each banner view answers its own load, views made ahead at start included;
// one destroyed before its answer hears nothing.
TEST_F(PlatformServices, EachBannerViewHearsItsOwnLoadUnlessDestroyedFirst) {
    auto core = std::make_shared<wl::LocalCore>(wl::ServiceSettings{});
    wl::LocalAdSdk sdk(core);
    std::vector<std::shared_ptr<wl::BannerView>> views;
    std::vector<int> loaded(4, 0);
    for (int i = 0; i < 4; ++i) {
        views.push_back(sdk.CreateBannerView("unit", wl::AdSize::Banner, wl::AdPosition::Top));
        // i is captured by value, so a callback counts for its own view even when the answer comes
        // after the loop.
        views.back()->onAdLoaded = [&loaded, i] { ++loaded[static_cast<std::size_t>(i)]; };
        views.back()->LoadAd(wl::AdRequest{});
    }
    // The load has been requested but not answered, as no deferred call has run yet.
    views[1]->Destroy();
    for (int f = 0; f < 5; ++f)
        core->calls.RunDue();
    EXPECT_EQ(loaded, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(views[3]->Position(), wl::AdPosition::Top);
    // The destroyed view no longer counts as live, although the vector still holds a pointer to
    // it.
    EXPECT_EQ(sdk.LiveBannerViews(), 3);
}

// Rewarded videos asked for together are answered in order: the first plays
// to its end and pays, the second finds a full-screen ad open and does not.
TEST_F(PlatformServices, RewardedVideosAskedTogetherAreAnsweredInTurn) {
    auto core = std::make_shared<wl::LocalCore>(wl::ServiceSettings{});
    wl::LocalAdsWrapper wrapper(core);
    wrapper.Initialize();
    std::vector<std::pair<int, bool>> answers;
    wrapper.ShowRewardedVideo([&](bool earned) { answers.emplace_back(1, earned); });
    wrapper.ShowRewardedVideo([&](bool earned) { answers.emplace_back(2, earned); });
    for (int f = 0; f < 5; ++f)
        core->calls.RunDue();
    // The refusal needs only deferred calls and so comes first; the playing video needs overlay
    // time to pass.
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, false}}));
    // At 60 steps a second, the default 5-second video needs about 300; the limit of 400 turns a
    // video that never ends into a failed check, not a hang.
    for (int f = 0; f < 400 && answers.size() < 2; ++f)
        core->overlays.Advance(1.0 / 60);
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, false}, {1, true}}));
    // The refused request does not count as shown.
    EXPECT_EQ(wrapper.RewardedVideosShown(), 1);
    EXPECT_FALSE(core->overlays.ModalOpen());
}

TEST_F(PlatformServices, WithoutAProviderEveryServiceIsMissing) {
    EXPECT_EQ(wl::Services::Provider(), nullptr);
    EXPECT_EQ(wl::Services::Ads(), nullptr);
    EXPECT_EQ(wl::Services::Remote(), nullptr);
    // Settings can be read even without a provider and then hold the defaults.
    EXPECT_EQ(wl::Services::Settings().bannerLoad, "fill");
}

} // namespace
