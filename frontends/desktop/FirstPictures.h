#pragma once
// The pictures of the window's first frame, rasterised while the window opens.
//
// At the end of a run's first frame the window notes which pictures it
// rasterised, at what sizes and how large they were drawn, with the scene and
// the size of the picture (window-first-pictures.txt in the app data folder).
// The next start in that scene reads the note and, on other threads while the
// display and the renderer are being set up, reads those pictures from the
// picture cache (RasterCache.h) or rasterises those it does not hold, so the
// first frame only uploads them. A first start, with no note of its own, reads
// the note the game ships for its scene (assets/first-pictures/SCENE.txt, made
// the same way at 720 x 1280). A note made at another size of the picture is
// scaled to this one. A note that does not match what is drawn costs nothing:
// a picture is used only at the very size it was made for.
//
// The pictures the cache does not hold yet (a first start's) are rasterised by a
// child process, a copy of this one made while it still has one thread, which keeps
// them in the cache and tells which it has made; this process then reads them from
// there. Rasterised on threads of this process, they would slow the loading of the
// display's GL driver: every change the loader makes to the process's memory map
// must then be made known to each core that runs one of those threads. Without a
// cache to hand them over in, or with other threads running already, or when the
// child ends before it has made them all, they are made on threads of this process.
#include "PictureSize.h"
#include "RasterCache.h"
#include "SvgRaster.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wl::desktop {

struct FirstPicture {
    std::string folder; // "sprites" or "textures"
    std::string name;
    int width = 0, height = 0;        // of its texture
    DrawSize drawn;                   // how large it was drawn (0 x 0 when not noted)
    std::uint64_t document = 0;       // its SVG file's key in the picture cache (0: unknown)
    std::optional<SvgDocument> svg;   // once read (pictures found in the cache are not read)
    std::optional<RasterImage> image; // once rasterised or found in the cache
    bool rendered = false;            // rasterised: not in the cache yet (the window keeps it)
};

// A note of a first frame: its scene and picture size ("" and 0 x 0 when it does not say:
// then it is taken for any), and its pictures.
struct FirstFrameNote {
    std::string scene;
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<FirstPicture> pictures;
};
// The note's text: "scene NAME", "picture WIDTH HEIGHT", then one "folder name width height
// drawnWidth drawnHeight unscaledWidth unscaledHeight" a line (the last four may be missing).
FirstFrameNote ParseFirstFrameNote(const std::string& text);
std::string FirstFrameNoteText(const FirstFrameNote& note);
// The note's pictures for a picture of width x height pixels: as noted when the note was
// made at that size (or does not say); else those whose drawn size is noted, at the sizes
// they get in this picture.
std::vector<FirstPicture> PicturesFor(FirstFrameNote note, int width, int height);

class FirstPictures {
public:
    FirstPictures();
    FirstPictures(const FirstPictures&) = delete;
    FirstPictures& operator=(const FirstPictures&) = delete;
    // Starts making the pictures of the note in the app data folder for `scene` (else of
    // the game's own note for it) at a picture of width x height pixels, from `assetsRoot`,
    // found in `disk` when it holds them (it may be null, and must outlive Take).
    void Start(const std::string& assetsRoot, const RasterCache* disk, const std::string& scene,
               int width, int height);
    // The size the first frame's picture has after all (what the next note says).
    void SetPicture(int width, int height);
    // Whether Start found a note of pictures to make.
    bool Noted() const { return !pictures_.empty() || !threads_.empty(); }
    // Waits for them and hands them over (each at most once).
    std::vector<FirstPicture> Take();
    // Writes the note when `drawn` differs from the one read at the start, on another
    // thread: the frame after the first does not wait for it.
    void Note(std::vector<FirstPicture> drawn);
    ~FirstPictures();

private:
    struct Queue; // the pictures to make here, and those the child is making
    std::vector<FirstPicture> pictures_;
    std::vector<std::thread> threads_;
    std::unique_ptr<Queue> queue_;
    int child_ = -1; // the child process making pictures, until it is waited for
    // Hands `missing` to a child process; false when none can be made.
    bool StartChild(const std::vector<std::size_t>& missing);
    void StartThreads(std::size_t pictures);
    // One thread's share: the pictures ready to be made here, as they come (in the child:
    // made for this process).
    void Work();
    std::string assetsRoot_;
    const RasterCache* disk_ = nullptr;
    void Reap();
    void Write(const std::vector<FirstPicture>& drawn);
    std::string noted_; // the note's text as read from the app data folder
    std::thread noter_; // writes the note
    std::string scene_;
    int width_ = 0, height_ = 0;
};

} // namespace wl::desktop
