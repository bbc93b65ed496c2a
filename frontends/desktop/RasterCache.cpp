#include "RasterCache.h"

#include <csignal>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace wl::desktop {
namespace {
constexpr char kMagic[8] = {'W', 'L', 'P', 'I', 'C', '1', '\n', 0};
constexpr int kMaxSide = 4096;

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
bool Get32(std::string_view& in, std::uint32_t& v) {
    if (in.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

std::optional<std::string> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A picture being written is <picture>.pic.<pid>.part; one whose process is gone was left
// by a run killed while writing, and nobody will rename it.
bool Abandoned(const std::filesystem::path& file) {
    if (file.extension() != ".part") return false;
    const std::string pid = file.stem().extension().string(); // ".<pid>"
    if (pid.size() < 2) return false;
    long number = 0;
    const auto [end, error] = std::from_chars(pid.data() + 1, pid.data() + pid.size(), number);
    if (error != std::errc() || end != pid.data() + pid.size() || number <= 0 || number == getpid())
        return false;
    return kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

// Removes abandoned parts, and empties the folder when it holds too much.
void Tidy(const std::filesystem::path& folder) {
    std::error_code ec;
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (Abandoned(entry.path()))
            std::filesystem::remove(entry.path(), ec);
        else
            total += entry.file_size(ec);
    }
    if (total <= RasterCache::kMaxBytes) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
}
} // namespace

RasterCache::RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        folder_.clear();
        return;
    }
    Tidy(folder_);
}

std::uint64_t RasterCache::DocumentKey(const std::string& svgFile) {
    const auto bytes = ReadAll(svgFile);
    if (!bytes) return 0;
    // FNV-1a over the library's version and the file.
    std::uint64_t h = 1469598103934665603ull;
    const std::string version = fmt::format("rsvg {}.{}.{};", LIBRSVG_MAJOR_VERSION,
                                            LIBRSVG_MINOR_VERSION, LIBRSVG_MICRO_VERSION);
    for (const std::string* s : {&version, &*bytes})
        for (const char c : *s)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ? h : 1;
}

std::filesystem::path RasterCache::File(std::uint64_t document, int width, int height) const {
    return folder_ / fmt::format("{:016x}-{}x{}.pic", document, width, height);
}

std::optional<RasterImage> RasterCache::Find(std::uint64_t document, int width, int height) const {
    if (folder_.empty() || !document || width < 1 || height < 1) return std::nullopt;
    const auto bytes = ReadAll(File(document, width, height));
    if (!bytes) return std::nullopt;
    auto image = Decode(*bytes);
    if (!image || image->width != width || image->height != height) return std::nullopt;
    return image;
}

void RasterCache::Keep(std::uint64_t document, const RasterImage& image, bool evenSmall) const {
    if (folder_.empty() || !document || (!evenSmall && image.width * image.height < kMinPixels))
        return;
    const std::filesystem::path file = File(document, image.width, image.height);
    // Written beside it and renamed over it: a reader never sees half a file.
    std::filesystem::path part = file;
    part += fmt::format(".{}.part", getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string bytes = Encode(image);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

// The magic, width, height, then runs of equal pixels: a count and the pixel's four bytes.
std::string RasterCache::Encode(const RasterImage& image) {
    std::string out(kMagic, sizeof kMagic);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height));
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < pixels;) {
        std::size_t run = 1;
        while (i + run < pixels && run < 0xffffffffu &&
               std::memcmp(&image.rgba[(i + run) * 4], &image.rgba[i * 4], 4) == 0)
            ++run;
        Put32(out, static_cast<std::uint32_t>(run));
        out.append(reinterpret_cast<const char*>(&image.rgba[i * 4]), 4);
        i += run;
    }
    return out;
}

std::optional<RasterImage> RasterCache::Decode(std::string_view in) {
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    in.remove_prefix(sizeof kMagic);
    std::uint32_t w = 0, h = 0;
    if (!Get32(in, w) || !Get32(in, h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    RasterImage image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    image.rgba.resize(pixels * 4);
    std::size_t at = 0;
    while (at < pixels) {
        std::uint32_t run = 0;
        if (!Get32(in, run) || run == 0 || run > pixels - at || in.size() < 4) return std::nullopt;
        for (std::uint32_t k = 0; k < run; ++k)
            std::memcpy(&image.rgba[(at + k) * 4], in.data(), 4);
        in.remove_prefix(4);
        at += run;
    }
    if (!in.empty()) return std::nullopt;
    return image;
}

} // namespace wl::desktop
