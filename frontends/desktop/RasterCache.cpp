#include "RasterCache.h"

#include "engine/core/Log.h"

#include <csignal>
#include <librsvg/rsvg.h>
#include <lz4.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <fstream>

namespace wl::desktop {
namespace {
// The format's version is in the magic and in the file names: a file of another version
// is never read as this one, and the cache removes it when it opens.
constexpr char kMagic[8] = {'W', 'L', 'P', 'I', 'C', '2', '\n', 0};
constexpr char kOlderMagic[5] = {'W', 'L', 'P', 'I', 'C'};
constexpr const char* kSuffix = ".v2.pic";
constexpr int kMaxSide = 4096;
constexpr std::size_t kPackedHead = 12; // the compressed size and the checksum

// A 64-bit checksum of `bytes`, eight at a time (FNV-1a's constants, a word a step).
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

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
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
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

// Removes abandoned parts and pictures of an older format, and empties the folder when it
// holds too much.
void Tidy(const std::filesystem::path& folder) {
    std::error_code ec;
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        const bool part = entry.path().extension() == ".part";
        if ((part && Abandoned(entry.path())) || (!part && !name.ends_with(kSuffix)))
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
    return folder_ / fmt::format("{:016x}-{}x{}{}", document, width, height, kSuffix);
}

bool RasterCache::Holds(std::uint64_t document, int width, int height) const {
    return !folder_.empty() && document && access(File(document, width, height).c_str(), F_OK) == 0;
}

std::optional<RasterImage> RasterCache::Find(std::uint64_t document, int width, int height) const {
    if (folder_.empty() || !document || width < 1 || height < 1) return std::nullopt;
    const std::filesystem::path file = File(document, width, height);
    const auto bytes = ReadAll(file);
    if (!bytes) return std::nullopt;
    std::string why;
    auto image = Decode(*bytes, &why);
    if (image && (image->width != width || image->height != height)) {
        why = "it holds a picture of another size";
        image.reset();
    }
    if (!image) {
        // Removed, so the picture rasterised instead is kept there again.
        Log::Warningf("picture cache: {} is not used ({}); the picture is rasterised again",
                      file.string(), why);
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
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
        const std::string bytes = Encode(image);
        if (bytes.empty()) return;
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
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

// The magic, width, height, the size and a checksum of the compressed pixels, then the
// pixels as one LZ4 block. The checksum covers what was written (far fewer bytes than the
// pixels), so a damaged file is found without a second pass over the picture.
std::string RasterCache::Encode(const RasterImage& image) {
    const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 4;
    if (size == 0 || size > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) ||
        image.rgba.size() != size)
        return {};
    std::string out(kMagic, sizeof kMagic);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height));
    const std::size_t head = out.size() + kPackedHead;
    out.resize(head + static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
    const int packed =
        LZ4_compress_default(reinterpret_cast<const char*>(image.rgba.data()), out.data() + head,
                             static_cast<int>(size), static_cast<int>(out.size() - head));
    if (packed <= 0) return {};
    out.resize(head + static_cast<std::size_t>(packed));
    std::string packedHead;
    Put32(packedHead, static_cast<std::uint32_t>(packed));
    const std::uint64_t sum = Checksum(std::string_view(out).substr(head));
    Put32(packedHead, static_cast<std::uint32_t>(sum));
    Put32(packedHead, static_cast<std::uint32_t>(sum >> 32));
    out.replace(head - kPackedHead, kPackedHead, packedHead);
    return out;
}

std::optional<RasterImage> RasterCache::Decode(std::string_view in, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<RasterImage> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return fail(in.size() >= sizeof kOlderMagic &&
                            std::memcmp(in.data(), kOlderMagic, sizeof kOlderMagic) == 0
                        ? "an older format"
                        : "not a picture of this cache");
    in.remove_prefix(sizeof kMagic);
    std::uint32_t w = 0, h = 0, packed = 0, low = 0, high = 0;
    if (!Get32(in, w) || !Get32(in, h) || !Get32(in, packed) || !Get32(in, low) || !Get32(in, high))
        return fail("truncated");
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return fail("a picture of an impossible size");
    if (in.size() < packed) return fail("truncated");
    if (in.size() > packed) return fail("damaged: bytes after its end");
    if (Checksum(in) != (static_cast<std::uint64_t>(high) << 32 | low))
        return fail("damaged: its checksum does not match");
    RasterImage image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    const int made =
        LZ4_decompress_safe(in.data(), reinterpret_cast<char*>(image.rgba.data()),
                            static_cast<int>(in.size()), static_cast<int>(image.rgba.size()));
    if (made != static_cast<int>(image.rgba.size()))
        return fail(made < 0 ? "damaged: its pixels do not decode"
                             : "damaged: fewer pixels than its size");
    return image;
}

} // namespace wl::desktop
