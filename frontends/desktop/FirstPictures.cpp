#include "FirstPictures.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <algorithm>
#include <atomic>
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

std::vector<FirstPicture> ParseFirstPictures(const std::string& text) {
    std::vector<FirstPicture> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && out.size() < kMaxPictures;) {
        std::istringstream words(line);
        FirstPicture p;
        if (!(words >> p.folder >> p.name >> p.width >> p.height)) continue;
        if ((p.folder != "sprites" && p.folder != "textures") || !SafeName(p.name) || p.width < 1 ||
            p.height < 1 || p.width > kMaxSide || p.height > kMaxSide)
            continue;
        out.push_back(std::move(p));
    }
    return out;
}

std::string FirstPicturesText(const std::vector<FirstPicture>& pictures) {
    std::string out;
    for (const FirstPicture& p : pictures) {
        if (p.name.find_first_of(" \t\r\n") != std::string::npos) continue;
        out += p.folder + " " + p.name + " " + std::to_string(p.width) + " " +
               std::to_string(p.height) + "\n";
    }
    return out;
}

void FirstPictures::Start(const std::string& assetsRoot, const RasterCache* disk) {
    std::ifstream in(AppData::Folder() / kNoteFile, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    noted_ = text.str();
    pictures_ = ParseFirstPictures(noted_);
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
            // Kept whatever their size: the next start then renders none of them.
            if (p.image && disk) disk->Keep(p.document, *p.image, true);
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

void FirstPictures::Note(const std::vector<FirstPicture>& drawn) {
    const std::string text = FirstPicturesText(drawn);
    if (text == noted_) return;
    noted_ = text;
    if (const Status written = AppData::WriteFile(kNoteFile, text); !written.ok)
        Log::Warningf("the window's first pictures: {}", written.error);
}

FirstPictures::~FirstPictures() {
    for (std::thread& t : threads_)
        t.join();
}

} // namespace wl::desktop
