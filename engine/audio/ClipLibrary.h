#pragma once
// Process-wide store of synthesised clips by sound name. A sound's recipe is read
// from <root>/sounds/<name>.json the first time the name is asked for, so its
// length is known at once; its samples are rendered separately:
// - Get renders them on the calling thread (or waits for a render under way): for
//   tools and tests that need the samples now;
// - Find never renders on the calling thread. When the clips are audible it queues
//   the render for a background thread, ahead of the prepared ones; until the
//   samples exist the entry has its length but no clip, and a mixer leaves it out.
// Prepare reads the recipes it is given ahead, on that background thread, so the
// first request of a sound during play finds its entry made (a request for one
// not read yet reads it at once; a recipe that does not read is reported once,
// by whichever reads it first).
// Headless runs (the default) are not audible: Find never renders anything, and
// since playback follows the recipe's length, every play, end and record of it is
// the same either way. Entries live for the rest of the process, so the pointers
// handed out stay valid. Safe to call from any thread.
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// One sound of the library.
class ClipEntry {
public:
    const std::string& Name() const { return name_; }
    // Seconds of sound, exactly as long as the rendered clip.
    float Length() const { return length_; }
    bool Loop() const { return loop_; }
    // The rendered clip, or nullptr while its samples are not made yet.
    const AudioClip* Ready() const {
        return ready_.load(std::memory_order_acquire) ? &clip_ : nullptr;
    }

private:
    friend class ClipLibrary;
    friend struct ClipLibraryState;
    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    AudioClip clip_; // written once, before ready_ turns true
    std::atomic<bool> ready_{false};
};

class ClipLibrary {
public:
    // The rendered clip of a sound name, made now when needed, or nullptr (with one
    // error line in the log, the first time) when its recipe is missing or bad.
    static const AudioClip* Get(const std::string& name);

    // The entry of a sound name without waiting for its samples, or nullptr (logged
    // once) when its recipe is missing or bad. Audible clips not rendered yet are
    // rendered next in the background.
    static const ClipEntry* Find(std::string_view name);

    // Reads the recipes of these sounds in the background, and queues their renders
    // in this order, after those already queued (audible clips only). Returns at once.
    static void Prepare(const std::vector<std::string_view>& names);

    // Whether anyone hears the clips (a front end with an audio device): only then do
    // Find and Prepare render samples in the background. Off by default.
    static void SetAudible(bool audible);
    static bool Audible();

    // Where rendered clips are kept between runs, one file per sound, keyed by the
    // content of its recipe; a stale or damaged file is rendered again and replaced.
    // Empty (the default) keeps none.
    static void SetCacheFolder(std::filesystem::path folder);

    // Blocks until no read or render is queued or under way (tests, and a tool that
    // wants every prepared clip).
    static void WaitForRenders();
    // Blocks until the recipes queued by Prepare are read (renders may go on): a
    // scene load waits for them, so that no sound played in the scene reads its
    // recipe on the playing thread because the reader has not had its turn yet.
    static void WaitForReads();

    // The sound names of the recipes under the current root, sorted.
    static std::vector<std::string> Names();

    // The assets folder the recipes are read from (default: AssetsFolder::Default()).
    // Entries already made stay valid under the root they came from.
    static void SetRoot(const std::filesystem::path& assetsRoot);
    static std::filesystem::path Root();
};

} // namespace wl
