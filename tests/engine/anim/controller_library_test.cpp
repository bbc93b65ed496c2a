// The controller library: controllers read once, ahead on a worker or when
// first asked for, by name under the current root; a bad file is reported
// once, by the request that asks for it.
#include "engine/anim/ControllerLibrary.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace wl;

namespace {

// Runs the controller library against real files in two temporary roots, `a_` and `b_`, that the
// fixture makes for each test. The library is used through static calls, so its root and the log
// capture outlive a test, and `TearDown` has to undo both. Tests write small JSON files,
// optionally start the background reading, then compare what `Get` returns by pointer and by state
// count. `kPulse` has one state and `kWave` has two, so the count alone shows which file an answer
// came from.
const char* kPulse = R"({"states": {"Beat": {"clip": {"length": 1, "loop": true,
    "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}}})";
const char* kWave = R"({"defaultState": "Wave", "states": {
    "Wave": {"clip": {"length": 2, "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}]}]}},
    "Rest": {"clip": {"length": 1, "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 5}]}]}}}})";

class ControllerLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // The counter goes on across the tests of one process and the process id separates
        // parallel runs, so no two tests share a directory. The first `SetUp` takes 0 and 1, the
        // next 2 and 3.
        static std::atomic<int> serial{0};
        for (auto* root : {&a_, &b_}) {
            *root = std::filesystem::temp_directory_path() /
                    ("wardlark-controllers-" + std::to_string(::getpid()) + "-" +
                     std::to_string(serial++));
            std::filesystem::create_directories(*root / "anim");
        }
        Log::SetEcho(false);
        Log::StartCapture();
        ControllerLibrary::SetRoot(a_);
    }
    void TearDown() override {
        // This comes first so that the worker is not still reading when the root is reset and the
        // directories are deleted.
        ControllerLibrary::WaitForBackgroundReads();
        ControllerLibrary::ResetRoot();
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
        std::filesystem::remove_all(a_);
        std::filesystem::remove_all(b_);
    }
    static void Write(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the caller's next line.
        std::ofstream(file) << text;
    }
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const LogLine& line : Log::Captured())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }
    std::filesystem::path a_, b_;
};

TEST_F(ControllerLibraryTest, ReadAheadControllersAreTheOnesAskedForAndBadOnesAreReportedOnce) {
    Write(a_ / "anim/Pulse.json", kPulse);
    Write(a_ / "anim/Wave.json", kWave);
    Write(a_ / "anim/Broken.json", R"({"defaultState": "Nowhere", "states": {}})");
    ControllerLibrary::ReadAllInBackground();
    ControllerLibrary::WaitForBackgroundReads();
    // Broken.json was among the files to read, so its failure has to be held back until somebody
    // asks for it.
    EXPECT_TRUE(Errors().empty()) << "the worker reports nothing";
    // Read ahead: the files are no longer needed.
    std::filesystem::remove(a_ / "anim/Pulse.json");
    std::filesystem::remove(a_ / "anim/Wave.json");
    const auto pulse = ControllerLibrary::Get("Pulse");
    ASSERT_NE(pulse, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(pulse->states.size(), 1u);
    ASSERT_NE(ControllerLibrary::Get("Wave"), nullptr);
    EXPECT_EQ(ControllerLibrary::Get("Wave")->states.size(), 2u);
    EXPECT_EQ(ControllerLibrary::Get("Pulse"), pulse) << "one controller per file";

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ControllerLibrary::Get("Broken"), nullptr);
    const auto errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("'Broken' did not load"), std::string::npos) << errors.back();
    // A failed load may log more than one line, so the test takes the count after three requests
    // and checks that a fourth adds nothing.
    const std::size_t reported = errors.size();
    EXPECT_EQ(ControllerLibrary::Get("Broken"), nullptr);
    EXPECT_EQ(Errors().size(), reported) << "reported once";
}

TEST_F(ControllerLibraryTest, ANewRootHasItsOwnControllersAndTheOldOnesStay) {
    Write(a_ / "anim/Pulse.json", kPulse);
    // Same name, different content: Pulse has one state under `a_` and two under `b_`.
    Write(b_ / "anim/Pulse.json", kWave);
    const auto fromA = ControllerLibrary::Get("Pulse");
    ASSERT_NE(fromA, nullptr);
    ControllerLibrary::SetRoot(b_);
    const auto fromB = ControllerLibrary::Get("Pulse");
    ASSERT_NE(fromB, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(fromB->states.size(), 2u);
    ControllerLibrary::SetRoot(a_);
    // `fromA` still holds the first controller, so its address cannot have been reused: equal
    // pointers mean the very same object.
    EXPECT_EQ(ControllerLibrary::Get("Pulse"), fromA);
    EXPECT_TRUE(Errors().empty());
}

// Requests from several threads while the worker reads give one controller per file.
TEST_F(ControllerLibraryTest, RequestsDuringTheBackgroundReadingAgree) {
    const int files = 24;
    for (int i = 0; i < files; ++i)
        Write(a_ / "anim" / ("C" + std::to_string(i) + ".json"), i % 2 ? kPulse : kWave);
    ControllerLibrary::ReadAllInBackground();
    // The first thread fills slots 0 to 23 and the second 24 to 47. The vector has its full size
    // beforehand and no two threads write the same slot, so it needs no lock.
    std::vector<std::shared_ptr<const AnimationController>> got(files * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < files; ++i) {
                // The second thread goes from the last file to the first, so the two threads and
                // the worker reach files in different orders.
                const int k = t ? files - 1 - i : i;
                got[t * files + k] = ControllerLibrary::Get("C" + std::to_string(k));
            }
        });
    for (auto& t : threads)
        t.join();
    ControllerLibrary::WaitForBackgroundReads();
    for (int i = 0; i < files; ++i) {
        ASSERT_NE(got[i], nullptr) << i;
        EXPECT_EQ(got[i], got[files + i]) << i;
        EXPECT_EQ(got[i], ControllerLibrary::Get("C" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(Errors().empty());
}

// The root changes while the worker still reads the old one: each root's requests get
// that root's files, and the old root's controllers are there when it comes back.
TEST_F(ControllerLibraryTest, ARootChangedDuringTheBackgroundReadingKeepsEachRootsControllers) {
    const int files = 24;
    for (int i = 0; i < files; ++i) {
        Write(a_ / "anim" / ("C" + std::to_string(i) + ".json"), kPulse);
        Write(b_ / "anim" / ("C" + std::to_string(i) + ".json"), kWave);
    }
    ControllerLibrary::ReadAllInBackground();
    // There is deliberately no wait before this call, so the worker may still be reading `a_`.
    ControllerLibrary::SetRoot(b_);
    std::vector<std::shared_ptr<const AnimationController>> fromB(files);
    std::thread asking([&] {
        for (int i = files - 1; i >= 0; --i)
            fromB[i] = ControllerLibrary::Get("C" + std::to_string(i));
    });
    // `Get` answers for the current root, so the thread must finish before the root goes back to
    // `a_`.
    asking.join();
    ControllerLibrary::SetRoot(a_);
    for (int i = 0; i < files; ++i) {
        const auto fromA = ControllerLibrary::Get("C" + std::to_string(i));
        ASSERT_NE(fromA, nullptr) << i;
        ASSERT_NE(fromB[i], nullptr) << i;
        EXPECT_EQ(fromA->states.size(), 1u) << i;
        EXPECT_EQ(fromB[i]->states.size(), 2u) << i;
    }
    // Waiting first lets an error from a late read show up in the check below.
    ControllerLibrary::WaitForBackgroundReads();
    EXPECT_TRUE(Errors().empty());
}

} // namespace
