/*
 * Get keeps one rendered texture per owner address and hands it back until the text or its
 * settings differ, so drawing an unchanged label costs a lookup and a comparison. EndFrame is the
 * clock: it advances frame_, opens one queued font and uses each label's lastUsed to drop first
 * its texture and later its entry. PrepareLabel pins entries against that second step, and
 * UnpinLabels releases those not marked lasting. Fonts are shared by all labels of a pixel size
 * and stay open until the cache is destroyed.
 */
#include "TextCache.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace wl::desktop {
namespace {
constexpr std::uint64_t kKeepFrames = 300;    // a texture unused this long is dropped
constexpr std::uint64_t kForgetFrames = 3600; // and its label this long
constexpr std::size_t kLineRoom = 128;        // room for a label's text from the start
constexpr int kMaxPixelSize = 1000;

int WrapAlignOf(LineAlign align) {
    switch (align) {
    case LineAlign::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case LineAlign::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case LineAlign::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}
} // namespace

// Both vectors are indexed by the pixel size itself, hence the extra element; index 0 stays unused
// because sizes are clamped to at least 1.
TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)), fonts_(kMaxPixelSize + 1, nullptr),
      fontTried_(kMaxPixelSize + 1, false) {}

TextCache::~TextCache() {
    // The textures belong to renderer_, which is not owned here and must still exist, and the
    // fonts must be closed before SDL_ttf is shut down.
    for (auto& [owner, label] : labels_)
        if (label.rendered.texture) SDL_DestroyTexture(label.rendered.texture);
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextCache::FontOfSize(int pixelSize) {
    const auto at = static_cast<std::size_t>(std::clamp(pixelSize, 1, kMaxPixelSize));
    if (fontTried_[at]) return fonts_[at];
    // Marked before the attempt, so a size that fails is remembered as null and the file is not
    // tried again for it.
    fontTried_[at] = true;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), static_cast<int>(at));
    if (!font && !reported_) {
        reported_ = true;
        Log::Errorf("text: cannot open the font {}: {}", fontFile_, TTF_GetError());
    }
    fonts_[at] = font;
    return font;
}

// True also for a size whose opening failed, which keeps WantFont from queueing it again.
bool TextCache::HasFont(int pixelSize) const {
    return fontTried_[static_cast<std::size_t>(std::clamp(pixelSize, 1, kMaxPixelSize))];
}

void TextCache::WantFont(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (HasFont(pixelSize)) return;
    for (std::size_t i = 0; i < fontsQueued_; ++i)
        if (fontQueue_[i] == pixelSize) return;
    // A size past the queue's room is opened when first drawn.
    if (fontsQueued_ < fontQueue_.size()) fontQueue_[fontsQueued_++] = pixelSize;
}

void TextCache::PrepareLabel(const void* owner, std::size_t textRoom, int pixelSize, bool lasting) {
    Label& label = labels_[owner];
    label.pinned = true;
    // Once lasting, a label stays so: a later call without the flag does not undo it.
    label.lasting = label.lasting || lasting;
    label.lastUsed = std::max(label.lastUsed, frame_);
    label.text.reserve(std::max(textRoom, kLineRoom));
    if (pixelSize > 0) WantFont(pixelSize);
}

void TextCache::UnpinLabels() {
    for (auto& [owner, label] : labels_)
        if (label.pinned && !label.lasting) {
            label.pinned = false;
            // Its age starts again here; a label pinned for over kForgetFrames without being drawn
            // would otherwise be erased by the next EndFrame.
            label.lastUsed = frame_;
        }
}

TextCache::Rendered TextCache::Get(const void* owner, std::string_view text, int pixelSize,
                                   int wrapWidth, LineAlign align) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    Label& label = labels_[owner];
    if (label.text.capacity() < kLineRoom) label.text.reserve(kLineRoom);
    label.lastUsed = frame_;
    // The made flag matters after EndFrame has dropped a texture: the settings still match, but
    // the label must be rendered again.
    if (label.made && label.text == text && label.pixelSize == pixelSize &&
        label.wrapWidth == wrapWidth && label.align == align)
        return label.rendered;

    // A texture returned earlier for this owner is invalid from here on, so callers should not
    // hold it across calls.
    if (label.rendered.texture) SDL_DestroyTexture(label.rendered.texture);
    ++changes_;
    label.rendered = {};
    // Set before rendering, so a failure is not repeated every frame with the same settings.
    label.made = true;
    label.text = text;
    label.pixelSize = pixelSize;
    label.wrapWidth = wrapWidth;
    label.align = align;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return label.rendered;
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) return label.rendered;

    // Alignment is a state of the font, which labels of the same size share, so it is set before
    // each rendering.
    TTF_SetFontWrappedAlign(font, WrapAlignOf(align));
    const SDL_Color white{255, 255, 255, 255};
    // The label's own copy is passed because SDL_ttf needs a terminating zero, which a string_view
    // does not promise.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, label.text.c_str(), white,
                                                          static_cast<Uint32>(wrapWidth));
    if (!surface) {
        Log::Errorf("text '{}': {}", text, TTF_GetError());
        return label.rendered;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        label.rendered = {texture, surface->w, surface->h};
    }
    SDL_FreeSurface(surface);
    return label.rendered;
}

int TextCache::TextureCount() const {
    int n = 0;
    for (const auto& [owner, label] : labels_)
        n += label.rendered.texture != nullptr;
    return n;
}

void TextCache::EndFrame() {
    // One font of those wanted a frame, the first of them first.
    if (fontsQueued_ > 0) {
        FontOfSize(fontQueue_[0]);
        // Moves the rest down one place to keep their order: 24, 32, 48 becomes 32, 48 once 24 is
        // opened.
        std::move(fontQueue_.begin() + 1, fontQueue_.begin() + fontsQueued_, fontQueue_.begin());
        --fontsQueued_;
    }
    ++frame_;
    for (auto it = labels_.begin(); it != labels_.end();) {
        Label& label = it->second;
        // A label drawn in frame 10 has age 1 at that frame's end and loses its texture when
        // frame_ reaches 311. Pinned labels lose theirs too; only their entry is kept.
        const std::uint64_t unused = frame_ - label.lastUsed;
        if (unused > kKeepFrames && label.rendered.texture) {
            // Made again when it is drawn again; its place stays a while.
            SDL_DestroyTexture(label.rendered.texture);
            ++changes_;
            label.rendered = {};
            label.made = false;
        }
        // Label does not free its texture, so kForgetFrames must not be less than kKeepFrames: the
        // step above has then already destroyed it.
        if (unused > kForgetFrames && !label.pinned) {
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace wl::desktop
