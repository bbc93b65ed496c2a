#include "engine/anim/ControllerLibrary.h"

#include "engine/anim/ControllerParser.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace wl {
namespace {

// One controller file: not read yet (or left to a Get after the worker failed on
// it), being read by some thread, or read (a null controller remembers a failure
// that was reported).
struct Slot {
    enum class Stage { Unread, Reading, Done };
    Stage stage = Stage::Unread;
    std::shared_ptr<const AnimationController> controller;
};

struct Library {
    std::mutex mutex;
    std::condition_variable_any changed;       // a slot left Reading, or the worker finished a job
    std::optional<std::filesystem::path> root; // set by SetRoot
    // Every file read, by its full path; kept across roots.
    std::map<std::string, Slot> byPath;
    // The current root's controllers by name (nodes of byPath), found without
    // building a path; rebuilt when the root changes.
    std::map<std::string, Slot*, std::less<>> byName;
    std::filesystem::path current; // the root byName is for
    bool currentKnown = false;
    unsigned catalogVersion = 0; // the catalog's root version `current` was taken at
    // Background reading: the roots asked for, the ones waiting, and the worker.
    std::set<std::string> readAll;
    std::deque<std::filesystem::path> jobs;
    bool busy = false;
    bool closing = false;
    std::jthread worker;

    // Brings `current` and byName up to date with the root in use. Lock held.
    void Refresh() {
        if (currentKnown && (root || catalogVersion == AssetCatalog::RootVersion())) return;
        catalogVersion = AssetCatalog::RootVersion();
        current = root ? *root : std::filesystem::path(AssetCatalog::AssetsRoot());
        currentKnown = true;
        byName.clear();
    }
    void RootChanged() {
        currentKnown = false;
        byName.clear();
    }

    // The slot of `name` under `under`, made when new; listed by name when `under` is current.
    Slot& SlotOf(const std::filesystem::path& under, std::string_view name) {
        const std::filesystem::path file = under / "anim" / (std::string(name) + ".json");
        Slot& slot = byPath[file.string()];
        if (currentKnown && under == current) byName.try_emplace(std::string(name), &slot);
        return slot;
    }

    void Work(std::stop_token stop);
};

// Never destroyed: the worker may still be finishing while static objects go.
Library& TheLibrary() {
    static Library* const library = new Library;
    return *library;
}

// Made when the worker starts: ends it at exit, after the file it is reading.
struct WorkerStop {
    ~WorkerStop() {
        Library& lib = TheLibrary();
        {
            std::lock_guard lock(lib.mutex);
            lib.closing = true;
            lib.jobs.clear();
        }
        lib.worker.request_stop();
        if (lib.worker.joinable()) lib.worker.join();
    }
};

// Reads one file for a Get, reporting what is wrong with it.
std::shared_ptr<const AnimationController> ReadReporting(std::string_view name,
                                                         const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Errorf("animation controller '{}': no file {}", name, file.string());
        return nullptr;
    }
    ControllerParseResult result = LoadControllerFile(file);
    for (const std::string& error : result.errors)
        Log::Error(error);
    if (!result) Log::Errorf("animation controller '{}' did not load", name);
    return std::move(result.controller);
}

void Library::Work(std::stop_token stop) {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, stop, [this] { return !jobs.empty(); });
        if (stop.stop_requested() || closing) return;
        const std::filesystem::path under = jobs.front();
        jobs.pop_front();
        busy = true;
        lock.unlock();
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(under / "anim", ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
        lock.lock();
        for (const auto& file : files) {
            if (stop.stop_requested() || closing) break;
            Slot& slot = SlotOf(under, file.stem().string());
            if (slot.stage != Slot::Stage::Unread) continue;
            slot.stage = Slot::Stage::Reading;
            lock.unlock();
            ControllerParseResult result = LoadControllerFile(file);
            lock.lock();
            // A file that does not load is left to the Get that asks for it, which reports it.
            const bool loaded = static_cast<bool>(result);
            if (loaded) slot.controller = std::move(result.controller);
            slot.stage = loaded ? Slot::Stage::Done : Slot::Stage::Unread;
            changed.notify_all();
        }
        busy = false;
        changed.notify_all();
    }
}

// Scenes being built read the controllers they name, so an animator's first
// enable finds its controller parsed.
[[maybe_unused]] const bool gPreloads = [] {
    AssetCatalog::SetPreloader(AssetKind::Controller,
                               [](const std::string& name) { ControllerLibrary::Get(name); });
    return true;
}();

} // namespace

std::shared_ptr<const AnimationController> ControllerLibrary::Get(std::string_view name) {
    if (!IsPlainAssetName(name)) {
        Log::Errorf("animation controller '{}': not a controller name", name);
        return nullptr;
    }
    Library& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    lib.Refresh();
    Slot* slot = nullptr;
    if (auto it = lib.byName.find(name); it != lib.byName.end())
        slot = it->second;
    else
        slot = &lib.SlotOf(lib.current, name);
    for (;;) {
        switch (slot->stage) {
        case Slot::Stage::Done:
            return slot->controller;
        case Slot::Stage::Reading:
            lib.changed.wait(lock);
            break;
        case Slot::Stage::Unread: {
            slot->stage = Slot::Stage::Reading;
            const std::filesystem::path file = lib.current / "anim" / (std::string(name) + ".json");
            lock.unlock();
            auto controller = ReadReporting(name, file);
            lock.lock();
            slot->controller = std::move(controller);
            slot->stage = Slot::Stage::Done;
            lib.changed.notify_all();
            return slot->controller;
        }
        }
    }
}

void ControllerLibrary::ReadAllInBackground() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.Refresh();
    if (lib.closing || !lib.readAll.insert(lib.current.string()).second) return;
    lib.jobs.push_back(lib.current);
    if (!lib.worker.joinable()) {
        static WorkerStop stopAtExit;
        lib.worker = std::jthread([&lib](std::stop_token stop) { lib.Work(stop); });
    }
    lib.changed.notify_all();
}

void ControllerLibrary::WaitForBackgroundReads() {
    Library& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    lib.changed.wait(lock, [&] { return (lib.jobs.empty() || lib.closing) && !lib.busy; });
}

void ControllerLibrary::SetRoot(const std::filesystem::path& assetsRoot) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.root = assetsRoot;
    lib.RootChanged();
}

void ControllerLibrary::ResetRoot() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.root.reset();
    lib.RootChanged();
}

std::filesystem::path ControllerLibrary::Root() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.Refresh();
    return lib.current;
}

} // namespace wl
