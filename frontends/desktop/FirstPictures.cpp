#include "FirstPictures.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace wl::desktop {
namespace {
constexpr const char* kNoteFile = "window-first-pictures.txt";
constexpr std::size_t kMaxPictures = 64;
constexpr int kMaxSide = 4096;
constexpr unsigned kMaxThreads = 4;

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
} // namespace

void FirstPictures::Start(const std::string& assetsRoot, const RasterCache* disk,
                          const std::string& scene, int width, int height) {
    scene_ = scene;
    width_ = width;
    height_ = height;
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
    // Each picture is made by one thread into its own document and pixels.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    auto work = [this, next, assetsRoot, disk] {
        for (std::size_t i = (*next)++; i < pictures_.size(); i = (*next)++) {
            FirstPicture& p = pictures_[i];
            const std::string file = assetsRoot + "/" + p.folder + "/" + p.name + ".svg";
            if (disk) {
                p.document = RasterCache::DocumentKey(file);
                p.image = disk->Find(p.document, p.width, p.height);
                if (p.image) continue;
            }
            std::string ignored; // a picture that fails is made, and reported, when drawn
            p.svg = SvgDocument::Open(file, &ignored);
            if (p.svg) p.image = p.svg->Rasterise(p.width, p.height, &ignored);
            // The window keeps it in the cache after the first frame, whatever its size, so
            // that the next start renders none of them.
            p.rendered = p.image.has_value();
        }
    };
    const unsigned threads =
        std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                            static_cast<unsigned>(pictures_.size())});
    for (unsigned t = 0; t < threads; ++t)
        threads_.emplace_back(work);
}

std::vector<FirstPicture> FirstPictures::Take() {
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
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
    if (noter_.joinable()) noter_.join(); // a note handed over is written first
}

} // namespace wl::desktop
