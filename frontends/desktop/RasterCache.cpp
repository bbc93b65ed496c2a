/*
 * Stores each rasterised picture as one compressed file, named by a document key and a size, and
 * returns it only when its header, length and checksum agree. The calls go in order: DocumentKey
 * gives the key, FindInto looks for the file, and after a miss the freshly drawn picture goes to
 * Keep. The forms taking Buffers do the work, and those without make temporary buffers and call
 * them. The object's one piece of state is the folder path, settled in the constructor; when it is
 * empty, finding and keeping do nothing.
 */
#include "RasterCache.h"

#include "engine/core/Log.h"

#include <csignal>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>

namespace wl::desktop {
namespace {
// The format's version is in the magic and in the file names: a file of another version
// is never read as this one, and the cache removes it when it opens.
constexpr char kMagic[8] = {'W', 'L', 'P', 'I', 'C', '2', '\n', 0};
// The part of the magic that every version shares; DecodeInto uses it just to word its reason, as
// both cases are refused.
constexpr char kOlderMagic[5] = {'W', 'L', 'P', 'I', 'C'};
constexpr const char* kSuffix = ".v2.pic";
// Bounds what DecodeInto will allocate: 4096 x 4096 x 4 bytes is 64 MiB, which also fits the int
// sizes LZ4 takes.
constexpr int kMaxSide = 4096;
constexpr std::size_t kPackedHead = 12; // the compressed size and the checksum

// A 64-bit checksum of `bytes`, eight at a time (FNV-1a's constants, a word a step).
std::uint64_t Checksum(std::string_view bytes) {
    // The length is mixed in first, so inputs that differ only in trailing zero bytes start from
    // different values.
    std::uint64_t h = 1469598103934665603ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // memcpy because the bytes need not be aligned for a 64-bit read. The word has the
        // machine's byte order, so the sum does too, unlike the fields Put32 writes.
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
        // A multiplication carries changes only towards the high bits; this brings them back down
        // to the low ones.
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

// Lowest byte first whatever the machine: 258 is written as 2, 1, 0, 0. Get32 reads the same
// order.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Takes four bytes off the front of `in`; with fewer left it returns false and leaves both
// arguments alone.
bool Get32(std::string_view& in, std::uint32_t& v) {
    if (in.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

// A whole file read into `bytes` (its room reused), with the system's calls: nothing
// allocated once the room is there.
bool ReadInto(const char* file, std::string& bytes) {
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // read may return less than asked or be interrupted by a signal, so it is repeated until
        // the size fstat gave is reached.
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // An end of file before that size means the file shrank meanwhile; this counts as
                // success with the bytes there were, and the format's own checks must notice the
                // loss.
                ok = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    close(fd);
    return ok;
}

// Replaces the file's contents. On failure it may leave a partial file behind, which the caller
// has to remove.
bool WriteAll(const char* file, std::string_view bytes) {
    const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // The file is closed even after a failed write, and a failing close counts as a failure, since
    // some file systems report write errors only then.
    return close(fd) == 0 && ok;
}

// The name File gives, written into `out` (its room reused).
void FileInto(const std::filesystem::path& folder, std::uint64_t document, int width, int height,
              std::string& out) {
    // The name must match the one File builds, or Holds and FindInto would look at different
    // files. `folder` must not be empty, as out.back() needs a character; the callers check that
    // first.
    char name[80];
    std::snprintf(name, sizeof name, "%016llx-%dx%d%s", static_cast<unsigned long long>(document),
                  width, height, kSuffix);
    out.assign(folder.native());
    if (out.back() != '/') out.push_back('/');
    out.append(name);
}

// FNV-1a, continued from `h`.
std::uint64_t Fnv(std::uint64_t h, std::string_view bytes) {
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// A picture being written is <picture>.pic.<pid>.part; one whose process is gone was left
// by a run killed while writing, and nobody will rename it.
bool Abandoned(const std::filesystem::path& file) {
    if (file.extension() != ".part") return false;
    // For "x.v2.pic.123.part" the stem is "x.v2.pic.123", whose extension is ".123".
    const std::string pid = file.stem().extension().string(); // ".<pid>"
    if (pid.size() < 2) return false;
    long number = 0;
    const auto [end, error] = std::from_chars(pid.data() + 1, pid.data() + pid.size(), number);
    // Anything but a whole positive number is left alone, and so is this process's own part.
    if (error != std::errc() || end != pid.data() + pid.size() || number <= 0 || number == getpid())
        return false;
    // Signal 0 sends nothing and only asks whether the process exists. Failing for want of
    // permission means it does, so ESRCH alone marks the part as abandoned.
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
        // Any regular file without the current suffix goes, whoever put it there, so the folder
        // must belong to the cache alone. Parts of running processes stay and count towards the
        // total.
        if ((part && Abandoned(entry.path())) || (!part && !name.ends_with(kSuffix)))
            std::filesystem::remove(entry.path(), ec);
        else
            total += entry.file_size(ec);
    }
    // Nothing is picked by age or use: one byte over the bound removes every regular file, parts
    // included.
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
        // A folder that cannot be made leaves the cache disabled rather than failing the caller.
        folder_.clear();
        return;
    }
    // The bound is checked only here, so the folder may grow past it during a run until a cache is
    // next opened on it.
    Tidy(folder_);
}

std::uint64_t RasterCache::DocumentKey(const std::string& svgFile) {
    Buffers buffers;
    return DocumentKey(svgFile, buffers);
}

std::uint64_t RasterCache::DocumentKey(const std::string& svgFile, Buffers& buffers) {
    if (!ReadInto(svgFile.c_str(), buffers.bytes)) return 0;
    // FNV-1a over the library's version and the file.
    char version[64];
    const int n = std::snprintf(version, sizeof version, "rsvg %d.%d.%d;", LIBRSVG_MAJOR_VERSION,
                                LIBRSVG_MINOR_VERSION, LIBRSVG_MICRO_VERSION);
    // The version goes in before the file's bytes, so another library version gives other keys and
    // its pictures are drawn afresh.
    std::uint64_t h = Fnv(1469598103934665603ull,
                          std::string_view(version, static_cast<std::size_t>(std::max(n, 0))));
    h = Fnv(h, buffers.bytes);
    // 0 means unreadable to FindInto, Holds and Keep, so a hash that happens to be 0 becomes 1.
    return h ? h : 1;
}

// On false, `image` may already hold pixels of the refused file and must not be used.
bool RasterCache::FindInto(std::uint64_t document, int width, int height, RasterImage& image,
                           Buffers& buffers) const {
    if (folder_.empty() || !document || width < 1 || height < 1) return false;
    FileInto(folder_, document, width, height, buffers.file);
    // A file that cannot be read is an ordinary miss and is not logged.
    if (!ReadInto(buffers.file.c_str(), buffers.bytes)) return false;
    std::string why;
    bool ok = DecodeInto(buffers.bytes, image, &why);
    // Width and height lie outside the checksum: a 4x4 picture whose header says 2x8 still has 64
    // bytes of pixels and decodes, so the size asked for is compared too.
    if (ok && (image.width != width || image.height != height)) {
        why = "it holds a picture of another size";
        ok = false;
    }
    if (!ok) {
        Log::Warningf("picture cache: {} is not used ({}); the picture is rasterised again",
                      buffers.file, why);
        // Removed, so the picture rasterised instead is kept there again.
        unlink(buffers.file.c_str());
    }
    return ok;
}

// Failures are silent, as a picture not kept is merely rasterised again. Without `evenSmall`,
// 256x256 is just large enough and 255x257, one pixel fewer, is not.
void RasterCache::Keep(std::uint64_t document, const RasterImage& image, Buffers& buffers,
                       bool evenSmall) const {
    if (folder_.empty() || !document || (!evenSmall && image.width * image.height < kMinPixels))
        return;
    FileInto(folder_, document, image.width, image.height, buffers.file);
    // Written beside it and renamed over it: a reader never sees half a file.
    char name[32];
    // The process id keeps two running processes from writing the same part, and lets Tidy tell
    // later whether the writer still lives.
    std::snprintf(name, sizeof name, ".%d.part", static_cast<int>(getpid()));
    buffers.part.assign(buffers.file);
    buffers.part.append(name);
    if (!EncodeInto(image, buffers.bytes)) return;
    // The part lies in the same folder, so the rename stays within one file system and replaces an
    // earlier file in one step. If either call fails, that earlier file stays and only the part is
    // removed.
    if (!WriteAll(buffers.part.c_str(), buffers.bytes) ||
        std::rename(buffers.part.c_str(), buffers.file.c_str()) != 0)
        unlink(buffers.part.c_str());
}

std::filesystem::path RasterCache::File(std::uint64_t document, int width, int height) const {
    return folder_ / fmt::format("{:016x}-{}x{}{}", document, width, height, kSuffix);
}

bool RasterCache::Holds(std::uint64_t document, int width, int height) const {
    // Tells only that the file exists; FindInto may still refuse it as damaged.
    return !folder_.empty() && document && access(File(document, width, height).c_str(), F_OK) == 0;
}

std::optional<RasterImage> RasterCache::Find(std::uint64_t document, int width, int height) const {
    Buffers buffers;
    RasterImage image;
    if (!FindInto(document, width, height, image, buffers)) return std::nullopt;
    return image;
}

void RasterCache::Keep(std::uint64_t document, const RasterImage& image, bool evenSmall) const {
    Buffers buffers;
    Keep(document, image, buffers, evenSmall);
}

// The magic, width, height, the size and a checksum of the compressed pixels, then the
// pixels as one LZ4 block. The checksum covers what was written (far fewer bytes than the
// pixels), so a damaged file is found without a second pass over the picture.
bool RasterCache::EncodeInto(const RasterImage& image, std::string& out) {
    const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 4;
    // LZ4 takes its sizes as int and has an upper limit, so this check must come before the casts
    // below.
    if (size == 0 || size > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) ||
        image.rgba.size() != size)
        return false;
    out.assign(kMagic, sizeof kMagic);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height));
    // The magic and the two sides take 16 bytes and the packed head 12, so the pixels start at
    // byte 28. The head is filled in last, as its values are known only after compression.
    const std::size_t head = out.size() + kPackedHead;
    // Room for the worst case, since pixels that do not compress grow a little; cut to the real
    // size afterwards.
    out.resize(head + static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
    const int packed =
        LZ4_compress_default(reinterpret_cast<const char*>(image.rgba.data()), out.data() + head,
                             static_cast<int>(size), static_cast<int>(out.size() - head));
    if (packed <= 0) return false;
    out.resize(head + static_cast<std::size_t>(packed));
    std::string packedHead;
    Put32(packedHead, static_cast<std::uint32_t>(packed));
    const std::uint64_t sum = Checksum(std::string_view(out).substr(head));
    Put32(packedHead, static_cast<std::uint32_t>(sum));
    Put32(packedHead, static_cast<std::uint32_t>(sum >> 32));
    // Replaces exactly as many bytes as it writes, so the compressed pixels behind it do not move.
    out.replace(head - kPackedHead, kPackedHead, packedHead);
    return true;
}

std::string RasterCache::Encode(const RasterImage& image) {
    std::string out;
    if (!EncodeInto(image, out)) return {};
    return out;
}

bool RasterCache::DecodeInto(std::string_view in, RasterImage& image, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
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
    // Checked before the resize below, so a damaged header cannot ask for a huge allocation.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return fail("a picture of an impossible size");
    // What is left must be exactly the compressed pixels; fewer bytes or more are refused before
    // the checksum is worked out.
    if (in.size() < packed) return fail("truncated");
    if (in.size() > packed) return fail("damaged: bytes after its end");
    if (Checksum(in) != (static_cast<std::uint64_t>(high) << 32 | low))
        return fail("damaged: its checksum does not match");
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // The output size is passed as the limit, so LZ4 never writes past the pixels. It returns the
    // bytes made, or a negative number for malformed input.
    const int made =
        LZ4_decompress_safe(in.data(), reinterpret_cast<char*>(image.rgba.data()),
                            static_cast<int>(in.size()), static_cast<int>(image.rgba.size()));
    if (made != static_cast<int>(image.rgba.size()))
        return fail(made < 0 ? "damaged: its pixels do not decode"
                             : "damaged: fewer pixels than its size");
    return true;
}

std::optional<RasterImage> RasterCache::Decode(std::string_view in, std::string* why) {
    RasterImage image;
    if (!DecodeInto(in, image, why)) return std::nullopt;
    return image;
}

} // namespace wl::desktop
