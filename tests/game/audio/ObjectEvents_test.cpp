// Removing objects from animation events, and the hooks that do nothing.
#include "TestWorld.h"

#include "game/audio/ObjectEvents.h"

#include <gtest/gtest.h>

using namespace wardlark;

// Checks which objects are gone after an animation event asks for removal. Each test builds a
// small hierarchy, calls an operation, runs one frame and only then looks at the result. Objects
// expected to vanish are held through Ref, which turns false once its object is destroyed, so no
// dangling pointer is read.
TEST(ObjectEventsTest, DestroyParentRemovesTheParentWithEverythingUnderIt) {
    wl::test::TestWorld w;
    wl::GameObject* holder = w.Object("EffectHolder");
    wl::GameObject* effect = w.Object("Effect", holder);
    wl::GameObject* sibling = w.Object("Sibling", holder);
    wl::Ref<wl::GameObject> holderRef(holder), effectRef(effect), siblingRef(sibling);
    ASSERT_TRUE(effect->AddComponent<ObjectEvents>()->Invoke("DestroyParentObject"));
    w.Frames(1);
    EXPECT_FALSE(holderRef || effectRef || siblingRef);
}

TEST(ObjectEventsTest, DestroyThisRemovesOnlyThisObject) {
    wl::test::TestWorld w;
    wl::GameObject* holder = w.Object("Holder");
    wl::Ref<wl::GameObject> pop(w.Object("Pop", holder));
    ASSERT_TRUE(pop->AddComponent<ObjectEvents>()->Invoke("DestroyThisObject"));
    w.Frames(1);
    EXPECT_FALSE(pop);
    EXPECT_EQ(w->Find("Holder"), holder);
    EXPECT_EQ(holder->transform().childCount(), 0);
}

// With no parent to remove, the operation must not fall back to destroying its own object; it logs
// and leaves the hierarchy alone.
TEST(ObjectEventsTest, DestroyParentOnATopLevelObjectLogsAndDestroysNothing) {
    wl::test::TestWorld w;
    wl::Ref<wl::GameObject> top(w.Object("Top"));
    top->AddComponent<ObjectEvents>()->DestroyParentObject();
    w.Frames(1);
    EXPECT_TRUE(top);
    EXPECT_TRUE(w.ErrorContains("no parent"));
}

TEST(ObjectEventsTest, TheSoundHooksExistAndDoNothing) {
    wl::test::TestWorld w;
    wl::GameObject* o = w.Object("Bacteria");
    auto* events = o->AddComponent<ObjectEvents>();
    // Invoke returning true shows that the name is known. The spelling is part of the name,
    // including the capital L in the last one.
    for (const char* op :
         {"PlayMouthBacteriaJumpSound", "PlayBacteriaSquashedSound", "PlayLoadingSwooshSound",
          "PlayLoadingTextComeSound", "PLayLoadingTextJumpSound"}) {
        SCOPED_TRACE(op);
        EXPECT_TRUE(events->Invoke(op));
    }
    w.Frames(1);
    EXPECT_EQ(w->Find("Bacteria"), o);
    EXPECT_TRUE(w.Errors().empty());
}
