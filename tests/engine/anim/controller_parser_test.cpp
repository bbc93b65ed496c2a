// Controller files: what loads, and every mistake reported with its file and entry.
#include "engine/anim/ControllerParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wl;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Checks the parser from both sides: fixture files go through `LoadControllerFile`, and text
// written in the tests goes through `ParseController`. Both return a `ControllerParseResult`,
// which tests as true when it loaded and otherwise carries error lines made of file, entry and
// message. The tests of good files follow the indices that link states, clips and transitions;
// those of bad files match parts of the error lines. The last test covers `ResolveStateName`,
// which fills in the placeholder that parsing leaves in state names.
const std::string kFixtures = WARDLARK_TEST_FIXTURES "/engine/anim/fixtures/anim/";

TEST(ControllerParser, ReadsStatesClipsParametersAndTransitions) {
    ControllerParseResult r = LoadControllerFile(kFixtures + "Panel.json");
    // This must be an `ASSERT`, as the next line dereferences the controller. The message checks
    // for an empty list first because indexing an empty vector is undefined.
    ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors[0]);
    const AnimationController& c = *r.controller;
    EXPECT_EQ(c.name, "Panel");
    ASSERT_EQ(c.parameters.size(), 1u);
    EXPECT_EQ(c.parameters[0].name, "IsOpen");
    EXPECT_FALSE(c.parameters[0].defaultValue);

    // The explicit return type makes this hand back a reference into `c.states` instead of a copy.
    // An unknown name throws, which fails the test, so callers need no null check.
    auto state = [&](const std::string& name) -> const AnimationState& {
        for (const auto& s : c.states)
            if (s.name == name) return s;
        throw std::runtime_error("no state " + name);
    };
    // `defaultState`, `next`, `target` and `clip` are indices into the controller's vectors, so
    // each check looks up the entry and compares its name.
    EXPECT_EQ(c.states[c.defaultState].name, "Closed");
    const AnimationState& opening = state("Opening");
    EXPECT_EQ(c.states[opening.next].name, "Open");
    ASSERT_EQ(opening.transitions.size(), 1u);
    EXPECT_FALSE(opening.transitions[0].value);
    EXPECT_EQ(c.states[opening.transitions[0].target].name, "Closing");

    const AnimationClip& clip = c.clips[opening.clip];
    // 0.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(clip.length, 0.5f);
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_EQ(clip.tracks[0].property, AnimProperty::Scale);
    EXPECT_EQ(clip.tracks[0].channels, 2);
    EXPECT_EQ(clip.tracks[0].path, "");
    // The shared clip is one clip used by its state.
    EXPECT_EQ(c.clips[state("Closed").clip].length, 0.5f);
}

TEST(ControllerParser, EventsAreSortedAndKeepTheirArgumentTypes) {
    ControllerParseResult r = LoadControllerFile(kFixtures + "Mark.json");
    ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors[0]);
    const AnimationController& c = *r.controller;
    const AnimationState* show = nullptr;
    // The search uses the literal "{name}Show": the placeholder is still in the parsed name, so
    // one controller can serve objects with different names.
    for (const auto& s : c.states)
        if (s.name == "{name}Show") show = &s;
    ASSERT_NE(show, nullptr);
    const auto& events = c.clips[show->clip].events;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].operation, "Count");
    // `std::get` throws when the variant holds another type, so these lines check the type as well
    // as the value: an int 3 stored as a float would fail.
    EXPECT_EQ(std::get<int>(events[0].argument), 3);
    EXPECT_EQ(std::get<std::string>(events[1].argument), "shown");
    EXPECT_EQ(std::get<float>(events[2].argument), 1.5f);
    EXPECT_EQ(events[4].operation, "Done");
    // An event without an argument holds `std::monostate`, which keeps it distinct from one whose
    // argument is 0 or false.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(events[4].argument));
    // A "#rrggbb" key sets three channels, leaving alpha to its own track.
    EXPECT_EQ(c.clips[show->clip].tracks[0].channels, 3);
    EXPECT_EQ(c.clips[show->clip].tracks[0].keys[1].value[2], 1.0f);
}

TEST(ControllerParser, AMalformedFileReportsEveryMistakeWithFileAndEntry) {
    ControllerParseResult r = LoadControllerFile(kFixtures + "Broken.json");
    EXPECT_FALSE(r);
    // Three errors from one load show that the parser goes on after a mistake instead of stopping
    // at the first.
    ASSERT_EQ(r.errors.size(), 3u);
    for (const auto& e : r.errors)
        EXPECT_THAT(e, HasSubstr("Broken.json: states.A"));
    // `Contains` accepts the lines in whatever order they come, so the order of the parser's
    // checks can change without breaking this.
    EXPECT_THAT(r.errors, Contains(HasSubstr("clip.tracks[0].keys[0].time: 2 is outside")));
    EXPECT_THAT(r.errors, Contains(HasSubstr("clip.tracks[1].property: unknown property")));
    EXPECT_THAT(r.errors, Contains(HasSubstr("states.A.next: no state 'Nowhere'")));
}

TEST(ControllerParser, MissingFileIsAnError) {
    ControllerParseResult r = LoadControllerFile(kFixtures + "Absent.json");
    EXPECT_FALSE(r);
    // The count is asserted before `errors[0]` is read, and it also shows that an unreadable file
    // gives no follow-on errors.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("Absent.json: cannot be read"));
}

// One row of the table of mistakes. The pointers own nothing, so the text they point to must live
// until the loop has run.
struct BadCase {
    const char* what;
    const char* text;
    const char* expected; // a part of the one error line
};

// The smallest controller that loads. With a single state it needs no `defaultState`; the table
// has a case where two states without one fail.
const std::string kOneState = R"({"states": {"A": {"clip": {"length": 1}}}})";

// Wraps one track in an otherwise valid controller, so that an error can only come from the track.
// The clip is 1 long, so key times from 0 to 1 are in range. The tail closes the track list, the
// clip, the state, the state map and the top object.
std::string WithTrack(const std::string& track) {
    return R"({"states": {"A": {"clip": {"length": 1, "tracks": [)" + track + "]}}}}";
}

TEST(ControllerParser, EachMistakeNamesItsEntry) {
    // These strings are named locals because the table keeps their `c_str()` pointers; a temporary
    // would be gone before the loop reads it. Both times here lie inside the clip, so only their
    // order is wrong.
    const std::string keysDown = WithTrack(
        R"({"property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]})");
    const std::string channels = WithTrack(
        R"({"property": "position", "keys": [{"time": 0, "value": [1, 2]}, {"time": 1, "value": [1, 2, 3]}]})");
    const std::string ease =
        WithTrack(R"({"property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "bouncy"}]})");
    const std::string component = WithTrack(
        R"({"property": "alpha", "component": "Image", "keys": [{"time": 0, "value": 1}]})");
    const std::string wrongValue =
        WithTrack(R"({"property": "active", "keys": [{"time": 0, "value": 1}]})");
    // Five digits fit neither the six-digit nor the eight-digit form.
    const std::string badHex =
        WithTrack(R"({"property": "color", "keys": [{"time": 0, "value": "#12345"}]})");
    const std::string noKeys = WithTrack(R"({"property": "scale", "keys": []})");
    // Each row must break exactly one rule, since the loop demands a single error. That is why
    // rows with two states also give a `defaultState` unless its absence is the point. The two
    // large numbers fail at different stages: 1e400 overflows a double, so the JSON itself is
    // refused, while 1e39 fits a double but exceeds the float limit of about 3.4e38, so the error
    // names the entry.
    const BadCase cases[] = {
        {"not JSON", "{\"states\": ", "(top): not valid JSON"},
        {"number beyond a double", R"({"states": {"A": {"clip": {"length": 1e400}}}})",
         "(top): not valid JSON"},
        {"number beyond a float", R"({"states": {"A": {"clip": {"length": 1e39}}}})",
         "states.A.clip.length: expected a number, got 1e+39"},
        {"nested lists for a number", R"({"states": {"A": {"clip": {"length": [[[[1]]]]}}}})",
         "states.A.clip.length: expected a number, got a list"},
        {"no states", "{}", "states: expected an object with one or more states"},
        {"unknown top key", R"({"bogus": 1, "states": {"A": {"clip": {"length": 1}}}})",
         "bogus: unknown key"},
        {"two states, no default",
         R"({"states": {"A": {"clip": {"length": 1}}, "B": {"clip": {"length": 1}}}})",
         "defaultState: missing"},
        {"unknown default", R"({"defaultState": "C", "states": {"A": {"clip": {"length": 1}}}})",
         "defaultState: no state 'C'"},
        {"zero length", R"({"states": {"A": {"clip": {"length": 0}}}})",
         "states.A.clip.length: must be more than 0"},
        {"no clip", R"({"states": {"A": {"speed": 1}}})", "states.A: missing \"clip\""},
        {"missing shared clip", R"({"states": {"A": {"clip": "Gone"}}})",
         "states.A.clip: no clip 'Gone'"},
        {"negative speed", R"({"states": {"A": {"clip": {"length": 1}, "speed": -1}}})",
         "states.A.speed: must not be negative"},
        {"keys out of order", keysDown.c_str(), "keys[1].time: 0.2 comes before"},
        {"channels differ", channels.c_str(), "keys[1].value: has 3 channels"},
        {"unknown ease", ease.c_str(), "keys[0].ease: unknown ease 'bouncy'"},
        {"component on alpha", component.c_str(), "only \"enabled\" tracks name a component"},
        {"number for active", wrongValue.c_str(), "keys[0].value: expected true or false"},
        {"bad hex colour", badHex.c_str(), "expected \"#rrggbb\" or \"#rrggbbaa\""},
        {"no keys", noKeys.c_str(), "tracks[0].keys: expected a list of one or more keys"},
        {"event argument list",
         R"({"states": {"A": {"clip": {"length": 1, "events": [{"time": 0, "operation": "X", "argument": [1]}]}}}})",
         "events[0].argument: expected an int, float, string or bool"},
        {"event without operation",
         R"({"states": {"A": {"clip": {"length": 1, "events": [{"time": 0}]}}}})",
         "events[0]: missing \"operation\""},
        {"event past the end",
         R"({"states": {"A": {"clip": {"length": 1, "events": [{"time": 1.5, "operation": "X"}]}}}})",
         "events[0].time: 1.5 is outside the clip"},
        {"unknown parameter",
         R"({"defaultState": "A", "states": {"A": {"clip": {"length": 1}, "transitions": [{"parameter": "IsShut", "to": "B"}]}, "B": {"clip": {"length": 1}}}})",
         "transitions[0].parameter: no parameter 'IsShut'"},
        {"transition to itself",
         R"({"parameters": {"P": true}, "states": {"A": {"clip": {"length": 1}, "transitions": [{"parameter": "P", "to": "A"}]}}})",
         "would restart it every frame"},
        {"next of a loop",
         R"({"defaultState": "A", "states": {"A": {"clip": {"length": 1, "loop": true}, "next": "B"}, "B": {"clip": {"length": 1}}}})",
         "states.A.next: a looping clip never ends"},
        {"parameter not a bool",
         R"({"parameters": {"P": 1}, "states": {"A": {"clip": {"length": 1}}}})",
         "parameters.P: expected true or false"},
    };
    // If the plain controller did not load, the failures below would prove nothing about the
    // mistakes they are meant to show.
    ASSERT_TRUE(ParseController("ok.json", "ok", kOneState)) << "the base case loads";
    for (const BadCase& c : cases) {
        // The path is only a label for the error lines; the text comes from the table and no such
        // file is needed.
        ControllerParseResult r = ParseController("anim/Case.json", "Case", c.text);
        EXPECT_FALSE(r) << c.what;
        // This stops the whole test at the first row with another count, as `errors[0]` may not
        // exist. The `EXPECT` checks let later rows run, and `what` tells which row failed.
        ASSERT_EQ(r.errors.size(), 1u) << c.what << ": " << ::testing::PrintToString(r.errors);
        EXPECT_THAT(r.errors[0], HasSubstr("anim/Case.json: ")) << c.what;
        EXPECT_THAT(r.errors[0], HasSubstr(c.expected)) << c.what;
    }
}

TEST(ControllerParser, PlaceholdersResolveToTheObjectName) {
    EXPECT_EQ(ResolveStateName("{name}TapingFinal", "Bandage"), "BandageTapingFinal");
    // Every occurrence is replaced, not just the first; a name without the placeholder comes back
    // unchanged, as the next check shows.
    EXPECT_EQ(ResolveStateName("{name}To{name}", "A"), "AToA");
    EXPECT_EQ(ResolveStateName("Idle", "A"), "Idle");
}

} // namespace
