// Timed sequences: every kind of wait, frame quantisation, naming and stopping.
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Starts coroutines on a component, advances the world in frames of 1/60 s and checks in which
// frame each one resumes and what it has logged. The first segment runs inside StartSequence, so
// tests often clear the log before counting frames. Later parts cover sequences that await other
// sequences, where the inner one runs as a part of the outer and ends, fails or is stopped
// together with it. Frame numbers come from the world's clock, which is why several cases use a
// fresh world.
struct Runner : Component {
    std::vector<std::string> log;
    std::uint64_t resumedFrame = 0;
    bool flag = false;

    Sequence WaitThenNote(double seconds) {
        log.push_back("begin");
        co_await Wait(seconds);
        resumedFrame = world().time().frameCount;
        log.push_back("done");
    }
    Sequence Realtime(double seconds) {
        co_await WaitRealtime(seconds);
        resumedFrame = world().time().frameCount;
    }
    Sequence UntilFlag() {
        co_await WaitUntil([this] { return flag; });
        resumedFrame = world().time().frameCount;
    }
    // The tag is taken by value because the coroutine lives on after the call; a reference to the
    // caller's temporary string would dangle at the first resume.
    Sequence Forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await NextFrame();
        }
    }
    Sequence Tick() {
        log.push_back("tick");
        co_await Wait(0.1);
        // Starts a new run of itself by its registered name just before this one ends, so the
        // chain goes on until it is stopped.
        StartSequence("Tick");
    }
    Sequence Throws() {
        co_await NextFrame();
        throw ScriptError("missing reference");
    }
};
WL_COMPONENT(Runner, 0) {
    t.Op("Tick", &Runner::Tick);
}

class Sequences : public ::testing::Test {
protected:
    test::TestWorld w;
    GameObject* o = w.Object("Owner");
    Runner* r = o->AddComponent<Runner>();
};
} // namespace

TEST_F(Sequences, FirstSegmentRunsInsideTheStartCall) {
    r->StartSequence(r->WaitThenNote(1));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
}

TEST_F(Sequences, ScaledWaitsResumeOnTheFirstFrameThatReachesThem) {
    struct Case {
        double seconds;
        std::uint64_t frame;
    };
    // At 60 frames a second 0.7 s is 42 frames and 1.2 s is 72. 0.02 s is 1.2 frames and so
    // resumes on frame 2, and even a wait of zero gives up the current frame and resumes on the
    // next.
    for (Case c : {Case{0.7, 42}, Case{0.0, 1}, Case{1.0 / 60, 1}, Case{0.02, 2}, Case{1.2, 72}}) {
        test::TestWorld local;
        auto* runner = local.Object("O")->AddComponent<Runner>();
        runner->StartSequence(runner->WaitThenNote(c.seconds));
        local.Frames(100);
        EXPECT_EQ(runner->resumedFrame, c.frame) << "wait " << c.seconds;
    }
}

TEST_F(Sequences, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    w->time().timeScale = 0.5f;
    r->StartSequence(r->WaitThenNote(0.5));
    w.Frames(100);
    // At half speed each frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames.
    EXPECT_EQ(r->resumedFrame, 60u);

    test::TestWorld local;
    // With scaled time standing still only a realtime wait can end: 0.5 s is 30 frames.
    local->time().timeScale = 0;
    auto* rt = local.Object("O")->AddComponent<Runner>();
    rt->StartSequence(rt->Realtime(0.5));
    local.Frames(40);
    EXPECT_EQ(rt->resumedFrame, 30u);
}

TEST_F(Sequences, ConditionWaits) {
    r->StartSequence(r->UntilFlag());
    w.Frames(5);
    // Still at its initial 0, so the sequence hasn't passed its wait.
    EXPECT_EQ(r->resumedFrame, 0u);
    r->flag = true;
    w.Frames(1);
    // Five frames have gone by, and the next one sees the flag raised in between.
    EXPECT_EQ(r->resumedFrame, 6u);
}

TEST_F(Sequences, StopByNameStopAllAndDeactivationStopForGood) {
    r->StartSequence(r->Forever("a"), "A");
    r->StartSequence(r->Forever("b"), "B");
    w.Frames(1);
    r->StopSequence("A");
    r->log.clear();
    w.Frames(1);
    EXPECT_EQ(r->log, std::vector<std::string>{"b"});
    o->SetActive(false);
    // Activating again doesn't bring back sequences that the deactivation stopped.
    o->SetActive(true);
    r->log.clear();
    w.Frames(3);
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(r->RunningSequenceCount(), 0);
}

TEST_F(Sequences, DisablingTheComponentAloneKeepsThemRunning) {
    r->StartSequence(r->Forever("x"));
    r->SetEnabled(false);
    r->log.clear();
    w.Frames(2);
    // One entry for each frame, since the entry from the start call was cleared.
    EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(Sequences, WaitingSequencesResumeInStartOrder) {
    r->StartSequence(r->Forever("1"));
    r->StartSequence(r->Forever("2"));
    r->StartSequence(r->Forever("3"));
    r->log.clear();
    w.Frames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Sequences, StartingByNameChainsAndIsRefusedOnInactiveObjects) {
    EXPECT_TRUE(r->StartSequence("Tick"));
    w.Seconds(0.35);
    // One tick at the start and one after about 0.1, 0.2 and 0.3 s; the next would come at 0.4 s.
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), 4);
    // The name also covers the run that the chain started itself, so no further tick follows.
    r->StopSequence("Tick");
    w.Seconds(0.5);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), 4);

    o->SetActive(false);
    // The coroutine is created but its body never begins, so "never" isn't logged.
    EXPECT_FALSE(r->StartSequence(r->Forever("never")));
    EXPECT_TRUE(w.ErrorContains("the object is not active"));
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "never"), 0);
}

TEST_F(Sequences, AnErrorEndsOnlyThatSequence) {
    r->StartSequence(r->Throws(), "Bad");
    r->StartSequence(r->Forever("ok"));
    w.Frames(3);
    EXPECT_TRUE(w.ErrorContains("sequence 'Bad' of Runner on 'Owner': missing reference"));
    EXPECT_EQ(r->RunningSequenceCount(), 1);
}

TEST_F(Sequences, DestroyingTheOwnerStopsThem) {
    r->StartSequence(r->Forever("x"));
    Ref<Runner> owner(r);
    w->Destroy(o);
    w.Frames(2);
    EXPECT_FALSE(owner); // the owner is gone, and with it every sequence it ran
    EXPECT_EQ(w->SequenceCount(), 0);
}

// ---- sequences awaiting sequences ----
namespace {
// Notes in `log` when the frame that holds it is destroyed.
struct FrameProbe {
    std::vector<std::string>* log;
    std::string tag;
    // The probe is a local of the coroutine, so this runs both when the body ends and when the
    // coroutine is destroyed in the middle of a wait. The log must still exist then; it belongs to
    // the component.
    ~FrameProbe() { log->push_back(tag + " freed"); }
};

struct Composer : Component {
    std::vector<std::string> log;
    bool flag = false;

    Sequence Step(std::string tag, double seconds) {
        FrameProbe probe{&log, tag};
        log.push_back(tag + " begin");
        co_await Wait(seconds);
        log.push_back(tag + " end@" + std::to_string(world().time().frameCount));
    }
    Sequence Instant(std::string tag) {
        log.push_back(tag);
        // Makes the function a coroutine although it doesn't wait for anything.
        co_return;
    }
    Sequence UntilFlag() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag@" + std::to_string(world().time().frameCount));
    }
    Sequence Fails() {
        co_await NextFrame();
        throw ScriptError("no glide target");
    }
    Sequence Outer() {
        log.push_back("outer begin");
        co_await Step("a", 0.5);
        log.push_back("outer after a@" + std::to_string(world().time().frameCount));
        co_await Instant("b");
        log.push_back("outer after b");
        co_await Nested();
        log.push_back("outer end");
    }
    Sequence Nested() {
        co_await Step("c", 0);
        co_await UntilFlag();
    }
    Sequence Forever() {
        FrameProbe probe{&log, "outer"};
        // Long enough that the tests stop it in mid-wait, with both coroutines alive.
        co_await Step("inner", 100);
    }
    Sequence PassesTheErrorOn() {
        co_await Fails();
        log.push_back("not reached");
    }
    Sequence CatchesTheError() {
        try {
            co_await Fails();
        } catch (const ScriptError& e) {
            log.push_back(std::string("caught: ") + e.what());
        }
        // Waits after the handler because co_await isn't allowed inside a catch block; it shows
        // that the sequence can still suspend after an error it caught.
        co_await NextFrame();
        log.push_back("went on");
    }
};
WL_COMPONENT(Composer, 0) {}

class AwaitedSequences : public ::testing::Test {
protected:
    test::TestWorld w;
    GameObject* o = w.Object("Owner");
    Composer* c = o->AddComponent<Composer>();

    bool Logged(const std::string& line) const {
        return std::find(c->log.begin(), c->log.end(), line) != c->log.end();
    }
};
} // namespace

TEST_F(AwaitedSequences, RunInOrderAndResumeTheAwaitingOneInTheFrameTheyEnd) {
    c->StartSequence(c->Outer(), "Outer");
    EXPECT_EQ(c->log, (std::vector<std::string>{"outer begin", "a begin"}));
    EXPECT_EQ(c->RunningSequenceCount(), 1); // the awaited one is a part of it
    w.Frames(40);
    // The awaited wait ends on frame 30; the awaiting one goes on in the same step,
    // through a sequence that ends without waiting, into a nested pair.
    EXPECT_EQ(c->log, (std::vector<std::string>{"outer begin", "a begin", "a end@30", "a freed",
                                                "outer after a@30", "b", "outer after b", "c begin",
                                                "c end@31", "c freed"}));
    // Set after 40 frames, so the condition is met on frame 41, and both the nested sequence and
    // the outer one finish in that frame.
    c->flag = true;
    w.Frames(1);
    EXPECT_TRUE(Logged("flag@41"));
    EXPECT_EQ(c->log.back(), "outer end");
    EXPECT_EQ(c->RunningSequenceCount(), 0);
}

TEST_F(AwaitedSequences, StopWithTheAwaitingOneAndAreDestroyedWithIt) {
    struct Case {
        const char* name;
        std::function<void(test::TestWorld&, GameObject*, Composer*)> end;
    };
    const Case cases[] = {
        {"stopped by name", [](auto&, auto*, Composer* c) { c->StopSequence("F"); }},
        {"stopped all", [](auto&, auto*, Composer* c) { c->StopAllSequences(); }},
        {"deactivated", [](auto&, GameObject* o, auto*) { o->SetActive(false); }},
        {"owner destroyed", [](test::TestWorld& w, GameObject* o, auto*) { w->Destroy(o); }},
    };
    for (const Case& k : cases) {
        test::TestWorld local;
        GameObject* owner = local.Object("O");
        auto* composer = owner->AddComponent<Composer>();
        // One case destroys the component. The raw pointer may be used for the log check only
        // while this reference still holds.
        const Ref<Composer> alive(composer);
        composer->StartSequence(composer->Forever(), "F");
        local.Frames(2);
        k.end(local, owner, composer);
        // Gives the deferred destruction of the owner a frame to take effect.
        local.Frames(1);
        EXPECT_EQ(local->SequenceCount(), 0) << k.name;
        if (alive) {
            // The awaited frame goes first, inside the awaiting one's.
            EXPECT_EQ(composer->log,
                      (std::vector<std::string>{"inner begin", "inner freed", "outer freed"}))
                << k.name;
        }
    }
}

TEST_F(AwaitedSequences, ErrorsEndTheAwaitingOneUnlessItCatchesThem) {
    c->StartSequence(c->PassesTheErrorOn(), "Glide");
    c->StartSequence(c->CatchesTheError(), "Careful");
    w.Frames(3);
    EXPECT_TRUE(w.ErrorContains("sequence 'Glide' of Composer on 'Owner': no glide target"));
    // Only the uncaught error is logged, and once, although it passed through two sequences.
    EXPECT_EQ(w.Errors().size(), 1u);
    EXPECT_FALSE(Logged("not reached"));
    EXPECT_TRUE(Logged("caught: no glide target"));
    EXPECT_TRUE(Logged("went on"));
    EXPECT_EQ(c->RunningSequenceCount(), 0);
}

TEST_F(AwaitedSequences, AnEmptySequenceIsDoneAtOnce) {
    // Takes the component as a parameter instead of capturing it: captures live in the lambda
    // object, not in the coroutine, and could be gone when the coroutine resumes.
    auto outer = [](Composer& self) -> Sequence {
        // Holds no coroutine, so the await completes without waiting and the log is filled before
        // StartSequence returns.
        co_await Sequence{};
        self.log.push_back("after empty");
    };
    c->StartSequence(outer(*c));
    EXPECT_EQ(c->log, std::vector<std::string>{"after empty"});
}

TEST_F(Sequences, AThrowingConditionEndsOnlyItsSequence) {
    r->StartSequence(r->Forever("other"));
    r->StartSequence([](Runner&) -> Sequence {
        // The error comes from the condition and not from the sequence's body, so the log names
        // the condition. The quotes in the message are empty because the sequence was started
        // without a name.
        co_await WaitUntil([]() -> bool { throw ScriptError("no such patient"); });
    }(*r));
    w.Frames(2);
    EXPECT_TRUE(w.ErrorContains("condition of sequence '' of Runner on 'Owner': no such patient"));
    EXPECT_EQ(r->RunningSequenceCount(), 1);
}
