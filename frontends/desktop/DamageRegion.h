#pragma once
// The part of the window a frame changes, as a few rectangles of output pixels
// (origin top left). Rectangles that overlap or nearly touch are merged; past a
// handful the closest two are merged, so drawing the region stays a few passes.
// Kept in a fixed array: adding allocates nothing.
#include <SDL.h>

#include <array>
#include <cstddef>

namespace wl::desktop {

class DamageRegion {
public:
    static constexpr std::size_t kMaxRects = 6;

    // Starts an empty region in a window of `window` (x, y = 0).
    void Reset(SDL_Rect window);
    // Adds a rectangle (clipped to the window; an empty one adds nothing).
    void Add(const SDL_Rect& rect);
    // The whole window changed.
    void AddWhole();

    bool Empty() const { return count_ == 0; }
    // Whether the region is the whole window (or so near it that drawing all is as cheap).
    bool Whole() const { return whole_; }
    const SDL_Rect* begin() const { return rects_.data(); }
    const SDL_Rect* end() const { return rects_.data() + count_; }
    std::size_t Count() const { return count_; }
    // Pixels in the region.
    long long Area() const;
    const SDL_Rect& window() const { return window_; }

private:
    void Remove(std::size_t i);
    void MergeClosestPair();

    std::array<SDL_Rect, kMaxRects + 1> rects_{};
    std::size_t count_ = 0;
    SDL_Rect window_{};
    bool whole_ = false;
};

// The smallest rectangle holding both (either may be empty).
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);
// The overlap of both; empty (w or h <= 0) when they do not meet.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b);
inline bool IsEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

} // namespace wl::desktop
