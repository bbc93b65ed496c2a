/*
 * Keeps the open ad overlays in the order they were opened and routes taps, the back key and
 * passing time to them. Tap, Back and Advance choose an overlay and a button, then reach its
 * handler through Press. Press itself removes nothing, so an overlay stays until Close is called
 * with its id. Pointers from Find and Visible point into the entry list and hold only until the
 * next Open or Close.
 */
#include "engine/platform/AdOverlays.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace wl {

const char* OverlayKindName(OverlayKind kind) {
    switch (kind) {
    case OverlayKind::Banner:
        return "banner";
    case OverlayKind::MediumRectangle:
        return "medium rectangle";
    case OverlayKind::Interstitial:
        return "interstitial";
    case OverlayKind::RewardedVideo:
        return "rewarded video";
    case OverlayKind::AppOpen:
        return "app-open ad";
    case OverlayKind::ConsentForm:
        return "consent form";
    }
    return "?";
}

namespace {
// Room reserved at start: overlays open at once, and the record of those shown
// (an ad every half minute fills it in about a day and a half of play).
constexpr std::size_t kOpenAtOnce = 16;
constexpr std::size_t kShownRecord = 4096;
} // namespace

void OverlayButtons::push_back(const OverlayButton& button) {
    if (count_ == kCapacity) {
        Log::Error("Test ad: an overlay has no room for another button; it is left out");
        return;
    }
    buttons_[count_++] = button;
}

AdOverlays::AdOverlays() {
    entries_.reserve(kOpenAtOnce);
    shown_.reserve(kShownRecord);
    answers_.reserve(kOpenAtOnce);
}

int AdOverlays::Open(AdOverlay overlay, std::function<void(int)> onButton, int autoButton,
                     double autoAfterSeconds) {
    // Any id set by the caller is overwritten. Ids count up from 1 and are not reused after Close,
    // so an old id cannot reach a newer overlay.
    overlay.id = nextId_++;
    shown_.push_back(overlay.kind);
    Log::Infof("Test ad shown: {}", OverlayKindName(overlay.kind));
    const int id = overlay.id;
    entries_.push_back({std::move(overlay), std::move(onButton), autoButton, autoAfterSeconds, 0});
    return id;
}

void AdOverlays::Close(int id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [id](const Entry& e) { return e.overlay.id == id; });
    // An unknown or already closed id is ignored, so closing twice does no harm.
    if (it == entries_.end()) return;
    Log::Infof("Test ad closed: {}", OverlayKindName(it->overlay.kind));
    // Erasing shifts the later entries down and keeps the opening order, on which Tap and Back
    // rely to find the topmost overlay.
    entries_.erase(it);
}

AdOverlay* AdOverlays::Find(int id) {
    for (Entry& e : entries_)
        if (e.overlay.id == id) return &e.overlay;
    return nullptr;
}

bool AdOverlays::Press(int id, int button) {
    for (Entry& e : entries_) {
        if (e.overlay.id != id) continue;
        // The handler may open or close overlays: call a copy.
        const auto handler = e.onButton;
        // An overlay without a handler still counts as pressed, and the button number is not
        // checked against the overlay's buttons. Nothing of `e` may be used after this call, since
        // the handler may have moved or erased the entry.
        if (handler) handler(button);
        return true;
    }
    return false;
}

bool AdOverlays::Tap(Vec2 p) {
    // The topmost overlay first: the modal ones are drawn last, each kind in
    // the order they were opened.
    for (const bool modal : {true, false})
        for (std::size_t i = entries_.size(); i-- > 0;) {
            const AdOverlay& o = entries_[i].overlay;
            // The first pass takes the modal overlays, the second the rest, both from the newest
            // back. With banner A, interstitial B and banner C open, the order tried is B, C, A.
            if (!o.visible || o.Modal() != modal) continue;
            for (const OverlayButton& b : o.buttons)
                if (b.rect.Contains(p)) {
                    // The handler may invalidate `o` and `b`, so the function returns at once
                    // without touching them again.
                    Press(o.id, b.id);
                    return true;
                }
            // A modal overlay swallows a tap that misses its buttons; a banner takes only taps
            // inside its own rectangle.
            if (o.Modal() || o.rect.Contains(p)) return true;
        }
    return false;
}

bool AdOverlays::Back() {
    // The topmost overlay, when it is a full-screen one: the last modal one opened.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const AdOverlay& o = entries_[i].overlay;
        if (!o.visible || !o.Modal()) continue;
        // kClose is sent whether or not the overlay has such a button, and the key counts as used
        // even if the handler closes nothing.
        Press(o.id, kClose);
        return true;
    }
    return false;
}

void AdOverlays::Advance(double seconds) {
    // The answers are gathered in a kept list; an answer that advances the
    // overlays again gets a list of its own.
    std::vector<std::pair<int, int>> nested;
    // A nested call must not clear `answers_`, because the outer call is still looping over it.
    std::vector<std::pair<int, int>>& answers = advancing_ ? nested : answers_;
    const bool outer = !advancing_;
    answers.clear();
    for (Entry& e : entries_) {
        // Hidden overlays do not age: their countdown and automatic answer wait until they are
        // visible again.
        if (!e.overlay.visible) continue;
        e.elapsed += seconds;
        e.overlay.countdown = std::max(0.0, e.overlay.countdown - seconds);
        // The time includes the current step: with `autoAfter` 2 and steps of 0.5 the answer falls
        // due on the fourth. Button 0 means no automatic answer.
        if (autoAnswer_ && e.autoButton != 0 && e.elapsed >= e.autoAfter) {
            answers.emplace_back(e.overlay.id, e.autoButton);
            // Cleared so that the answer is given once, even if the overlay stays open afterwards.
            e.autoButton = 0;
        }
    }
    // Restoring the earlier value keeps the flag true for the outer handler after a nested Advance
    // returns.
    const bool wasAnswering = answeringAutomatically_;
    answeringAutomatically_ = true;
    advancing_ = true;
    // Handlers run only after the walk over `entries_`, as they may change that list. If one
    // answer closes an overlay that is next in line, Press finds no such id and does nothing.
    for (std::size_t i = 0; i < answers.size(); ++i)
        Press(answers[i].first, answers[i].second);
    answeringAutomatically_ = wasAnswering;
    if (outer) {
        advancing_ = false;
        answers.clear();
    }
}

std::vector<const AdOverlay*> AdOverlays::Visible() const {
    std::vector<const AdOverlay*> out;
    Visible(out);
    return out;
}

void AdOverlays::Visible(std::vector<const AdOverlay*>& out) const {
    // Two passes put the modal overlays last, so they are drawn on top; Tap searches in the
    // reverse of this order.
    out.clear();
    for (const Entry& e : entries_)
        if (e.overlay.visible && !e.overlay.Modal()) out.push_back(&e.overlay);
    for (const Entry& e : entries_)
        if (e.overlay.visible && e.overlay.Modal()) out.push_back(&e.overlay);
}

bool AdOverlays::ModalOpen() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.overlay.visible && e.overlay.Modal(); });
}

std::vector<std::string> AdOverlays::Shown() const {
    std::vector<std::string> names;
    names.reserve(shown_.size());
    for (const OverlayKind kind : shown_)
        names.emplace_back(OverlayKindName(kind));
    return names;
}

int AdOverlays::CountShown(OverlayKind kind) const {
    return static_cast<int>(std::count(shown_.begin(), shown_.end(), kind));
}

OverlayRect AdOverlays::BannerRect(AdSize size, AdPosition position) {
    // 1.4 canvas units per density-independent pixel: a standard banner fits
    // between the corner buttons of the game's screens.
    const float w = size == AdSize::Banner ? 448 : 420;
    const float h = size == AdSize::Banner ? 70 : 350;
    // Starts centred at the bottom edge, and the cases change only what differs. A standard banner
    // gets x = (720 - 448) / 2 = 136, and at the top y = 1280 - 70 = 1210.
    float x = (kCanvasWidth - w) / 2;
    float y = 0;
    switch (position) {
    case AdPosition::Top:
        y = kCanvasHeight - h;
        break;
    case AdPosition::Bottom:
        break;
    case AdPosition::TopLeft:
        x = 0;
        y = kCanvasHeight - h;
        break;
    case AdPosition::TopRight:
        x = kCanvasWidth - w;
        y = kCanvasHeight - h;
        break;
    case AdPosition::BottomLeft:
        x = 0;
        break;
    case AdPosition::BottomRight:
        x = kCanvasWidth - w;
        break;
    }
    return {x, y, w, h};
}

OverlayRect AdOverlays::FullScreen() {
    return {0, 0, kCanvasWidth, kCanvasHeight};
}

OverlayButton AdOverlays::CloseButton() {
    // The 90-unit square starts at 610, 1170 and so leaves 20 units to the right and top edges.
    return {kClose, "X", {kCanvasWidth - 110, kCanvasHeight - 110, 90, 90}};
}

} // namespace wl
