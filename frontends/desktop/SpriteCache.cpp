#include "SpriteCache.h"

#include "DrawCommands.h"

#include "engine/core/Log.h"
#include "engine/platform/Png.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>

namespace wl::desktop {
namespace {
constexpr std::uint64_t kKeepFrames = 300; // an unused size lives about five seconds
constexpr int kSoftDotSize = 64;
constexpr int kSettleFrames = 8;    // a new size is rasterised once drawn this many frames in a row
constexpr unsigned kMaxThreads = 8; // rasterising a scene's pictures together
constexpr std::size_t kKeptVariants = 6; // room kept for a prepared picture's textures
constexpr std::size_t kKeptWanted = 4;   // and for the sizes it is asked for
// A scene's pictures made ahead are uploaded at the ends of frames, about this many pixels
// a frame (one of 720 x 1280 and change).
constexpr long long kUploadPixelsPerFrame = 1 << 20;
// The threads making them wait while this many pixels wait for their upload, so that the
// scene's pictures are not all held twice at once (as pixels and as textures).
constexpr long long kMaxWaitingPixels = 4 << 20;

long long PixelsOf(const std::array<int, 4>& w, const std::array<int, 4>& h, int sizes) {
    long long n = 0;
    for (int k = 0; k < sizes; ++k)
        n += static_cast<long long>(w[k]) * h[k];
    return n;
}
// A quad whose sides are this small together is not drawn at all (QuadDrawer skips those
// under 0.01 pixels across; this leaves room for the rounding of its corners).
constexpr float kNoSize = 0.005f;

// A picture that has a size of its own but is drawn at none (scaled to nothing): nothing
// of it shows, whatever its texture.
bool DrawnAtNoSize(const DrawSize& size) {
    return size.width + size.height < kNoSize && size.unscaledWidth >= 1 &&
           size.unscaledHeight >= 1;
}

} // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetsRoot)
    : renderer_(renderer), root_(std::move(assetsRoot)) {}

SpriteCache::~SpriteCache() {
    StopScene();
    {
        const std::lock_guard lock(resizeLock_);
        resizeStop_ = true;
    }
    resizeWake_.notify_all();
    if (resizer_.joinable()) resizer_.join();
    if (later_.joinable()) later_.join();
    if (keeper_.joinable()) keeper_.join();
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
    return p.failed || p.bitmap || !p.variants.empty() || p.prepared || p.queued || p.later ||
           p.sceneJob;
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
    if (picture.failed || picture.svgFile.empty() || !picture.variants.empty() || picture.queued ||
        picture.later || picture.prepared || picture.sceneJob)
        return;
    // The size Get gives a picture's first texture.
    const auto [w, h] = FirstTextureSize(size);
    if (DrawnAtNoSize(size)) {
        picture.later = true;
        laterJobs_.push_back({&picture, w, h, std::nullopt});
        return;
    }
    picture.queued = true;
    jobs_.push_back({&picture, w, h, std::nullopt});
}

void SpriteCache::Prepare() {
    if (jobs_.empty()) return;
    std::atomic<size_t> next{0};
    // Each job reads and renders its own document into its own pixels: nothing is shared.
    auto work = [&] {
        for (size_t i = next++; i < jobs_.size(); i = next++) {
            Job& job = jobs_[i];
            std::string ignored; // a failure is reported when the picture is drawn
            job.image = Render(*job.picture, job.width, job.height, &ignored, &job.rendered);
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
    HandOver(jobs_);
}

void SpriteCache::Adopt(std::vector<FirstPicture> pictures) {
    for (FirstPicture& p : pictures) {
        if (!p.image) continue;
        Pictures& map = p.folder == "textures" ? textures_ : sprites_;
        if (map.count(p.name)) continue;
        Picture& picture = map[p.name];
        picture.svgFile = root_ + "/" + p.folder + "/" + p.name + ".svg";
        picture.svg = std::move(p.svg);
        picture.document = p.document;
        picture.prepared = std::move(p.image);
        picture.preparedWidth = p.width;
        picture.preparedHeight = p.height;
        picture.preparedRendered = p.rendered;
    }
}

SDL_Texture* SpriteCache::Get(Pictures& pictures, const char* folder, const std::string& name,
                              const DrawSize& size) {
    Picture& picture = Find(pictures, folder, name);
    if (picture.failed) return nullptr;
    if (picture.bitmap) return picture.bitmap;

    // Nothing of a picture drawn at no size shows: its first texture can wait (EndFrame).
    if (picture.variants.empty() && DrawnAtNoSize(size)) {
        if (!picture.later && !picture.prepared) Want(pictures, folder, name, size);
        return nullptr;
    }
    if (picture.later) FinishLater();
    // Made ahead for the scene and not uploaded yet: waited for (or made here if not begun).
    if (picture.sceneJob && picture.variants.empty()) UploadScene(&picture);
    const int w = TextureSide(size.width), h = TextureSide(size.height);
    for (Variant& v : picture.variants)
        if (v.width == w && v.height == h) {
            v.lastUsed = frame_;
            return v.texture;
        }
    if (picture.variants.empty()) {
        const TextureSize first = FirstTextureSize(size);
        return Rasterise(picture, folder, name, first.width, first.height, size);
    }
    // A size the picture settled at is made on another thread when one runs (the nearest
    // texture is drawn until it arrives).
    if (Settled(picture, w, h) && !AskResize(picture, w, h))
        return Rasterise(picture, folder, name, w, h, size);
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
    if (2 * best->width < w || 2 * best->height < h) {
        const TextureSize first = FirstTextureSize(size);
        return Rasterise(picture, folder, name, first.width, first.height, size);
    }
    best->lastUsed = frame_;
    return best->texture;
}

bool SpriteCache::Settled(Picture& picture, int w, int h) {
    auto it = std::find_if(picture.wanted.begin(), picture.wanted.end(),
                           [&](const Wanted& x) { return x.width == w && x.height == h; });
    if (it == picture.wanted.end()) {
        const Wanted fresh{w, h, 1, frame_};
        if (!picture.wanted.empty() && picture.wanted.size() == picture.wanted.capacity() &&
            picture.wanted.capacity() >= kKeptWanted) {
            // No room left: the size asked for longest ago gives way.
            *std::min_element(
                picture.wanted.begin(), picture.wanted.end(),
                [](const Wanted& a, const Wanted& b) { return a.lastFrame < b.lastFrame; }) = fresh;
        } else {
            picture.wanted.push_back(fresh);
        }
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
                                    int w, int h, const DrawSize& size) {
    std::string error;
    std::optional<RasterImage> image;
    bool rendered = false;
    if (picture.prepared && picture.preparedWidth == w && picture.preparedHeight == h) {
        image = std::move(picture.prepared);
        rendered = picture.preparedRendered;
    } else {
        image = Render(picture, w, h, &error, &rendered);
    }
    picture.prepared.reset();
    picture.preparedRendered = false;
    SDL_Texture* texture = image ? Upload(*image) : nullptr;
    if (!texture) {
        Log::Errorf("{} '{}': {}", folder, name, image ? std::string(SDL_GetError()) : error);
        picture.failed = true;
        return nullptr;
    }
    AddVariant(picture, w, h, texture, false);
    if (rendered && disk_) toKeep_.push_back({picture.document, frame_ == 1, std::move(*image)});
    if (frame_ == 1) {
        FirstPicture noted;
        noted.folder = folder;
        noted.name = name;
        noted.width = w;
        noted.height = h;
        noted.drawn = size;
        firstFrame_.push_back(std::move(noted));
    }
    return texture;
}

std::optional<RasterImage> SpriteCache::Render(Picture& picture, int w, int h, std::string* error,
                                               bool* rendered) const {
    RasterImage image;
    RasterCache::Buffers buffers;
    if (!RenderInto(picture, w, h, image, buffers, error, rendered)) return std::nullopt;
    return image;
}

bool SpriteCache::RenderInto(Picture& picture, int w, int h, RasterImage& image,
                             RasterCache::Buffers& buffers, std::string* error,
                             bool* rendered) const {
    *rendered = false;
    const std::lock_guard busy(*picture.busy);
    if (disk_) {
        if (!picture.document)
            picture.document = RasterCache::DocumentKey(picture.svgFile, buffers);
        if (disk_->FindInto(picture.document, w, h, image, buffers)) return true;
    }
    if (!picture.svg) picture.svg = SvgDocument::Open(picture.svgFile, error);
    if (!picture.svg) return false;
    *rendered = picture.svg->RasteriseInto(image, w, h, error);
    return *rendered;
}

RasterImage SpriteCache::TakePixels(std::size_t bytes) const {
    RasterImage pixels;
    {
        const std::lock_guard lock(poolLock_);
        // The smallest with room enough, else the largest (it grows least often that way).
        auto best = pool_.end();
        for (auto it = pool_.begin(); it != pool_.end(); ++it) {
            const std::size_t room = it->rgba.capacity();
            if (best == pool_.end()) {
                best = it;
                continue;
            }
            const std::size_t bestRoom = best->rgba.capacity();
            if (room >= bytes ? bestRoom < bytes || room < bestRoom
                              : bestRoom < bytes && room > bestRoom)
                best = it;
        }
        if (best != pool_.end()) {
            pixels = std::move(*best);
            *best = std::move(pool_.back());
            pool_.pop_back();
        }
    }
    // Grown in steps of a quarter of a power of two (a quarter more room at most), so
    // that pixels given back have room for many of the pictures after them: a scene's
    // pixels grow a few times, not once a picture.
    if (pixels.rgba.capacity() < bytes) {
        const std::size_t step = std::max<std::size_t>(std::bit_floor(bytes) / 4, 1);
        pixels.rgba.clear(); // nothing of them to keep
        pixels.rgba.reserve((bytes + step - 1) / step * step);
    }
    return pixels;
}

void SpriteCache::GiveBack(RasterImage&& pixels) {
    const std::lock_guard lock(poolLock_);
    if (pool_.size() < pool_.capacity()) pool_.push_back(std::move(pixels));
}

SpriteCache::Picture SpriteCache::Load(const char* folder, const std::string& name) {
    Picture picture;
    const std::string base = root_ + "/" + folder + "/" + name;
    const bool plain = name.find("..") == std::string::npos;
    if (plain && access((base + ".svg").c_str(), F_OK) == 0) {
        // Read when first rasterised (in Prepare, the pictures of a scene on several threads);
        // one that cannot be read is reported then.
        picture.svgFile = base + ".svg";
        return picture;
    }
    if (plain && access((base + ".png").c_str(), F_OK) == 0) {
        auto png = Png::Read(base + ".png");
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

void SpriteCache::HandOver(std::vector<Job>& jobs) {
    for (Job& job : jobs) {
        job.picture->queued = job.picture->later = false;
        if (!job.image) continue; // a failure is reported when the picture is drawn
        job.picture->prepared = std::move(job.image);
        job.picture->preparedWidth = job.width;
        job.picture->preparedHeight = job.height;
        job.picture->preparedRendered = job.rendered;
    }
    jobs.clear();
}

void SpriteCache::CollectLater() {
    if (later_.joinable()) later_.join();
    made_ = false;
    HandOver(making_);
}

void SpriteCache::FinishLater() {
    CollectLater();
    // Those not begun yet are made here and now.
    for (Job& job : laterJobs_) {
        std::string ignored;
        job.image = Render(*job.picture, job.width, job.height, &ignored, &job.rendered);
    }
    HandOver(laterJobs_);
}

void SpriteCache::EndFrame() {
    // The scene's first frame is on the screen: the pictures it can show are made now.
    if (!sceneThreads_.empty() && !sceneGo_) {
        sceneGo_ = true;
    }
    UploadScene();
    UploadResized();
    // The SVG library, when the first frame did not need it, loads meanwhile elsewhere.
    if (frame_ == 1) PreloadSvgLibrary();
    // The pictures drawn at no size are made on one other thread, a batch at a time.
    if (made_) CollectLater();
    if (!later_.joinable() && !laterJobs_.empty()) {
        making_ = std::move(laterJobs_);
        laterJobs_.clear();
        later_ = std::thread([this] {
            RasterCache::Buffers buffers;
            for (Job& job : making_) {
                std::string ignored;
                job.image = Render(*job.picture, job.width, job.height, &ignored, &job.rendered);
                // No frame waits for this thread: the picture is kept in the cache here.
                if (job.image && job.rendered && disk_) {
                    disk_->Keep(job.picture->document, *job.image, buffers);
                    job.rendered = false;
                }
            }
            made_ = true;
        });
    }
    // What was rendered goes to the disk cache on one other thread, a batch at a time.
    if (keptAll_) {
        keeper_.join();
        keeping_.clear();
        keptAll_ = false;
    }
    if (!keeper_.joinable() && !toKeep_.empty() && disk_) {
        keeping_ = std::move(toKeep_);
        toKeep_.clear();
        keeper_ = std::thread([this] {
            RasterCache::Buffers buffers;
            for (const ToKeep& k : keeping_)
                disk_->Keep(k.document, k.image, buffers, k.evenSmall);
            keptAll_ = true;
        });
    }
    ++frame_;
    for (Pictures* pictures : {&sprites_, &textures_})
        for (auto& [name, picture] : *pictures) {
            auto& wanted = picture.wanted;
            wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                        [&](const Wanted& x) { return frame_ - x.lastFrame > 1; }),
                         wanted.end());
            auto& vs = picture.variants;
            for (size_t i = 0; i < vs.size();) {
                if (!vs[i].pinned && frame_ - vs[i].lastUsed > kKeepFrames) {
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

void SpriteCache::AddVariant(Picture& picture, int w, int h, SDL_Texture* texture, bool pinned) {
    auto& vs = picture.variants;
    for (Variant& v : vs)
        if (v.width == w && v.height == h) { // one of that size came another way meanwhile
            SDL_DestroyTexture(texture);
            ++changes_;
            v.pinned = v.pinned || pinned;
            return;
        }
    if (!vs.empty() && vs.size() == vs.capacity() && vs.capacity() >= kKeptVariants) {
        // No room left: the texture unused for longest that is not the scene's gives way
        // (never one drawn in this frame).
        Variant* oldest = nullptr;
        for (Variant& v : vs)
            if (!v.pinned && v.lastUsed < frame_ && (!oldest || v.lastUsed < oldest->lastUsed))
                oldest = &v;
        if (oldest) {
            SDL_DestroyTexture(oldest->texture);
            ++changes_;
            *oldest = vs.back();
            vs.pop_back();
        }
    }
    ++rasterised_;
    vs.push_back({w, h, texture, frame_, pinned});
}

void SpriteCache::PrepareScene(const std::vector<ScenePicture>& pictures,
                               float pixelsPerCanvasUnit) {
    StopScene();
    // The scene before's textures live on only while they are drawn.
    for (Pictures* map : {&sprites_, &textures_})
        for (auto& [name, picture] : *map)
            for (Variant& v : picture.variants)
                if (v.pinned) {
                    v.pinned = false;
                    v.lastUsed = frame_;
                }
    // What to make for each picture: the sizes the scene's objects give it (the first
    // texture Get would make, and the size it is drawn at now), else its own size.
    struct Plan {
        Picture* picture = nullptr;
        const char* folder = "";
        bool ownSize = false;
        std::vector<TextureSize> sizes;
    };
    std::vector<Plan> plans;
    for (const ScenePicture& p : pictures) {
        const char* folder = p.texture ? "textures" : "sprites";
        Picture& picture = Find(p.texture ? textures_ : sprites_, folder, p.name);
        if (picture.failed || picture.svgFile.empty()) continue; // a bitmap has its texture
        picture.variants.reserve(kKeptVariants);
        picture.wanted.reserve(kKeptWanted);
        auto at = std::find_if(plans.begin(), plans.end(),
                               [&](const Plan& plan) { return plan.picture == &picture; });
        const bool added = at == plans.end();
        if (added) at = plans.insert(at, {&picture, folder, false, {}});
        Plan& plan = *at;
        if (p.ownSize) {
            // Named by a component: shown later, at its document's size, unless an object
            // shows it already.
            plan.ownSize = added && picture.variants.empty();
            continue;
        }
        plan.ownSize = false;
        std::vector<TextureSize> sizes{FirstTextureSize(p.size)};
        if (!DrawnAtNoSize(p.size) && p.size.width > 0)
            sizes.push_back({TextureSide(p.size.width), TextureSide(p.size.height)});
        for (const TextureSize& size : sizes) {
            bool have = false;
            for (Variant& v : picture.variants)
                if (v.width == size.width && v.height == size.height) v.pinned = have = true;
            for (const TextureSize& planned : plan.sizes)
                have = have || (planned.width == size.width && planned.height == size.height);
            if (!have && plan.sizes.size() < static_cast<std::size_t>(kSceneSizes))
                plan.sizes.push_back(size);
        }
    }
    std::size_t jobs = 0;
    for (const Plan& plan : plans)
        jobs += plan.ownSize || !plan.sizes.empty();
    sceneJobs_ = std::vector<SceneJob>(jobs);
    std::size_t next = 0;
    for (const Plan& plan : plans) {
        if (!plan.ownSize && plan.sizes.empty()) continue;
        SceneJob& job = sceneJobs_[next++];
        job.picture = plan.picture;
        job.folder = plan.folder;
        job.ownSize = plan.ownSize;
        job.perUnit = pixelsPerCanvasUnit;
        job.sizes = static_cast<int>(plan.sizes.size());
        for (std::size_t k = 0; k < plan.sizes.size(); ++k) {
            job.width[k] = plan.sizes[k].width;
            job.height[k] = plan.sizes[k].height;
        }
        plan.picture->sceneJob = &job;
    }
    // Pictures this frame drew at no size are made with the scene's (and kept with them).
    laterJobs_.erase(std::remove_if(laterJobs_.begin(), laterJobs_.end(),
                                    [](const Job& j) {
                                        if (!j.picture->sceneJob) return false;
                                        j.picture->later = false;
                                        return true;
                                    }),
                     laterJobs_.end());
    {
        const std::lock_guard lock(poolLock_);
        pool_.clear();
        pool_.reserve(jobs * kSceneSizes);
    }
    sceneLeft_ = jobs;
    sceneNext_ = 0;
    sceneWaitingPixels_ = 0;
    sceneGo_ = false;
    sceneStop_ = false;
    const unsigned threads = std::min<unsigned>(
        {sceneThreadCount_, std::max(1u, std::thread::hardware_concurrency() - 1),
         static_cast<unsigned>(jobs)});
    for (unsigned t = 0; t < threads; ++t)
        sceneThreads_.emplace_back([this] { SceneWork(); });
    if (!resizer_.joinable()) resizer_ = std::thread([this] { ResizeWork(); });
}

void SpriteCache::SceneWork() {
    RasterCache::Buffers buffers; // this thread's, for all its pictures
    // Idle only while the scene's first frame is drawn.
    while (!sceneGo_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!sceneStop_) {
        while (sceneWaitingPixels_.load() > kMaxWaitingPixels && !sceneStop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::size_t i = sceneNext_++;
        if (i >= sceneJobs_.size()) break;
        SceneJob& job = sceneJobs_[i];
        int waiting = SceneJob::kWaiting;
        if (!job.state.compare_exchange_strong(waiting, SceneJob::kMaking)) continue;
        MakeSceneJob(job, buffers);
        sceneWaitingPixels_ += PixelsOf(job.width, job.height, job.sizes);
        job.state = SceneJob::kMade;
    }
}

void SpriteCache::MakeSceneJob(SceneJob& job, RasterCache::Buffers& buffers) const {
    Picture& picture = *job.picture;
    if (job.ownSize) {
        const std::lock_guard busy(*picture.busy);
        if (!picture.svg) picture.svg = SvgDocument::Open(picture.svgFile, nullptr);
        if (!picture.svg) return; // reported when it is drawn
        job.width[0] = TextureSide(static_cast<float>(picture.svg->Width()) * job.perUnit);
        job.height[0] = TextureSide(static_cast<float>(picture.svg->Height()) * job.perUnit);
        job.sizes = 1;
    }
    for (int k = 0; k < job.sizes; ++k) {
        std::string ignored; // a failure is reported when the picture is drawn
        bool rendered = false;
        RasterImage pixels = TakePixels(static_cast<std::size_t>(job.width[k]) * job.height[k] * 4);
        if (!RenderInto(picture, job.width[k], job.height[k], pixels, buffers, &ignored, &rendered))
            continue; // its pixels are dropped: the pool is only for those uploaded
        // No frame waits for this thread: the picture is kept in the disk cache here.
        if (rendered && disk_) disk_->Keep(picture.document, pixels, buffers);
        job.images[k] = std::move(pixels);
    }
}

void SpriteCache::UploadSceneJob(SceneJob& job) {
    if (job.state.load() != SceneJob::kMade) return;
    for (int k = 0; k < job.sizes; ++k) {
        if (!job.images[k]) continue;
        if (SDL_Texture* texture = Upload(*job.images[k]))
            AddVariant(*job.picture, job.width[k], job.height[k], texture, true);
        GiveBack(std::move(*job.images[k]));
        job.images[k].reset();
    }
    sceneWaitingPixels_ -= PixelsOf(job.width, job.height, job.sizes);
    job.state = SceneJob::kUploaded;
    job.picture->sceneJob = nullptr;
    --sceneLeft_;
}

void SpriteCache::UploadScene(Picture* waitFor) {
    if (waitFor && waitFor->sceneJob) {
        SceneJob& job = *waitFor->sceneJob;
        int waiting = SceneJob::kWaiting;
        if (job.state.compare_exchange_strong(waiting, SceneJob::kMaking)) {
            MakeSceneJob(job, mainBuffers_);
            sceneWaitingPixels_ += PixelsOf(job.width, job.height, job.sizes);
            job.state = SceneJob::kMade;
        }
        // Another thread is making it (a picture drawn before its turn came): not for long.
        while (job.state.load() == SceneJob::kMaking)
            std::this_thread::yield();
        UploadSceneJob(job);
        return;
    }
    if (sceneLeft_ == 0) return;
    // A few at the end of each frame, so that no frame waits long for them.
    long long pixels = 0;
    for (SceneJob& job : sceneJobs_) {
        if (pixels >= kUploadPixelsPerFrame) break;
        if (job.state.load() != SceneJob::kMade) continue;
        pixels += PixelsOf(job.width, job.height, job.sizes);
        UploadSceneJob(job);
    }
    if (sceneLeft_ > 0) return;
    for (std::thread& t : sceneThreads_)
        t.join();
    sceneThreads_.clear();
    ReleasePixels();
}

void SpriteCache::FinishScene() {
    sceneGo_ = true;
    for (SceneJob& job : sceneJobs_)
        if (job.picture && job.picture->sceneJob == &job) UploadScene(job.picture);
    UploadScene();
}

void SpriteCache::StopScene() {
    sceneStop_ = true;
    sceneGo_ = true;
    for (std::thread& t : sceneThreads_)
        t.join();
    sceneThreads_.clear();
    // What was made is kept; the rest is made when it is drawn.
    for (SceneJob& job : sceneJobs_) {
        UploadSceneJob(job);
        if (job.picture && job.picture->sceneJob == &job) job.picture->sceneJob = nullptr;
    }
    sceneJobs_.clear();
    sceneLeft_ = 0;
    ReleasePixels();
}

void SpriteCache::ReleasePixels() {
    const std::lock_guard lock(poolLock_);
    pool_.clear();
    pool_.shrink_to_fit();
    mainBuffers_ = {};
}

bool SpriteCache::AskResize(Picture& picture, int w, int h) {
    if (!resizer_.joinable() || picture.svgFile.empty()) return false;
    {
        const std::lock_guard lock(resizeLock_);
        auto same = [&](const ResizeRequest& r) {
            return r.picture == &picture && r.width == w && r.height == h;
        };
        if ((resizing_ || resizedReady_) && same(resizedFor_)) return true;
        for (std::size_t i = 0; i < resizeCount_; ++i)
            if (same(resizeQueue_[i])) return true;
        // When the list is full the picture asks again once it has settled again.
        if (resizeCount_ == resizeQueue_.size()) return true;
        resizeQueue_[resizeCount_++] = {&picture, w, h};
    }
    resizeWake_.notify_one();
    return true;
}

void SpriteCache::ResizeWork() {
    std::unique_lock lock(resizeLock_);
    for (;;) {
        resizeWake_.wait(lock, [&] { return resizeStop_ || (resizeCount_ > 0 && !resizedReady_); });
        if (resizeStop_) return;
        const ResizeRequest r = resizeQueue_[0];
        std::move(resizeQueue_.begin() + 1, resizeQueue_.begin() + resizeCount_,
                  resizeQueue_.begin());
        --resizeCount_;
        resizedFor_ = r;
        resizing_ = true;
        lock.unlock();
        // Into the same pixels every time: nothing to allocate once they are large enough.
        bool made = false;
        {
            const std::lock_guard busy(*r.picture->busy);
            if (!r.picture->svg) r.picture->svg = SvgDocument::Open(r.picture->svgFile, nullptr);
            made = r.picture->svg &&
                   r.picture->svg->RasteriseInto(resized_, r.width, r.height, nullptr);
        }
        lock.lock();
        resizing_ = false;
        resizedReady_ = made;
    }
}

void SpriteCache::UploadResized() {
    {
        const std::lock_guard lock(resizeLock_);
        if (!resizedReady_) return;
        if (SDL_Texture* texture = Upload(resized_))
            AddVariant(*resizedFor_.picture, resizedFor_.width, resizedFor_.height, texture, false);
        resizedReady_ = false;
    }
    resizeWake_.notify_one();
}

bool SpriteCache::ResizesWaiting() const {
    const std::lock_guard lock(resizeLock_);
    return resizeCount_ > 0 || resizing_ || resizedReady_;
}

int SpriteCache::TextureCount() const {
    int n = softDot_ ? 1 : 0;
    for (const Pictures* pictures : {&sprites_, &textures_})
        for (const auto& [name, picture] : *pictures)
            n += static_cast<int>(picture.variants.size()) + (picture.bitmap ? 1 : 0);
    return n;
}

} // namespace wl::desktop
