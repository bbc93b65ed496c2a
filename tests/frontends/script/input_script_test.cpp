// Input scripts: the text format, and the player that turns it into the same
// pointer events a person's window would send, frame by frame.
#include "TestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frontends/script/InputScript.h"
#include "frontends/script/RunSummary.h"
#include "frontends/script/ScriptPlayer.h"

#include <gtest/gtest.h>

using namespace wl;
using script::Action;

namespace {

// ---- the format ----

TEST(ScriptFormat, ReadsEveryActionWithItsArguments) {
    const auto actions = script::Parse("# a comment line\n"
                                       "wait 0.5\n"
                                       "frames 3   # trailing comment\n"
                                       "\n"
                                       "down 10 20\n"
                                       "move @Canvas/Tool\n"
                                       "up\n"
                                       "up @A/B\n"
                                       "tap -5.5 7\n"
                                       "drag @Tool 300 400 1.5\n"
                                       "glide @Target 0.25\n"
                                       "rub @Target 2\n"
                                       "rub 100 100 1 45\n"
                                       "back\n"
                                       "pause\n"
                                       "resume\n"
                                       "expect scene Level\n"
                                       "until active Canvas/PopUps 3\n"
                                       "until inactive Canvas/PopUps\n"
                                       "expect sound ButtonClick\n"
                                       "screenshot /tmp/a b.png\n"
                                       "log phase one done\n",
                                       nullptr);
    ASSERT_TRUE(actions);
    // Stops the test here on a wrong count, since the checks below index up to a[19].
    ASSERT_EQ(actions->size(), 20u);
    const auto& a = *actions;
    using K = Action::Kind;
    EXPECT_EQ(a[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(a[0].seconds, 0.5);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[1].kind, K::Frames);
    EXPECT_EQ(a[1].frames, 3);
    // The source text ends before the trailing comment and the spaces in front of it.
    EXPECT_EQ(a[1].source, "frames 3");
    EXPECT_EQ(a[2].kind, K::Down);
    EXPECT_FALSE(a[2].a->isPath);
    EXPECT_EQ(a[2].a->canvas, Vec2(10, 20));
    EXPECT_EQ(a[3].kind, K::Move);
    EXPECT_TRUE(a[3].a->isPath);
    EXPECT_EQ(a[3].a->path, "Canvas/Tool");
    EXPECT_EQ(a[4].kind, K::Up);
    // A bare up has no point at all, which differs from a point at (0, 0); the next action shows
    // an up that has one.
    EXPECT_FALSE(a[4].a);
    EXPECT_EQ(a[5].a->path, "A/B");
    EXPECT_EQ(a[6].kind, K::Tap);
    EXPECT_EQ(a[6].a->canvas, Vec2(-5.5f, 7));
    EXPECT_EQ(a[7].kind, K::Drag);
    EXPECT_EQ(a[7].a->path, "Tool");
    // Only the second point of a drag goes into b; the single point of the other actions is in a.
    EXPECT_EQ(a[7].b->canvas, Vec2(300, 400));
    EXPECT_DOUBLE_EQ(a[7].seconds, 1.5);
    EXPECT_EQ(a[8].kind, K::Glide);
    EXPECT_DOUBLE_EQ(a[8].seconds, 0.25);
    EXPECT_EQ(a[9].kind, K::Rub);
    // Without a fourth argument the radius is 30; the next rub gives 45 itself.
    EXPECT_FLOAT_EQ(a[9].radius, 30);
    EXPECT_FLOAT_EQ(a[10].radius, 45);
    EXPECT_EQ(a[11].kind, K::Back);
    EXPECT_EQ(a[12].kind, K::Pause);
    EXPECT_EQ(a[13].kind, K::Resume);
    EXPECT_EQ(a[14].kind, K::Expect);
    EXPECT_EQ(a[14].condition.kind, script::Condition::Kind::Scene);
    EXPECT_EQ(a[14].condition.argument, "Level");
    EXPECT_EQ(a[15].kind, K::Until);
    EXPECT_EQ(a[15].condition.kind, script::Condition::Kind::Active);
    EXPECT_DOUBLE_EQ(a[15].seconds, 3);
    EXPECT_DOUBLE_EQ(a[16].seconds, 10); // the default limit
    EXPECT_EQ(a[17].condition.kind, script::Condition::Kind::Sound);
    EXPECT_EQ(a[18].kind, K::Screenshot);
    // The file name is the rest of the line, so the space inside it is kept.
    EXPECT_EQ(a[18].text, "/tmp/a b.png");
    EXPECT_EQ(a[19].kind, K::Log);
    EXPECT_EQ(a[19].text, "phase one done");
}

TEST(ScriptFormat, RejectsAMistakeWithItsLineAndPlaysNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The messages are compared whole, so a change of wording must be made here too. Numbers must
    // use up their whole word: "1s" is refused for wait, and "2.5" for frames, which counts whole
    // frames.
    const Case cases[] = {
        {"jump 1 2", "line 2: unknown action 'jump'"},
        {"wait", "line 2: wait needs one number >= 0"},
        {"wait -1", "line 2: wait needs one number >= 0"},
        {"wait 1s", "line 2: wait needs one number >= 0"},
        {"frames 2.5", "line 2: frames needs one whole number >= 0"},
        {"down 10", "line 2: down needs a point: X Y or @PATH"},
        {"tap @", "line 2: tap needs a point: X Y or @PATH"},
        {"move 1 2 3", "line 2: move needs a point: X Y or @PATH"},
        {"up 5", "line 2: up takes an optional point: X Y or @PATH"},
        {"drag @A @B", "line 2: drag needs two points and the seconds it takes"},
        {"glide @A", "line 2: glide needs a point and the seconds it takes"},
        {"rub @A 1 -3", "line 2: rub's radius must be one number >= 0"},
        {"back now", "line 2: back takes nothing"},
        {"expect visible A", "line 2: expect needs a condition: scene NAME, active PATH, inactive "
                             "PATH or sound NAME"},
        {"expect scene A 3", "line 2: expect: unexpected '3' after the condition"},
        {"until scene A soon", "line 2: until takes at most one number of seconds after its "
                               "condition"},
        {"screenshot", "line 2: screenshot needs text"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(script::Parse(std::string("wait 1\n") + c.line + "\nwait 1\n", &error))
            << c.line;
        EXPECT_EQ(error, c.message) << c.line;
    }
}

TEST(ScriptFormat, NamesTheFileItCannotRead) {
    std::string error;
    EXPECT_FALSE(script::ParseFile("/nonexistent/play.txt", &error));
    // No line number here, because the file never opened and no line was read.
    EXPECT_EQ(error, "cannot read /nonexistent/play.txt");
}

// ---- the player ----

// Screen points computed through the camera carry float rounding.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

// One delivered pointer event: "object:event", the frame count at delivery and the screen
// position.
struct Press {
    std::string what;
    std::uint64_t frame;
    Vec2 at;
};
// One list for all the receivers, so the order of events across different objects is kept. It
// outlives a test, which is why SetUp empties it.
std::vector<Press> gPresses;

// Records the pointer events routed to its object.
struct PressLog : Component {
    bool HandlesPointer() const override { return true; }
    void Note(const char* what, const PointerEvent& e) {
        gPresses.push_back({gameObject().name + ":" + what, world().time().frameCount, e.position});
    }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
};

// Samples the pointer every frame while it is held.
struct HeldTrail : Component {
    std::vector<Vec2> held;
    void OnFrame() override {
        // Reads the shared pointer state, not events routed to this object, so the trail goes on
        // after the pointer has left the object's rectangle.
        if (Input::PointerHeld()) held.push_back(Input::PointerPosition());
    }
};

// A world with one canvas, in which a test places receivers, plays a script and then looks at the
// recorded presses, the log texts and the player's report.
class Playing : public ::testing::Test {
protected:
    void SetUp() override {
        gPresses.clear();
        // The scripts' paths begin with this name, as in @Canvas/Target.
        canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A receiver with its rectangle's pivot in the lower-left corner.
    GameObject* Target(const std::string& name, Vec2 corner, Vec2 size) {
        GameObject* o = w.Object(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        // With this pivot the centre lies at corner + size / 2: corner (100, 200) and size (80,
        // 40) give (140, 220), counted from the middle of the canvas.
        rt->pivot = {0, 0};
        rt->anchoredPosition = corner;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        o->AddComponent<PressLog>();
        return o;
    }

    // Plays `text` to its end (or `maxFrames`), as the front ends do.
    script::Player& Play(const std::string& text, int maxFrames = 2000,
                         const std::function<void(int)>& everyFrame = {}) {
        std::string error;
        auto actions = script::Parse(text, &error);
        EXPECT_TRUE(actions) << error;
        // A new player replaces the one before it, so a reference returned by an earlier Play no
        // longer shows the earlier script's results; read them before playing again. A script that
        // failed to parse is played as an empty one, after the expectation above has failed.
        player.emplace(actions ? std::move(*actions) : std::vector<Action>{});
        player->onLog = [this](const std::string& t) { logged.push_back(t); };
        int n = 0;
        // The player acts first and the world then runs a frame, so input set by Update is
        // delivered in the frame that follows. everyFrame comes between the two: what it changes
        // at n is seen by the script at the next Update, when n + 1 frames have run. The limit
        // ends a script that would never finish.
        while (player->Update(w.world()) && n < maxFrames) {
            if (everyFrame) everyFrame(n);
            w.Frames(1);
            ++n;
        }
        // The last action may have set input in the very Update that returned false; without one
        // more frame its event would not be delivered.
        w.Frames(1);
        return *player;
    }

    std::vector<std::string> Presses() const {
        std::vector<std::string> out;
        for (const Press& p : gPresses)
            out.push_back(p.what);
        return out;
    }

    // Not rebuilt between two Play calls in one test: the frame count, the objects and a pointer
    // still held carry over to the next script.
    test::TestWorld w;
    GameObject* canvas = nullptr;
    std::optional<script::Player> player;
    // Texts of log actions from all the scripts a test plays, in order; Play does not empty it.
    std::vector<std::string> logged;
};

TEST_F(Playing, TapOnAPathPressesTheCentreOfTheObjectsRectangle) {
    Target("Target", {100, 200}, {80, 40}); // centre at canvas (140, 220) from the middle
    // A second receiver away from the point, which would show up in the list below if events went
    // to the wrong object.
    Target("Elsewhere", {-300, -300}, {50, 50});
    auto& p = Play("tap @Canvas/Target\n");
    EXPECT_EQ(Presses(), (std::vector<std::string>{"Target:down", "Target:up", "Target:click"}));
    ASSERT_FALSE(gPresses.empty());
    // The middle of a 720 x 1280 window is (360, 640), so the centre of the target is at (500,
    // 860), the point the report line below names too.
    ExpectNear(gPresses[0].at, Vec2(360 + 140, 640 + 220));
    EXPECT_GT(gPresses[1].frame, gPresses[0].frame); // released in a later frame
    EXPECT_EQ(p.Problems(), 0);
    ASSERT_EQ(p.Report().size(), 1u);
    EXPECT_EQ(p.Report()[0], "frame 0 (0.00 s) line 1: tap @Canvas/Target -> (500, 860)");
}

TEST_F(Playing, CanvasPointsCountFromTheLetterboxedCanvasCorner) {
    struct Case {
        int width, height;
        Vec2 canvas, screen;
    };
    // The canvas is 720 x 1280 and y counts from the bottom. At 1000 x 1280 the scale is 1 and
    // each side bar is (1000 - 720) / 2 = 140 wide. At 360 x 1280 the scale is 0.5, the picture is
    // 640 high and the bars are (1280 - 640) / 2 = 320, so the top corner lands at 640 + 320 =
    // 960.
    const Case cases[] = {
        {720, 1280, {0, 0}, {0, 0}},
        {720, 1280, {360, 640}, {360, 640}},
        {1000, 1280, {0, 0}, {140, 0}}, // bars left and right
        {1000, 1280, {720, 1280}, {860, 1280}},
        {360, 1280, {720, 1280}, {360, 960}}, // half the scale, bars above and below
        {360, 1280, {0, 0}, {0, 320}},
    };
    for (const Case& c : cases) {
        // Set before playing, because the script's point is turned into a screen point for the
        // window's size at that time.
        Screen::SetSize(c.width, c.height);
        Play("move " + std::to_string(c.canvas.x) + " " + std::to_string(c.canvas.y) + "\n");
        EXPECT_EQ(Input::PointerPosition(), c.screen) << c.width << " x " << c.height;
    }
}

TEST_F(Playing, WaitsCountTheFrameClockBeforeTheNextAction) {
    // Centred on the middle of the canvas, so that 360 640 hits it.
    Target("Target", {-50, -50}, {100, 100});
    Play("wait 0.5\ndown 360 640\n");
    ASSERT_EQ(Presses(), (std::vector<std::string>{"Target:down"}));
    EXPECT_EQ(gPresses[0].frame, 31u); // 30 frames of 1/60 s pass, then the press
    // The first script left the pointer down. The second one releases it over the same object,
    // which is why its up also brings a click.
    gPresses.clear();
    Play("up\nframes 10\ndown 360 640\n");
    ASSERT_EQ(Presses(), (std::vector<std::string>{"Target:up", "Target:click", "Target:down"}));
    // The up is delivered in one frame, ten more pass, and the down arrives in the next: 11 frames
    // apart.
    EXPECT_EQ(gPresses[2].frame - gPresses[0].frame, 11u);
}

TEST_F(Playing, DragHoldsThePointerAndGlidesToTheTarget) {
    GameObject* tool = Target("Tool", {-300, -600}, {100, 100});
    Target("Patient", {100, 300}, {200, 200});
    auto* trail = tool->AddComponent<HeldTrail>();
    Play("drag @Canvas/Tool @Canvas/Patient 0.5\n");
    // The centres of the two rectangles: the tool's is (-300 + 50, -600 + 50) from the middle, the
    // patient's (100 + 100, 300 + 100). On the screen that is (110, 90) to (560, 1040).
    const Vec2 from{360 - 250, 640 - 550}, to{360 + 200, 640 + 400};
    // The release goes to the pressed tool, at the target.
    EXPECT_EQ(Presses(), (std::vector<std::string>{"Tool:down", "Tool:up"}));
    ASSERT_EQ(gPresses.size(), 2u);
    ExpectNear(gPresses[0].at, from);
    ExpectNear(gPresses[1].at, to);
    // Half a second is 30 frames; the bounds leave room for the frames of the press and the
    // release.
    ASSERT_GE(trail->held.size(), 25u);
    EXPECT_LE(trail->held.size(), 32u);
    // The target lies to the right of and above the start, so neither coordinate may ever step
    // back.
    for (size_t i = 1; i < trail->held.size(); ++i) {
        EXPECT_GE(trail->held[i].x, trail->held[i - 1].x);
        EXPECT_GE(trail->held[i].y, trail->held[i - 1].y);
    }
    // Held until the last step before the release.
    EXPECT_LT(glm::length(trail->held.back() - to), glm::length(to - from) / 20);
}

TEST_F(Playing, RubCirclesThePointWhileHeldAndEndsOnIt) {
    GameObject* tool = Target("Tool", {-50, -50}, {100, 100});
    auto* trail = tool->AddComponent<HeldTrail>();
    // The circle of radius 30 stays inside the tool, which reaches 50 to each side of the point.
    Play("down @Canvas/Tool\nrub 360 640 0.5 30\nup\n");
    ASSERT_GE(trail->held.size(), 25u);
    float farthest = 0;
    for (const Vec2& p : trail->held)
        farthest = std::max(farthest, glm::length(p - Vec2(360, 640)));
    // The largest distance shows both that the circle reaches its radius and that it does not go
    // beyond it.
    EXPECT_NEAR(farthest, 30, 0.5);
    ASSERT_EQ(Presses(), (std::vector<std::string>{"Tool:down", "Tool:up", "Tool:click"}));
    // The up names no point, so it releases where the rub left the pointer: back on the centre,
    // not on the circle.
    ExpectNear(gPresses.back().at, Vec2(360, 640));
}

TEST_F(Playing, UntilWaitsForTheConditionAndReportsATimeout) {
    GameObject* late = w.Object("Late", canvas);
    // The object exists but is inactive, so the first until has to wait.
    late->SetActive(false);
    auto& p = Play("until active Canvas/Late 2\nlog late is here\n"
                   "until active Canvas/Never 0.5\nlog gave up\n",
                   2000, [&](int frame) {
                       if (frame == 20) {
                           // Twenty frames have run and the log action after the until must not
                           // have started yet.
                           EXPECT_TRUE(logged.empty());
                           late->SetActive(true);
                       }
                   });
    // The second log shows that a timeout does not end the script.
    EXPECT_EQ(logged, (std::vector<std::string>{"late is here", "gave up"}));
    // An until whose condition comes true counts as a passed check, and one that times out as a
    // problem.
    EXPECT_EQ(p.ChecksPassed(), 1);
    EXPECT_EQ(p.Problems(), 1);
    EXPECT_TRUE(w.ErrorContains("script line 3: still not 'active Canvas/Never' after 0.50 s"));
    // The timeout took its half second of frames.
    EXPECT_GE(w->time().frameCount, 21u + 30u);
}

TEST_F(Playing, MissingObjectsAndFailedChecksAreReportedAndTheScriptGoesOn) {
    Target("Here", {0, 0}, {10, 10});
    auto& p = Play("tap @Canvas/Nope\n"
                   "expect scene Elsewhere\n"
                   "expect inactive Canvas/Nope\n"
                   "expect active Canvas/Here\n"
                   "log end\n");
    EXPECT_EQ(logged, (std::vector<std::string>{"end"}));
    // The problems are the tap without an object and the wrong scene. "inactive" holds for an
    // object that does not exist, so that check passes along with the one on Canvas/Here.
    EXPECT_EQ(p.Problems(), 2);
    EXPECT_EQ(p.ChecksPassed(), 2);
    // A path that leads nowhere must not turn into a press at some fallback point; Here would
    // record one that hit it.
    EXPECT_TRUE(Presses().empty());
    EXPECT_TRUE(w.ErrorContains("script line 1: no object at 'Canvas/Nope'"));
    EXPECT_TRUE(w.ErrorContains("script line 2: expected 'scene Elsewhere'"));
}

// The report has a line per action as it started, each problem after its action's line,
// and what a wait ended with, in the order they happened (the report is written into room
// kept from the start, and read back as lines).
TEST_F(Playing, TheReportListsEachActionWithItsProblemsAndOutcomesInOrder) {
    Target("Here", {0, 0}, {10, 10});
    GameObject* late = w.Object("Late", canvas);
    late->SetActive(false);
    auto& p = Play("until active Canvas/Late 1\n"
                   "tap @Canvas/Nope\n"
                   "expect active Canvas/Here\n"
                   "log done\n",
                   2000, [&](int frame) {
                       // Set after the Update at n = 3 and before the fourth frame, so the until
                       // first sees it at frame 4.
                       if (frame == 3) late->SetActive(true);
                   });
    const std::vector<std::string> report = p.Report();
    // Four action lines, one outcome line for the until and one problem line for the tap.
    ASSERT_EQ(report.size(), 6u) << ::testing::PrintToString(report);
    EXPECT_EQ(report[0], "frame 0 (0.00 s) line 1: until active Canvas/Late 1");
    // rfind with position 0 matches only at the start of the line. The text stops at the bracket,
    // so the seconds are left unchecked.
    EXPECT_EQ(report[1].rfind("  'active Canvas/Late' holds at frame 4 (", 0), 0u) << report[1];
    EXPECT_EQ(report[2].rfind("frame 4 (", 0), 0u) << report[2];
    EXPECT_NE(report[2].find(" line 2: tap @Canvas/Nope"), std::string::npos) << report[2];
    EXPECT_EQ(report[3], "  problem: script line 2: no object at 'Canvas/Nope'");
    // An expect is decided at once, so its result stands on its own line; the until got a second
    // line because its result came frames later.
    EXPECT_NE(report[4].find(" line 3: expect active Canvas/Here: ok"), std::string::npos)
        << report[4];
    EXPECT_NE(report[5].find(" line 4: log done"), std::string::npos) << report[5];
}

TEST_F(Playing, SoundChecksCountOnlyThePlaysSinceTheScriptStarted) {
    auto* source = w.Object("Speaker")->AddComponent<AudioSource>();
    source->clip.name = "ButtonClick";
    // Played and run for two frames before any script exists, so the first check must not count
    // it.
    source->Play();
    w.Frames(2);
    auto& first = Play("expect sound ButtonClick\n");
    EXPECT_EQ(first.Problems(), 1);
    // The first action starts in the first Update, before the callback plays the sound. An expect
    // in that place would look too early, so "frames 1" puts it off until after the play.
    auto& second = Play("frames 1\nexpect sound ButtonClick\n", 2000, [&](int frame) {
        if (frame == 0) source->Play();
    });
    EXPECT_EQ(second.Problems(), 0);
    EXPECT_EQ(second.ChecksPassed(), 1);
}

TEST_F(Playing, TheSummaryNamesTheSceneTheChecksTheSoundsAndTheErrors) {
    auto* source = w.Object("Speaker")->AddComponent<AudioSource>();
    source->clip.name = "ButtonClick";
    auto& p = Play("frames 2\nframes 2\nexpect active Canvas\nexpect active Canvas/Gone\n", 2000,
                   [&](int frame) {
                       // The two waits span four frames, so both plays fall within the script and
                       // the summary counts "x2".
                       if (frame == 0 || frame == 2) source->Play();
                   });
    const auto summary = script::Summarise(w.world(), p, Log::Captured(), p.Finished());
    // Reaching the end is not enough for success: the failed check on Canvas/Gone makes the run a
    // failure, although the text still says that the script reached its end.
    EXPECT_FALSE(summary.success);
    EXPECT_NE(summary.text.find("ended: the script reached its end\n"), std::string::npos);
    EXPECT_NE(summary.text.find("frames: " + std::to_string(w->time().frameCount)),
              std::string::npos);
    EXPECT_NE(summary.text.find("checks: 1 passed; problems: 1\n"), std::string::npos);
    EXPECT_NE(summary.text.find("sounds played: ButtonClick x2\n"), std::string::npos);
    // The failed check appears twice in the summary's numbers: as a problem counted by the player
    // and as an error line taken from the captured log.
    EXPECT_NE(summary.text.find("error lines logged: 1\n  script line 4: expected 'active "
                                "Canvas/Gone'\n"),
              std::string::npos);
    EXPECT_NE(summary.text.find("  frame 0 (0.00 s) line 1: frames 2\n"), std::string::npos);

    auto& clean = Play("expect active Canvas\n");
    // An empty log is handed in, so the error line of the first script cannot count against this
    // one.
    EXPECT_TRUE(script::Summarise(w.world(), clean, {}, true).success);
    // Only the last argument differs from the line above: a script that did not finish is no
    // success, even with its checks passed and no errors.
    EXPECT_FALSE(script::Summarise(w.world(), clean, {}, false).success);
}

} // namespace
