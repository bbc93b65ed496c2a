#include "Game.h"

#include "AdOverlayView.h"
#include "AudioMixer.h"
#include "BareQuadLoop.h"
#include "DrawCommands.h"
#include "FirstPictures.h"
#include "FirstPresent.h"
#include "FrameTiming.h"
#include "InputTranslator.h"
#include "PartialPresent.h"
#include "RasterCache.h"
#include "Renderer.h"
#include "ScenePictures.h"
#include "Screenshot.h"
#include "SpriteCache.h"
#include "TextCache.h"
#include "Window.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/Screen.h"
#include "engine/platform/AppData.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Png.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ServicesHost.h"
#include "engine/scene/SceneManager.h"
#include "frontends/autoplay/AutoPlayer.h"
#include "frontends/script/InputRecorder.h"
#include "frontends/script/RunSummary.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/shell/Boot.h"

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace wl::desktop {
namespace {
constexpr const char* kFontFile = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
constexpr float kFixedDelta = 1.0f / 60.0f;
constexpr int kDefaultScreenshotFrames = 60;
constexpr std::size_t kCapturedLines = 512, kCapturedLineBytes = 160;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Game {
public:
    explicit Game(const Options& options) : options_(options) {}
    int Run();

private:
    bool Start();
    void OpenSound();
    void Frame();
    void FitPicture();
    bool MustDraw() const;
    // Draws the frame's picture (whole, or where it differs from the one shown) and presents it.
    void DrawAndPresent(double& played, double& presented);
    void Pace();
    void Shoot(const std::string& file);
    int Finish();

    const Options& options_;
    bool automated_ = false;
    std::unique_ptr<Window> window_;
    // This frame's renderer calls, and those of the picture on the screen.
    DrawCommands drawn_, shown_;
    std::uint64_t shownSprites_ = 0, shownTexts_ = 0; // the caches' changes when it was drawn
    bool redraw_ = true; // the window's picture must be drawn again (shown, resized, exposed)
    // Where the display can show parts of the back buffer, a person's window draws
    // and presents only what changed (and --partial-present runs do).
    std::unique_ptr<PartialPresent> partial_;
    bool partialChecked_ = false;
    bool backKept_ = false; // the back buffer holds the picture on the screen
    SDL_Rect backSize_{};   // the output size of the last frame presented
    bool copying_ = false;  // this frame is presented by copying, not swapping
    DamageRegion damage_;
    int partFrames_ = 0;                        // frames drawn in part
    long long partPixels_ = 0;                  // the pixels they drew
    long long partOfWindows_ = 0;               // the pixels of their windows
    std::unique_ptr<BareQuadFrames> bare_;      // --timing: the yardstick
    std::unique_ptr<RasterCache> pictureCache_; // large pictures kept between runs
    FirstPictures firstPictures_;               // made while the window opens (from the cache)
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AdOverlayView> adOverlays_;
    AudioMixer mixer_;
    std::vector<AudioVoice> voices_;
    InputTranslator input_;
    FrameTiming timing_;
    std::unique_ptr<World> world_;
    std::optional<script::Player> player_;
    std::optional<autoplay::AutoPlayer> autoPlayer_;
    script::Recorder recorder_;
    std::string pendingShot_;
    int frames_ = 0;
    int failures_ = 0;
    bool done_ = false;
    bool quit_ = false;
    bool scriptEnded_ = false;
    bool sceneLabelsDue_ = false; // a scene was built: its labels are prepared after the frame
    double lastFrame_ = 0;
    double nextFrame_ = 0; // when the next frame is due, without vsync
    double drawSeconds_ = 0;
    int stillFrames_ = 0;        // frames not drawn again: the picture had not changed
    bool screenSaverOff_ = true; // SDL starts with the screen saver off
};

int Game::Run() {
    if (!Start()) return 1;
    while (!done_ && !quit_ && !(options_.firstFrame && frames_ >= 1))
        Frame();
    return Finish();
}

bool Game::Start() {
    automated_ = options_.Automated();
    std::optional<std::vector<script::Action>> actions;
    if (!options_.script.empty()) {
        std::string error;
        actions = script::ParseFile(options_.script, &error);
        if (!actions) {
            std::fprintf(stderr, "wardlark: cannot play the script: %s\n", error.c_str());
            return false;
        }
    }

    // The assets were chosen and checked before the display was opened (main).
    wardlark::Boot boot(options_.boot);
    boot.OpenPreferences();
    world_ = std::make_unique<World>();
    std::string error;
    const bool vsync = !automated_ && !options_.timing;
    // Runs that end by themselves draw the reference size, so their pictures compare;
    // a person's game opens as the last one closed, unless --size says otherwise.
    int width = automated_ && options_.width == 0 ? 720 : options_.width;
    int height = automated_ && options_.width == 0 ? 1280 : options_.height;
    std::optional<WindowState> saved;
    if (!automated_) {
        if (auto state = LoadWindowState(); state.ok) saved = state.value;
    }
    if (saved && width == 0 && Window::FitsScreen(saved->width, saved->height)) {
        width = saved->width;
        height = saved->height;
    }
    // The window is about to have this picture: the first scene's first pictures are made
    // for it on other threads while the window opens, and the scene is loaded for it.
    int plannedWidth = width, plannedHeight = height;
    Window::PlannedSize(plannedWidth, plannedHeight);
    const Viewport planned = Viewport::Fit(plannedWidth, plannedHeight, plannedWidth, plannedHeight,
                                           Screen::resolutionWidth(), Screen::resolutionHeight());
    pictureCache_ = std::make_unique<RasterCache>(AppData::Folder() / "picture-cache");
    const std::string scene =
        options_.boot.scene.empty() ? world_->scenes().NameOf(0).value_or("") : options_.boot.scene;
    firstPictures_.Start(AssetCatalog::AssetsRoot(), pictureCache_.get(), scene,
                         planned.picture.width, planned.picture.height);
    // Without a note of the first pictures they are all rasterised in the first frame: the
    // SVG library loads meanwhile.
    if (!firstPictures_.Noted()) PreloadSvgLibrary();

    // A person closes the test ads by hand; runs that end by themselves leave
    // it to the service settings.
    if (!automated_ && !options_.autoplay) ServicesHost::SetAutoAnswerOverride(false);

    // The sound, then the first scene, start on another thread while this one opens the
    // window (loading the display's GL driver takes most of the start). The world is this
    // thread's again once joined; it draws nothing until then (its render hook is set after).
    Screen::SetSize(planned.picture.width, planned.picture.height);
    if (float dpi = 0; SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::SetDpi(dpi);
    std::optional<std::string> bootError;
    // The pictures the scenes name as they are built are noted (the first one's on the
    // other thread), so that each scene's are made ahead.
    NoteNamedPictures();
    std::thread booting([&] {
        // Runs that end by themselves step faster than real time: they play no sound.
        if (!automated_) OpenSound();
        bootError = boot.Start(*world_);
    });
    window_ = Window::Open(width, height, vsync, &error);
    if (!window_) {
        booting.join();
        std::fprintf(stderr, "wardlark: %s\n", error.c_str());
        return false;
    }
    if (saved && saved->fullScreen) window_->SetFullScreen(true);
    sprites_ = std::make_unique<SpriteCache>(window_->renderer(), AssetCatalog::AssetsRoot());
    sprites_->UseDisk(pictureCache_.get());
    sprites_->Adopt(firstPictures_.Take());
    texts_ = std::make_unique<TextCache>(window_->renderer(), kFontFile);
    renderer_ = std::make_unique<Renderer>(window_->renderer(), drawn_, *sprites_, *texts_);
    adOverlays_ = std::make_unique<AdOverlayView>(drawn_, *texts_);
    if (options_.timing) bare_ = std::make_unique<BareQuadFrames>(window_->renderer());
    booting.join();
    if (bootError) {
        std::fprintf(stderr, "wardlark: %s\n", bootError->c_str());
        return false;
    }

    if (const float dpi = window_->Dpi(); dpi > 0) Screen::SetDpi(dpi);
    FitPicture();
    firstPictures_.SetPicture(Screen::width(), Screen::height());
    // The renderer draws in the engine's rendering phase, before the
    // after-render callbacks and the end-of-frame sequences.
    world_->SetRenderHook([this](World& w) {
        const double t = Now();
        renderer_->DrawScene(w);
        // A scene was built since the last frame (it named pictures): once this, its first
        // frame, is on the screen, every picture it can show is made ahead.
        if (std::vector<ScenePicture> named = NamedPictures(); !named.empty()) {
            const ViewGeometry geometry = Camera::Geometry();
            sprites_->PrepareScene(ScenePictures(w, geometry, named),
                                   geometry.PixelsPerCanvasUnit());
            // Its labels and the room its frames' calls take, once the frame is shown.
            sceneLabelsDue_ = true;
        }
        drawSeconds_ += Now() - t;
    });

    if (actions) {
        Log::StartCapture();
        player_.emplace(std::move(*actions));
        pendingShot_.reserve(512); // a screenshot's name, kept between frames
        player_->onScreenshot = [this](const std::string& file) { pendingShot_ = file; };
        // The script's own log lines are in its report; as they happen they are log lines.
        player_->onLog = script::Player::LogLine;
    }
    if (options_.autoplay) {
        Log::StartCapture();
        autoPlayer_.emplace(options_.boot.seed);
    }
    if (!options_.record.empty()) {
        std::string why;
        if (!recorder_.Open(options_.record, &why)) {
            std::fprintf(stderr, "wardlark: %s\n", why.c_str());
            return false;
        }
    }
    lastFrame_ = nextFrame_ = Now();
    return true;
}

// Opens the audio device before the first scene plays its first sounds (the music among
// them): clips are rendered only once someone can hear them.
void Game::OpenSound() {
    std::string error;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("no sound: {}", SDL_GetError());
        return;
    }
    if (!mixer_.Open(&error)) {
        Log::Warningf("no sound: {}", error);
        return;
    }
    // Someone hears the clips now: they are rendered off the main thread and kept in the
    // data folder for the next start.
    ClipLibrary::SetCacheFolder(AppData::Folder() / "clips");
    ClipLibrary::SetAudible(true);
}

void Game::FitPicture() {
    const Viewport v = window_->Fit(Screen::resolutionWidth(), Screen::resolutionHeight());
    if (v.picture.width != Screen::width() || v.picture.height != Screen::height())
        Screen::SetSize(v.picture.width, v.picture.height);
    renderer_->SetViewport(v);
}

void Game::Frame() {
    WindowRequests requests;
    for (SDL_Event e; SDL_PollEvent(&e);) {
        // Whatever happens to the window (shown, exposed, resized, moved to
        // another screen), its picture is drawn again.
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
            e.type == SDL_RENDER_DEVICE_RESET)
            redraw_ = true;
        if (!automated_ && adOverlays_->Handle(e, renderer_->viewport())) continue;
        // The automatic player alone drives its game: a person's mouse would break its drags.
        input_.Handle(*world_, e, renderer_->viewport(), !automated_ && !options_.autoplay,
                      requests);
    }
    if (requests.toggleFullScreen) window_->ToggleFullScreen();
    if (requests.quit) {
        quit_ = true;
        return;
    }
    FitPicture();
    if (DeviceSettings::ScreenNeverSleeps() != screenSaverOff_) {
        screenSaverOff_ = DeviceSettings::ScreenNeverSleeps();
        screenSaverOff_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    if (player_ && !player_->Update(*world_)) scriptEnded_ = true;
    if (autoPlayer_ && !autoPlayer_->Update(*world_)) scriptEnded_ = true;
    if (!options_.record.empty())
        recorder_.Add(world_->time().realtime, world_->Module<InputModule>().pending());

    const double start = Now();
    const float delta = automated_ ? kFixedDelta : static_cast<float>(start - lastFrame_);
    lastFrame_ = start;
    drawSeconds_ = 0;
    drawn_.Clear();
    world_->Step(delta); // the renderer records the scene's calls in the rendering phase
    const double stepped = Now();

    renderer_->DrawOverlays();
    adOverlays_->Draw(renderer_->viewport());
    ++frames_;
    done_ = (options_.frames >= 0 && frames_ >= std::max(options_.frames, 1)) || scriptEnded_ ||
            (!player_ && options_.frames < 0 && !options_.screenshot.empty() &&
             frames_ >= kDefaultScreenshotFrames);
    double played = stepped, presented = stepped;
    if (MustDraw()) {
        DrawAndPresent(played, presented);
        shown_.Swap(drawn_);
        if (frames_ == 1) firstPictures_.Note(sprites_->TakeFirstFrame());
        shownSprites_ = sprites_->Changes();
        shownTexts_ = texts_->Changes();
        redraw_ = false;
    } else {
        ++stillFrames_;
    }
    pendingShot_.clear();
    if (sceneLabelsDue_) {
        shown_.Reserve(renderer_->PrepareScene(*world_));
        sceneLabelsDue_ = false;
    }
    sprites_->EndFrame();
    texts_->EndFrame();
    // After the first frame (and at a new scale): the services' overlays' labels and fonts.
    adOverlays_->Prepare(renderer_->viewport());
    // Runs that report their log at the end capture its lines into room made now.
    if (frames_ == 1 && (player_ || autoPlayer_))
        Log::ReserveCapture(kCapturedLines, kCapturedLineBytes);
    if (mixer_.IsOpen()) {
        world_->Module<AudioOutput>().Voices(voices_);
        mixer_.Sync(voices_);
    }
    if (options_.timing) {
        timing_.Add(stepped - start - drawSeconds_, drawSeconds_ + (played - stepped),
                    presented - played);
        // A bare loop's frame of the same quads right after the game's, with the very
        // textures and with one small texture in turn.
        const bool same = frames_ % 2 == 0;
        const QuadDrawer& quads = renderer_->quads();
        timing_.AddBare(same, bare_->Frame(quads.Bounds(), same ? &quads.Textures() : nullptr));
    }

    // A person's game runs at the target frame rate when the display does not pace it.
    if (!automated_ && !options_.timing) Pace();
}

// A person's window draws a frame only when its picture differs from the one on
// the screen (or the window asks for it); runs that end by themselves, and
// --timing, draw every frame.
bool Game::MustDraw() const {
    if (automated_ || options_.timing || redraw_ || !pendingShot_.empty()) return true;
    if (SDL_GetWindowFlags(window_->window()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))
        return false; // nothing of it can be seen
    return !(drawn_ == shown_) || sprites_->Changes() != shownSprites_ ||
           texts_->Changes() != shownTexts_;
}

void Game::DrawAndPresent(double& played, double& presented) {
    SDL_Renderer* renderer = window_->renderer();
    const bool shot = !pendingShot_.empty() || (done_ && !options_.screenshot.empty());
    SDL_Rect size{};
    SDL_GetRendererOutputSize(renderer, &size.w, &size.h);
    damage_.Reset(size);
    // Copies need the GL's buffers to have the window's size: a frame after the
    // window changed (shown, resized, exposed, first frame) swaps them, which also
    // brings them to the new size, and the first copy after swaps checks the size
    // with the display.
    copying_ = partial_ && !redraw_ && size.w == backSize_.w && size.h == backSize_.h &&
               (backKept_ || partial_->Fits(size.w, size.h));
    // The whole picture is drawn when the back buffer's content is unknown, a
    // texture was made again, or a screenshot is due.
    const bool inPart = copying_ && backKept_ && (!shot || options_.partialPresent) &&
                        drawn_.StartsOpaque() && sprites_->Changes() == shownSprites_ &&
                        texts_->Changes() == shownTexts_;
    if (inPart)
        drawn_.ChangesFrom(shown_, damage_);
    else
        damage_.AddWhole();
    if (damage_.Whole()) {
        drawn_.Play(renderer);
    } else {
        for (const SDL_Rect& r : damage_)
            drawn_.Play(renderer, r);
        ++partFrames_;
        partPixels_ += damage_.Area();
        partOfWindows_ += static_cast<long long>(size.w) * size.h;
    }
    if (!pendingShot_.empty()) Shoot(pendingShot_);
    if (done_ && !options_.screenshot.empty()) Shoot(options_.screenshot);
    played = Now();
    if (copying_)
        partial_->Present(damage_);
    else
        SDL_RenderPresent(renderer);
    if (frames_ == 1 && options_.firstFrame) PrintFirstPresent(MonotonicSeconds());
    backKept_ = copying_;
    backSize_ = size;
    presented = Now();
    // Whether the display can copy parts is asked once the first frame is shown (the
    // first frame swaps anyway), so the start does not wait for it.
    if (!partialChecked_) {
        partialChecked_ = true;
        if (!options_.timing && (!automated_ || options_.partialPresent)) {
            std::string why;
            partial_ = PartialPresent::For(window_->window(), renderer, &why);
            if (partial_)
                Log::Infof("the window draws and presents only what changes");
            else
                Log::Infof("the window draws every frame whole ({})", why);
        }
    }
}

// Sleeps until the next frame is due at the target frame rate (60 unless the
// game asks for another): frames are counted from a steady start, so they do
// not drift with the sleep's granularity; a frame that ran late starts the count anew.
void Game::Pace() {
    const int fps = DeviceSettings::TargetFrameRate() > 0 ? DeviceSettings::TargetFrameRate() : 60;
    const double period = 1.0 / fps;
    nextFrame_ += period;
    const double now = Now();
    if (nextFrame_ < now - period) nextFrame_ = now;
    const double wait = nextFrame_ - now;
    if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

void Game::Shoot(const std::string& file) {
    std::string error;
    // --partial-present runs show what is on the screen after the frame is presented
    // in part; the others what was drawn.
    bool written = false;
    if (options_.partialPresent && copying_) {
        RgbaImage shown;
        partial_->Present(damage_);
        if (partial_->ReadShown(shown, &error)) {
            const Status status = Png::Write(file, shown);
            written = status.ok;
            if (!written) error = status.error;
        }
    } else {
        written = WriteScreenshot(window_->renderer(), file, &error);
    }
    if (written) {
        std::printf("screenshot: %s (frame %d)\n", file.c_str(), frames_);
    } else {
        ++failures_;
        Log::Errorf("screenshot {}: {}", file, error);
    }
}

int Game::Finish() {
    if ((!automated_ && !options_.timing) || options_.partialPresent)
        Log::Infof("window: {} frames, {} of them still (the picture on the screen was kept), {} "
                   "drawn in part ({:.1f} % of the window on average)",
                   frames_, stillFrames_, partFrames_,
                   partOfWindows_ ? 100.0 * static_cast<double>(partPixels_) /
                                        static_cast<double>(partOfWindows_)
                                  : 0.0);
    world_->SendQuit();
    Preferences::Instance().SaveIfDirty();
    if (!automated_) SaveWindowState(window_->State());
    int code = failures_ ? 1 : 0;
    recorder_.Close();
    if (autoPlayer_) {
        const auto& logged = Log::Captured();
        std::fputs(autoPlayer_->Report(*world_, logged).c_str(), stdout);
        if (!autoPlayer_->Succeeded(logged)) code = 1;
        Log::StopCapture();
    }
    if (player_) {
        const auto summary = script::Summarise(*world_, *player_, Log::Captured(), scriptEnded_);
        Log::StopCapture();
        std::fputs(summary.text.c_str(), stdout);
        if (!summary.success) code = 1;
    }
    if (options_.timing) {
        const QuadDrawer& quads = renderer_->quads();
        std::fputs(timing_
                       .Report(world_->scenes().ActiveSceneName(), window_->Describe(),
                               quads.Quads(), sprites_->TextureCount() + texts_->TextureCount(),
                               sprites_->RasterisedCount())
                       .c_str(),
                   stdout);
    }
    std::fflush(stdout);
    return code;
}
} // namespace

int RunGame(const Options& options) {
    Game game(options);
    return game.Run();
}

} // namespace wl::desktop
