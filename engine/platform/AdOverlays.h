#pragma once
// What the local services show: banners, interstitials, rewarded videos,
// app-open ads and the consent form, each an overlay marked "Test ad" over the
// game's picture. The desktop front end draws them after the frame and hands
// the person's taps to them first; headless runs keep the record only.
//
// Places are canvas units of the 720 x 1280 reference canvas (origin at its
// bottom-left corner, y up). A full-screen overlay is modal: while one is open
// it takes every tap. Runs that nobody watches answer each modal overlay by
// itself after its time (see ServiceSettings::autoAnswer). Main thread only.
//
// Showing an ad allocates nothing: an overlay's texts are fixed texts (string
// literals), its buttons sit in fixed storage and the overlays' lists are
// reserved when they are made. Keep a button handler's captures small (one
// pointer or two): a larger one would be copied to the heap at each press.
#include "engine/core/Math.h"
#include "engine/platform/AdSdk.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

enum class OverlayKind {
    Banner,
    MediumRectangle,
    Interstitial,
    RewardedVideo,
    AppOpen,
    ConsentForm
};

const char* OverlayKindName(OverlayKind kind); // "banner", "interstitial", ...

struct OverlayRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

struct OverlayButton {
    int id = 0;
    std::string_view label; // a fixed text that outlives the overlay
    OverlayRect rect;
};

// An overlay's buttons, in fixed storage: a full-screen ad has one, the
// consent form two. More than kCapacity are not kept (and logged).
class OverlayButtons {
public:
    static constexpr std::size_t kCapacity = 4;

    void push_back(const OverlayButton& button);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const OverlayButton& operator[](std::size_t i) const { return buttons_[i]; }
    const OverlayButton* begin() const { return buttons_.data(); }
    const OverlayButton* end() const { return buttons_.data() + count_; }

private:
    std::array<OverlayButton, kCapacity> buttons_{};
    std::size_t count_ = 0;
};

struct AdOverlay {
    int id = 0;
    OverlayKind kind = OverlayKind::Banner;
    // Fixed texts that outlive the overlay (string literals).
    std::string_view title; // the big line ("Test ad" is drawn on every overlay besides)
    std::string_view text;  // a smaller line under it
    OverlayRect rect;
    bool visible = true;
    double countdown = 0;       // seconds left on the overlay's countdown (the rewarded video)
    double countdownLength = 0; // the countdown's whole length
    OverlayButtons buttons;

    bool Modal() const {
        return kind != OverlayKind::Banner && kind != OverlayKind::MediumRectangle;
    }
};

class AdOverlays {
public:
    static constexpr float kCanvasWidth = 720;
    static constexpr float kCanvasHeight = 1280;
    static constexpr int kClose = 1; // the id of a full-screen ad's close button

    // Reserves the lists, so that opening overlays during play allocates nothing.
    AdOverlays();

    // Opens an overlay; `onButton(id)` runs when one of its buttons is pressed
    // (the overlay stays open until closed). An automatic answer presses
    // `autoButton` after `autoAfterSeconds` when answering automatically.
    // Returns the overlay's id.
    int Open(AdOverlay overlay, std::function<void(int button)> onButton = {}, int autoButton = 0,
             double autoAfterSeconds = 0);
    void Close(int id);
    AdOverlay* Find(int id);

    // Presses the button of `id`'s overlay under `canvasPoint`. Returns true when
    // the tap belongs to the overlays (it hit one, or a modal one is open).
    bool Tap(Vec2 canvasPoint);
    // Presses button `button` of overlay `id` (tests, automatic answers).
    bool Press(int id, int button);
    // The back key: closes the topmost full-screen overlay (its button kClose;
    // the consent form is then dismissed without an answer). True when one was open.
    bool Back();

    // Runs the countdowns and the automatic answers.
    void Advance(double realSeconds);
    void SetAutoAnswer(bool autoAnswer) { autoAnswer_ = autoAnswer; }
    bool AutoAnswer() const { return autoAnswer_; }
    // True while a button handler runs for an automatic answer.
    bool AnsweringAutomatically() const { return answeringAutomatically_; }

    // The visible overlays in drawing order: banners, then the modal ones.
    std::vector<const AdOverlay*> Visible() const;
    // The same into `out` (cleared first), which keeps its memory between frames.
    void Visible(std::vector<const AdOverlay*>& out) const;
    bool ModalOpen() const;
    // Every overlay opened this run, by kind name, in order (the headless record).
    std::vector<std::string> Shown() const;
    int CountShown(OverlayKind kind) const;

    // Where a banner of `size` sits at `position`.
    static OverlayRect BannerRect(AdSize size, AdPosition position);
    // The whole canvas, and the close button of a full-screen ad.
    static OverlayRect FullScreen();
    static OverlayButton CloseButton();

private:
    struct Entry {
        AdOverlay overlay;
        std::function<void(int)> onButton;
        int autoButton = 0;
        double autoAfter = 0;
        double elapsed = 0;
    };
    std::vector<Entry> entries_;
    std::vector<OverlayKind> shown_; // kinds, not names: a long run keeps a few bytes per ad
    std::vector<std::pair<int, int>> answers_; // Advance's automatic answers, kept between frames
    bool advancing_ = false;
    int nextId_ = 1;
    bool autoAnswer_ = true;
    bool answeringAutomatically_ = false;
};

} // namespace wl
