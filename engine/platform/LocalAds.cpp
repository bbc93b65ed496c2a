/*
 * Plays the part of an ad network with local test ads. Loads and full-screen requests mostly
 * become calls posted on the shared LocalCore, which run some frames later, open an overlay and
 * report back through callbacks. The settings in that core decide whether an ad fills, fails or
 * closes by itself. LocalAdSdk hands out banner and app-open objects that their callers own, while
 * LocalAdsWrapper runs interstitials, rewarded videos and the medium rectangle itself and must be
 * initialized before it shows any. Full-screen ads from both give way to one already open.
 */
#include "engine/platform/LocalAds.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace wl {
namespace {

// The countdown is a floating-point number, so a remainder of up to a millionth counts as
// finished.
constexpr double kCountdownDone = 1e-6;

// A full-screen test ad with its close button.
AdOverlay FullScreenAd(OverlayKind kind, std::string_view title, std::string_view text) {
    AdOverlay o;
    o.kind = kind;
    o.title = title;
    o.text = text;
    o.rect = AdOverlays::FullScreen();
    o.buttons.push_back(AdOverlays::CloseButton());
    return o;
}

// Callers handle "fill" first; any other text except "no-fill" is reported as a network error.
AdError LoadError(const std::string& outcome) {
    return {outcome == "no-fill" ? "No fill." : "Network error: the test server did not answer."};
}

// Drops the handles on objects nobody holds any more. A handle keeps the
// memory of an object made with make_shared until it goes.
template <class T> void ForgetReleased(std::vector<std::weak_ptr<T>>& handles) {
    std::erase_if(handles, [](const std::weak_ptr<T>& h) { return h.expired(); });
}

// Calls a copy of `handler`: the handler may replace or drop itself.
template <class F, class... A> void Fire(const F& handler, A&&... args) {
    if (const F copy = handler) copy(std::forward<A>(args)...);
}

// A banner whose overlay follows from three flags: loaded, showing and destroyed. Methods change a
// flag or the position and then call Refresh, which opens, moves or closes the overlay to match.
// Loading goes through the SDK by serial number, so a pending load does not keep the view alive.
class LocalBannerView : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::weak_ptr<LocalCore> core, LocalAdSdk* sdk, int serial, AdSize size,
                    AdPosition position)
        : core_(std::move(core)), sdk_(sdk), serial_(serial), size_(size), position_(position) {}

    // Gives a view made ahead (at start) its place as a newly created one.
    void Prepare(int serial, AdSize size, AdPosition position) {
        // No Refresh is needed here: a spare view has not been loaded, so it has no overlay to
        // move.
        serial_ = serial;
        size_ = size;
        position_ = position;
    }
    int Serial() const { return serial_; }
    // The answer to LoadAd, unless the view was destroyed meanwhile.
    void Answer() {
        if (destroyed_) return;
        auto core = core_.lock();
        if (!core) return;
        // The outcome is read when the answer is due, so a setting changed after LoadAd still
        // counts.
        const std::string& outcome = size_ == AdSize::Banner ? core->settings.bannerLoad
                                                             : core->settings.mediumRectangleLoad;
        if (outcome == "fill") {
            loaded_ = true;
            // Refresh comes before the callback, so a handler that asks IsShowing already sees the
            // new overlay.
            Refresh();
            Fire(onAdLoaded);
        } else {
            Fire(onAdFailedToLoad, LoadError(outcome));
        }
    }

    void LoadAd(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        // The call names the view by its number (two plain words fit in the
        // call without a heap block); a view gone by then is not found.
        core->calls.Post(core->settings.callbackDelayFrames,
                         [sdk = sdk_, serial = serial_] { sdk->AnswerBanner(serial); });
    }
    // Before the load is answered this only records the wish; the overlay opens once the view is
    // loaded.
    void Show() override {
        showing_ = true;
        Refresh();
    }
    void Hide() override {
        showing_ = false;
        Refresh();
    }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        // Dropping the handlers releases what they captured. A handler may itself call Destroy,
        // because Fire runs a copy.
        onAdLoaded = nullptr;
        onAdFailedToLoad = nullptr;
        Refresh();
    }
    void SetPosition(AdPosition position) override {
        position_ = position;
        Refresh();
    }
    AdPosition Position() const override { return position_; }
    // Reports the overlay, not the wish: a view that is not loaded yet answers false even after
    // Show.
    bool IsShowing() const override { return overlay_ != 0; }
    bool IsDestroyed() const override { return destroyed_; }
    ~LocalBannerView() override {
        // Setting the flag makes Refresh take its closing branch, so a view released without
        // Destroy leaves no overlay behind.
        destroyed_ = true;
        Refresh();
    }

private:
    // The overlay is there while the view is loaded, shown and not destroyed.
    void Refresh() {
        auto core = core_.lock();
        if (!core) return;
        const bool visible = loaded_ && showing_ && !destroyed_;
        if (!visible) {
            if (overlay_ != 0) core->overlays.Close(overlay_);
            overlay_ = 0;
            return;
        }
        const OverlayRect rect = AdOverlays::BannerRect(size_, position_);
        // An overlay that is already open is moved in place and keeps its id.
        if (AdOverlay* o = core->overlays.Find(overlay_)) {
            o->rect = rect;
            return;
        }
        AdOverlay o;
        o.kind = size_ == AdSize::Banner ? OverlayKind::Banner : OverlayKind::MediumRectangle;
        o.title = size_ == AdSize::Banner ? "Banner" : "Medium rectangle";
        o.text = size_ == AdSize::Banner ? "320 x 50" : "300 x 250";
        o.rect = rect;
        overlay_ = core->overlays.Open(std::move(o));
    }

    std::weak_ptr<LocalCore> core_;
    // Not owned. The posted load call goes through this pointer, so the SDK must still exist when
    // that call runs.
    LocalAdSdk* sdk_;
    int serial_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool showing_ = true; // a loaded view shows unless hidden
    bool destroyed_ = false;
    int overlay_ = 0;
};

// An app-open ad that can be shown once. Show leads to either the failed or the closed callback,
// and both paths hold the ad weakly, so an ad its owner has released reports nothing.
class LocalAppOpenAd : public AppOpenAd, public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    explicit LocalAppOpenAd(std::weak_ptr<LocalCore> core) : core_(std::move(core)) {}
    ~LocalAppOpenAd() override { CloseOverlay(); }

    bool CanShowAd() const override { return !destroyed_ && !shown_; }
    void Show() override {
        auto core = core_.lock();
        if (!core || !CanShowAd()) return;
        // Set before the outcome is known: a failed or blocked attempt uses up the ad too, and
        // another one must be loaded.
        shown_ = true;
        std::weak_ptr<LocalAppOpenAd> self = weak_from_this();
        // One full-screen ad at a time, as the networks do.
        const bool blocked = core->overlays.ModalOpen();
        if (core->settings.appOpenShowFails || blocked) {
            const char* why =
                blocked ? "Another full-screen ad is showing." : "The test ad could not be shown.";
            // The failure is posted, so the handler runs after Show has returned. `why` points at
            // a string literal and therefore stays valid until then.
            core->calls.Post(core->settings.callbackDelayFrames, [self, why] {
                if (auto ad = self.lock(); ad && !ad->destroyed_)
                    Fire(ad->onAdFullScreenContentFailed, AdError{why});
            });
            return;
        }
        AdOverlay o = FullScreenAd(OverlayKind::AppOpen, "Welcome back!", "App-open ad");
        overlay_ = core->overlays.Open(
            std::move(o),
            [self](int) {
                // This reference keeps the ad alive until the handler returns, even if the handler
                // drops the owner's last one.
                auto ad = self.lock();
                if (!ad) return;
                // The overlay goes before the callback, so a handler that shows another
                // full-screen ad is not blocked by this one.
                ad->CloseOverlay();
                if (!ad->destroyed_) Fire(ad->onAdFullScreenContentClosed);
            },
            AdOverlays::kClose, core->settings.appOpenAutoCloseSeconds);
    }
    void Destroy() override {
        destroyed_ = true;
        onAdFullScreenContentClosed = nullptr;
        onAdFullScreenContentFailed = nullptr;
        CloseOverlay();
    }
    bool IsDestroyed() const override { return destroyed_; }
    std::string ResponseDescription() const override {
        return "local test ad network, app-open format, 1 response";
    }

private:
    void CloseOverlay() {
        if (overlay_ == 0) return;
        if (auto core = core_.lock()) core->overlays.Close(overlay_);
        overlay_ = 0;
    }

    std::weak_ptr<LocalCore> core_;
    bool shown_ = false;
    bool destroyed_ = false;
    int overlay_ = 0;
};

} // namespace

// ---- the SDK ----

LocalAdSdk::LocalAdSdk(std::shared_ptr<LocalCore> core) : core_(std::move(core)) {
    subscribers_.reserve(8);
    banners_.reserve(8);
    appOpenAds_.reserve(8);
    // A run's first banners are made now, so requesting one while playing makes nothing.
    constexpr int kBannersAhead = 2;
    for (int i = 0; i < kBannersAhead; ++i)
        spareBanners_.push_back(
            std::make_shared<LocalBannerView>(core_, this, 0, AdSize::Banner, AdPosition::Bottom));
}

// Serials come from the creation count and start at 1, so they are unique among the listed views.
// Spare views carry 0 and are not in the list.
void LocalAdSdk::AnswerBanner(int serial) {
    for (const auto& handle : banners_)
        if (auto view = handle.lock())
            if (static_cast<LocalBannerView&>(*view).Serial() == serial) {
                // The loop must end right after this call: the load handler may create another
                // banner, which changes banners_ and would invalidate the iteration.
                static_cast<LocalBannerView&>(*view).Answer();
                return;
            }
}

void LocalAdSdk::Initialize(std::function<void()> onInitialized) {
    // Thrown before anything is posted, so `onInitialized` does not run in this case.
    if (core_->settings.adsInitializationFails)
        throw std::runtime_error(
            "the test ads SDK could not start (adsInitializationFails is set)");
    core_->calls.Post(core_->settings.callbackDelayFrames, [this, done = std::move(onInitialized)] {
        // Set first, so the callback already finds the SDK initialized.
        initialized_ = true;
        if (done) done();
    });
}

std::shared_ptr<BannerView> LocalAdSdk::CreateBannerView(const std::string&, AdSize size,
                                                         AdPosition position) {
    ++bannersCreated_;
    std::shared_ptr<BannerView> view;
    if (spareBanners_.empty()) {
        view = std::make_shared<LocalBannerView>(core_, this, bannersCreated_, size, position);
    } else {
        // The two spares go to the first two requests; from the third on, a view is made on
        // demand.
        view = std::move(spareBanners_.back());
        spareBanners_.pop_back();
        static_cast<LocalBannerView&>(*view).Prepare(bannersCreated_, size, position);
    }
    // Pruning before each addition keeps the list from growing with views that were released long
    // ago.
    ForgetReleased(banners_);
    banners_.push_back(view);
    return view;
}

void LocalAdSdk::LoadAppOpenAd(const std::string&, const AdRequest&, AppOpenLoadCallback onLoaded) {
    ++appOpenLoads_;
    core_->calls.Post(core_->settings.callbackDelayFrames, [this, done = std::move(onLoaded)] {
        const std::string& outcome = core_->settings.appOpenLoad;
        if (outcome != "fill") {
            if (done) done(nullptr, LoadError(outcome));
            return;
        }
        // The SDK keeps just a weak handle. Unless the callback stores the pointer, the ad is
        // destroyed as soon as this call ends.
        auto ad = std::make_shared<LocalAppOpenAd>(core_);
        ForgetReleased(appOpenAds_);
        appOpenAds_.push_back(ad);
        if (done) done(ad, std::nullopt);
    });
}

int LocalAdSdk::SubscribeAppState(AppStateCallback onChanged) {
    const int id = nextSubscription_++;
    subscribers_.emplace_back(id, std::move(onChanged)); // ids rise: the list stays in their order
    return id;
}

void LocalAdSdk::UnsubscribeAppState(int subscription) {
    std::erase_if(subscribers_, [subscription](const auto& s) { return s.first == subscription; });
}

void LocalAdSdk::NotifyAppState(AppState state) {
    // Iterating over a copy also means that a subscriber removed during the round is still called
    // in it, and one added waits for the next change.
    const auto subscribers = subscribers_; // a subscriber may unsubscribe
    for (const auto& [id, fn] : subscribers)
        if (fn) fn(state);
}

// Counts views that somebody still holds and has not destroyed; spares waiting to be handed out
// are not included.
int LocalAdSdk::LiveBannerViews() const {
    int n = 0;
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && !v->IsDestroyed()) ++n;
    return n;
}

int LocalAdSdk::LiveAppOpenAds() const {
    int n = 0;
    for (const auto& w : appOpenAds_)
        if (auto a = w.lock(); a && !a->IsDestroyed()) ++n;
    return n;
}

// ---- the wrapper ----

LocalAdsWrapper::LocalAdsWrapper(std::shared_ptr<LocalCore> core) : core_(std::move(core)) {
    rewardedWaiting_.reserve(4);
}

void LocalAdsWrapper::Initialize() {
    initialized_ = true;
}

// The deferred calls and button handlers below hold only `this` (one pointer
// fits in a std::function without a heap block); what they need besides is
// kept here: the open full-screen ad's overlay and the rewarded videos' answers.
void LocalAdsWrapper::ShowInterstitial() {
    // A request that cannot be filled is dropped without a word, since an interstitial has no
    // callback to tell.
    if (!initialized_ || core_->settings.interstitial != "fill") return;
    // The check for an open ad is made when the call runs. Of two requests in the same frame, the
    // first opens its ad and the second then finds it open and does nothing.
    core_->calls.Post(core_->settings.callbackDelayFrames, [this] {
        // One full-screen ad at a time, as the networks do.
        if (core_->overlays.ModalOpen()) return;
        // Counts interstitials that really open, not requests.
        ++interstitials_;
        interstitialOverlay_ = core_->overlays.Open(
            FullScreenAd(OverlayKind::Interstitial, "Interstitial", "Tap X to go back to the game"),
            [this](int) {
                core_->overlays.Close(interstitialOverlay_);
                interstitialOverlay_ = 0;
            },
            AdOverlays::kClose, core_->settings.interstitialAutoCloseSeconds);
    });
}

// Answers true only when the video was watched to its end. No fill, another full-screen ad or an
// early close answers false.
void LocalAdsWrapper::ShowRewardedVideo(RewardedCallback onFinished) {
    const int delay = core_->settings.callbackDelayFrames;
    // Every request is answered by a call posted now with the same delay, so
    // the calls run in the order of the requests and take the answers in turn.
    rewardedWaiting_.push_back(std::move(onFinished));
    if (!initialized_ || core_->settings.rewarded != "fill") {
        // Even an immediate refusal is posted: it keeps its turn in the queue, and the callback
        // does not run inside the request.
        core_->calls.Post(delay, [this] { Answer(TakeWaiting(), false); });
        return;
    }
    core_->calls.Post(delay, [this] {
        // The answer is taken before the check for an open ad. Leaving it queued on a refusal
        // would hand it to the next request's call.
        RewardedCallback done = TakeWaiting();
        if (core_->overlays.ModalOpen()) {
            Answer(std::move(done), false);
            return;
        }
        ++rewarded_;
        const double length = core_->settings.rewardedVideoSeconds;
        AdOverlay o = FullScreenAd(OverlayKind::RewardedVideo, "Rewarded video",
                                   "Watch to the end for the reward");
        o.countdown = length;
        o.countdownLength = length;
        // With a video of 10 seconds, "complete" closes after 10.05, just past the countdown, and
        // earns the reward; any other value closes after 5, halfway, and does not.
        const double autoAfter =
            core_->settings.rewardedAutoAnswer == "complete" ? length + 0.05 : length / 2;
        // One slot is enough, because a second video is refused while this overlay is open.
        rewardedShowing_ = std::move(done);
        rewardedOverlay_ = core_->overlays.Open(
            std::move(o),
            [this](int) {
                // The remaining countdown must be read before Close removes the overlay. An
                // overlay that is no longer found earns nothing.
                const AdOverlay* shown = core_->overlays.Find(rewardedOverlay_);
                const bool earned = shown && shown->countdown <= kCountdownDone;
                core_->overlays.Close(rewardedOverlay_);
                rewardedOverlay_ = 0;
                // Answering comes last, with the overlay closed and its id cleared, so the
                // callback can request another video at once.
                Answer(std::move(rewardedShowing_), earned);
            },
            AdOverlays::kClose, autoAfter);
    });
}

// Takes the oldest waiting answer, or an empty function when none waits; Answer skips an empty
// one.
RewardedCallback LocalAdsWrapper::TakeWaiting() {
    if (rewardedWaiting_.empty()) return {};
    RewardedCallback done = std::move(rewardedWaiting_.front());
    rewardedWaiting_.erase(rewardedWaiting_.begin());
    return done;
}

void LocalAdsWrapper::Answer(RewardedCallback done, bool earned) {
    // `done` was moved out of the kept lists first: it may ask for the next video.
    if (done) done(earned);
}

// Looks at the setup alone: a video reported as ready is still refused if another full-screen ad
// is open when its turn comes.
bool LocalAdsWrapper::IsRewardedVideoReady() const {
    return initialized_ && core_->settings.rewarded == "fill";
}

// Acts at once rather than through a posted call. Calling it again while the rectangle is up moves
// that one instead of opening a second.
void LocalAdsWrapper::ShowMediumRectangle(AdPosition position) {
    if (!initialized_ || core_->settings.mediumRectangleLoad != "fill") return;
    if (AdOverlay* o = core_->overlays.Find(mrec_)) {
        o->rect = AdOverlays::BannerRect(AdSize::MediumRectangle, position);
        return;
    }
    AdOverlay o;
    o.kind = OverlayKind::MediumRectangle;
    o.title = "Medium rectangle";
    o.text = "300 x 250";
    o.rect = AdOverlays::BannerRect(AdSize::MediumRectangle, position);
    mrec_ = core_->overlays.Open(std::move(o));
}

void LocalAdsWrapper::HideMediumRectangle() {
    // An id of 0 means nothing is up, so hiding twice does no harm.
    if (mrec_ != 0) core_->overlays.Close(mrec_);
    mrec_ = 0;
}

} // namespace wl
