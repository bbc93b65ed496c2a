// The options both front ends take, read by one parser: every value lands in
// its field, every mistake is named, and a front end's own options join in.
#include "CaseName.h"
#include "frontends/common/RunOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wl::frontend::OptionParser;
using wl::frontend::RunOptions;

namespace {

// Parses `args` (after the program name) with one switch and one valued option of a front end.
struct Parsed {
    RunOptions options;
    std::optional<std::string> error;
    bool flag = false;
    std::string size;
};

// Runs a real OptionParser over `args` the way main would and hands back everything it wrote. Both
// handlers hold `p` by reference, which is sound because they run only inside parser.Parse, before
// `p` is returned.
Parsed Parse(std::vector<std::string> args) {
    Parsed p;
    // The empty value name makes --flag a switch that takes no argument. A handler's bool tells
    // the parser whether the value is accepted; the assignment in the first one yields true.
    const OptionParser parser(
        "prog", {{"--flag", "", "a switch", [&p](const std::string&) { return p.flag = true; }},
                 {"--size", "WxH", "a size", [&p](const std::string& v) {
                      // Stored before the check, so a refused value such as "big" is in `size` as
                      // well.
                      p.size = v;
                      return v.find('x') != std::string::npos;
                  }}});
    // Must come before the pointers are gathered: inserting moves the strings and would leave
    // earlier pointers dangling.
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    p.error = parser.Parse(static_cast<int>(argv.size()), argv.data(), p.options);
    return p;
}

// Uses values at the edges: patient 8 is the highest accepted, 4294967295 the largest 32-bit seed,
// and 0 frames must stay distinct from the default of -1.
TEST(RunOptions, EverySharedOptionLandsInItsField) {
    const Parsed p =
        Parse({"--scene", "Level", "--patient", "8", "--data-dir", "/tmp/d", "--assets", "more",
               "--seed", "4294967295", "--frames", "0", "--script", "play.txt"});
    // The message is evaluated only on failure, so an empty `error` is not dereferenced.
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_EQ(p.options.boot.scene, "Level");
    EXPECT_EQ(p.options.boot.patient, 8);
    EXPECT_EQ(p.options.boot.dataDir, "/tmp/d");
    EXPECT_EQ(p.options.boot.assetsDir, "more");
    EXPECT_EQ(p.options.boot.seed, 4294967295u);
    EXPECT_EQ(p.options.frames, 0);
    EXPECT_EQ(p.options.script, "play.txt");
    EXPECT_FALSE(p.options.help);
}

TEST(RunOptions, NothingGivenKeepsTheDefaults) {
    const Parsed p = Parse({});
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.options.boot.scene, "");
    EXPECT_FALSE(p.options.boot.patient);
    EXPECT_EQ(p.options.boot.seed, 12345u);
    EXPECT_FLOAT_EQ(p.options.boot.frameDelta, 1.0f / 60.0f);
    EXPECT_EQ(p.options.frames, -1);
}

TEST(RunOptions, AFrontEndsOwnOptionsJoinTheSharedOnes) {
    // "3x4" is consumed as the value of --size, and -h does not end the parsing: --scene after it
    // still lands.
    const Parsed p = Parse({"--flag", "--size", "3x4", "-h", "--scene", "A"});
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.size, "3x4");
    EXPECT_TRUE(p.options.help);
    EXPECT_EQ(p.options.boot.scene, "A");

    // A null handler is enough here, since this parser only prints its usage.
    const OptionParser parser("prog", {{"--size", "WxH", "the window's size", nullptr}});
    const std::string usage = parser.Usage();
    // Searching back from position 0 can match only there, so this is a starts-with test.
    EXPECT_EQ(usage.rfind("usage: prog [--scene NAME] [--patient N]", 0), 0u) << usage;
    // The two leading spaces pick out an option's own row; in the summary line a bracket precedes
    // the name.
    for (const char* line : {"  --scene NAME ", "  --script FILE ", "  --size WxH ", "  --help "})
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
}

struct Mistake : wl::test::NamedCase {
    std::vector<std::string> args;
    std::string error;
};

class RunOptionMistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(RunOptionMistakes, AreNamed) {
    const Parsed p = Parse(GetParam().args);
    ASSERT_TRUE(p.error);
    EXPECT_EQ(*p.error, GetParam().error);
}

// The numeric cases sit just past the limits (9 after 8, 4294967296 after 4294967295), and "12x"
// shows that leading digits alone do not pass. The messages are compared whole, so rewording one
// in the parser means changing it here.
INSTANTIATE_TEST_SUITE_P(
    Args, RunOptionMistakes,
    ::testing::Values(
        Mistake{"UnknownOption", {"--bogus"}, "unknown option --bogus"},
        Mistake{"MissingValue", {"--scene"}, "--scene needs a value (NAME)"},
        Mistake{"EmptyScene", {"--scene", ""}, "--scene takes a scene name, not ''"},
        Mistake{"PatientTooHigh", {"--patient", "9"}, "--patient takes 0 to 8, not '9'"},
        Mistake{"PatientNotANumber", {"--patient", "two"}, "--patient takes 0 to 8, not 'two'"},
        Mistake{"NegativeFrames",
                {"--frames", "-5"},
                "--frames takes a whole number from 0 up, not '-5'"},
        Mistake{"SeedWithGarbage",
                {"--seed", "12x"},
                "--seed takes a whole number from 0 to 4294967295, not '12x'"},
        Mistake{"SeedTooLarge",
                {"--seed", "4294967296"},
                "--seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        Mistake{"BadExtraValue", {"--size", "big"}, "--size takes WxH, not 'big'"},
        Mistake{"ExtraWithoutValue", {"--size"}, "--size needs a value (WxH)"}),
    wl::test::CaseName{});

} // namespace
