/*
 * Exercises what happens to a request to open a link: it is recorded, logged and handed to a
 * replaceable opener. SetOpener installs that opener, and ProgramOpener supplies one that starts
 * the program named in WARDLARK_LINK_OPENER. The record, the opener and the variable are shared by
 * the process, so the fixture resets them and a test sees only its own requests.
 */
#include "engine/platform/Links.h"

#include "PlatformTestSupport.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace wl {
namespace {

using test::ErrorLines;

class LinksTest : public test::QuietLogTest {
protected:
    void SetUp() override {
        QuietLogTest::SetUp();
        Links::ClearOpened();
    }
    void TearDown() override {
        // The first test installs a lambda that refers to its own local vector, so it must be gone
        // before another test opens a link.
        Links::SetOpener({});
        Links::ClearOpened();
        ::unsetenv("WARDLARK_LINK_OPENER");
        QuietLogTest::TearDown();
    }
};

TEST_F(LinksTest, EveryRequestIsRecordedLoggedAndHandedToTheOpener) {
    std::vector<std::string> handed;
    Links::SetOpener([&](const std::string& url) { handed.push_back(url); });
    Links::Open("market://details?id=com.Tovrenna.Wardlark");
    // The blank must arrive as it is, neither cut off there nor encoded.
    Links::Open("https://example.org/a b");

    const std::vector<std::string> expected = {"market://details?id=com.Tovrenna.Wardlark",
                                               "https://example.org/a b"};
    EXPECT_EQ(Links::Opened(), expected);
    EXPECT_EQ(handed, expected);
    std::vector<std::string> lines;
    for (const LogLine& line : Log::Captured())
        lines.push_back(line.text);
    // Comparing the whole list also catches extra lines and a wrong order.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"open link: market://details?id=com.Tovrenna.Wardlark",
                                        "open link: https://example.org/a b"}));
}

// With no program set there is nothing to start. That counts as a note, not an error, and the
// request is still recorded.
TEST_F(LinksTest, ProgramOpenerWithoutSettingOnlyLogs) {
    ::unsetenv("WARDLARK_LINK_OPENER");
    Links::SetOpener(Links::ProgramOpener());
    Links::Open("market://details?id=x");
    EXPECT_EQ(Links::Opened().size(), 1u);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(Log::Captured().size(), 2u); // the request and the note that nothing opens it
}

TEST_F(LinksTest, ProgramOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
    test::TempFolder folder;
    // Its first output line is the argument count, which shows whether the url arrived in one
    // piece. It writes to a .part file and renames that, so the output appears only when complete
    // and the wait loop cannot catch it half written.
    const std::filesystem::path script = folder / "opener";
    const std::filesystem::path output = folder / "arguments";
    // The stand-in opener writes its argument count and arguments, one a line.
    test::WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output.string() +
                                ".part'\nmv '" + output.string() + ".part' '" + output.string() +
                                "'\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("WARDLARK_LINK_OPENER", script.c_str(), 1);

    // Shell syntax in the url stays text: a shell would split it and run the command.
    const std::string url =
        "https://example.org/?a=1&b=2; touch '" + (folder / "injected").string() + "' $(id) `id`";
    Links::SetOpener(Links::ProgramOpener());
    Links::Open(url);

    // The program runs on its own; wait (generously) for what it wrote.
    for (int i = 0; i < 500 && !std::filesystem::exists(output); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait lasts at most 500 x 10 ms, about five seconds. If the file has not come by then,
    // ReadText returns an empty text and this check fails.
    EXPECT_EQ(test::ReadText(output), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(LinksTest, ProgramOpenerReportsProblems) {
    Links::SetOpener(Links::ProgramOpener());
    ::setenv("WARDLARK_LINK_OPENER", "/no/such/opener-program", 1);
    Links::Open("https://example.org/");
    // A program that cannot be started is reported by the time Open returns, although one that
    // starts is not waited for.
    EXPECT_EQ(ErrorLines().size(), 1u);

    ::setenv("WARDLARK_LINK_OPENER", "true", 1);
    Log::ClearCaptured();
    Links::Open("--help"); // would read as an option
    Links::Open("");
    // One error for each refused url. The program "true" exists and succeeds with any argument, so
    // the errors come from the urls themselves.
    EXPECT_EQ(ErrorLines().size(), 2u);
    // Clearing the log does not clear the record, so the first url counts too: 1 + 2 = 3.
    EXPECT_EQ(Links::Opened().size(), 3u); // still recorded
}

} // namespace
} // namespace wl
