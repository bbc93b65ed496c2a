#include "SpriteCache.h"

#include "DrawCommands.h"

#include "engine/core/Log.h"
#include "engine/platform/Png.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

namespace wl::desktop {
namespace {
constexpr double kSizeStep = 1.2;          // sizes are rounded up to powers of this
constexpr std::uint64_t kKeepFrames = 300; // an unused size lives about five seconds
constexpr int kMaxSide = 4096;
constexpr int kSoftDotSize = 64;
constexpr int kSettleFrames = 8;    // a new size is rasterised once drawn this many frames in a row
constexpr unsigned kMaxThreads = 8; // rasterising a scene's pictures together

// The next size step at or above `pixels`.
int Stepped(float pixels) {
    if (!(pixels > 1)) return 1;
    const double step =
        std::ceil(std::log(static_cast<double>(pixels)) / std::log(kSizeStep) - 1e-9);
    return std::clamp(static_cast<int>(std::lround(std::pow(kSizeStep, step))), 1, kMaxSide);
}
} // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetsRoot)
    : renderer_(renderer), root_(std::move(assetsRoot)) {}

SpriteCache::~SpriteCache() {
    for (Pictures* pictures : {&sprites_, &textures_})
        for (auto& [name, picture] : *pictures) {
            if (picture.bitmap) SDL_DestroyTexture(picture.bitmap);
            for (Variant& v : picture.variants)
                SDL_DestroyTexture(v.texture);
        }
    if (softDot_) SDL_DestroyTexture(softDot_);
}

SDL_Texture* SpriteCache::Sprite(const std::string& name, const DrawSize& size) {
    return Get(sprites_, "sprites", name, size);
}

SDL_Texture* SpriteCache::RawTexture(const std::string& name, const DrawSize& size) {
    return Get(textures_, "textures", name, size);
}

SpriteCache::Picture& SpriteCache::Find(Pictures& pictures, const char* folder,
                                        const std::string& name) {
    auto it = pictures.find(name);
    if (it == pictures.end()) it = pictures.emplace(name, Load(folder, name)).first;
    return it->second;
}

bool SpriteCache::Ready(Kind kind, const std::string& name) const {
    const Pictures& pictures = kind == Kind::Sprite ? sprites_ : textures_;
    const auto it = pictures.find(name);
    if (it == pictures.end()) return false;
    const Picture& p = it->second;
    return p.failed || p.bitmap || !p.variants.empty() || p.prepared || p.queued;
}

void SpriteCache::WantSprite(const std::string& name, const DrawSize& size) {
    Want(sprites_, "sprites", name, size);
}

void SpriteCache::WantRawTexture(const std::string& name, const DrawSize& size) {
    Want(textures_, "textures", name, size);
}

void SpriteCache::Want(Pictures& pictures, const char* folder, const std::string& name,
                       const DrawSize& size) {
    Picture& picture = Find(pictures, folder, name);
    if (picture.failed || !picture.svg || !picture.variants.empty() || picture.queued ||
        picture.prepared)
        return;
    // The size Get gives a picture's first texture.
    const int w = std::max(Stepped(size.width), Stepped(size.unscaledWidth));
    const int h = std::max(Stepped(size.height), Stepped(size.unscaledHeight));
    picture.queued = true;
    jobs_.push_back({&picture, w, h, std::nullopt});
}

void SpriteCache::Prepare() {
    if (jobs_.empty()) return;
    std::atomic<size_t> next{0};
    // Each job renders its own document into its own pixels: nothing is shared.
    auto work = [&] {
        for (size_t i = next++; i < jobs_.size(); i = next++) {
            Job& job = jobs_[i];
            std::string ignored; // a failure is reported when the picture is drawn
            job.image = Render(*job.picture, job.width, job.height, &ignored);
        }
    };
    const unsigned threads =
        std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                            static_cast<unsigned>(jobs_.size())});
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    for (Job& job : jobs_) {
        job.picture->queued = false;
        if (!job.image) continue;
        job.picture->prepared = std::move(job.image);
        job.picture->preparedWidth = job.width;
        job.picture->preparedHeight = job.height;
    }
    jobs_.clear();
}

void SpriteCache::Adopt(std::vector<FirstPicture> pictures) {
    for (FirstPicture& p : pictures) {
        if (!p.svg || !p.image) continue;
        Pictures& map = p.folder == "textures" ? textures_ : sprites_;
        if (map.count(p.name)) continue;
        Picture& picture = map[p.name];
        picture.svg = std::move(p.svg);
        if (disk_)
            picture.document =
                RasterCache::DocumentKey(root_ + "/" + p.folder + "/" + p.name + ".svg");
        picture.prepared = std::move(p.image);
        picture.preparedWidth = p.width;
        picture.preparedHeight = p.height;
    }
}

SDL_Texture* SpriteCache::Get(Pictures& pictures, const char* folder, const std::string& name,
                              const DrawSize& size) {
    Picture& picture = Find(pictures, folder, name);
    if (picture.failed) return nullptr;
    if (picture.bitmap) return picture.bitmap;

    const int w = Stepped(size.width), h = Stepped(size.height);
    for (Variant& v : picture.variants)
        if (v.width == w && v.height == h) {
            v.lastUsed = frame_;
            return v.texture;
        }
    if (picture.variants.empty())
        return Rasterise(picture, folder, name, std::max(w, Stepped(size.unscaledWidth)),
                         std::max(h, Stepped(size.unscaledHeight)));
    if (Settled(picture, w, h)) return Rasterise(picture, folder, name, w, h);
    // Meanwhile the nearest size there is: the smallest that is large enough, else the largest.
    Variant* best = nullptr;
    for (Variant& v : picture.variants) {
        const bool large = v.width >= w && v.height >= h;
        const bool bestLarge = best && best->width >= w && best->height >= h;
        if (!best || (large && (!bestLarge || v.width * v.height < best->width * best->height)) ||
            (!large && !bestLarge && v.width * v.height > best->width * best->height))
            best = &v;
    }
    // A picture first made tiny (a particle's sprite) and now shown large would draw as a
    // blurred block of colour while it grows: make the large one at once, at least at its
    // unscaled size, so the growing picture is covered from then on.
    if (2 * best->width < w || 2 * best->height < h)
        return Rasterise(picture, folder, name, std::max(w, Stepped(size.unscaledWidth)),
                         std::max(h, Stepped(size.unscaledHeight)));
    best->lastUsed = frame_;
    return best->texture;
}

bool SpriteCache::Settled(Picture& picture, int w, int h) {
    auto it = std::find_if(picture.wanted.begin(), picture.wanted.end(),
                           [&](const Wanted& x) { return x.width == w && x.height == h; });
    if (it == picture.wanted.end()) {
        picture.wanted.push_back({w, h, 1, frame_});
        return false;
    }
    if (it->lastFrame == frame_) return false; // asked twice in one frame counts once
    it->frames = it->lastFrame + 1 == frame_ ? it->frames + 1 : 1;
    it->lastFrame = frame_;
    if (it->frames < kSettleFrames) return false;
    picture.wanted.erase(it);
    return true;
}

SDL_Texture* SpriteCache::Rasterise(Picture& picture, const char* folder, const std::string& name,
                                    int w, int h) {
    std::string error;
    std::optional<RasterImage> image;
    if (picture.prepared && picture.preparedWidth == w && picture.preparedHeight == h)
        image = std::move(picture.prepared);
    else
        image = Render(picture, w, h, &error);
    picture.prepared.reset();
    SDL_Texture* texture = image ? Upload(*image) : nullptr;
    if (!texture) {
        Log::Errorf("{} '{}': {}", folder, name, image ? std::string(SDL_GetError()) : error);
        picture.failed = true;
        return nullptr;
    }
    ++rasterised_;
    picture.variants.push_back({w, h, texture, frame_});
    if (frame_ == 1) firstFrame_.push_back({folder, name, w, h, std::nullopt, std::nullopt});
    return texture;
}

std::optional<RasterImage> SpriteCache::Render(const Picture& picture, int w, int h,
                                               std::string* error) const {
    if (disk_)
        if (auto kept = disk_->Find(picture.document, w, h)) return kept;
    auto image = picture.svg->Rasterise(w, h, error);
    if (image && disk_) disk_->Keep(picture.document, *image);
    return image;
}

SpriteCache::Picture SpriteCache::Load(const char* folder, const std::string& name) {
    Picture picture;
    const std::filesystem::path base = std::filesystem::path(root_) / folder;
    std::error_code ec;
    if (name.find("..") == std::string::npos &&
        std::filesystem::exists(base / (name + ".svg"), ec)) {
        std::string error;
        picture.svg = SvgDocument::Open((base / (name + ".svg")).string(), &error);
        if (disk_) picture.document = RasterCache::DocumentKey((base / (name + ".svg")).string());
        if (!picture.svg) {
            Log::Errorf("{} '{}': {}", folder, name, error);
            picture.failed = true;
        }
        return picture;
    }
    if (name.find("..") == std::string::npos &&
        std::filesystem::exists(base / (name + ".png"), ec)) {
        auto png = Png::Read(base / (name + ".png"));
        RasterImage image;
        if (png.ok) {
            image.width = png.value.width;
            image.height = png.value.height;
            image.rgba = std::move(png.value.pixels);
            picture.bitmap = Upload(image);
        }
        if (!picture.bitmap) {
            Log::Errorf("{} '{}': {}", folder, name,
                        png.ok ? std::string(SDL_GetError()) : png.error);
            picture.failed = true;
        }
        return picture;
    }
    Log::Errorf("{} '{}': no {}/{}.svg or .png in the assets", folder, name, folder, name);
    picture.failed = true;
    return picture;
}

SDL_Texture* SpriteCache::Upload(const RasterImage& image) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) return nullptr;
    ++changes_;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A partial redraw need not draw what an opaque picture hides.
    if (AllOpaque(image.rgba.data(), static_cast<std::size_t>(image.width) * image.height))
        MarkOpaque(t);
    return t;
}

SDL_Texture* SpriteCache::SoftDot() {
    if (softDot_) return softDot_;
    RasterImage dot;
    dot.width = dot.height = kSoftDotSize;
    dot.rgba.resize(kSoftDotSize * kSoftDotSize * 4);
    const float c = (kSoftDotSize - 1) / 2.0f;
    for (int y = 0; y < kSoftDotSize; ++y)
        for (int x = 0; x < kSoftDotSize; ++x) {
            const float d = std::hypot(x - c, y - c) / c; // 0 at the centre, 1 at the edge
            const float a = std::clamp(1.0f - d * d, 0.0f, 1.0f);
            std::uint8_t* p = &dot.rgba[(static_cast<size_t>(y) * kSoftDotSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a * a));
        }
    softDot_ = Upload(dot);
    return softDot_;
}

void SpriteCache::EndFrame() {
    ++frame_;
    for (Pictures* pictures : {&sprites_, &textures_})
        for (auto& [name, picture] : *pictures) {
            auto& wanted = picture.wanted;
            wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                        [&](const Wanted& x) { return frame_ - x.lastFrame > 1; }),
                         wanted.end());
            auto& vs = picture.variants;
            for (size_t i = 0; i < vs.size();) {
                if (frame_ - vs[i].lastUsed > kKeepFrames) {
                    SDL_DestroyTexture(vs[i].texture);
                    ++changes_;
                    vs[i] = vs.back();
                    vs.pop_back();
                } else {
                    ++i;
                }
            }
        }
}

int SpriteCache::TextureCount() const {
    int n = softDot_ ? 1 : 0;
    for (const Pictures* pictures : {&sprites_, &textures_})
        for (const auto& [name, picture] : *pictures)
            n += static_cast<int>(picture.variants.size()) + (picture.bitmap ? 1 : 0);
    return n;
}

} // namespace wl::desktop
