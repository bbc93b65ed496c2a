// The log: its lines go to standard error, where they never mix with the
// reports the front ends print on standard output, and are captured only
// while a capture runs.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace wl;

namespace {

// Checks where log lines end up by switching echo, capture and the log as a whole, then reading
// back the captured streams and the log's own list. These switches are shared by the whole
// process, so the constructor puts them in a known state before each test and the destructor ends
// a capture left running. One test writes from several threads while the main thread reads.
class LogStreams : public ::testing::Test {
protected:
    LogStreams() {
        Log::SetEnabled(true);
        Log::SetEcho(true);
        Log::StopCapture();
        // Stopping a capture keeps its lines, so they have to be cleared separately.
        Log::ClearCaptured();
    }
    ~LogStreams() override {
        Log::SetEnabled(true);
        Log::StopCapture();
    }
};

TEST_F(LogStreams, LinesGoToStandardErrorAndNeverToStandardOutput) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Log::Info("3");
    Log::Warningf("level \"{}\"", 4);
    Log::Error("no level");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    // The echo puts the level in front of warnings and errors and leaves info lines bare. Captured
    // lines keep the level in its own field and the text without a prefix.
    EXPECT_EQ(err, "3\nwarning: level \"4\"\nerror: no level\n");
    EXPECT_TRUE(Log::Captured().empty()) << "kept only while a capture runs";
}

TEST_F(LogStreams, ACaptureKeepsTheLinesAndTheEchoCanBeSilenced) {
    // Echo and capture are independent: with the echo off, lines still reach the capture.
    Log::SetEcho(false);
    Log::StartCapture();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Log::Info("kept");
    Log::Error("kept too");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const auto lines = Log::Captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "kept");
    EXPECT_EQ(lines[1].level, LogLevel::Error);

    Log::StopCapture();
    Log::Info("after");
    // The line logged after the stop isn't added, and the two earlier ones stay readable.
    EXPECT_EQ(Log::Captured().size(), 2u);
}

TEST_F(LogStreams, SwitchedOffNothingIsWrittenOrCaptured) {
    Log::StartCapture();
    // This switch overrides a running capture as well as the echo.
    Log::SetEnabled(false);
    ::testing::internal::CaptureStderr();
    Log::Error("silent");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Log::Captured().empty());
}

// Workers (the clip and controller libraries, the picture threads) log while the
// main thread reads the capture: every line arrives once and whole.
TEST_F(LogStreams, LinesFromSeveralThreadsAreEachCapturedWhole) {
    Log::SetEcho(false);
    Log::StartCapture();
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t, &finished] {
            for (int i = 0; i < kLines; ++i)
                Log::Warningf("worker {} line {}", t, i);
            // Raised after the worker's last line, so once the count reaches kThreads all lines
            // have been logged.
            ++finished;
        });
    std::size_t seen = 0;
    while (finished.load() < kThreads) {
        // Reads while the workers are still appending, which is the overlap this test is about.
        const std::size_t now = Log::Captured().size();
        EXPECT_GE(now, seen) << "a capture only grows while it runs";
        seen = now;
        std::this_thread::yield();
    }
    for (std::thread& w : writers)
        w.join();
    Log::SetEcho(true);

    std::set<std::string> lines;
    for (const LogLine& line : Log::Captured()) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        lines.insert(line.text);
    }
    // 4 workers times 200 lines gives 800 different texts; a lost line would leave the set
    // smaller.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines)) << "each line once";
    EXPECT_TRUE(lines.count("worker 3 line 199"));
}

} // namespace
