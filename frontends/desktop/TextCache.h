#pragma once
// Text labels rendered with SDL_ttf in the game's typeface, as white textures
// that the renderer tints with the label's colour. One texture per label,
// made again only when its text, size, wrap width or alignment changes; a
// label not drawn for a few seconds loses its texture, and is forgotten after a
// minute: a label shown again meanwhile, or given a new text of a line or so,
// allocates nothing of its own. The labels a scene can show, and their font
// sizes, are prepared when it loads (PrepareLabel): their places are kept while
// the scene lasts, and the fonts are opened after its first frames, one a frame,
// so that showing a label for the first time allocates nothing of the game's.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wl::desktop {

enum class LineAlign { Left, Center, Right };

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // pixels
    };
    // The texture of `text` for the label `owner` at `pixelSize`, wrapped at `wrapWidth`
    // pixels (0: only at line breaks), its lines aligned. Null texture for empty text
    // or when the font cannot be read (reported once).
    Rendered Get(const void* owner, std::string_view text, int pixelSize, int wrapWidth,
                 LineAlign align);

    // Keeps a place for the label `owner`, with room for a text of `textRoom` bytes, while
    // the scene lasts (until UnpinLabels; for good when `lasting`), and opens its font's
    // `pixelSize` soon (none when 0).
    void PrepareLabel(const void* owner, std::size_t textRoom, int pixelSize, bool lasting = false);
    // Opens the font at `pixelSize` after a coming frame (one a frame).
    void WantFont(int pixelSize);
    // A new scene: the labels prepared for the last one are kept no longer than others.
    void UnpinLabels();
    bool HasFont(int pixelSize) const;

    void EndFrame();
    int TextureCount() const;
    // Counts every texture made or dropped: a frame drawn with the same textures as
    // the last one, and the same count, looks the same.
    std::uint64_t Changes() const { return changes_; }

private:
    struct Label {
        std::string text;
        int pixelSize = 0, wrapWidth = 0;
        LineAlign align = LineAlign::Left;
        Rendered rendered;
        bool made = false;    // tried with these settings (empty text makes no texture)
        bool pinned = false;  // the scene's: not forgotten while it lasts
        bool lasting = false; // the window's own: never forgotten
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* FontOfSize(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontFile_;
    // Each pixel size's font once opened (or tried), from 1 to the largest.
    std::vector<TTF_Font*> fonts_;
    std::vector<bool> fontTried_;
    std::array<int, 64> fontQueue_{}; // sizes to open after the coming frames
    std::size_t fontsQueued_ = 0;
    std::map<const void*, Label> labels_;
    bool reported_ = false;
    std::uint64_t frame_ = 1;
    std::uint64_t changes_ = 0;
};

} // namespace wl::desktop
