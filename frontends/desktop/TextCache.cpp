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

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
    for (auto& [owner, label] : labels_)
        if (label.rendered.texture) SDL_DestroyTexture(label.rendered.texture);
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextCache::FontOfSize(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (!font && !reported_) {
        reported_ = true;
        Log::Errorf("text: cannot open the font {}: {}", fontFile_, TTF_GetError());
    }
    fonts_.emplace(pixelSize, font);
    return font;
}

TextCache::Rendered TextCache::Get(const void* owner, std::string_view text, int pixelSize,
                                   int wrapWidth, LineAlign align) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    Label& label = labels_[owner];
    if (label.text.capacity() < kLineRoom) label.text.reserve(kLineRoom);
    label.lastUsed = frame_;
    if (label.made && label.text == text && label.pixelSize == pixelSize &&
        label.wrapWidth == wrapWidth && label.align == align)
        return label.rendered;

    if (label.rendered.texture) SDL_DestroyTexture(label.rendered.texture);
    ++changes_;
    label.rendered = {};
    label.made = true;
    label.text = text;
    label.pixelSize = pixelSize;
    label.wrapWidth = wrapWidth;
    label.align = align;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return label.rendered;
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) return label.rendered;

    TTF_SetFontWrappedAlign(font, WrapAlignOf(align));
    const SDL_Color white{255, 255, 255, 255};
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
    ++frame_;
    for (auto it = labels_.begin(); it != labels_.end();) {
        Label& label = it->second;
        const std::uint64_t unused = frame_ - label.lastUsed;
        if (unused > kKeepFrames && label.rendered.texture) {
            // Made again when it is drawn again; its place stays a while.
            SDL_DestroyTexture(label.rendered.texture);
            ++changes_;
            label.rendered = {};
            label.made = false;
        }
        if (unused > kForgetFrames) {
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace wl::desktop
