/*
 * Draws the test ads and the consent form over the game's picture and catches the presses meant
 * for them. The overlays come from Services and are laid out on a fixed canvas with y pointing up,
 * which is scaled to fit the picture and centred in it. Draw stores that scale and margin for
 * ToOutput, FillBox and Label, so these work only with the values of the current draw. Press does
 * the reverse conversion from its own viewport, and Handle uses it to decide which events the game
 * should not see.
 */
#include "AdOverlayView.h"

#include "engine/platform/Services.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace wl::desktop {
namespace {

constexpr SDL_Color kInk{59, 39, 82, 255};
constexpr SDL_Color kPaper{255, 248, 231, 255};
constexpr SDL_Color kTag{255, 212, 59, 255};
constexpr SDL_Color kDim{59, 39, 82, 240};
constexpr SDL_Color kShade{0, 0, 0, 140};
constexpr SDL_Color kGo{126, 217, 87, 255};
constexpr SDL_Color kQuiet{214, 204, 230, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr int kSlotsPerOverlay = 8;
// The labels' sizes in canvas units (those Draw gives them) and the overlays prepared
// ahead (a banner, a full-screen ad and the consent form at once, and one more).
constexpr float kLabelSizes[] = {64, 56, 48, 42, 40, 36, 34, 28, 20};
constexpr int kPreparedOverlays = 4;
constexpr int kMinPixels = 8;

// The smaller of the two ratios lets the whole canvas fit; the other direction gets equal margins.
float ScaleOf(const Viewport& viewport) {
    return std::min(static_cast<float>(viewport.picture.width) / AdOverlays::kCanvasWidth,
                    static_cast<float>(viewport.picture.height) / AdOverlays::kCanvasHeight);
}
// Never below kMinPixels: size 28 at scale 0.5 gives 14 pixels, while size 20 at 0.3 would give 6
// and is raised to 8.
int PixelsOf(float canvasSize, float scale) {
    return std::max(kMinPixels, static_cast<int>(std::lround(canvasSize * scale)));
}

// One owner key per label slot, so the text cache keeps each label's texture.
std::array<char, 64 * kSlotsPerOverlay> gLabelKeys;

} // namespace

// Canvas boxes start at their lower left corner and output boxes at their upper left, so the point
// converted is the one at y + height.
AdOverlayView::Box AdOverlayView::ToOutput(float x, float y, float width, float height) const {
    const Vec2 topLeft =
        viewport_.ScreenToOutput({left_ + x * scale_, bottom_ + (y + height) * scale_});
    return {topLeft.x, topLeft.y, width * scale_, height * scale_};
}

void AdOverlayView::FillBox(const Box& box, SDL_Color color) {
    out_.Fill({box.x, box.y, box.w, box.h}, color);
}

// Centres the text in the box. The cache finds a label by the address of its key, so a slot should
// keep the same role from frame to frame. The colour is applied when copying and is not part of
// the cache request.
void AdOverlayView::Label(int slot, std::string_view text, float canvasSize, const Box& box,
                          SDL_Color color, bool wrap) {
    const int pixels = PixelsOf(canvasSize, scale_);
    // Zero stands for no wrapping; wrapped text keeps a tenth of the box's width free.
    const int wrapWidth = wrap ? static_cast<int>(box.w * 0.9f) : 0;
    const auto key = static_cast<std::size_t>(slot) % gLabelKeys.size();
    const TextCache::Rendered t =
        texts_.Get(&gLabelKeys[key], text, pixels, wrapWidth, LineAlign::Center);
    if (!t.texture) return;
    const SDL_FRect r{box.x + (box.w - static_cast<float>(t.width)) / 2,
                      box.y + (box.h - static_cast<float>(t.height)) / 2,
                      static_cast<float>(t.width), static_cast<float>(t.height)};
    out_.Copy(t.texture, r, color);
}

void AdOverlayView::Prepare(const Viewport& viewport) {
    const float scale = ScaleOf(viewport);
    // Cheap to call repeatedly: nothing happens until the scale changes.
    if (scale <= 0 || scale == preparedScale_) return;
    // The slots do not depend on the scale, so they are prepared only the first time, before
    // preparedScale_ is set: 4 overlays of 8 slots, 32 labels.
    if (preparedScale_ == 0)
        for (int slot = 0; slot < kPreparedOverlays * kSlotsPerOverlay; ++slot)
            texts_.PrepareLabel(&gLabelKeys[static_cast<std::size_t>(slot)], 0, 0, true);
    preparedScale_ = scale;
    for (const float size : kLabelSizes)
        texts_.WantFont(PixelsOf(size, scale));
}

// Paints the overlays in the order of visible_, so a later one covers an earlier one.
void AdOverlayView::Draw(const Viewport& viewport) {
    AdOverlays* overlays = Services::Overlays();
    if (!overlays) return;
    overlays->Visible(visible_);
    if (visible_.empty()) return;

    viewport_ = viewport;
    const float w = static_cast<float>(viewport.picture.width);
    const float h = static_cast<float>(viewport.picture.height);
    scale_ = ScaleOf(viewport);
    left_ = (w - AdOverlays::kCanvasWidth * scale_) / 2;
    bottom_ = (h - AdOverlays::kCanvasHeight * scale_) / 2;
    const SDL_Rect clip{viewport.picture.x, viewport.PictureTop(), viewport.picture.width,
                        viewport.picture.height};
    // Keeps everything inside the game's picture; the clip is lifted again at the end.
    out_.Clip(&clip);

    int index = 0;
    for (const AdOverlay* o : visible_) {
        // Each overlay has eight slots of its own: the third gets 16 to 23. The wrap at 64 keeps
        // the highest slot, 63 * 8 + 7 = 511, inside gLabelKeys.
        const int slot = (index++ % 64) * kSlotsPerOverlay;
        const OverlayRect& r = o->rect;
        // Any kind not named here is treated as full-screen.
        const bool fullScreen = o->kind != OverlayKind::Banner &&
                                o->kind != OverlayKind::MediumRectangle &&
                                o->kind != OverlayKind::ConsentForm;
        if (o->kind == OverlayKind::ConsentForm)
            FillBox(ToOutput(0, 0, AdOverlays::kCanvasWidth, AdOverlays::kCanvasHeight), kShade);
        const Box box = ToOutput(r.x, r.y, r.width, r.height);
        if (fullScreen) {
            FillBox(box, kDim);
            const Box card = ToOutput(60, 380, 600, 520);
            FillBox(card, kPaper);
            Label(slot + 1, o->title, 64, ToOutput(60, 700, 600, 140), kInk);
            Label(slot + 2, o->text, 36, ToOutput(80, 560, 560, 120), kInk, true);
            if (o->kind == OverlayKind::RewardedVideo) {
                // The video's progress, then the countdown or the earned reward.
                const float done = o->countdownLength > 0
                                       ? static_cast<float>(1 - o->countdown / o->countdownLength)
                                       : 1.0f;
                // With 12 s left of 30, `done` is 0.6 and the green bar covers 312 of the 520
                // units.
                FillBox(ToOutput(100, 400, 520, 24), kQuiet);
                FillBox(ToOutput(100, 400, 520 * std::clamp(done, 0.0f, 1.0f), 24), kGo);
                // Rounded up, so 0.2 s left still reads as 1 s and the reward text waits for the
                // countdown to reach zero.
                const int left = static_cast<int>(std::ceil(o->countdown));
                char countdown[32];
                // format_to_n adds no closing zero and reports the full length even if the text
                // was cut, so the view below is bounded by the buffer's size.
                const auto written =
                    fmt::format_to_n(countdown, sizeof countdown, "Reward in {} s", left);
                const std::string_view line =
                    left > 0 ? std::string_view(countdown, std::min(written.size, sizeof countdown))
                             : std::string_view("Reward earned!");
                Label(slot + 3, line, 48, ToOutput(60, 440, 600, 110),
                      left > 0 ? kInk : SDL_Color{46, 140, 40, 255});
            }
        } else {
            FillBox(box, o->kind == OverlayKind::ConsentForm ? kPaper : kWhite);
            // Dividing by the scale makes the frame three output pixels thick at any size, since
            // ToOutput multiplies by it again; the lower bound avoids dividing by zero.
            const float thick = 3 / std::max(scale_, 0.01f);
            FillBox(ToOutput(r.x, r.y, r.width, thick), kInk);
            FillBox(ToOutput(r.x, r.y + r.height - thick, r.width, thick), kInk);
            FillBox(ToOutput(r.x, r.y, thick, r.height), kInk);
            FillBox(ToOutput(r.x + r.width - thick, r.y, thick, r.height), kInk);
            if (o->kind == OverlayKind::ConsentForm) {
                Label(slot + 1, o->title, 56, ToOutput(r.x, r.y + r.height - 200, r.width, 120),
                      kInk);
                Label(slot + 2, o->text, 34, ToOutput(r.x + 30, r.y + 250, r.width - 60, 200), kInk,
                      true);
            } else {
                // Text gets at most 60 units of height, centred: in a banner 100 high it starts 20
                // above the bottom.
                const float textHeight = std::min(r.height, 60.0f);
                // The member string is reused, so its memory can serve again in the next frame.
                line_.assign(o->title).append("  ").append(o->text);
                Label(slot + 1, line_, 28,
                      ToOutput(r.x + 90, r.y + (r.height - textHeight) / 2, r.width - 100,
                               textHeight),
                      kInk);
            }
        }
        // The mark every overlay carries.
        const float tagY = fullScreen ? AdOverlays::kCanvasHeight - 100 : r.y + r.height - 36;
        const float tagX = fullScreen ? 20 : r.x + 5;
        const Box tag = ToOutput(tagX, tagY, fullScreen ? 170 : 84, fullScreen ? 70 : 31);
        FillBox(tag, kTag);
        Label(slot + 4, "Test ad", fullScreen ? 40 : 20, tag, kInk);

        int b = 0;
        for (const OverlayButton& button : o->buttons) {
            const Box bb =
                ToOutput(button.rect.x, button.rect.y, button.rect.width, button.rect.height);
            const bool close = button.id == AdOverlays::kClose;
            // Green marks the first button of the list unless that is the close button, which is
            // white wherever it stands.
            FillBox(bb, close ? kWhite : (b == 0 ? kGo : kQuiet));
            // The first two buttons use slots 5 and 6; all later ones share 7, so they never reach
            // into the next overlay's slots.
            Label(slot + 5 + std::min(b, 2), button.label, close ? 56 : 42, bb, kInk);
            ++b;
        }
    }
    out_.Clip(nullptr);
}

// Undoes the centring and scaling of Draw: with a margin of 100 and a scale of 0.5, screen x 300
// becomes canvas x 400. It returns whether an overlay took the tap.
bool AdOverlayView::Press(float windowX, float windowY, const Viewport& viewport) {
    AdOverlays* overlays = Services::Overlays();
    if (!overlays) return false;
    const float w = static_cast<float>(viewport.picture.width);
    const float h = static_cast<float>(viewport.picture.height);
    const float scale = std::min(w / AdOverlays::kCanvasWidth, h / AdOverlays::kCanvasHeight);
    // An empty picture has no canvas to press, and the division below needs a positive scale.
    if (scale <= 0) return false;
    const Vec2 screen = viewport.WindowToScreen(windowX, windowY);
    const Vec2 canvas{(screen.x - (w - AdOverlays::kCanvasWidth * scale) / 2) / scale,
                      (screen.y - (h - AdOverlays::kCanvasHeight * scale) / 2) / scale};
    return overlays->Tap(canvas);
}

// Returns true when the event belongs to an overlay and should be kept from the game.
bool AdOverlayView::Handle(const SDL_Event& e, const Viewport& viewport) {
    AdOverlays* overlays = Services::Overlays();
    if (!overlays) return false;
    switch (e.type) {
    case SDL_KEYDOWN:
        // The back key closes a full-screen ad, as on a phone.
        if (e.key.repeat || (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK))
            return false;
        return overlays->Back();
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse press; that copy is skipped because the finger
        // event is handled below.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
        swallowRelease_ =
            Press(static_cast<float>(e.button.x), static_cast<float>(e.button.y), viewport);
        return swallowRelease_;
    case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window, so 0.5 in a window 1280 wide
        // becomes 640.
        swallowRelease_ = Press(e.tfinger.x * static_cast<float>(viewport.windowWidth),
                                e.tfinger.y * static_cast<float>(viewport.windowHeight), viewport);
        return swallowRelease_;
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP:
        // A release the game saw pressed goes to the game, even when an ad
        // opened meanwhile, so nothing stays held.
        if (swallowRelease_) {
            // Cleared at once, so one caught press swallows one release.
            swallowRelease_ = false;
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
        // Movement is held back under a modal overlay, and also during a press an overlay took,
        // since the game never saw that press begin.
        return overlays->ModalOpen() || swallowRelease_;
    default:
        return false;
    }
}

} // namespace wl::desktop
