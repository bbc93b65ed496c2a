#include "DamageRegion.h"

#include <algorithm>
#include <limits>

namespace wl::desktop {
namespace {
// A separate rectangle costs a pass over the frame's calls; merging two costs the
// pixels their union draws beyond what two passes would (overlap counted twice).
// Merging wins when that is fewer pixels than this.
constexpr long long kPassPixels = 64 * 64;
// A region this large a share of the window is drawn as the whole window.
constexpr long long kWholePercent = 70;

long long AreaOf(const SDL_Rect& r) {
    return IsEmpty(r) ? 0 : static_cast<long long>(r.w) * r.h;
}

// The pixels one pass over the union of `a` and `b` draws beyond two passes over
// each (negative when they overlap enough).
long long MergeCost(const SDL_Rect& a, const SDL_Rect& b) {
    return AreaOf(Union(a, b)) - AreaOf(a) - AreaOf(b);
}
} // namespace

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out); // an empty side gives the other
    return out;
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    SDL_IntersectRect(&a, &b, &out); // width or height 0 when they do not meet
    return out;
}

void DamageRegion::Reset(SDL_Rect window) {
    window_ = window;
    count_ = 0;
    whole_ = false;
}

void DamageRegion::AddWhole() {
    whole_ = true;
    count_ = 0;
    if (!IsEmpty(window_)) rects_[count_++] = window_;
}

long long DamageRegion::Area() const {
    long long area = 0;
    for (const SDL_Rect& r : *this)
        area += AreaOf(r);
    return area;
}

void DamageRegion::Remove(std::size_t i) {
    rects_[i] = rects_[--count_];
}

void DamageRegion::MergeClosestPair() {
    std::size_t bestA = 0, bestB = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t a = 0; a < count_; ++a)
        for (std::size_t b = a + 1; b < count_; ++b)
            if (const long long cost = MergeCost(rects_[a], rects_[b]); cost < best) {
                best = cost;
                bestA = a;
                bestB = b;
            }
    rects_[bestA] = Union(rects_[bestA], rects_[bestB]);
    Remove(bestB);
}

void DamageRegion::Add(const SDL_Rect& rect) {
    if (whole_) return;
    SDL_Rect r = Intersection(rect, window_);
    if (IsEmpty(r)) return;
    // Whatever the new rectangle merges with may now merge with another: start over.
    for (std::size_t i = 0; i < count_;) {
        if (MergeCost(rects_[i], r) <= kPassPixels) {
            r = Union(rects_[i], r);
            Remove(i);
            i = 0;
        } else {
            ++i;
        }
    }
    rects_[count_++] = r;
    if (count_ > kMaxRects) MergeClosestPair();
    if (Area() * 100 >= AreaOf(window_) * kWholePercent) AddWhole();
}

} // namespace wl::desktop
