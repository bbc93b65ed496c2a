// The error policy's boundary: a fault in a step becomes one line naming the
// step and the component, the game goes on, and a step that repeats at every
// physics update reports a repeating fault once.
#include "TestWorld.h"

#include "engine/core/GuardedCall.h"
#include "engine/core/ScriptError.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

struct Stepper : Component {};
WL_COMPONENT(Stepper, 0) {}

class Guarded : public ::testing::Test {
protected:
    test::TestWorld w;
    Stepper* stepper = w.Object("Tool")->AddComponent<Stepper>();
};

TEST_F(Guarded, AFaultBecomesOneLineNamingTheStepAndTheComponent) {
    bool after = false;
    EXPECT_FALSE(GuardedCall(*stepper, "target entered", [&] {
        throw ScriptError("targetItems: index 3 is out of range (size 2)");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{
                              "target entered in Stepper on 'Tool': targetItems: index 3 is out "
                              "of range (size 2)"}));
    EXPECT_TRUE(GuardedCall(*stepper, "target entered", [] {}));
    EXPECT_EQ(w.Errors().size(), 1u);
}

TEST_F(Guarded, ARepeatingFaultIsLoggedOnceAndADifferentOneAgain) {
    std::string lastFault;
    const auto step = [&](const char* fault) {
        return GuardedCallLogOnce(*stepper, "target staying", lastFault, [&] {
            if (fault) throw ScriptError(fault);
        });
    };
    for (int physicsStep = 0; physicsStep < 50; ++physicsStep) {
        EXPECT_FALSE(step("fadeoutImages: index 1 is out of range (size 1)"));
        EXPECT_TRUE(step(nullptr)); // a second target under the tool is fine
    }
    EXPECT_EQ(w.Errors().size(), 1u);
    EXPECT_FALSE(step("itemsDone: index 1 is out of range (size 1)"));
    EXPECT_FALSE(step("itemsDone: index 1 is out of range (size 1)"));
    ASSERT_EQ(w.Errors().size(), 2u);
    EXPECT_EQ(w.Errors()[1],
              "target staying in Stepper on 'Tool': itemsDone: index 1 is out of range (size 1)");
}

} // namespace
