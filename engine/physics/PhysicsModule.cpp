/*
 * Tracks which zones overlap and turns the changes between physics steps into callbacks. Each step
 * places the registered zones, builds a sorted pair list, merges it with the previous list to
 * queue events, makes the new list current and only then calls handlers. Pairs and events hold
 * object references that are looked up again before each use, because a handler may remove
 * objects. Removing an object takes a separate path that drops its pairs and sends the exits
 * immediately.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/World.h"
#include "engine/physics/Zone.h"

#include <algorithm>

namespace wl {
namespace {
// Compares the first serial, then the second: (1, 5) comes before (2, 3).
bool KeyLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}
} // namespace

PhysicsModule::PhysicsModule(World&) {
    zones_.reserve(128);
    placed_.reserve(128);
    pairs_.reserve(256);
    current_.reserve(256);
    events_.reserve(256);
    removedPartners_.reserve(16);
}

void PhysicsModule::Register(Zone& zone) {
    // Zero means no serial yet. A zone keeps its serial when disabled, so enabling it again puts
    // it back in its old place in the order.
    if (zone.serial_ == 0) zone.serial_ = nextSerial_++;
    // The binary search relies on zones_ staying sorted by serial, which inserting at the found
    // position preserves.
    auto it = std::lower_bound(zones_.begin(), zones_.end(), &zone,
                               [](Zone* a, Zone* b) { return a->serial_ < b->serial_; });
    if (it != zones_.end() && *it == &zone) return;
    zones_.insert(it, &zone);
}

void PhysicsModule::Unregister(Zone& zone) {
    zones_.erase(std::remove(zones_.begin(), zones_.end(), &zone), zones_.end());
}

void PhysicsModule::FindPairs() {
    placed_.clear();
    for (Zone* z : zones_) {
        Placed p{z, {}};
        if (Live(*z) && z->WorldShape(p.shape)) placed_.push_back(p);
    }
    // Sorting by left edge is what allows the inner loop below to stop early.
    std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
        return a.shape.boundsMin.x < b.shape.boundsMin.x;
    });
    current_.clear();
    for (size_t i = 0; i < placed_.size(); ++i) {
        const Placed& p = placed_[i];
        for (size_t j = i + 1; j < placed_.size(); ++j) {
            const Placed& q = placed_[j];
            // Later zones start no further left, so none of them can reach p either. With p
            // spanning x 0 to 10, a zone starting at 10 is still tested and one starting at 11
            // ends the loop.
            if (q.shape.boundsMin.x > p.shape.boundsMax.x) break;
            GameObject& po = p.zone->gameObject();
            GameObject& qo = q.zone->gameObject();
            if (&po == &qo || !Overlaps(p.shape, q.shape)) continue;
            // The sweep meets zones in order of position, so serials and objects are swapped
            // together here; objectA must stay the owner of zone a.
            const bool pFirst = p.zone->serial_ < q.zone->serial_;
            Pair pair;
            pair.a = pFirst ? p.zone->serial_ : q.zone->serial_;
            pair.b = pFirst ? q.zone->serial_ : p.zone->serial_;
            pair.objectA = Ref<GameObject>(pFirst ? &po : &qo);
            pair.objectB = Ref<GameObject>(pFirst ? &qo : &po);
            current_.push_back(std::move(pair));
        }
    }
    // The merge in FixedStep needs both lists in this same order.
    std::sort(current_.begin(), current_.end(),
              [](const Pair& x, const Pair& y) { return KeyLess(x.a, x.b, y.a, y.b); });
}

void PhysicsModule::FixedStep(World&, float) {
    FindPairs();
    events_.clear();
    // One merge pass per kind keeps exits, enters and stays apart, each in pair order.
    for (EventKind kind : {EventKind::Exit, EventKind::Enter, EventKind::Stay}) {
        size_t i = 0, j = 0;
        while (i < pairs_.size() || j < current_.size()) {
            // Both lists are sorted, so the smaller key at the front is missing from the other
            // list. With old pairs (1,2), (1,3) and new pairs (1,3), (2,4), the passes queue exit
            // (1,2), enter (2,4) and stay (1,3).
            const bool oldOnly = j == current_.size() ||
                                 (i < pairs_.size() &&
                                  KeyLess(pairs_[i].a, pairs_[i].b, current_[j].a, current_[j].b));
            const bool newOnly =
                !oldOnly && (i == pairs_.size() ||
                             KeyLess(current_[j].a, current_[j].b, pairs_[i].a, pairs_[i].b));
            if (oldOnly) {
                if (kind == EventKind::Exit)
                    events_.push_back({kind, pairs_[i].objectA, pairs_[i].objectB});
                ++i;
            } else if (newOnly) {
                if (kind == EventKind::Enter)
                    events_.push_back({kind, current_[j].objectA, current_[j].objectB});
                ++j;
            } else {
                if (kind == EventKind::Stay)
                    events_.push_back({kind, current_[j].objectA, current_[j].objectB});
                ++i;
                ++j;
            }
        }
    }
    // Swapped before delivery so that handlers calling Overlapping see this step, and an object
    // removed by a handler has its pairs erased from the new list. The swap also keeps both
    // buffers for reuse.
    std::swap(pairs_, current_);
    for (const Event& e : events_)
        Deliver(e);
    events_.clear();
}

void PhysicsModule::Deliver(const Event& e) {
    if (GameObject* a = e.a.get())
        if (GameObject* b = e.b.get()) Send(e.kind, *a, *b);
    // Both references are looked up again, since the first Send may have removed either object.
    if (GameObject* b = e.b.get())
        if (GameObject* a = e.a.get()) Send(e.kind, *b, *a);
}

void PhysicsModule::Send(EventKind kind, GameObject& to, GameObject& other) {
    // Held as a reference because a callback on one component may remove the other object before
    // the next component is reached.
    const Ref<GameObject> keepOther(&other);
    ForEachLiveComponent(
        to, [](Component&) { return true; },
        [&](Component& c) {
            GameObject* o = keepOther.get();
            if (!o) return;
            switch (kind) {
            case EventKind::Enter:
                GuardedCall(c, "OnOverlapEnter", [&] { c.OnOverlapEnter(*o); });
                break;
            case EventKind::Stay:
                GuardedCall(c, "OnOverlapStay", [&] { c.OnOverlapStay(*o); });
                break;
            case EventKind::Exit:
                GuardedCall(c, "OnOverlapExit", [&] { c.OnOverlapExit(*o); });
                break;
            }
        });
}

void PhysicsModule::ObjectRemoved(World&, GameObject& object) {
    // The kept list, taken for this call: an exit callback that removes
    // another object at once gets a list of its own.
    std::vector<Ref<GameObject>> others = std::move(removedPartners_);
    others.clear();
    // The index advances only past kept pairs, because erasing moves the next pair into the
    // current slot.
    for (size_t i = 0; i < pairs_.size();) {
        Pair& p = pairs_[i];
        const bool isA = p.objectA.get() == &object;
        const bool isB = p.objectB.get() == &object;
        if (!isA && !isB) {
            ++i;
            continue;
        }
        if (!(isA && isB)) others.push_back(isA ? p.objectB : p.objectA);
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // All the object's pairs are gone before the first callback, so callbacks no longer find them
    // in Overlapping. Partners are listed once per pair: an object with two zones touching the
    // removed one is sent two exits.
    for (auto& other : others)
        if (GameObject* o = other.get()) Send(EventKind::Exit, *o, object);
    others.clear();
    // A nested removal may already have put its own buffer back; the larger one is kept.
    if (others.capacity() > removedPartners_.capacity()) removedPartners_ = std::move(others);
}

void PhysicsModule::ZonesAt(Vec2 worldPoint, std::vector<Zone*>& out) const {
    out.clear();
    // Zones are placed afresh from their transforms, so the answer can differ from the pairs of
    // the last step.
    for (Zone* z : zones_)
        if (z->ContainsWorldPoint(worldPoint)) out.push_back(z);
}

bool PhysicsModule::Overlapping(const Zone& a, const Zone& b) const {
    // Pairs store the lower serial first, so the arguments may come in either order.
    const std::uint64_t lo = std::min(a.serial_, b.serial_);
    const std::uint64_t hi = std::max(a.serial_, b.serial_);
    for (const Pair& p : pairs_)
        if (p.a == lo && p.b == hi) return true;
    return false;
}

} // namespace wl
