// The headless runner as a program: its report is all that goes to standard
// output, the game's log lines go to standard error, and the shared options
// reach the game. Skipped when the runner was not built.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The runner of the same build: tests/../frontends/headless/wardlark-headless.
fs::path RunnerProgram() {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path()
              : self.parent_path().parent_path() / "frontends/headless/wardlark-headless";
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        program = RunnerProgram();
        if (!fs::exists(program)) GTEST_SKIP() << "the runner was not built: " << program;
        dir = fs::temp_directory_path() / ("wardlark-runner-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs the runner with `arguments` and a fresh data folder; its two streams
    // land in `out` and `err`.
    int Run(const std::string& arguments) {
        const std::string command =
            "'" + program.string() + "' --data-dir '" + (dir / "data").string() + "' " + arguments +
            " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadText(dir / "out.txt");
        err = ReadText(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path program, dir;
    std::string out, err;
};

TEST_F(Runner, PrintsOnlyItsReportOnStandardOutputAndTheLogOnStandardError) {
    ASSERT_EQ(Run("--scene Level --patient 2 --frames 10"), 0) << err;
    EXPECT_EQ(out.rfind("ran scene 'Level' for ", 0), 0u) << out;
    EXPECT_NE(out.find("; now in 'Level'\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line of report:\n" << out;
    EXPECT_NE(err.find("ShowMwnu   LevelMenu\n"), std::string::npos) << err;
}

TEST_F(Runner, AScriptsLogLinesStayOutOfItsReportButInIt) {
    const fs::path script = dir / "play.txt";
    std::ofstream(script) << "log hello there\nframes 2\nexpect scene Level\n";
    ASSERT_EQ(Run("--scene Level --patient 0 --script '" + script.string() + "'"), 0) << out;
    EXPECT_EQ(out.rfind("script:\n", 0), 0u) << "the report comes first:\n" << out;
    EXPECT_NE(out.find("log hello there\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("script log:"), std::string::npos) << out;
    EXPECT_NE(err.find("script log: hello there\n"), std::string::npos) << err;
}

TEST_F(Runner, AMistakeInTheOptionsIsNamedWithTheUsage) {
    EXPECT_EQ(Run("--patient 9"), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("wardlark-headless: --patient takes 0 to 8, not '9'\nusage: ", 0), 0u)
        << err;
}

} // namespace
