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
//
// When a scene has loaded, the pictures it can show while it is played
// (ScenePictures.h) get their textures ahead (PrepareScene): made on other
// threads once its first frame is on the screen and uploaded at the ends of
// frames, they stay while the scene lasts. A picture drawn before its texture
// is ready waits for it. Sizes a picture settles at while the scene plays are
// then made on another thread too, and drawn from the nearest texture until
// they arrive: playing a prepared scene rasterises nothing on the window's
// thread.
#include "FirstPictures.h"
#include "PictureSize.h"
#include "RasterCache.h"
#include "ScenePictures.h"
#include "SvgRaster.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
    // The same, handed over (nothing copied).
    std::vector<FirstPicture> TakeFirstFrame() { return std::move(firstFrame_); }
    // Makes the textures of the pictures a scene can show (see above), for a picture of
    // `pixelsPerCanvasUnit`; those of the scene before are kept no longer than other
    // unused ones from now on.
    void PrepareScene(const std::vector<ScenePicture>& pictures, float pixelsPerCanvasUnit);
    // How many threads make a scene's pictures ahead (4 unless told; with none, each is
    // made on this thread when first drawn, or by FinishScene, one after the other).
    void SetSceneThreads(unsigned count) { sceneThreadCount_ = count; }
    // Whether every picture of the last PrepareScene has its textures.
    bool SceneReady() const { return sceneLeft_ == 0; }
    // Waits until they are all made and uploads them (tests, tools).
    void FinishScene();
    // Whether sizes that pictures settle at are being made on another thread.
    bool ResizesWaiting() const;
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
        bool pinned = false; // the scene's: kept while the scene lasts
    };
    struct Wanted { // a size asked for that has no texture yet
        int width = 0, height = 0;
        int frames = 0; // drawn at it in this many frames in a row
        std::uint64_t lastFrame = 0;
    };
    struct SceneJob;
    struct Picture {
        // Held while the picture's document is read or rendered (one thread at a time).
        std::unique_ptr<std::mutex> busy = std::make_unique<std::mutex>();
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
        SceneJob* sceneJob = nullptr; // its textures for the scene, not uploaded yet
    };
    static constexpr int kSceneSizes = 4; // sizes made ahead for one picture, at most
    struct SceneJob {
        Picture* picture = nullptr;
        const char* folder = "";
        bool ownSize = false; // at its document's size (width / height: the pixels per unit)
        float perUnit = 1;
        int sizes = 0;
        std::array<int, kSceneSizes> width{}, height{};
        std::array<std::optional<RasterImage>, kSceneSizes> images;
        enum State { kWaiting, kMaking, kMade, kUploaded };
        std::atomic<int> state{kWaiting};
    };
    struct ResizeRequest {
        Picture* picture = nullptr;
        int width = 0, height = 0;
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
    // Adds a texture to the picture's (in the room kept for them when there is).
    void AddVariant(Picture& picture, int w, int h, SDL_Texture* texture, bool pinned);
    // Makes a scene job's pictures (on any thread, after claiming it), through the
    // thread's own buffers and into pixels from the scene's pool.
    void MakeSceneJob(SceneJob& job, RasterCache::Buffers& buffers) const;
    // Pixels to make a picture of `bytes` into (their room reused), and back once uploaded.
    RasterImage TakePixels(std::size_t bytes) const;
    void GiveBack(RasterImage&& pixels);
    // The scene's pictures are all made: their pool's memory goes.
    void ReleasePixels();
    // The jobs' threads.
    void SceneWork();
    // Uploads what the scene's threads made; `picture`'s job is made here if not begun.
    void UploadScene(Picture* waitFor = nullptr);
    void UploadSceneJob(SceneJob& job);
    void StopScene();
    // A size a picture settled at, asked of the resizing thread; false when it cannot take it.
    bool AskResize(Picture& picture, int w, int h);
    void ResizeWork();
    void UploadResized();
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
    // The same into `image` through `buffers` (their room reused); false when it cannot.
    bool RenderInto(Picture& picture, int w, int h, RasterImage& image,
                    RasterCache::Buffers& buffers, std::string* error, bool* rendered) const;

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
    // The scene's pictures being made ahead (PrepareScene): a fixed list while its threads run.
    std::vector<SceneJob> sceneJobs_;
    std::vector<std::thread> sceneThreads_;
    unsigned sceneThreadCount_ = 4;
    std::atomic<std::size_t> sceneNext_{0};
    std::atomic<bool> sceneGo_{false};             // its first frame is on the screen: begin
    std::atomic<bool> sceneStop_{false};           // another scene came: stop
    std::size_t sceneLeft_ = 0;                    // jobs not uploaded yet
    std::atomic<long long> sceneWaitingPixels_{0}; // made, not uploaded yet
    // Pixels uploaded go back here for the next pictures of the scene (room for all of
    // them reserved when it loads, emptied once the scene's pictures are all made).
    mutable std::mutex poolLock_;
    mutable std::vector<RasterImage> pool_;
    RasterCache::Buffers mainBuffers_; // this thread's, for a scene job it makes itself
    // Sizes settled at while playing, made one at a time into resized_ on resizer_.
    mutable std::mutex resizeLock_;
    std::condition_variable resizeWake_;
    std::array<ResizeRequest, 16> resizeQueue_{};
    std::size_t resizeCount_ = 0;
    ResizeRequest resizedFor_{};
    bool resizedReady_ = false; // resized_ holds resizedFor_'s pixels
    bool resizing_ = false;     // resizer_ is making one
    bool resizeStop_ = false;
    RasterImage resized_;
    std::thread resizer_;
    std::vector<FirstPicture> firstFrame_;
    SDL_Texture* softDot_ = nullptr;
    std::uint64_t frame_ = 1;
    int rasterised_ = 0;
    std::uint64_t changes_ = 0;
};

} // namespace wl::desktop
