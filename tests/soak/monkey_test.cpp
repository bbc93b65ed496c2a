// The monkey soak: the whole game from its start scene, fed seeded random taps,
// drags, rubs, back keys and pauses, now and then jumping to a random scene and
// patient. After every step it checks what must always hold: no callback of
// any component failed (the engine's containment lines "OnFrame in ...: ..."),
// the stored patient locks are nine well-formed entries, the level's phase
// counters stay within their lists. It prints its memory figures (the heap in
// use, resident memory, the records that grow) as it goes and the heap's peaks
// after warm-up at the end; scripts/soak checks from them that memory stays
// flat on a long soak. WARDLARK_SOAK_FRAMES sets the length (CI runs a short
// soak; scripts/soak a long one under the sanitizers), WARDLARK_SOAK_SEED the seed.
#include "TestWorld.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/AdOverlays.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Services.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalVariables.h"
#include "game/core/PrefsKeys.h"
#include "game/core/TextLists.h"
#include "game/level/LevelManager.h"
#include "game/shell/LongLivedObjects.h"

#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WARDLARK_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WARDLARK_SOAK_ASAN 1
#endif
#ifdef WARDLARK_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <unistd.h>

namespace wardlark {
namespace {

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Resident memory in KiB.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Heap bytes in use, in KiB: what the program holds, without what the
// allocator keeps around (under the address sanitizer, its quarantine of freed
// blocks fills for a long while and makes resident memory climb by itself).
long HeapKiB() {
#ifdef WARDLARK_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// Empty when the stored locks are nine entries of "ja", "nein" or the patient's word.
std::string LockProblem() {
    const wl::Preferences& prefs = wl::Preferences::Instance();
    if (!prefs.HasKey(PrefsKeys::Karakteri)) return {};
    const std::string stored = prefs.GetString(PrefsKeys::Karakteri);
    const std::vector<std::string> entries = SplitAtCommas(stored);
    if (entries.size() != 9) return "\"" + stored + "\" does not hold nine entries";
    if (entries[0] != "ja") return "\"" + stored + "\" does not start with \"ja\"";
    for (int k = 1; k < 9; ++k)
        if (entries[k] != "nein" && entries[k] != GlobalVariables::LockWord(k))
            return "\"" + stored + "\": entry " + std::to_string(k) + " is not a lock entry";
    return {};
}

std::string PhaseProblem() {
    const LevelManager* level = LevelManager::levelManager.get();
    if (!level) return {};
    const auto& quests = level->phaseQuests;
    const auto& done = level->phaseQuestsCompleted;
    if (quests.size() != done.size()) return "phaseQuests and phaseQuestsCompleted differ in size";
    if (level->currentPhase < 0 || level->currentPhase >= static_cast<int>(quests.size()))
        return "currentPhase " + std::to_string(level->currentPhase) + " is outside the " +
               std::to_string(quests.size()) + " phases";
    for (std::size_t p = 0; p < done.size(); ++p)
        if (done[p] < 0 || done[p] > quests[p])
            return "phase " + std::to_string(p) + " counts " + std::to_string(done[p]) + " of " +
                   std::to_string(quests[p]) + " tools";
    return {};
}

TEST(MonkeySoak, RandomInputInEveryScene) {
    const long frames = EnvNumber("WARDLARK_SOAK_FRAMES", 20000);
    const auto seed = static_cast<unsigned>(EnvNumber("WARDLARK_SOAK_SEED", 2112));
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("wardlark-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    wl::Preferences::Open(data / "preferences.json");

    wl::test::TestWorld w;
    wl::World& world = w.world();
    world.random().Seed(seed);
    // WARDLARK_SOAK_AUDIO_RECORD=off measures memory without the audio event record.
    if (const char* record = std::getenv("WARDLARK_SOAK_AUDIO_RECORD");
        record && std::string(record) == "off")
        world.Module<wl::AudioOutput>().SetRecording(false);
    // Every sound's clip made up front: the process keeps each clip from its
    // first use on, a cache as large as the sounds are many, which would
    // otherwise fill bit by bit as rare sounds first play, long after warm-up.
    for (const std::string& name : wl::ClipLibrary::Names())
        (void)wl::ClipLibrary::Get(name);
    wl::Random monkey;
    monkey.Seed(seed + 1);
    ASSERT_EQ(world.scenes().LoadSceneNow(*world.scenes().NameOf(0)), std::nullopt);

    const std::regex containment("^On[A-Za-z]+ in .*");
    const auto screen = [&] {
        return wl::Vec2(monkey.Range(0.0f, static_cast<float>(wl::Screen::width())),
                        monkey.Range(0.0f, static_cast<float>(wl::Screen::height())));
    };
    long warmRss = 0, peakRss = 0;
    long frame = 0;
    // The heap's highest point in the first half after warm-up (the fifth of
    // the soak that fills every cache) and in the second half: flat memory
    // keeps the second within a small tolerance of the first, which
    // scripts/soak checks on the long soak.
    long warmHeap = 0, lateHeap = 0;
    // A line of memory figures every twentieth of the soak, for finding what grows.
    const long sampleEvery = std::max(frames / 20, 1000L);
    long nextSample = sampleEvery;
    const auto sample = [&] {
        const wl::AudioOutput* audio = world.FindModule<wl::AudioOutput>();
        const wl::AdOverlays* overlays = wl::Services::Overlays();
        std::printf("soak memory at frame %ld: heap %ld KiB, resident %ld KiB, audio record %zu "
                    "events, ad record %zu, links opened %zu, in %s\n",
                    frame, HeapKiB(), ResidentKiB(), audio ? audio->Record().size() : 0,
                    overlays ? overlays->Shown().size() : 0, wl::Links::Opened().size(),
                    world.scenes().ActiveSceneName().c_str());
    };
    std::map<std::string, long> framesIn; // per scene, to show the soak went everywhere
    const auto step = [&](int n) {
        for (int i = 0; i < n && frame < frames; ++i, ++frame) {
            world.Step();
            ++framesIn[world.scenes().ActiveSceneName()];
            for (const wl::LogLine& line : wl::Log::Captured())
                if (line.level == wl::LogLevel::Error && std::regex_match(line.text, containment)) {
                    FAIL() << "frame " << frame << ": " << line.text;
                }
            wl::Log::ClearCaptured();
            const std::string locks = LockProblem();
            ASSERT_TRUE(locks.empty()) << "frame " << frame << ": " << locks;
            const std::string phases = PhaseProblem();
            ASSERT_TRUE(phases.empty()) << "frame " << frame << ": " << phases;
        }
    };
    while (frame < frames && !::testing::Test::HasFatalFailure()) {
        const int roll = monkey.Range(0, 1000);
        wl::Vec2 at = screen();
        if (roll < 550) { // a tap
            wl::Input::Push(world, {wl::InputEventType::PointerDown, at});
            step(monkey.Range(1, 6));
            wl::Input::Push(world, {wl::InputEventType::PointerUp, at});
        } else if (roll < 850) { // a drag, or a rub when it turns back and forth
            const bool rub = roll >= 750;
            const wl::Vec2 to = screen();
            wl::Input::Push(world, {wl::InputEventType::PointerDown, at});
            const int moves = monkey.Range(5, 90);
            for (int m = 0; m < moves; ++m) {
                const float t = static_cast<float>(m + 1) / static_cast<float>(moves);
                wl::Vec2 p = at + (to - at) * t;
                if (rub) p = at + wl::Vec2((m % 2 ? 40.0f : -40.0f), (m % 3) * 15.0f);
                wl::Input::Push(world, {wl::InputEventType::PointerMove, p});
                step(1);
            }
            wl::Input::Push(world, {wl::InputEventType::PointerUp, rub ? at : to});
        } else if (roll < 900) {
            step(monkey.Range(10, 240)); // the game plays on by itself
        } else if (roll < 940) {
            wl::Input::Push(world, {wl::InputEventType::Back, at});
        } else if (roll < 960) {
            wl::Input::Push(world, {wl::InputEventType::Pause, at});
            step(monkey.Range(1, 10));
            wl::Input::Push(world, {wl::InputEventType::Resume, at});
        } else if (roll < 975) { // jump to a scene, as a developer's --scene does
            // Any but the start scene: it makes the objects that live for the
            // whole run and is only ever loaded first, so a jump back to it
            // would pile up second copies of them that no run can make.
            const auto& list = world.scenes().SceneList();
            const std::string scene =
                list[static_cast<std::size_t>(monkey.Range(1, static_cast<int>(list.size())))];
            EnsureLongLivedObjects(world);
            GlobalVariables::selectedCharacterIndex = monkey.Range(0, 9);
            if (GlobalVariables::characterLocks.size() < 9)
                GlobalVariables::characterLocks.resize(9, "nein");
            const auto error = world.scenes().LoadSceneNow(scene);
            ASSERT_EQ(error, std::nullopt) << scene;
        }
        step(1);
        if (frame >= frames / 5 && warmRss == 0) warmRss = ResidentKiB();
        peakRss = std::max(peakRss, ResidentKiB());
        if (frame >= frames / 2)
            lateHeap = std::max(lateHeap, HeapKiB());
        else if (frame >= frames / 5)
            warmHeap = std::max(warmHeap, HeapKiB());
        if (frame >= nextSample) {
            sample();
            nextSample += sampleEvery;
        }
    }
    world.SendQuit();
    wl::Preferences::Instance().SaveIfDirty();
    wl::Preferences::Open({});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);

    std::string visited;
    for (const auto& [scene, n] : framesIn)
        visited += " " + scene + " " + std::to_string(n);
    std::printf("soak: %ld frames, seed %u, memory after warm-up %ld KiB, peak %ld KiB; frames "
                "per scene:%s\n",
                frame, seed, warmRss, peakRss, visited.c_str());
    std::printf("soak heap: warm-up peak %ld KiB, late peak %ld KiB\n", warmHeap, lateHeap);
}

} // namespace
} // namespace wardlark
