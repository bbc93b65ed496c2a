// The preferences store: any file loads (keeping what it can read), saves, and
// loads again to exactly the same keys and values.
#include "FuzzSupport.h"
#include "engine/platform/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    const auto& folder = wl::fuzz::ScratchFolder();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove(entry.path(), error); // set-aside copies of earlier inputs
    const auto file = folder / "preferences.json";
    wl::fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    wl::Preferences::Open(file);
    wl::Preferences& store = wl::Preferences::Instance();
    const auto loaded = store.Values();
    std::string touch = "fuzz-touch"; // a key of its own, so the file's keys stay as read
    while (store.HasKey(touch))
        touch += "+";
    store.SetInt(touch, 1); // a change, so the save writes
    store.DeleteKey(touch);
    if (!store.Save().ok) wl::fuzz::Fail("save failed");
    wl::Preferences::Open(file);
    if (store.Values() != loaded) wl::fuzz::Fail("the reloaded store differs from the saved one");
    wl::Preferences::Open({});
    return 0;
}
