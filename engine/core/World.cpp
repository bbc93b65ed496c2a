/*
 * Owns the objects, modules and sequences of one world and takes them through each frame in a
 * fixed order of phases. Creating and removing objects marks the execution order as dirty and
 * raises the structure version; the order is rebuilt when next asked for. Destroy only marks and
 * queues, and the queue is emptied late in the frame, before rendering. Callbacks may change the
 * world while a loop is calling them, so the loops go over snapshots or weak references and check
 * each component's state again right before its call.
 */
#include "engine/core/World.h"

#include "engine/core/GuardedCall.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <atomic>

namespace wl {
namespace {
World* gCurrent = nullptr;

// Each world counts its shape changes from its own base, so that a number
// seen in one world never names a state of another made at the same address.
std::uint64_t NextVersionBase() {
    static std::atomic<std::uint64_t> next{0};
    // The low 40 bits leave a world about a trillion changes before its numbers reach the base of
    // the next one. The counter is atomic, so two threads making worlds still get different bases.
    return (next++) << 40;
}
} // namespace

World::World()
    : structureVersion_(NextVersionBase()), sequences_(std::make_unique<SequenceScheduler>(*this)) {
    previousCurrent_ = gCurrent;
    gCurrent = this;
    // The lists of deferred destruction trade buffers at every flush: all four
    // have room from the start, so the first object destroyed in play makes none.
    constexpr std::size_t kDestroyRoom = 16;
    pendingDestroy_.reserve(kDestroyRoom);
    pendingComponentDestroy_.reserve(kDestroyRoom);
    flushObjects_.reserve(kDestroyRoom);
    flushComponents_.reserve(kDestroyRoom);
    CreateEngineModules();
}

World::~World() {
    phase_ = FramePhase::Destroy;
    // Waiting sequences go first, so none is left while its owner is removed. The modules go after
    // the objects, because RemoveNow still reports each removed object to them.
    sequences_->Clear();
    // Remove roots front to back; destruction callbacks still see a whole world.
    while (!roots_.empty())
        RemoveNow(roots_.front()->gameObject());
    modules_.clear();
    moduleById_.clear();
    // Another world may have been made current since; then it stays so.
    if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::Current() {
    return gCurrent;
}
void World::MakeCurrent() {
    gCurrent = this;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    // The object is linked last among its siblings directly, not through SetParent: there is no
    // old place to leave and no world position to keep. As it has no components yet, no callback
    // is due either.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    if (parent) {
        o->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o->transform_);
    } else {
        roots_.push_back(&o->transform_);
    }
    o->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    orderDirty_ = true;
    ++structureVersion_;
    return o;
}

void World::Destroy(GameObject* object) {
    // Destroying a child of an object already destroyed stops here too, since the mark covers the
    // whole subtree.
    if (!object || object->pendingDestroy_) return;
    ++structureVersion_;
    ActivationLists& lists = AcquireLists();
    lists.subtree.clear();
    CollectSubtree(*object, lists.subtree);
    for (GameObject* o : lists.subtree) {
        // The mark takes effect at once: frame callbacks skip these components and Enable refuses
        // them. OnDisable and OnDestroy wait for the flush.
        o->pendingDestroy_ = true;
        for (auto& c : o->components_)
            StopSequences(*c, std::nullopt);
    }
    ReleaseLists();
    // The root alone is queued; RemoveNow collects the subtree again, with children attached in
    // the meantime.
    pendingDestroy_.push_back(Ref<GameObject>(object));
}

void World::Destroy(Component* component) {
    if (!component) return;
    StopSequences(*component, std::nullopt);
    // Unlike an object, a component gets no mark, so it stays live until the flush. Queued twice,
    // it is freed by the first entry, and the second then resolves to null.
    pendingComponentDestroy_.push_back(Ref<Component>(component));
}

namespace {
// Copies the shape of the tree and notes in the table which copy stands for which source. Field
// values are left to the caller, because a field may refer to an object that is only copied later
// in the recursion.
GameObject* CloneTree(World& w, const GameObject& src, GameObject* parent, RemapTable& table,
                      std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* copy = w.CreateObject(src.name, parent);
    copy->tag = src.tag;
    copy->transform().localPosition = src.transform().localPosition;
    copy->transform().localRotation = src.transform().localRotation;
    copy->transform().localScale = src.transform().localScale;
    table[&src] = copy;
    for (const auto& c : src.components()) {
        Component* cc = copy->AddComponent(c->type());
        if (!cc) {
            // Only this component is left out; the rest of the tree is still copied.
            Log::Errorf("cannot copy {}: its type cannot be created", c->DebugName());
            continue;
        }
        cc->SetEnabled(c->enabled());
        table[c.get()] = cc;
        pairs.emplace_back(c.get(), cc);
    }
    for (Transform* child : src.transform().children())
        if (!child->gameObject().pendingDestroy())
            CloneTree(w, child->gameObject(), copy, table, pairs);
    copy->SetActive(src.activeSelf());
    return copy;
}
} // namespace

GameObject* World::Instantiate(const GameObject& source, GameObject* parent) {
    // While building, attached components are not activated. OnCreate and OnEnable therefore run
    // from EndBuild, when the whole tree exists and its fields are filled in.
    BeginBuild();
    RemapTable table;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = CloneTree(*this, source, parent, table, pairs);
    for (auto& [from, to] : pairs)
        for (const FieldInfo& f : from->type().fields)
            f.copy(*to, *from, table);
    EndBuild({copy});
    return copy;
}

GameObject* World::Instantiate(const GameObject& source, const Vec3& worldPosition,
                               float worldRotation, GameObject* parent) {
    BeginBuild();
    RemapTable table;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = CloneTree(*this, source, parent, table, pairs);
    // Placed before EndBuild, so that OnCreate and OnEnable already see the requested position and
    // rotation.
    copy->transform().SetPosition(worldPosition);
    copy->transform().SetRotation(worldRotation);
    for (auto& [from, to] : pairs)
        for (const FieldInfo& f : from->type().fields)
            f.copy(*to, *from, table);
    EndBuild({copy});
    return copy;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    Walk([&](GameObject& o) {
        fn(o);
        // False tells the walk to go on.
        return false;
    });
}

// The first active match in walk order ends the search. An inactive one is only remembered, and
// returned if no active match turns up.
GameObject* World::Find(std::string_view name) const {
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    Walk([&](GameObject& o) {
        if (o.name != name) return false;
        if (o.activeInHierarchy()) {
            active = &o;
            return true;
        }
        if (!inactive) inactive = &o;
        return false;
    });
    return active ? active : inactive;
}

GameObject* World::FindPath(std::string_view path) const {
    bool rooted = false;
    if (!path.empty() && path.front() == '/') {
        rooted = true;
        path.remove_prefix(1);
    }
    // "/A/B" gives first "A" and rest "B", and the slash in front admits only roots as A. Without
    // it, an object named A at any depth can start the path.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    Walk([&](GameObject& o) {
        if (o.name != first) return false;
        if (rooted && o.parent()) return false;
        Transform* t = rest.empty() ? &o.transform() : o.transform().Find(rest);
        // Transform::Find goes by names alone and may return an object already marked for
        // destruction. A start whose rest leads nowhere is passed over, so a later object of the
        // same name gets its turn.
        if (!t || t->gameObject().pendingDestroy()) return false;
        if (t->gameObject().activeInHierarchy()) {
            active = &t->gameObject();
            return true;
        }
        if (!inactive) inactive = &t->gameObject();
        return false;
    });
    return active ? active : inactive;
}

void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    // Parents come before their children. The list is appended to, so callers clear it first.
    out.push_back(&root);
    for (Transform* c : root.transform_.children_)
        CollectSubtree(c->gameObject(), out);
}

// ---------------------------------------------------------------- activity

void World::RefreshActive(GameObject& o) {
    const GameObject* p = o.parent();
    // The parent's flag must be up to date before its children read it, hence the top-down
    // recursion.
    o.activeInHierarchy_ = o.activeSelf_ && (!p || p->activeInHierarchy_);
    for (Transform* c : o.transform_.children_)
        RefreshActive(c->gameObject());
}

void World::ApplyActivityChange(GameObject& object, bool wasActive) {
    // Descendants are refreshed even when this object's state did not change,
    // since a re-parented object may sit under a different parent now.
    RefreshActive(object);
    ++structureVersion_;
    const bool now = object.activeInHierarchy_;
    // During a build only the flags change; EndBuild activates the finished trees. If the state
    // stayed the same, no callback is due.
    if (building_ || now == wasActive) return;
    ActivationLists& lists = AcquireLists();
    lists.subtree.clear();
    CollectSubtree(object, lists.subtree);
    std::vector<Component*>& comps = lists.components;
    comps.clear();
    // The components are gathered before the first callback, which may change the very lists
    // walked here.
    for (GameObject* o : lists.subtree)
        for (auto& c : o->components_)
            comps.push_back(c.get());
    if (now) {
        Activate(comps);
    } else {
        for (Component* c : comps) {
            Disable(*c);
            StopSequences(*c, std::nullopt);
        }
    }
    ReleaseLists();
}

World::ActivationLists& World::AcquireLists() {
    // The sets of lists form a stack: a callback that changes activity again gets the next set
    // instead of overwriting its caller's. Sets must be released in reverse order. They are held
    // by pointer, so a reference to one survives the growth of lists_.
    if (listsInUse_ == lists_.size()) lists_.push_back(std::make_unique<ActivationLists>());
    return *lists_[listsInUse_++];
}

void World::Activate(std::vector<Component*>& comps) {
    ActivationLists& lists = AcquireLists();
    // Priority, then the given order: a plain sort on both keys needs no buffer.
    auto& keys = lists.keys;
    keys.clear();
    // Priorities 5, 0, 5 give the keys (5,0), (0,1), (5,2), which sort to the second, first and
    // third component. The index keeps equal priorities in their given order.
    for (std::uint32_t i = 0; i < comps.size(); ++i)
        keys.emplace_back(comps[i]->type_->priority, i);
    std::sort(keys.begin(), keys.end());
    // Hold weak references: a callback may destroy or deactivate what follows.
    std::vector<Ref<Component>>& refs = lists.refs;
    refs.clear();
    for (const auto& k : keys)
        refs.emplace_back(comps[k.second]);
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || !c->owner_->activeInHierarchy()) continue;
        if (!c->created_) {
            // Set before the call, so that an activation from within OnCreate does not run it
            // again. A disabled component on an active object is created too, but not enabled.
            c->created_ = true;
            GuardedCall(*c, "OnCreate", [&] { c->OnCreate(); });
        }
        // Checked again, since OnCreate may have disabled the component or deactivated its object.
        if (c->enabled_ && c->owner_->activeInHierarchy()) Enable(*c);
    }
    refs.clear(); // the kept list holds no one's life token
    ReleaseLists();
}

void World::ComponentAttached(Component& c) {
    orderDirty_ = true;
    ++structureVersion_;
    // On an inactive object or during a build, creation waits for the later activation.
    if (building_ || !c.owner_->activeInHierarchy()) return;
    std::vector<Component*> one{&c};
    Activate(one);
}

void World::Enable(Component& c) {
    if (c.live_ || c.owner_->pendingDestroy_) return;
    // Set before the callback: enabling the component again from OnEnable then does nothing, and
    // disabling it there is answered with OnDisable.
    c.live_ = true;
    ++structureVersion_;
    startedDirty_ = true;
    // Tells RunFirstFrames that there is work. It is a hint and not an exact count, as a component
    // enabled, disabled and enabled again adds two.
    if (!c.started_) ++pendingFirstFrames_;
    GuardedCall(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::Disable(Component& c) {
    // Several paths lead here for the same component, such as deactivation followed by
    // destruction. The flag makes OnDisable run once for each OnEnable.
    if (!c.live_) return;
    c.live_ = false;
    ++structureVersion_;
    startedDirty_ = true;
    GuardedCall(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::BeginBuild() {
    // Builds may nest, as when a tree is instantiated while another is being built.
    ++building_;
}

void World::EndBuild(const std::vector<GameObject*>& roots) {
    ++structureVersion_;
    if (building_ <= 0) {
        Log::Error("EndBuild without BeginBuild: ignored");
        building_ = 0;
        return;
    }
    // Only the outermost call activates, and only below its own roots, so these must cover what
    // inner builds made.
    if (--building_ > 0) return;
    // Modules learn of the new trees before any of their components runs a callback.
    for (GameObject* r : roots)
        if (r)
            for (size_t i = 0; i < modules_.size(); ++i)
                modules_[i]->TreeBuilt(*this, *r);
    // The kept working lists: activating a whole scene allocates no list of its own.
    ActivationLists& lists = AcquireLists();
    std::vector<Component*>& comps = lists.components;
    comps.clear();
    // Once, at the size of the world, rather than growing step by step.
    lists.subtree.reserve(objects_.size());
    // Two components per object is a starting size, not a limit.
    comps.reserve(objects_.size() * 2);
    for (GameObject* r : roots) {
        if (!r) continue;
        RefreshActive(*r);
        // The subtree list is emptied for each root while comps keeps growing, so priorities hold
        // across all roots together.
        lists.subtree.clear();
        CollectSubtree(*r, lists.subtree);
        for (GameObject* o : lists.subtree)
            if (o->activeInHierarchy())
                for (auto& c : o->components_)
                    comps.push_back(c.get());
    }
    Activate(comps);
    ReleaseLists();
}

// ---------------------------------------------------------------- order

const std::vector<Component*>& World::ExecutionOrder() {
    if (orderDirty_) {
        // Priority, then place in the walk: a plain sort on both keys needs no
        // buffer, unlike a stable sort on the priority alone.
        orderKeys_.clear();
        Walk([&](GameObject& o) {
            for (auto& c : o.components_)
                orderKeys_.push_back(
                    {c->type_->priority, static_cast<std::uint32_t>(orderKeys_.size()), c.get()});
            return false;
        });
        std::sort(orderKeys_.begin(), orderKeys_.end(), [](const OrderKey& a, const OrderKey& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.place < b.place;
        });
        order_.clear();
        for (const OrderKey& k : orderKeys_)
            order_.push_back(k.component);
        orderDirty_ = false;
        startedDirty_ = true; // its filtered copy follows
    }
    return order_;
}

void World::SnapshotOrder() {
    const auto& order = ExecutionOrder();
    // Callbacks may dirty the order and have it rebuilt in the middle of a loop, so loops run over
    // this copy.
    snapshot_.assign(order.begin(), order.end());
}

void World::SnapshotStarted() {
    const auto& order = ExecutionOrder();
    if (startedDirty_) {
        // Room for every component: those starting during play fit in it.
        started_.reserve(order.size());
        snapshot_.reserve(order.size());
        started_.clear();
        for (Component* c : order)
            if (c->live_ || c->started_) started_.push_back(c);
        startedDirty_ = false;
    }
    snapshot_.assign(started_.begin(), started_.end());
}

// ---------------------------------------------------------------- frame

void World::Step() {
    Step(frameDelta_);
}

void World::Step(float delta) {
    phase_ = FramePhase::LoadScene;
    // Loops over modules go by index and read the size anew each time, so a module added during a
    // call does not invalidate them.
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->ApplySceneLoad(*this);

    phase_ = FramePhase::AdvanceTime;
    if (!(delta >= 0)) delta = 0; // NaN or negative
    // With the default limit, a frame of half a second counts as 0.1 s, in real time as well as in
    // scaled time.
    delta = std::min(delta, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = delta;
    time_.deltaTime = delta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += delta;
    ++time_.frameCount;

    phase_ = FramePhase::SampleInput;
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->SampleInput(*this);

    phase_ = FramePhase::FirstFrame;
    // Runs before physics and OnFrame, so a component has had OnFirstFrame before its first
    // OnFrame.
    RunFirstFrames();

    phase_ = FramePhase::Physics;
    const double fixed = 0.02;
    time_.fixedDeltaTime = static_cast<float>(fixed);
    // The fixed clock follows scaled time in whole steps. At clock 0.02 and time 0.05 one step
    // runs, to 0.04, and the remaining 0.01 is left for later frames. The small tolerance keeps
    // rounding from delaying a step that is just due.
    while (fixedClock_ + fixed <= time_.time + 1e-9) {
        fixedClock_ += fixed;
        for (size_t i = 0; i < modules_.size(); ++i)
            modules_[i]->FixedStep(*this, static_cast<float>(fixed));
    }

    phase_ = FramePhase::Pointer;
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->DispatchInput(*this);

    phase_ = FramePhase::Frame;
    SnapshotStarted();
    // Plain pointers will do here, since Destroy leaves the freeing to the flush further down.
    // Components added during the loop are not in the snapshot and wait for a later frame.
    for (Component* c : snapshot_)
        if (c->live_ && c->started_ && !c->owner_->pendingDestroy_)
            GuardedCall(*c, "OnFrame", [&] { c->OnFrame(); });

    phase_ = FramePhase::Sequences;
    sequences_->Resume(false);

    phase_ = FramePhase::Animate;
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->Animate(*this, time_.deltaTime);

    phase_ = FramePhase::AfterFrame;
    SnapshotStarted();
    for (Component* c : snapshot_)
        if (c->live_ && c->started_ && !c->owner_->pendingDestroy_)
            GuardedCall(*c, "OnAfterFrame", [&] { c->OnAfterFrame(); });

    phase_ = FramePhase::Destroy;
    // Destroyed objects are gone before the modules render.
    FlushDestroyed();

    phase_ = FramePhase::Render;
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->Render(*this);
    // The full order, because started_ is not asked for here: a component enabled after this
    // frame's OnFirstFrame calls still gets OnAfterRender.
    SnapshotOrder();
    for (Component* c : snapshot_)
        if (c->live_ && !c->owner_->pendingDestroy_)
            GuardedCall(*c, "OnAfterRender", [&] { c->OnAfterRender(); });

    phase_ = FramePhase::EndOfFrame;
    // Only end-of-frame waits resume here; the others had their turn in the Sequences phase.
    sequences_->Resume(true);
    phase_ = FramePhase::Idle;
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void World::StepSeconds(double seconds) {
    const double target = time_.time + seconds;
    // Counted in scaled time, so a time scale of 0.5 takes twice the frames. The tolerance avoids
    // an extra frame when the sum of the deltas ends just short of the target.
    while (time_.time < target - 1e-9) {
        const double before = time_.time;
        Step();
        if (time_.time <= before) break; // time scale 0 would never get there
    }
}

void World::RunFirstFrames() {
    if (pendingFirstFrames_ == 0) return;
    // Reset before the loop, so that components enabled by these callbacks are counted for the
    // next frame. One that is in the snapshot and enabled before its turn is still served now.
    pendingFirstFrames_ = 0;
    SnapshotOrder();
    for (Component* c : snapshot_) {
        if (!c->live_ || c->started_ || c->owner_->pendingDestroy_) continue;
        c->started_ = true;
        startedDirty_ = true;
        GuardedCall(*c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
    }
}

void World::SendAppPause(bool paused) {
    // Live components are collected first and held weakly: a callback may destroy some or change
    // the order. One enabled during the round is not told.
    std::vector<Ref<Component>> live;
    for (Component* c : ExecutionOrder())
        if (c->live_) live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.get(); c && c->live_)
            GuardedCall(*c, "OnAppPause", [&] { c->OnAppPause(paused); });
}

void World::SendQuit() {
    std::vector<Ref<Component>> live;
    for (Component* c : ExecutionOrder())
        if (c->live_) live.emplace_back(c);
    // Checked again at its turn: a component disabled by an earlier OnQuit is passed over.
    for (auto& r : live)
        if (Component* c = r.get(); c && c->live_) GuardedCall(*c, "OnQuit", [&] { c->OnQuit(); });
}

void World::NotifySceneLoaded(int sceneIndex) {
    // Modules hear of the scene before the components do.
    for (size_t i = 0; i < modules_.size(); ++i)
        modules_[i]->SceneLoaded(*this, sceneIndex);
    std::vector<Ref<Component>> live;
    for (Component* c : ExecutionOrder())
        if (c->live_) live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.get(); c && c->live_)
            GuardedCall(*c, "OnSceneLoaded", [&] { c->OnSceneLoaded(sceneIndex); });
}

// ---------------------------------------------------------------- sequences

bool World::StartSequence(Component& owner, Sequence sequence, std::string_view name) {
    return sequences_->Start(owner, std::move(sequence), name);
}
void World::StopSequences(const Component& owner, std::optional<std::string_view> name) {
    sequences_->Stop(owner, name);
}
int World::CountSequences(const Component& owner) const {
    return sequences_->Count(owner);
}
int World::SequenceCount() const {
    return sequences_->Count();
}

// ---------------------------------------------------------------- destruction

void World::FlushDestroyed() {
    // The pending lists are swapped with kept ones, so both keep their memory
    // from frame to frame (a flush within a flush gets lists of its own).
    std::vector<Ref<Component>> nestedComps;
    std::vector<Ref<GameObject>> nestedObjects;
    const bool outer = !flushing_;
    auto& comps = outer ? flushComponents_ : nestedComps;
    auto& objects = outer ? flushObjects_ : nestedObjects;
    flushing_ = true;
    // OnDisable and OnDestroy may destroy more, so rounds repeat until both queues are empty. Each
    // round takes single components before whole objects.
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        comps.clear();
        comps.swap(pendingComponentDestroy_);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            Disable(*c);
            // A component whose object was never active has had no OnCreate and gets no OnDestroy.
            if (c->created_) GuardedCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            // Stopped once more, as the two callbacks above may have started sequences.
            StopSequences(*c, std::nullopt);
            auto& list = c->owner_->components_;
            // Erasing the owning pointer frees the component, so c must not be used afterwards.
            list.erase(
                std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                list.end());
            orderDirty_ = true;
            ++structureVersion_;
        }
        comps.clear();
        objects.clear();
        objects.swap(pendingDestroy_);
        for (auto& r : objects)
            if (GameObject* o = r.get()) RemoveNow(*o);
        objects.clear();
    }
    if (outer) flushing_ = false;
    sequences_->Compact();
}

void World::RemoveNow(GameObject& object) {
    ActivationLists& lists = AcquireLists();
    std::vector<GameObject*>& subtree = lists.subtree;
    subtree.clear();
    CollectSubtree(object, subtree);
    // Teardown goes in full passes over the subtree: all components are disabled before the first
    // OnDestroy, and all OnDestroy calls are made before the modules are told. Memory is freed
    // last, so callbacks can still reach the rest of the subtree.
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) {
            StopSequences(*c, std::nullopt);
            Disable(*c);
        }
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->created_) {
                // Cleared first, so that a removal nested in the callback does not call OnDestroy
                // a second time.
                c->created_ = false;
                GuardedCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < modules_.size(); ++i)
            modules_[i]->ObjectRemoved(*this, *o);

    // Detach the subtree root, then free every object of the subtree.
    auto& list = object.transform_.parent_ ? object.transform_.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &object.transform_), list.end());
    object.transform_.parent_ = nullptr;
    for (GameObject* o : subtree)
        o->MarkDead();
    ReleaseLists();
    // One sweep frees everything marked dead and keeps the order of the rest. The links in roots_
    // and children_ are plain pointers, so the subtree had to be detached before this.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& p) { return !p->Alive(); }),
                   objects_.end());
    orderDirty_ = true;
    ++structureVersion_;
}

void World::DestroyAllExcept(const std::vector<GameObject*>& keep) {
    // Gathered first, because RemoveNow takes entries out of roots_. Removal happens at once, not
    // at the next flush, and a removed object's callbacks may take others with it, hence the weak
    // references.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* r : roots_) {
        GameObject* o = &r->gameObject();
        if (!o->survives_ && std::find(keep.begin(), keep.end(), o) == keep.end())
            doomed.emplace_back(o);
    }
    for (auto& r : doomed)
        if (GameObject* o = r.get()) RemoveNow(*o);
    sequences_->Compact();
}

// ---------------------------------------------------------------- modules

std::size_t detail::NextModuleId() {
    static std::atomic<std::size_t> next{0};
    // Ids are shared by all worlds, so the table of one world can have gaps.
    return next++;
}

EngineModule* World::FindModuleById(std::size_t id) const {
    return id < moduleById_.size() ? moduleById_[id] : nullptr;
}

EngineModule& World::AddModule(std::size_t id, std::unique_ptr<EngineModule> module) {
    // Adding id 3 to a table of one entry grows it to four and leaves 1 and 2 null, which
    // FindModuleById reports as absent.
    if (id >= moduleById_.size()) moduleById_.resize(id + 1, nullptr);
    moduleById_[id] = module.get();
    // The module itself does not move with its owning pointer, so the table entry stays valid.
    // Modules are called in the order they were added.
    modules_.push_back(std::move(module));
    return *modules_.back();
}

} // namespace wl
