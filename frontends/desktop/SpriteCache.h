#pragma once
// Textures of the game's pictures, made when first drawn and kept while used.
//
// Sprites (assets/sprites/<name>.svg, or .png) and raw-image textures
// (assets/textures/<name>.png or .svg) are rasterised at the size they take on
// the screen, rounded up to steps of 20 %. The first texture of a picture is
// made at once, at least at its unscaled size (a picture that grows into view
// is sharp when it arrives); a new size is rasterised only once the picture
// has been drawn at it for a few frames in a row, so a scale animation draws
// the texture it has instead of rasterising every step. A size not used for a
// few seconds is dropped. A picture that cannot be read is reported once and
// then draws as a plain rectangle.
//
// The first textures of the pictures that arrive together (a new scene's) are
// rasterised in parallel: the renderer names the pictures it is about to draw
// (Want), Prepare rasterises those that have no texture yet on several threads,
// and the drawing then finds them ready; what is drawn is the same. A picture
// drawn at no size at all (a popup scaled to nothing until it arrives) shows
// nothing yet: its first texture is made on another thread after the frame,
// and waited for only if the picture grows before it is ready.
#include "FirstPictures.h"
#include "PictureSize.h"
#include "RasterCache.h"
#include "SvgRaster.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wl::desktop {

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::string assetsRoot);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // A texture of the sprite for drawing at `size`; nullptr when unreadable.
    SDL_Texture* Sprite(const std::string& name, const DrawSize& size);
    // The same for a raw image's texture.
    SDL_Texture* RawTexture(const std::string& name, const DrawSize& size);
    enum class Kind { Sprite, RawTexture };
    // Whether the picture has a texture already (or cannot have one): nothing to prepare.
    bool Ready(Kind kind, const std::string& name) const;
    // A picture about to be drawn at `size`, before Sprite / RawTexture is asked for it.
    void WantSprite(const std::string& name, const DrawSize& size);
    void WantRawTexture(const std::string& name, const DrawSize& size);
    // Rasterises the wanted pictures that have no texture yet, in parallel.
    void Prepare();
    // Keeps large rasterised pictures in `disk` and looks for them there first (the
    // cache outlives this one's use of it).
    void UseDisk(const RasterCache* disk) { disk_ = disk; }
    // Takes pictures rasterised ahead (FirstPictures.h); each is used if it is drawn at
    // the size it was made for.
    void Adopt(std::vector<FirstPicture> pictures);
    // The pictures rasterised in the first drawn frame, at their sizes.
    const std::vector<FirstPicture>& FirstFrame() const { return firstFrame_; }
    // A round, soft-edged white dot (particles without a sprite).
    SDL_Texture* SoftDot();

    // Call once per drawn frame, after presenting it: drops the sizes that have not been
    // used lately, and starts making the pictures that were drawn at no size.
    void EndFrame();
    int TextureCount() const;
    int RasterisedCount() const { return rasterised_; } // rasterisations so far
    // Counts every texture made or dropped (see TextCache::Changes).
    std::uint64_t Changes() const { return changes_; }

private:
    struct Variant {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    struct Wanted { // a size asked for that has no texture yet
        int width = 0, height = 0;
        int frames = 0; // drawn at it in this many frames in a row
        std::uint64_t lastFrame = 0;
    };
    struct Picture {
        std::string svgFile;            // vector pictures: their file
        std::optional<SvgDocument> svg; // read when first rasterised
        std::uint64_t document = 0;     // the SVG file's key in the disk cache, once known
        SDL_Texture* bitmap = nullptr;  // PNG pictures: one texture at their own size
        bool failed = false;
        std::vector<Variant> variants;
        std::vector<Wanted> wanted;
        // The first texture's pixels, rasterised ahead by Prepare.
        std::optional<RasterImage> prepared;
        int preparedWidth = 0, preparedHeight = 0;
        bool preparedRendered = false; // rendered, not found in the disk cache: to keep there
        bool queued = false;           // waiting in the jobs of Prepare
        bool later = false; // waiting in the jobs made after the frame (laterJobs_, later_)
    };
    struct Job {
        Picture* picture = nullptr;
        int width = 0, height = 0;
        std::optional<RasterImage> image;
        bool rendered = false; // not found in the disk cache
    };
    struct ToKeep { // a picture rendered and uploaded, to be written to the disk cache
        std::uint64_t document = 0;
        bool evenSmall = false;
        RasterImage image;
    };
    using Pictures = std::map<std::string, Picture, std::less<>>;

    SDL_Texture* Get(Pictures& pictures, const char* folder, const std::string& name,
                     const DrawSize& size);
    SDL_Texture* Rasterise(Picture& picture, const char* folder, const std::string& name, int w,
                           int h, const DrawSize& size);
    bool Settled(Picture& picture, int w, int h);
    Picture& Find(Pictures& pictures, const char* folder, const std::string& name);
    void Want(Pictures& pictures, const char* folder, const std::string& name,
              const DrawSize& size);
    Picture Load(const char* folder, const std::string& name);
    SDL_Texture* Upload(const RasterImage& image);
    // The jobs' pictures become their pictures' prepared ones.
    static void HandOver(std::vector<Job>& jobs);
    // Waits for the batch being made after the frame and hands it over.
    void CollectLater();
    // The same, and makes those still waiting for a batch here and now.
    void FinishLater();
    // The picture at w x h: from the disk cache, else rendered (`rendered` says which; the
    // disk cache gets it after its upload, see keeper_). Reads the picture's document when
    // it has to; touches nothing but `picture`.
    std::optional<RasterImage> Render(Picture& picture, int w, int h, std::string* error,
                                      bool* rendered) const;

    SDL_Renderer* renderer_;
    std::string root_;
    Pictures sprites_, textures_;
    std::vector<Job> jobs_;
    std::vector<Job> laterJobs_; // drawn at no size: made after the frame, on later_
    std::vector<Job> making_;    // the jobs later_ works on
    std::thread later_;
    std::atomic<bool> made_{false}; // later_ has done making_
    // Rendered pictures go to the disk cache after the frame, on keeper_ (the first frame's
    // whatever their size, for the next start), not while a frame waits for them.
    std::vector<ToKeep> toKeep_, keeping_;
    std::thread keeper_;
    std::atomic<bool> keptAll_{false}; // keeper_ has written keeping_
    const RasterCache* disk_ = nullptr;
    std::vector<FirstPicture> firstFrame_;
    SDL_Texture* softDot_ = nullptr;
    std::uint64_t frame_ = 1;
    int rasterised_ = 0;
    std::uint64_t changes_ = 0;
};

} // namespace wl::desktop
