#include "FirstPictures.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace wl::desktop {
namespace {
constexpr const char* kNoteFile = "window-first-pictures.txt";
constexpr std::size_t kMaxPictures = 64;
constexpr int kMaxSide = 4096;
constexpr unsigned kMaxThreads = 4;
// A child that has told nothing for this long is taken to hang: it is ended, and the
// pictures it had left are made here.
constexpr int kChildSilenceMs = 5000;

bool SafeName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name[0] != '/';
}
} // namespace

FirstFrameNote ParseFirstFrameNote(const std::string& text) {
    FirstFrameNote note;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && note.pictures.size() < kMaxPictures;) {
        std::istringstream words(line);
        FirstPicture p;
        if (!(words >> p.folder)) continue;
        if (p.folder == "scene") {
            std::string scene;
            if (words >> scene && SafeName(scene)) note.scene = scene;
            continue;
        }
        if (p.folder == "picture") {
            int w = 0, h = 0;
            if (words >> w >> h && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
                note.pictureWidth = w;
                note.pictureHeight = h;
            }
            continue;
        }
        if (!(words >> p.name >> p.width >> p.height)) continue;
        if ((p.folder != "sprites" && p.folder != "textures") || !SafeName(p.name) || p.width < 1 ||
            p.height < 1 || p.width > kMaxSide || p.height > kMaxSide)
            continue;
        DrawSize d;
        if (words >> d.width >> d.height >> d.unscaledWidth >> d.unscaledHeight && d.width >= 0 &&
            d.height >= 0 && d.unscaledWidth >= 0 && d.unscaledHeight >= 0 &&
            std::max({d.width, d.height, d.unscaledWidth, d.unscaledHeight}) <= kMaxSide)
            p.drawn = d;
        note.pictures.push_back(std::move(p));
    }
    return note;
}

std::string FirstFrameNoteText(const FirstFrameNote& note) {
    std::string out;
    if (!note.scene.empty()) out += "scene " + note.scene + "\n";
    if (note.pictureWidth > 0)
        out += fmt::format("picture {} {}\n", note.pictureWidth, note.pictureHeight);
    for (const FirstPicture& p : note.pictures) {
        if (p.name.find_first_of(" \t\r\n") != std::string::npos) continue;
        const DrawSize& d = p.drawn;
        out += fmt::format("{} {} {} {} {:.2f} {:.2f} {:.2f} {:.2f}\n", p.folder, p.name, p.width,
                           p.height, d.width, d.height, d.unscaledWidth, d.unscaledHeight);
    }
    return out;
}

std::vector<FirstPicture> PicturesFor(FirstFrameNote note, int width, int height) {
    if (note.pictureWidth <= 0 || (note.pictureWidth == width && note.pictureHeight == height))
        return std::move(note.pictures);
    // The picture keeps its shape (letterboxed), so all its sizes scale alike.
    const float scale = std::min(static_cast<float>(width) / note.pictureWidth,
                                 static_cast<float>(height) / note.pictureHeight);
    std::vector<FirstPicture> out;
    for (const FirstPicture& p : note.pictures) {
        const DrawSize& d = p.drawn;
        if (!(d.width > 0 || d.unscaledWidth > 0)) continue; // its size here cannot be told
        FirstPicture scaled;
        scaled.folder = p.folder;
        scaled.name = p.name;
        scaled.drawn = {d.width * scale, d.height * scale, d.unscaledWidth * scale,
                        d.unscaledHeight * scale};
        const TextureSize size = FirstTextureSize(scaled.drawn);
        scaled.width = size.width;
        scaled.height = size.height;
        out.push_back(std::move(scaled));
    }
    return out;
}

namespace {
std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SvgFile(const std::string& assetsRoot, const FirstPicture& p) {
    return assetsRoot + "/" + p.folder + "/" + p.name + ".svg";
}

unsigned ThreadsFor(std::size_t pictures) {
    return std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                               static_cast<unsigned>(pictures)});
}

// The picture from the cache, else rasterised from its document.
void Make(FirstPicture& p, const std::string& assetsRoot, const RasterCache* disk) {
    const std::string file = SvgFile(assetsRoot, p);
    if (disk) {
        if (!p.document) p.document = RasterCache::DocumentKey(file);
        p.image = disk->Find(p.document, p.width, p.height);
        if (p.image) return;
    }
    std::string ignored; // a picture that fails is made, and reported, when drawn
    p.svg = SvgDocument::Open(file, &ignored);
    if (p.svg) p.image = p.svg->Rasterise(p.width, p.height, &ignored);
    // The window keeps it in the cache after the first frame, whatever its size, so
    // that the next start renders none of them.
    p.rendered = p.image.has_value();
}

// Whether the calling thread is the process's only one: a copy made by fork has only
// the thread that made it, so only then can it go on using locks of the libraries.
bool OnlyThread() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    int threads = 0;
    while (const dirent* task = readdir(tasks))
        if (task->d_name[0] != '.') ++threads;
    closedir(tasks);
    return threads == 1;
}

// The child's part in one picture: rasterises it, keeps it in the cache and writes its
// index to `told` (also when it failed: the game then makes it, and reports why).
void MakeForParent(const FirstPicture& p, std::size_t index, const std::string& assetsRoot,
                   const RasterCache& disk, int told) {
    std::string ignored;
    if (auto svg = SvgDocument::Open(SvgFile(assetsRoot, p), &ignored))
        if (auto image = svg->Rasterise(p.width, p.height, &ignored))
            disk.Keep(p.document, *image, true);
    const auto word = static_cast<std::uint32_t>(index);
    if (write(told, &word, sizeof word) != sizeof word) _exit(1); // the game has gone
}

// The next picture the child tells it has made; nullopt once it has ended, or when it
// has been silent too long.
std::optional<std::uint32_t> NextFromChild(int fd) {
    std::uint32_t index = 0;
    std::size_t got = 0;
    while (got < sizeof index) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, kChildSilenceMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        const ssize_t n = read(fd, reinterpret_cast<char*>(&index) + got, sizeof index - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return index;
}
} // namespace

struct FirstPictures::Queue {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::size_t> ready; // to be made here (from the cache or rendered)
    std::size_t nextReady = 0;
    std::vector<std::uint8_t> awaited; // being made by the child (1)
    std::size_t awaitedLeft = 0;
    bool listening = false; // a thread waits for the child's next word
    int fromChild = -1;
    int toParent = -1; // in the child: where it tells what it has made
};

FirstPictures::FirstPictures() = default;

void FirstPictures::Start(const std::string& assetsRoot, const RasterCache* disk,
                          const std::string& scene, int width, int height) {
    scene_ = scene;
    width_ = width;
    height_ = height;
    assetsRoot_ = assetsRoot;
    disk_ = disk;
    noted_ = ReadText(AppData::Folder() / kNoteFile).value_or("");
    FirstFrameNote note = ParseFirstFrameNote(noted_);
    if (note.pictures.empty() || (!note.scene.empty() && note.scene != scene)) {
        note = {};
        if (SafeName(scene) && scene.find('/') == std::string::npos)
            if (auto shipped = ReadText(assetsRoot + "/first-pictures/" + scene + ".txt"))
                note = ParseFirstFrameNote(*shipped);
        if (note.scene != scene) note = {};
    }
    pictures_ = PicturesFor(std::move(note), width, height);
    if (pictures_.empty()) return;
    queue_ = std::make_unique<Queue>();
    // Those the cache does not hold go to a child process when one can be made.
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        FirstPicture& p = pictures_[i];
        if (disk && disk->Enabled()) {
            p.document = RasterCache::DocumentKey(SvgFile(assetsRoot, p));
            if (p.document && !disk->Holds(p.document, p.width, p.height)) {
                missing.push_back(i);
                continue;
            }
        }
        queue_->ready.push_back(i);
    }
    // The largest first: the last to finish is then a small one (a few, sorted in place).
    auto pixels = [this](std::size_t i) {
        return static_cast<long long>(pictures_[i].width) * pictures_[i].height;
    };
    for (std::size_t k = 1; k < missing.size(); ++k)
        for (std::size_t j = k; j > 0 && pixels(missing[j]) > pixels(missing[j - 1]); --j)
            std::swap(missing[j], missing[j - 1]);
    if (!missing.empty() && !StartChild(missing))
        queue_->ready.insert(queue_->ready.end(), missing.begin(), missing.end());
    StartThreads(pictures_.size());
}

void FirstPictures::StartThreads(std::size_t pictures) {
    for (unsigned t = 0; t < ThreadsFor(pictures); ++t)
        threads_.emplace_back([this] { Work(); });
}

bool FirstPictures::StartChild(const std::vector<std::size_t>& missing) {
    if (!OnlyThread()) return false;
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0) return false;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The child: it ends with the game, and a signal meant for the window ends it too.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        prctl(PR_SET_NAME, "wardlark-first");
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        close(told[0]);
        queue_->ready = missing;
        queue_->toParent = told[1];
        StartThreads(missing.size());
        for (std::thread& t : threads_)
            t.join();
        _exit(0); // nothing of the game's to tidy up: that is the game's
    }
    close(told[1]);
    if (child < 0) {
        close(told[0]);
        return false;
    }
    child_ = child;
    queue_->fromChild = told[0];
    queue_->awaited.resize(pictures_.size());
    for (const std::size_t i : missing)
        queue_->awaited[i] = 1;
    queue_->awaitedLeft = missing.size();
    return true;
}

void FirstPictures::Work() {
    Queue& q = *queue_;
    std::unique_lock lock(q.lock);
    for (;;) {
        if (q.nextReady < q.ready.size()) {
            const std::size_t i = q.ready[q.nextReady++];
            lock.unlock();
            // Each picture by one thread, into its own pixels.
            if (q.toParent >= 0)
                MakeForParent(pictures_[i], i, assetsRoot_, *disk_, q.toParent);
            else
                Make(pictures_[i], assetsRoot_, disk_);
            lock.lock();
            continue;
        }
        if (q.awaitedLeft == 0) return;
        if (q.listening) {
            q.changed.wait(lock);
            continue;
        }
        q.listening = true;
        lock.unlock();
        const std::optional<std::uint32_t> made = NextFromChild(q.fromChild);
        lock.lock();
        q.listening = false;
        if (made && *made < q.awaited.size() && q.awaited[*made]) {
            // In the cache now (or failed there: then it is rendered here, and reported).
            const std::size_t i = *made;
            q.awaited[i] = 0;
            --q.awaitedLeft;
            q.ready.push_back(i);
        } else if (!made) {
            // The child ended, or hangs, before it made them all: the rest are made here.
            if (q.awaitedLeft > 0) kill(child_, SIGKILL);
            for (std::size_t i = 0; i < q.awaited.size(); ++i)
                if (q.awaited[i]) {
                    q.awaited[i] = 0;
                    q.ready.push_back(i);
                }
            q.awaitedLeft = 0;
        }
        q.changed.notify_all();
    }
}

void FirstPictures::Reap() {
    if (child_ <= 0) return;
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

std::vector<FirstPicture> FirstPictures::Take() {
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    if (queue_ && queue_->fromChild >= 0) close(queue_->fromChild);
    queue_.reset();
    return std::move(pictures_);
}

void FirstPictures::SetPicture(int width, int height) {
    width_ = width;
    height_ = height;
}

void FirstPictures::Note(std::vector<FirstPicture> drawn) {
    if (noter_.joinable()) noter_.join();
    noter_ = std::thread([this, drawn = std::move(drawn)] { Write(drawn); });
}

void FirstPictures::Write(const std::vector<FirstPicture>& drawn) {
    Reap(); // the child has told all it made by now: it has ended, or is about to
    FirstFrameNote note;
    note.scene = scene_;
    note.pictureWidth = width_;
    note.pictureHeight = height_;
    for (const FirstPicture& p : drawn) {
        FirstPicture noted;
        noted.folder = p.folder;
        noted.name = p.name;
        noted.width = p.width;
        noted.height = p.height;
        noted.drawn = p.drawn;
        note.pictures.push_back(std::move(noted));
    }
    const std::string text = FirstFrameNoteText(note);
    if (text == noted_) return;
    noted_ = text;
    if (const Status written = AppData::WriteFile(kNoteFile, text); !written.ok)
        Log::Warningf("the window's first pictures: {}", written.error);
}

FirstPictures::~FirstPictures() {
    for (std::thread& t : threads_)
        t.join();
    if (queue_ && queue_->fromChild >= 0) close(queue_->fromChild);
    if (noter_.joinable()) noter_.join(); // a note handed over is written first
    Reap();
}

} // namespace wl::desktop
