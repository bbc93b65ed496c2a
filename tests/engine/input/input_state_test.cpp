// Per-frame pointer state, the movement axes, the back key and app events.
#include "InputTestSupport.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Zone.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

using namespace wl;

namespace {
// Drives the input module the way a platform front end would: events are queued, one or more
// frames are run, and the static Input getters are read back and compared as one snapshot. The
// queue is consumed by a frame, so a test pushes first, runs the frame, then samples. Edges such
// as went-down and the two movement axes last for a single frame, while the position stays. Two
// small components listen from inside the engine, one during physics steps and one for app events.
struct Frame {
    bool down, held, up;
    Vec2 position;
    float x, y;
    // Floats are compared exactly, so expected axis values must be ones the input code produces to
    // the last bit.
    bool operator==(const Frame&) const = default;
};

Frame Sample() {
    return {Input::PointerWentDown(), Input::PointerHeld(),      Input::PointerWentUp(),
            Input::PointerPosition(), Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
}

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    return os << "{down " << f.down << " held " << f.held << " up " << f.up << " at ("
              << f.position.x << ", " << f.position.y << ") axes " << f.x << ", " << f.y << "}";
}

void Push(World& w, InputEventType type, Vec2 at = {0, 0}) {
    Input::Push(w, {type, at});
}

// Reads the axes during physics steps, from an overlap.
struct AxisReader : Component {
    std::vector<float> readings;
    // Runs once per physics step while the zones overlap, so the number of readings equals the
    // number of stay steps.
    void OnOverlapStay(GameObject&) override { readings.push_back(Input::GetAxis("Mouse X")); }
};

struct AppListener : Component {
    std::vector<std::string> heard;
    void OnAppPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    // Writes a preference from inside the callback; finding it on disk later proves that saving
    // happens after the quit callbacks, not before.
    void OnQuit() override {
        heard.push_back("quit");
        Preferences::Instance().SetInt("QuitSeen", 1);
    }
};
} // namespace

TEST(InputState, ButtonAndPositionPerFrame) {
    test::TestWorld w;
    EXPECT_EQ(Sample(), (Frame{false, false, false, {0, 0}, 0, 0}));
    Push(w.world(), InputEventType::PointerDown, {100, 200});
    w.Frames(1);
    // A press starts where the finger lands: no movement counted.
    EXPECT_EQ(Sample(), (Frame{true, true, false, {100, 200}, 0, 0}));
    // Movement adds up over the events of a frame at 0.1 per pixel: from (100, 200) to (130, 190)
    // is 30 and -10 pixels, which reads as 3 and -1.
    Push(w.world(), InputEventType::PointerMove, {110, 195});
    Push(w.world(), InputEventType::PointerMove, {130, 190});
    w.Frames(1);
    EXPECT_EQ(Sample(), (Frame{false, true, false, {130, 190}, 3, -1}));
    w.Frames(1);
    EXPECT_EQ(Sample(), (Frame{false, true, false, {130, 190}, 0, 0}));
    // The release carries its own position, and that counts as movement: 130 to 140 gives 1.
    Push(w.world(), InputEventType::PointerUp, {140, 190});
    w.Frames(1);
    EXPECT_EQ(Sample(), (Frame{false, false, true, {140, 190}, 1, 0}));
    w.Frames(1);
    EXPECT_EQ(Sample(), (Frame{false, false, false, {140, 190}, 0, 0}));

    // A tap inside one frame: went down and went up, not held.
    Push(w.world(), InputEventType::PointerDown, {10, 10});
    // Both edges must survive although the pointer is already up when the frame is sampled.
    Push(w.world(), InputEventType::PointerUp, {10, 10});
    w.Frames(1);
    EXPECT_EQ(Sample(), (Frame{true, false, true, {10, 10}, 0, 0}));
}

TEST(InputState, AxesStayConstantThroughThePhysicsStepsOfTheFrame) {
    test::TestWorld w;
    GameObject* a = w.Object("A");
    a->AddComponent<BoxZone>();
    auto* reader = a->AddComponent<AxisReader>();
    w.Object("B")->AddComponent<BoxZone>();
    // One fixed step of 0.02 gives the enter but no stay, so the reader is still empty when the
    // measured frame starts.
    w->Step(0.02f); // the first step enters
    Push(w.world(), InputEventType::PointerDown, {0, 0});
    Push(w.world(), InputEventType::PointerMove, {4, 0});
    // The 4 pixel move is 0.4, and all five steps must read that full value, neither a fifth of it
    // nor zero after the first.
    w->Step(0.1f); // five steps in one frame
    EXPECT_EQ(reader->readings, (std::vector<float>(5, 0.4f)));
    reader->readings.clear();
    // Two more steps without new events: the movement of the previous frame must not leak into
    // them.
    w->Step(0.04f);
    EXPECT_EQ(reader->readings, (std::vector<float>(2, 0.0f)));
}

TEST(InputState, UnknownAxisReadsZeroWithOneErrorLine) {
    test::TestWorld w;
    Push(w.world(), InputEventType::PointerMove, {5, 5});
    w.Frames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // The second read repeats the same bad name to show that the error is logged once, not per
    // call.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("unknown axis 'Horizontal'"));
}

TEST(InputState, BackKeyIsOneFrame) {
    test::TestWorld w;
    Push(w.world(), InputEventType::Back);
    w.Frames(1);
    EXPECT_TRUE(Input::BackPressed());
    w.Frames(1);
    EXPECT_FALSE(Input::BackPressed());
}

TEST(InputState, AppEventsReachComponentsAndSaveThePreferences) {
    test::TestWorld w;
    // The process id keeps test processes that run at the same time from sharing one file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("wardlark-input-test-" + std::to_string(::getpid()) + ".json");
    // A file left by an earlier run would make the existence check below pass without any save.
    std::filesystem::remove(file);
    Preferences::Open(file);
    auto* listener = w.Object("App")->AddComponent<AppListener>();

    Preferences::Instance().SetInt("Coins", 7);
    Push(w.world(), InputEventType::Pause);
    Push(w.world(), InputEventType::Resume);
    w.Frames(1);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(Preferences::Instance().IsDirty());
    ASSERT_TRUE(std::filesystem::exists(file));

    Push(w.world(), InputEventType::Quit);
    w.Frames(1);
    EXPECT_EQ(listener->heard.back(), "quit");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("QuitSeen"), std::string::npos); // saved after the quit callbacks
    // Preferences is a shared instance, so it is pointed away from the temporary file before that
    // file is removed.
    Preferences::Open("");
    std::filesystem::remove(file);
}

TEST(InputState, BadPointerEventsAreDroppedOrHarmless) {
    test::TestWorld w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Push(w.world(), InputEventType::PointerDown, {nan, 5});
    w.Frames(1);
    EXPECT_FALSE(Input::PointerWentDown());
    EXPECT_TRUE(w.ErrorContains("without a finite position"));
    // Outside the window, and a release that never had a press.
    Push(w.world(), InputEventType::PointerUp, {-50, 5000});
    Push(w.world(), InputEventType::PointerDown, {-50, 5000});
    // A second press while one is held first ends the old one, so this frame shows down, up and
    // held together.
    Push(w.world(), InputEventType::PointerDown, {9000, -1}); // the lost release is made up
    w.Frames(1);
    EXPECT_TRUE(Input::PointerWentDown());
    EXPECT_TRUE(Input::PointerWentUp());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(9000, -1));
}

TEST(InputState, GettersWithoutAnyInputReadNothing) {
    test::TestWorld w;
    w.Frames(2);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
    EXPECT_EQ(w->Module<InputModule>().router().pressed(), nullptr); // reading pressed nothing
}
