/*
 * Saves rendered clips to disk and loads them back when they still match the recipe asked for. A
 * reader passes the key and sample count it expects, and a file that differs in either, in size or
 * in checksum counts as absent, so the caller renders again. Writing goes to a temporary file that
 * is then renamed over the final one. The process id in the temporary name is what the cleanup
 * uses later to tell a dead run's leftovers from a write still going on.
 */
#include "engine/audio/ClipCache.h"

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace wl {
namespace {

// File layout (native byte order; the cache never leaves the machine):
// magic[8] | key u64 | sample rate u32 | loop u32 | count u64 | samples f32 x count | sum u64
constexpr std::array<char, 8> kMagic = {'W', 'L', 'C', 'L', 'I', 'P', '1', '\n'};
// These sizes must follow the layout above: a clip of 1000 samples takes 32 + 4000 + 8 = 4040
// bytes.
constexpr std::size_t kHeaderBytes = 8 + 8 + 4 + 4 + 8;
constexpr std::size_t kTrailerBytes = 8;

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// Takes the running hash as an argument, so a sum can continue over several pieces, as ClipKey
// does. Bytes are read as unsigned, since a negative char would be sign-extended and change the
// xor.
std::uint64_t Fnv(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

// A clip file is <sound>.clip; while it is written, <sound>.clip.tmp-<pid>-<count>.
constexpr std::string_view kClipExtension = ".clip";
constexpr std::string_view kTempMark = ".tmp-";

std::filesystem::path FileOf(const std::filesystem::path& folder, std::string_view name) {
    return folder / (std::string(name) + std::string(kClipExtension));
}

// A cache that cannot be written (a full disk, a read-only folder) is said once per
// run, not once per sound; the game plays on with clips rendered each start.
template <class... A> void WarnOnce(fmt::format_string<A...> format, A&&... args) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) Log::Warningf(format, std::forward<A>(args)...);
}

// Callers spell out T, which fixes the width written whatever type the value had before.
template <class T> void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Advances the caller's pointer, so the order of the calls is the order of the fields. It checks
// no bounds: the caller makes sure that the bytes are there.
template <class T> T Take(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

} // namespace

// Hashes the raw text, so even a changed space or comment in a recipe gives a new key. Raise
// kSynthVersion when the synthesiser's output changes, or old samples still match.
std::uint64_t ClipKey(std::string_view recipeText) {
    std::uint64_t hash = Fnv(kFnvOffset, recipeText.data(), recipeText.size());
    const std::array<int, 2> synth = {kSynthVersion, kSynthSampleRate};
    return Fnv(hash, synth.data(), sizeof(synth));
}

std::optional<AudioClip> ReadCachedClip(const std::filesystem::path& folder, std::string_view name,
                                        std::uint64_t key, std::size_t sampleCount, bool loop) {
    const std::filesystem::path file = FileOf(folder, name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt; // nothing cached yet
    const std::size_t expected = kHeaderBytes + sampleCount * sizeof(float) + kTrailerBytes;
    std::string bytes(expected + 1, '\0'); // one more, to notice a longer file
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());

    const char* problem = nullptr;
    // The header must be complete before Take reads its fields.
    if (got < kHeaderBytes || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        problem = "not a clip file";
    } else {
        const char* at = bytes.data() + kMagic.size();
        const auto fileKey = Take<std::uint64_t>(at);
        const auto rate = Take<std::uint32_t>(at);
        Take<std::uint32_t>(at); // loop flag: the recipe's own is the one that counts
        const auto count = Take<std::uint64_t>(at);
        // The size is compared before the checksum is computed, because the sum runs over
        // sampleCount floats and then reads the trailer, which a short file does not have.
        if (fileKey != key || rate != static_cast<std::uint32_t>(kSynthSampleRate) ||
            count != sampleCount)
            problem = "made from another recipe";
        else if (got != expected)
            problem = "the wrong size";
        else {
            const std::uint64_t sum = Fnv(kFnvOffset, at, sampleCount * sizeof(float));
            const char* trailer = at + sampleCount * sizeof(float);
            if (Take<std::uint64_t>(trailer) != sum) problem = "damaged";
        }
    }
    if (problem) {
        Log::Infof("sound '{}': cached clip {} is {}; rendering it again", name, file.string(),
                   problem);
        return std::nullopt;
    }
    AudioClip clip;
    clip.name = std::string(name);
    clip.sampleRate = kSynthSampleRate;
    clip.loop = loop;
    clip.samples.resize(sampleCount);
    std::memcpy(clip.samples.data(), bytes.data() + kHeaderBytes, sampleCount * sizeof(float));
    return clip;
}

void WriteCachedClip(const std::filesystem::path& folder, const AudioClip& clip,
                     std::uint64_t key) {
    std::string bytes;
    bytes.reserve(kHeaderBytes + clip.samples.size() * sizeof(float) + kTrailerBytes);
    bytes.append(kMagic.data(), kMagic.size());
    Put<std::uint64_t>(bytes, key);
    Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(clip.sampleRate));
    Put<std::uint32_t>(bytes, clip.loop ? 1u : 0u);
    Put<std::uint64_t>(bytes, clip.samples.size());
    const std::size_t sampleBytes = clip.samples.size() * sizeof(float);
    bytes.append(reinterpret_cast<const char*>(clip.samples.data()), sampleBytes);
    Put<std::uint64_t>(bytes, Fnv(kFnvOffset, clip.samples.data(), sampleBytes));

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        WarnOnce("sound cache: cannot make {}: {}", folder.string(), ec.message());
        return;
    }
    // A name of this process and write alone, so two runs never share a temporary file.
    static std::atomic<unsigned> writes{0};
    const std::filesystem::path file = FileOf(folder, clip.name);
    std::filesystem::path temp = file;
    temp += std::string(kTempMark) + std::to_string(getpid()) + "-" + std::to_string(writes++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a disk that fills up at the last moment shows
        // in the test below and the incomplete file is not renamed.
        out.close();
        if (!out) {
            WarnOnce("sound cache: cannot write {}", temp.string());
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // The temporary file lies in the same folder as the final one, which keeps the rename within
    // one file system.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        WarnOnce("sound cache: cannot replace {}: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
    }
}

void RemoveAbandonedClipFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "jump.clip.tmp-4321-0" the mark is at 9, ".clip" stands right before it, and the
        // number parsed after it is 4321, ending at the '-'.
        const std::size_t mark = name.rfind(kTempMark);
        if (mark == std::string::npos || mark < kClipExtension.size() ||
            name.compare(mark - kClipExtension.size(), kClipExtension.size(), kClipExtension) != 0)
            continue;
        const char* first = name.data() + mark + kTempMark.size();
        const char* last = name.data() + name.size();
        long pid = 0;
        const auto [stop, error] = std::from_chars(first, last, pid);
        // Zero and negative ids must not reach kill, which takes them as process groups.
        if (error != std::errc() || stop == last || *stop != '-' || pid <= 0 || pid == getpid())
            continue;
        // No such process: nobody will finish or rename this file.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // A separate error code, because the loop stops when ec is set: one file that cannot be
        // removed must not end the sweep.
        std::error_code removed;
        std::filesystem::remove(it->path(), removed);
    }
}

} // namespace wl
