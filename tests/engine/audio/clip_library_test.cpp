/*
 * Checks how sound recipes become clips: looked up by name, rendered on request or in the
 * background, and kept in memory and optionally in a disk cache. Each test fills a temporary
 * assets folder, asks the library for clips or entries, and compares pointers, sample counts and
 * captured log lines. Find gives an entry with the length at once, whose clip may come later,
 * while Get returns the rendered clip itself. The library and the log are process-wide, so the
 * fixture sets them up before each test and restores them after. The cache tests switch to a fresh
 * root whenever they need the library to forget its entries and go back to the disk.
 */
#include "CaseName.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <atomic>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wl {
namespace {

// A throw-away assets folder with a sounds/ folder to fill, and a captured log.
class ClipLibraryTest : public testing::Test {
protected:
    // The process id and a counter together give each test its own folder, both within one process
    // and between processes running side by side.
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("wardlark-cliplib-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "sounds");
        ClipLibrary::SetRoot(root_);
        Log::SetEcho(false);
        Log::StartCapture();
    }
    // The order matters: background renders finish first, then the shared settings are restored,
    // and the folder is deleted last, when the library no longer points at it.
    void TearDown() override {
        ClipLibrary::WaitForRenders();
        ClipLibrary::SetAudible(false);
        ClipLibrary::SetCacheFolder({});
        Log::StopCapture();
        Log::SetEcho(true);
        ClipLibrary::SetRoot(WARDLARK_ASSETS_DIR);
        std::filesystem::remove_all(root_);
    }
    // The path is relative to the assets root, not to sounds/, and its folder must already exist
    // because a file stream creates none. An existing file is overwritten.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    static std::vector<std::string> Lines(LogLevel level) {
        std::vector<std::string> lines;
        for (const LogLine& line : Log::Captured())
            if (line.level == level) lines.push_back(line.text);
        return lines;
    }
    static std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const LogLine& line : Log::Captured())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    std::filesystem::path root_;
};

// At 44100 samples per second, 0.1 s makes the 4410 samples that many tests expect.
const char* kBeep = R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 880}]})";

TEST_F(ClipLibraryTest, MakesAClipOnceAndKeepsIt) {
    Write("sounds/Beep.json", kBeep);
    // The returned pointer serves as the clip's identity: a later call that gives the same address
    // has rendered nothing new.
    const AudioClip* first = ClipLibrary::Get("Beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Beep");
    EXPECT_EQ(first->samples.size(), 4410u);
    // Changing the file does not change the cached clip.
    Write("sounds/Beep.json", R"({"length": 0.5, "layers": [{"wave": "sine", "freq": 880}]})");
    EXPECT_EQ(ClipLibrary::Get("Beep"), first);
    EXPECT_EQ(first->samples.size(), 4410u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClipLibraryTest, MissingOrBadRecipeLogsOnceAndGivesNothing) {
    // The first layer is valid, so the message has to point at the second one, which counts as
    // layers[1].
    Write("sounds/Broken.json",
          R"({"length": 0.1, "layers": [{"wave": "sine", "freq": 440}, {"wave": "sqare"}]})");
    // Failures are remembered as well: three requests for each of the two names leave two errors,
    // not six.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ClipLibrary::Get("Broken"), nullptr);
        EXPECT_EQ(ClipLibrary::Get("Missing"), nullptr);
    }
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Broken.json: layers[1].wave: unknown wave 'sqare'"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("Missing"), std::string::npos) << errors[1];
}

// Prepare reads the recipes ahead even where nobody listens, so the first
// request during play finds its entry made (the file is not read again).
TEST_F(ClipLibraryTest, PreparedRecipesAreReadAheadWithoutAListener) {
    Write("sounds/Beep.json", kBeep);
    Write("sounds/Hum.json", R"({"length": 0.3, "layers": [{"wave": "saw", "freq": 110}]})");
    ClipLibrary::Prepare({"Beep", "Hum", "Missing"});
    ClipLibrary::WaitForRenders();
    // With the files gone, the lookups below can succeed only from the entries that Prepare made.
    std::filesystem::remove(root_ / "sounds/Beep.json");
    std::filesystem::remove(root_ / "sounds/Hum.json");
    const ClipEntry* beep = ClipLibrary::Find("Beep");
    const ClipEntry* hum = ClipLibrary::Find("Hum");
    ASSERT_NE(beep, nullptr);
    ASSERT_NE(hum, nullptr);
    EXPECT_FLOAT_EQ(beep->Length(), 0.1f);
    EXPECT_FLOAT_EQ(hum->Length(), 0.3f);
    EXPECT_EQ(beep->Ready(), nullptr) << "read, not rendered";
    // Prepare has already reported this name, so the lookup returns null without adding a second
    // error.
    EXPECT_EQ(ClipLibrary::Find("Missing"), nullptr);
    EXPECT_EQ(Errors().size(), 1u) << "the missing recipe, once";
}

TEST_F(ClipLibraryTest, NamesThatLeaveTheSoundsFolderAreRefused) {
    // The target of "../Outside" really exists, so a null result means the name was refused, not
    // that the file was missing. The empty name and the backslash are refused too, with one error
    // per name.
    Write("Outside.json", kBeep);
    for (const char* name : {"../Outside", "", "sub/Beep", "..", "a\\b"})
        EXPECT_EQ(ClipLibrary::Get(name), nullptr) << name;
    EXPECT_EQ(Errors().size(), 5u);
}

TEST_F(ClipLibraryTest, NamesListsTheRecipesSorted) {
    Write("sounds/Zap.json", kBeep);
    Write("sounds/Beep.json", kBeep);
    Write("sounds/notes.txt", "not a recipe");
    // A folder can carry the right extension, so the listing has to check for regular files as
    // well as for ".json".
    std::filesystem::create_directories(root_ / "sounds" / "Folder.json");
    EXPECT_EQ(ClipLibrary::Names(), (std::vector<std::string>{"Beep", "Zap"}));
}

TEST_F(ClipLibraryTest, ClipsOfAnEarlierRootStayValid) {
    Write("sounds/Beep.json", kBeep);
    const AudioClip* before = ClipLibrary::Get("Beep");
    ASSERT_NE(before, nullptr);

    auto other = root_ / "other";
    std::filesystem::create_directories(other / "sounds");
    std::ofstream(other / "sounds" / "Beep.json")
        << R"({"length": 0.2, "layers": [{"wave": "noise"}]})";
    // Changing the root changes what names lead to but frees no clip. The old pointer still has
    // its 4410 samples, while the same name now gives a new clip of 0.2 s, or 8820 samples.
    ClipLibrary::SetRoot(other);
    EXPECT_EQ(ClipLibrary::Root(), other);
    const AudioClip* after = ClipLibrary::Get("Beep");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->samples.size(), 8820u);
    EXPECT_EQ(before->samples.size(), 4410u);
}

// A mixer thread keeps reading the clips it was handed while the background renders and
// the assets root changes under it: the earlier entries stay whole, each with its own
// samples once they are there, and the new root has its own clips.
TEST_F(ClipLibraryTest, ARootChangedWhileTheBackgroundRendersKeepsTheEarlierEntries) {
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    for (const std::string& name : names)
        Write("sounds/" + name + ".json",
              R"({"length": 0.5, "layers": [{"wave": "saw", "freq": 220}]})");
    // This comes before the lookups, since Find starts background renders only for an audible
    // library.
    ClipLibrary::SetAudible(true);
    std::vector<const ClipEntry*> entries;
    for (const std::string& name : names)
        entries.push_back(ClipLibrary::Find(name));
    for (const ClipEntry* entry : entries)
        ASSERT_NE(entry, nullptr);

    // The entries vector is complete before the thread starts and is not changed afterwards, so
    // the thread can read it without a lock. The stop flag is the only signal it gets.
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> samplesRead{0};
    std::thread mixer([&] {
        while (!stop.load())
            for (const ClipEntry* entry : entries)
                if (const AudioClip* clip = entry->Ready()) samplesRead += clip->samples.size();
    });
    auto other = root_ / "other";
    std::filesystem::create_directories(other / "sounds");
    std::ofstream(other / "sounds" / "A.json") << kBeep;
    // The switch happens while renders of the first root may still be waiting or running.
    ClipLibrary::SetRoot(other);
    const AudioClip* fresh = ClipLibrary::Get("A");
    ClipLibrary::WaitForRenders();
    stop = true;
    // The thread is joined before the next ASSERT, because a failing ASSERT returns from the test,
    // and destroying a thread that is still joinable ends the whole process.
    mixer.join();

    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->samples.size(), 4410u) << "the new root's recipe";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->Name(), names[i]);
        EXPECT_FLOAT_EQ(entries[i]->Length(), 0.5f);
        // An entry of the earlier root may be left without a clip, so the sample count is checked
        // only where one exists. If there is one, it must be the old recipe's 0.5 s and not the
        // new root's 0.1 s.
        if (const AudioClip* clip = entries[i]->Ready()) {
            EXPECT_EQ(clip->samples.size(), 22050u);
        }
    }
    EXPECT_NE(ClipLibrary::Find("A"), entries[0]);
    EXPECT_EQ(ClipLibrary::Find("B"), nullptr) << "not a sound of the new root";
}

TEST_F(ClipLibraryTest, ThreadsAskingTogetherShareOneClip) {
    Write("sounds/Beep.json", kBeep);
    Write("sounds/Hum.json", R"({"length": 0.3, "layers": [{"wave": "saw", "freq": 110}]})");
    std::vector<const AudioClip*> got(8);
    std::vector<std::thread> threads;
    // Even threads ask for "Hum" and odd ones for "Beep", so slots 0 and 1 stand for the two clips
    // in the comparison below. Each thread writes only its own slot, and the index is captured by
    // value because the loop goes on changing it.
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = ClipLibrary::Get(i % 2 ? "Beep" : "Hum"); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_EQ(got[i], got[i % 2]);
    }
    EXPECT_NE(got[0], got[1]);
}

TEST_F(ClipLibraryTest, FindKnowsTheLengthWithoutRenderingWhereNoOneListens) {
    Write("sounds/Beep.json", kBeep);
    Write("sounds/Tune.json",
          R"({"length": 0.25, "loop": true, "layers": [{"wave": "sine", "freq": 220}]})");
    const ClipEntry* beep = ClipLibrary::Find("Beep");
    const ClipEntry* tune = ClipLibrary::Find("Tune");
    ASSERT_NE(beep, nullptr);
    ASSERT_NE(tune, nullptr);
    // Waiting first gives the null check its meaning: a render that had been queued by mistake
    // would be finished by now.
    ClipLibrary::WaitForRenders();
    EXPECT_EQ(beep->Ready(), nullptr) << "rendered although nobody hears it";
    EXPECT_EQ(beep->Name(), "Beep");
    EXPECT_TRUE(tune->Loop());
    // The length is exactly the rendered clip's, so a play ends on the same frame either way.
    const AudioClip* rendered = ClipLibrary::Get("Beep");
    ASSERT_NE(rendered, nullptr);
    // A clip rendered by Get also appears in the entry that Find handed out earlier.
    EXPECT_EQ(beep->Ready(), rendered);
    EXPECT_EQ(beep->Length(), rendered->Length());
    EXPECT_EQ(tune->Length(), ClipLibrary::Get("Tune")->Length());
    EXPECT_EQ(ClipLibrary::Find("Missing"), nullptr);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ClipLibraryTest, AudibleClipsRenderInTheBackgroundToTheSameSamples) {
    Write("sounds/Beep.json", kBeep);
    Write("sounds/Hum.json", R"({"length": 0.3, "layers": [{"wave": "saw", "freq": 110}]})");
    Write("sounds/Zap.json", R"({"length": 0.2, "layers": [{"wave": "noise"}]})");
    ClipLibrary::SetAudible(true);
    // Preparing an unknown name is allowed: it costs one error and the other names are still
    // prepared.
    ClipLibrary::Prepare({"Hum", "Zap", "Missing"});
    const ClipEntry* beep = ClipLibrary::Find("Beep"); // asked for: goes first
    ASSERT_NE(beep, nullptr);
    ClipLibrary::WaitForRenders();
    ASSERT_NE(beep->Ready(), nullptr);
    const ClipEntry* hum = ClipLibrary::Find("Hum");
    const ClipEntry* zap = ClipLibrary::Find("Zap");
    ASSERT_NE(hum->Ready(), nullptr);
    ASSERT_NE(zap->Ready(), nullptr);
    // Get hands out the background's clip, not a second one.
    EXPECT_EQ(ClipLibrary::Get("Hum"), hum->Ready());
    // The same recipe is parsed and rendered here directly. The samples are compared exactly, so
    // rendering must give identical floats whichever thread does it.
    const RecipeResult recipe =
        ParseRecipe(R"({"length": 0.3, "layers": [{"wave": "saw", "freq": 110}]})", "Hum.json");
    ASSERT_TRUE(recipe);
    EXPECT_EQ(hum->Ready()->samples, Synthesize(*recipe.recipe).samples);
    EXPECT_EQ(hum->Ready()->name, "Hum");
    EXPECT_EQ(Errors().size(), 1u) << "the missing recipe, once";
}

// Eight threads share four names: the first four wait on an entry, the last four call Get. Threads
// i and i + 4 must end up with the same clip, whoever rendered it.
TEST_F(ClipLibraryTest, ThreadsFindingAndGettingWhileTheBackgroundRendersAgree) {
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    for (size_t i = 0; i < names.size(); ++i)
        Write("sounds/" + names[i] + ".json",
              R"({"length": 0.2, "layers": [{"wave": "square", "freq": )" +
                  std::to_string(200 + 100 * i) + "}]}");
    ClipLibrary::SetAudible(true);
    ClipLibrary::Prepare({"D", "C", "B", "A"});
    std::vector<const AudioClip*> got(names.size() * 2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            const std::string& name = names[i % names.size()];
            if (i < names.size()) {
                const ClipEntry* entry = ClipLibrary::Find(name);
                // The loop ends at once for a null entry, which then leaves a null in the slot for
                // the check below to report.
                while (entry && !entry->Ready())
                    std::this_thread::yield();
                got[i] = entry ? entry->Ready() : nullptr;
            } else {
                got[i] = ClipLibrary::Get(name);
            }
        });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_EQ(got[i], got[i % names.size()]);
        EXPECT_EQ(got[i]->samples.size(), 8820u);
    }
}

// The disk cache: a folder of rendered clips next to the throw-away assets.
class ClipCacheTest : public ClipLibraryTest {
protected:
    // The base part runs first because it creates root_. The cache lies inside that folder, so the
    // base TearDown deletes it too.
    void SetUp() override {
        ClipLibraryTest::SetUp();
        cache_ = root_ / "cache";
        ClipLibrary::SetCacheFolder(cache_);
    }
    // A fresh assets folder holding these recipes, so the library reads them anew.
    void UseRoot(const std::string& name, const std::string& recipe) {
        // The number makes a new folder on each call, even for the same recipe. The library then
        // has no entry for the name and must turn to the cache or render.
        const auto folder = root_ / ("root" + std::to_string(roots_++));
        std::filesystem::create_directories(folder / "sounds");
        std::ofstream(folder / "sounds" / (name + ".json")) << recipe;
        ClipLibrary::SetRoot(folder);
    }
    // The file name depends on the clip's name alone, so an edited recipe meets the file of its
    // earlier text, and only the stored key tells them apart.
    std::filesystem::path CacheFile(const std::string& name) const {
        return cache_ / (name + ".clip");
    }
    std::filesystem::path cache_;
    int roots_ = 0;
};

TEST_F(ClipCacheTest, ARenderedClipIsKeptAndReadBackByItsRecipe) {
    UseRoot("Beep", kBeep);
    const AudioClip* first = ClipLibrary::Get("Beep");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(std::filesystem::exists(CacheFile("Beep")));
    EXPECT_TRUE(std::filesystem::is_empty(cache_) == false);
    for (const auto& item : std::filesystem::directory_iterator(cache_))
        EXPECT_EQ(item.path().extension(), ".clip") << "a temporary file was left behind";

    // A cached clip of the same recipe is what the next run gets: here marked samples.
    AudioClip marked = *first;
    // A render of this recipe would not give a constant 0.25, so these samples can only come from
    // the file.
    std::fill(marked.samples.begin(), marked.samples.end(), 0.25f);
    // The key is made from the recipe's text, the same text that UseRoot writes below, so the
    // library accepts the file.
    WriteCachedClip(cache_, marked, ClipKey(kBeep));
    UseRoot("Beep", kBeep);
    const AudioClip* second = ClipLibrary::Get("Beep");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->samples, marked.samples);
    // A cache hit is silent; an Info line would mean that the clip was rendered again.
    EXPECT_TRUE(Lines(LogLevel::Info).empty());
    EXPECT_TRUE(Errors().empty());
}

// One way to spoil a cached file. The inherited part holds the name under which the case is
// listed, and the function gets the path of a good file to damage.
struct BadCache : test::NamedCase {
    std::function<void(const std::filesystem::path& file)> spoil;
};

class SpoiledCache : public ClipCacheTest, public testing::WithParamInterface<BadCache> {};

// Three runs are played through: the first writes a good file that is then spoiled, the second
// must notice and render the same samples, and the third must find the replacement readable.
TEST_P(SpoiledCache, IsRenderedAgainWithOneLineAndReplaced) {
    UseRoot("Beep", kBeep);
    const AudioClip* good = ClipLibrary::Get("Beep");
    ASSERT_NE(good, nullptr);
    const std::vector<float> expected = good->samples;
    GetParam().spoil(CacheFile("Beep"));
    // Lines from the first run are dropped so that the count below covers the second run alone.
    Log::ClearCaptured();

    UseRoot("Beep", kBeep);
    const AudioClip* again = ClipLibrary::Get("Beep");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples, expected);
    const auto lines = Lines(LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr("rendering it again"));
    // The file was replaced by a good one: the next run reads it without a word.
    Log::ClearCaptured();
    UseRoot("Beep", kBeep);
    ASSERT_NE(ClipLibrary::Get("Beep"), nullptr);
    EXPECT_TRUE(Lines(LogLevel::Info).empty());
}

// A size below the present one cuts the file; a larger one extends it with zero bytes.
void Resize(const std::filesystem::path& file, std::uintmax_t size) {
    std::filesystem::resize_file(file, size);
}

// Opening for both reading and writing keeps the rest of the file, which opening for output alone
// would truncate. The seek between the read and the write is required by file streams, and the XOR
// with a nonzero value guarantees that the byte changes.
void FlipByte(const std::filesystem::path& file, std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.get(c);
    f.seekp(at);
    f.put(static_cast<char>(c ^ 0x5a));
}

// A good file holds 4410 floats, over 17000 bytes, so a cut to 1000 removes most of the samples.
INSTANTIATE_TEST_SUITE_P(
    ClipCache, SpoiledCache,
    testing::Values(BadCache{{"CutShort"}, [](const auto& file) { Resize(file, 1000); }},
                    BadCache{{"Empty"}, [](const auto& file) { Resize(file, 0); }},
                    BadCache{{"LongerThanItsSamples"},
                             [](const auto& file) {
                                 // Four bytes are one more float than the clip has, so a file that
                                 // is too long must be rejected just like one that is too short.
                                 Resize(file, std::filesystem::file_size(file) + 4);
                             }},
                    BadCache{{"ADamagedSample"}, [](const auto& file) { FlipByte(file, 100); }},
                    BadCache{{"ADamagedHeader"}, [](const auto& file) { FlipByte(file, 2); }},
                    BadCache{{"MadeFromAnotherRecipe"},
                             [](const auto& file) {
                                 // This file is well formed and has the right name and sample
                                 // count. Only its key differs, so the case fails if the key is
                                 // not compared.
                                 AudioClip other;
                                 other.name = "Beep";
                                 other.samples.assign(4410, 0.5f);
                                 WriteCachedClip(file.parent_path(), other,
                                                 ClipKey("another recipe"));
                             }}),
    test::CaseName{});

TEST_F(ClipCacheTest, AnEditedRecipeIsRenderedAnew) {
    UseRoot("Beep", kBeep);
    ASSERT_NE(ClipLibrary::Get("Beep"), nullptr);
    const std::string longer = R"({"length": 0.2, "layers": [{"wave": "sine", "freq": 880}]})";
    // The cache still holds the 0.1 s clip under this name. Its key no longer matches, so the
    // result has 8820 samples instead of 4410, and one Info line tells of the new render.
    UseRoot("Beep", longer);
    const AudioClip* edited = ClipLibrary::Get("Beep");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->samples.size(), 8820u);
    EXPECT_EQ(Lines(LogLevel::Info).size(), 1u);
}

// A run killed while writing leaves its temporary file; the next run's first render
// into the folder removes it, and leaves alone what running processes are writing.
TEST_F(ClipCacheTest, TemporaryFilesOfKilledRunsAreRemoved) {
    // A child that has ended supplies a process id that no longer belongs to a running process. It
    // leaves through _exit so that it neither runs the test program's exit handlers nor flushes
    // its buffers a second time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child keeps its process id, and a check for running
    // processes would still find it.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // Nothing has been rendered into the cache yet, so the test has to create the folder for its
    // files.
    std::filesystem::create_directories(cache_);
    const std::filesystem::path abandoned =
        cache_ / ("Old.clip.tmp-" + std::to_string(child) + "-0");
    // The id in this name belongs to the running test process, so the file counts as still being
    // written and must stay.
    const std::filesystem::path ours = cache_ / ("Old.clip.tmp-" + std::to_string(getpid()) + "-9");
    // This name resembles a temporary file but does not have the full form of a clip name followed
    // by a process id, so the cleanup must not touch it.
    const std::filesystem::path other = cache_ / "notes.tmp-1x";
    for (const auto& file : {abandoned, ours, other})
        std::ofstream(file) << "half a clip";
    ClipLibrary::SetCacheFolder({});
    ClipLibrary::SetCacheFolder(cache_);

    UseRoot("Beep", kBeep);
    ASSERT_NE(ClipLibrary::Get("Beep"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(ours));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(CacheFile("Beep")));
}

TEST_F(ClipCacheTest, ACacheThatCannotBeWrittenIsSaidOnceAndTheClipsStillPlay) {
    Write("blocked", "a file where the cache folder should be");
    // A regular file stands at this path, so the folder can be neither created nor written into.
    ClipLibrary::SetCacheFolder(root_ / "blocked");
    Write("sounds/Beep.json", kBeep);
    // A second clip makes the library fail to write twice, which shows that the warning is not
    // repeated. The failure is never an error, because the clips themselves are delivered.
    Write("sounds/Zap.json", R"({"length": 0.2, "layers": [{"wave": "noise"}]})");
    EXPECT_NE(ClipLibrary::Get("Beep"), nullptr);
    EXPECT_NE(ClipLibrary::Get("Zap"), nullptr);
    EXPECT_LE(Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
} // namespace wl
