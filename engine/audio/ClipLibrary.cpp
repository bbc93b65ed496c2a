#include "engine/audio/ClipLibrary.h"

#include "engine/audio/ClipCache.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetsFolder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

namespace wl {

// Everything the library shares between threads; every field but the entries'
// samples is guarded by `mutex`.
struct ClipLibraryState {
    enum class Stage { Waiting, Queued, Rendering, Done };

    // What an entry needs until it is rendered.
    struct Pending {
        SoundRecipe recipe;
        std::uint64_t key = 0;
        Stage stage = Stage::Waiting;
    };

    std::mutex mutex;
    std::condition_variable rendered; // an entry reached Done
    std::condition_variable_any work; // the queue got an entry
    std::filesystem::path root = AssetsFolder::Default();
    std::filesystem::path cacheFolder;
    std::filesystem::path sweptFolder; // the cache folder cleared of abandoned files
    bool audible = false;
    // Entries of the current root by sound name (looked up without building a
    // string, so a play request allocates nothing); a null entry remembers a
    // failure so it logs once.
    std::map<std::string, std::unique_ptr<ClipEntry>, std::less<>> entries;
    std::map<const ClipEntry*, Pending> pending;
    std::deque<ClipEntry*> queue;
    // Recipes to read ahead on the worker (names), and the root generation they
    // belong to: a read for an older root is dropped.
    std::deque<std::string> reads;
    unsigned rootGeneration = 0;
    bool reading = false; // the worker is reading a recipe
    int rendering = 0;    // renders under way on any thread
    // Entries of earlier roots: kept, because callers hold their pointers.
    std::vector<std::unique_ptr<ClipEntry>> retired;
    // Started with the first queued render; stopped at exit (WorkerStop), after
    // which queued renders wait for a Get.
    std::jthread worker;
    bool closing = false;

    // The entry of `name`, made from its recipe when first asked for. Lock held.
    ClipEntry* EntryOf(std::string_view name);
    // Makes the entry of a recipe read from `text`. Lock held.
    ClipEntry* AddEntry(std::string_view name, SoundRecipe recipe, std::string_view text);
    // Reads the recipes of `reads` on the worker; lock held on entry and exit.
    void ReadAhead(std::unique_lock<std::mutex>& lock);
    // Puts a waiting entry in the queue (at the front when someone waits for it).
    void Enqueue(ClipEntry& entry, bool first);
    void StartWorker(); // lock held
    // Renders an entry claimed by this thread (stage Rendering); lock held on entry
    // and exit, released while rendering.
    void Render(ClipEntry& entry, std::unique_lock<std::mutex>& lock);
    void Work(std::stop_token stop);
};

namespace {

// Never destroyed: a mixer's audio thread may read clips until the very end of the
// process, after the static objects have gone.
ClipLibraryState& TheLibrary() {
    static ClipLibraryState* const library = new ClipLibraryState;
    return *library;
}

// Made when the worker starts, so it goes before the log and the other static
// objects a render uses: lets the render under way finish, then ends the worker.
struct WorkerStop {
    ~WorkerStop() {
        ClipLibraryState& lib = TheLibrary();
        {
            std::lock_guard lock(lib.mutex);
            lib.closing = true;
        }
        lib.worker.request_stop();
        if (lib.worker.joinable()) lib.worker.join();
    }
};

std::filesystem::path SoundsFolder(const std::filesystem::path& root) {
    return root / "sounds";
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

} // namespace

ClipEntry* ClipLibraryState::EntryOf(std::string_view name) {
    if (auto it = entries.find(name); it != entries.end()) return it->second.get();
    // A failure is remembered as a null entry, so it is reported once.
    const auto fail = [&] { entries.emplace(std::string(name), nullptr); };
    if (!IsPlainAssetName(name)) {
        fail();
        Log::Errorf("sound '{}': not a sound name", name);
        return nullptr;
    }
    const std::filesystem::path file = SoundsFolder(root) / (std::string(name) + ".json");
    std::error_code ec;
    std::optional<std::string> text;
    if (std::filesystem::is_regular_file(file, ec)) text = ReadText(file);
    if (!text) {
        fail();
        Log::Errorf("sound '{}': no recipe {}", name, file.string());
        return nullptr;
    }
    RecipeResult result = ParseRecipe(*text, file.filename().string());
    if (!result) {
        fail();
        Log::Errorf("sound '{}': {}", name, result.error);
        return nullptr;
    }
    return AddEntry(name, std::move(*result.recipe), *text);
}

ClipEntry* ClipLibraryState::AddEntry(std::string_view name, SoundRecipe recipe,
                                      std::string_view text) {
    auto& slot = entries[std::string(name)];
    slot = std::make_unique<ClipEntry>();
    slot->name_ = std::string(name);
    slot->loop_ = recipe.loop;
    // The same sum as AudioClip::Length() of the rendered clip, so both agree to the bit.
    slot->length_ = static_cast<float>(SampleCount(recipe)) / static_cast<float>(kSynthSampleRate);
    pending[slot.get()] = {std::move(recipe), ClipKey(text), Stage::Waiting};
    return slot.get();
}

void ClipLibraryState::ReadAhead(std::unique_lock<std::mutex>& lock) {
    while (!reads.empty() && !closing) {
        const std::string name = std::move(reads.front());
        reads.pop_front();
        if (entries.contains(name)) continue;
        const unsigned generation = rootGeneration;
        const std::filesystem::path file = SoundsFolder(root) / (name + ".json");
        reading = true;
        lock.unlock();
        std::optional<std::string> text;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) text = ReadText(file);
        RecipeResult result;
        if (text) result = ParseRecipe(*text, file.filename().string());
        lock.lock();
        reading = false;
        if (generation != rootGeneration || entries.contains(name)) continue;
        if (!result) {
            // Reported once, as a request would report it, and remembered.
            entries.emplace(name, nullptr);
            if (!text)
                Log::Errorf("sound '{}': no recipe {}", name, file.string());
            else
                Log::Errorf("sound '{}': {}", name, result.error);
            continue;
        }
        ClipEntry* entry = AddEntry(name, std::move(*result.recipe), *text);
        if (audible) Enqueue(*entry, false);
    }
    rendered.notify_all();
}

void ClipLibraryState::Enqueue(ClipEntry& entry, bool first) {
    auto it = pending.find(&entry);
    if (it == pending.end()) return; // rendered already
    Pending& p = it->second;
    if (p.stage == Stage::Queued && first) {
        queue.erase(std::find(queue.begin(), queue.end(), &entry));
    } else if (p.stage != Stage::Waiting) {
        return;
    }
    p.stage = Stage::Queued;
    if (first)
        queue.push_front(&entry);
    else
        queue.push_back(&entry);
    StartWorker();
}

void ClipLibraryState::StartWorker() {
    if (!worker.joinable() && !closing) {
        static WorkerStop stopAtExit;
        worker = std::jthread([this](std::stop_token stop) { Work(stop); });
    }
    work.notify_one();
}

void ClipLibraryState::Render(ClipEntry& entry, std::unique_lock<std::mutex>& lock) {
    // The recipe stays put while it renders: only this thread removes it, below.
    const Pending& p = pending.at(&entry);
    const SoundRecipe& recipe = p.recipe;
    const std::uint64_t key = p.key;
    const std::filesystem::path cache = cacheFolder;
    // The first render into a cache folder clears what killed runs left there.
    const bool sweep = !cache.empty() && cache != sweptFolder;
    if (sweep) sweptFolder = cache;
    ++rendering;
    lock.unlock();

    if (sweep) RemoveAbandonedClipFiles(cache);

    std::optional<AudioClip> clip;
    if (!cache.empty())
        clip = ReadCachedClip(cache, entry.name_, key, SampleCount(recipe), recipe.loop);
    if (!clip) {
        clip = Synthesize(recipe);
        clip->name = entry.name_;
        if (!cache.empty()) WriteCachedClip(cache, *clip, key);
    }
    entry.clip_ = std::move(*clip);
    entry.ready_.store(true, std::memory_order_release);

    lock.lock();
    pending.erase(&entry);
    --rendering;
    rendered.notify_all();
}

void ClipLibraryState::Work(std::stop_token stop) {
    std::unique_lock lock(mutex);
    while (work.wait(lock, stop, [this] { return !queue.empty() || !reads.empty(); })) {
        if (stop.stop_requested() || closing) return;
        if (!reads.empty()) {
            ReadAhead(lock); // cheap, and it queues renders in the order asked
            continue;
        }
        ClipEntry* entry = queue.front();
        queue.pop_front();
        auto it = pending.find(entry);
        if (it == pending.end() || it->second.stage != Stage::Queued) continue;
        it->second.stage = Stage::Rendering;
        Render(*entry, lock);
    }
}

const AudioClip* ClipLibrary::Get(const std::string& name) {
    ClipLibraryState& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    ClipEntry* entry = lib.EntryOf(name);
    if (!entry) return nullptr;
    if (auto it = lib.pending.find(entry); it != lib.pending.end()) {
        using Stage = ClipLibraryState::Stage;
        if (it->second.stage == Stage::Rendering) {
            lib.rendered.wait(lock, [&] { return !lib.pending.contains(entry); });
        } else {
            if (it->second.stage == Stage::Queued)
                lib.queue.erase(std::find(lib.queue.begin(), lib.queue.end(), entry));
            it->second.stage = Stage::Rendering;
            lib.Render(*entry, lock);
        }
    }
    return entry->Ready();
}

const ClipEntry* ClipLibrary::Find(std::string_view name) {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    ClipEntry* entry = lib.EntryOf(name);
    if (entry && lib.audible && !entry->Ready()) lib.Enqueue(*entry, true);
    return entry;
}

void ClipLibrary::Prepare(const std::vector<std::string_view>& names) {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    bool toRead = false;
    for (std::string_view name : names) {
        if (auto it = lib.entries.find(name); it != lib.entries.end()) {
            if (it->second && lib.audible) lib.Enqueue(*it->second, false);
        } else if (IsPlainAssetName(name)) {
            lib.reads.emplace_back(name);
            toRead = true;
        }
    }
    if (toRead) lib.StartWorker();
}

void ClipLibrary::SetAudible(bool audible) {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.audible = audible;
}

bool ClipLibrary::Audible() {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.audible;
}

void ClipLibrary::SetCacheFolder(std::filesystem::path folder) {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.cacheFolder = std::move(folder);
}

void ClipLibrary::WaitForRenders() {
    ClipLibraryState& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    lib.rendered.wait(lock, [&] {
        return ((lib.queue.empty() && lib.reads.empty()) || lib.closing) && lib.rendering == 0 &&
               !lib.reading;
    });
}

void ClipLibrary::WaitForReads() {
    ClipLibraryState& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    lib.rendered.wait(lock, [&] { return (lib.reads.empty() || lib.closing) && !lib.reading; });
}

std::vector<std::string> ClipLibrary::Names() {
    std::filesystem::path folder;
    {
        ClipLibraryState& lib = TheLibrary();
        std::lock_guard lock(lib.mutex);
        folder = SoundsFolder(lib.root);
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() == ".json" && it->is_regular_file(ec))
            names.push_back(path.stem().string());
    }
    if (ec) Log::Errorf("sounds: cannot list {}: {}", folder.string(), ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

void ClipLibrary::SetRoot(const std::filesystem::path& assetsRoot) {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (lib.root == assetsRoot) return;
    lib.root = assetsRoot;
    ++lib.rootGeneration;
    // Queued reads and renders of the old root are dropped; a render under way
    // finishes into its retired entry.
    lib.reads.clear();
    lib.queue.clear();
    std::erase_if(lib.pending, [](const auto& item) {
        return item.second.stage != ClipLibraryState::Stage::Rendering;
    });
    for (auto& [name, entry] : lib.entries)
        if (entry) lib.retired.push_back(std::move(entry));
    lib.entries.clear();
    lib.rendered.notify_all();
}

std::filesystem::path ClipLibrary::Root() {
    ClipLibraryState& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.root;
}

} // namespace wl
