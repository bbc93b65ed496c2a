// Transforms, lookup by name and path, copying with reference remapping, weak references.
#include "TestWorld.h"

#include "engine/core/ComponentFields.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
// Builds small object trees and checks positions, lookups, copies and references against values
// worked out by hand. This component supplies the references and numbers that the copy tests
// follow, and a type for the reference tests. Its registered fields are carried over to a copy,
// while the others start from their defaults. The tests share no world: each one makes its own,
// and a frame is run only where a deferred destruction has to take effect.
struct Holder : Component {
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> list;
    int number = 0;
    int runtimeOnly = 0; // not a field: copies start from the default
    int created = 0;
    void OnCreate() override { ++created; }
};
WL_COMPONENT(Holder, 0) {
    t.Field("inside", &Holder::inside);
    t.Field("outside", &Holder::outside);
    t.Field("list", &Holder::list);
    t.Field("number", &Holder::number);
}

// Allows a small error, since rotating by 90 degrees in floating point doesn't give exact zeros.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(Transforms, WorldIsTheParentChainComposed) {
    test::TestWorld w;
    GameObject* p = w.Object("P");
    GameObject* c = w.Object("C", p);
    p->transform().localPosition = {10, 0, 0};
    p->transform().localRotation = 90;
    p->transform().localScale = {2, 2, 1};
    c->transform().localPosition = {1, 0, 5};
    // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns to (0, 2) and moves by 10
    // to (10, 2). The z scale is 1, so 5 stays.
    ExpectNear(c->transform().position(), {10, 2, 5});
    EXPECT_FLOAT_EQ(c->transform().rotation(), 90);
    c->transform().SetPosition({0, 0, 0});
    ExpectNear(c->transform().position(), {0, 0, 0});
    // The same chain backwards: the origin lies at (-10, 0) from the parent, turns back by 90
    // degrees to (0, 10) and halves to (0, 5).
    ExpectNear(c->transform().localPosition, {0, 5, 0});
}

TEST(Transforms, ReparentingKeepsWorldPositionOrNotAndSameParentChangesNothing) {
    test::TestWorld w;
    GameObject* a = w.Object("A");
    GameObject* b = w.Object("B");
    GameObject* x = w.Object("X", a);
    GameObject* y = w.Object("Y", a);
    a->transform().localPosition = {5, 5, 0};
    b->transform().localPosition = {-5, 0, 0};
    x->transform().localPosition = {1, 1, 0};
    x->transform().SetParent(&b->transform());
    // World (5+1, 5+1) is kept by default, so the local position is recomputed against B, to (11,
    // 6).
    ExpectNear(x->transform().position(), {6, 6, 0});
    y->transform().SetParent(&b->transform(), false);
    // With false the local position is kept instead, so Y jumps to wherever B stands.
    ExpectNear(y->transform().localPosition, {0, 0, 0});
    EXPECT_EQ(y->transform().GetSiblingIndex(), 1);
    y->transform().SetParent(&b->transform()); // same parent: no move in the sibling order
    EXPECT_EQ(y->transform().GetSiblingIndex(), 1);
    y->transform().SetSiblingIndex(0);
    EXPECT_EQ(b->transform().GetChild(0), &y->transform());
    x->transform().SetAsLastSibling();
    EXPECT_EQ(b->transform().GetChild(1), &x->transform());
    // An index past the last child gives null and doesn't throw.
    EXPECT_EQ(b->transform().GetChild(5), nullptr);
}

TEST(Lookup, ByNameAndPathAtAnyDepthPreferringActiveMatches) {
    test::TestWorld w;
    GameObject* root = w.Object("Root");
    GameObject* canvas = w.Object("Canvas", root);
    GameObject* top = w.Object("TopLimit", canvas);
    GameObject* hidden = w.InactiveObject("Canvas");
    // Active itself but under an inactive parent, so it counts as the inactive match.
    w.Object("TopLimit", hidden);
    EXPECT_EQ(w->FindPath("Canvas/TopLimit"), top);
    EXPECT_EQ(w->Find("Canvas"), canvas);
    canvas->SetActive(false);
    // Both candidates are inactive now, so the test accepts either one.
    EXPECT_NE(w->FindPath("Canvas/TopLimit"), nullptr); // inactive ones are found too
    EXPECT_EQ(w->FindPath("Root/Canvas/TopLimit"), top);
    // A leading "/" anchors the first name at the top level.
    EXPECT_EQ(w->FindPath("/Canvas/TopLimit"), &hidden->transform().GetChild(0)->gameObject());
    EXPECT_EQ(w->FindPath("Nope/TopLimit"), nullptr);
    EXPECT_EQ(root->transform().Find("Canvas/TopLimit"), &top->transform());
}

// The path names every ancestor from the top, an unnamed one too; the debug
// name adds the component's type.
TEST(Lookup, PathsAndDebugNamesNameEveryAncestor) {
    test::TestWorld w;
    GameObject* root = w.Object("Root");
    GameObject* unnamed = w.Object("", root);
    GameObject* leaf = w.Object("Leaf", unnamed);
    EXPECT_EQ(root->Path(), "Root");
    // An empty name still takes its place between separators, which gives "Root/" here and a
    // double slash below it.
    EXPECT_EQ(unnamed->Path(), "Root/");
    EXPECT_EQ(leaf->Path(), "Root//Leaf");
    EXPECT_EQ(leaf->AddComponent<Holder>()->DebugName(), "Holder on 'Root//Leaf'");
}

TEST(Copies, RemapReferencesInsideAndKeepThoseOutside) {
    test::TestWorld w;
    GameObject* outside = w.Object("Outside");
    // Inactive while its fields are filled, so OnCreate runs later, on activation.
    GameObject* tmpl = w.InactiveObject("Template");
    GameObject* part = w.Object("Part", tmpl);
    auto* h = tmpl->AddComponent<Holder>();
    h->inside = part;
    h->outside = outside;
    h->list = {Ref<GameObject>(part), Ref<GameObject>(outside)};
    h->number = 7;
    h->runtimeOnly = 9;
    tmpl->SetActive(true);
    ASSERT_EQ(h->created, 1);

    GameObject* copy = w->Instantiate(*tmpl, Vec3{3, 4, 0}, 0, outside);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    // The template had already counted 1. The counter isn't a registered field, so the copy starts
    // at 0 and counts its own creation; a copied counter would read 2.
    EXPECT_EQ(hc->created, 1); // creation ran inside the call
    // The reference to the template's own child now points to the matching child of the copy,
    // inside the list as well.
    EXPECT_EQ(hc->inside.get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(hc->outside.get(), outside);
    EXPECT_EQ(hc->list[0].get(), hc->inside.get());
    EXPECT_EQ(hc->list[1].get(), outside);
    EXPECT_EQ(hc->number, 7);
    EXPECT_EQ(hc->runtimeOnly, 0);
    EXPECT_EQ(copy->parent(), outside);
    ExpectNear(copy->transform().position(), {3, 4, 0});
}

TEST(References, ADestroyedTargetReadsAsMissingAndHasNoComponents) {
    test::TestWorld w;
    GameObject* o = w.Object("O");
    o->AddComponent<Holder>();
    Ref<Holder> comp(o->GetComponent<Holder>());
    Ref<GameObject> obj(o);
    w->Destroy(o);
    // Destroy is deferred to the end of a frame, so the references only turn missing after this.
    w.Frames(1);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(obj);
    GameObject* missing = obj.get();
    EXPECT_TRUE(missing == nullptr || missing->GetComponent<Holder>() == nullptr);
}

// Life tokens are reused once nothing holds them: a reference to a destroyed
// object stays missing while new objects come and go, even at its old address.
TEST(References, AReferenceToADestroyedObjectStaysMissingWhileTokensAreReused) {
    test::TestWorld w;
    GameObject* first = w.Object("First");
    Ref<GameObject> old(first);
    // Removes the object at once, without a frame, so its token can be released early.
    w->DestroyNow(*first);
    std::vector<Ref<GameObject>> made;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i)
            made.emplace_back(w.Object("New" + std::to_string(i)));
        EXPECT_FALSE(old) << "round " << round;
        for (auto& r : made)
            EXPECT_TRUE(r) << "round " << round;
        for (auto& r : made)
            w->DestroyNow(*r.get());
        for (auto& r : made)
            EXPECT_FALSE(r) << "round " << round;
        made.clear(); // their tokens go back for the next round
    }
    // Copying a missing reference keeps it missing, even after the original has let go of its
    // token.
    Ref<GameObject> copy = old;
    old.reset();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(Ref<GameObject>(w.Object("Last")));
}
