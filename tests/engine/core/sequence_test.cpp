// Timed sequences: every kind of wait, frame quantisation, naming and stopping.
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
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
    Sequence Forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await NextFrame();
        }
    }
    Sequence Tick() {
        log.push_back("tick");
        co_await Wait(0.1);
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
    EXPECT_EQ(r->resumedFrame, 60u);

    test::TestWorld local;
    local->time().timeScale = 0;
    auto* rt = local.Object("O")->AddComponent<Runner>();
    rt->StartSequence(rt->Realtime(0.5));
    local.Frames(40);
    EXPECT_EQ(rt->resumedFrame, 30u);
}

TEST_F(Sequences, ConditionWaits) {
    r->StartSequence(r->UntilFlag());
    w.Frames(5);
    EXPECT_EQ(r->resumedFrame, 0u);
    r->flag = true;
    w.Frames(1);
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
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), 4);
    r->StopSequence("Tick");
    w.Seconds(0.5);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), 4);

    o->SetActive(false);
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
