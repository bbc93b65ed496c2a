#pragma once
// Finds the overlapping zone pairs once per physics step (0.02 s of scaled
// time) and reports enter, stay and exit (see Zone.h).
//
// Each step: place every live zone, find the overlapping pairs (sweep along x,
// then the exact test), sort them by the zones' creation order, and compare
// with the previous step. Events go out after the whole set is known, exits
// first, then enters, then stays, each in pair order, and for each pair to the
// older zone's object first. Handlers may move objects, switch zones or
// destroy objects: the changes count from the next step. A zone whose object
// is removed for good ends its overlaps at once, with exit to the other side.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/ZoneShape.h"

#include <cstdint>
#include <vector>

namespace wl {

class GameObject;
class World;
class Zone;

class PhysicsModule : public EngineModule {
public:
    explicit PhysicsModule(World& world);

    void FixedStep(World&, float dt) override;
    void ObjectRemoved(World&, GameObject& object) override;

    // Live zones (enabled, on active objects); kept in creation order.
    void Register(Zone& zone);
    void Unregister(Zone& zone);
    const std::vector<Zone*>& zones() const { return zones_; }

    // Live, well-formed zones containing the world point (x, y), in creation order.
    void ZonesAt(Vec2 worldPoint, std::vector<Zone*>& out) const;
    // Whether the two zones overlapped at the last step.
    bool Overlapping(const Zone& a, const Zone& b) const;
    int pairCount() const { return static_cast<int>(pairs_.size()); }

private:
    enum class EventKind { Enter, Stay, Exit };
    struct Pair {
        std::uint64_t a = 0, b = 0; // zone serials, a < b
        Ref<GameObject> objectA, objectB;
    };
    struct Placed {
        Zone* zone;
        ZoneShape shape;
    };
    struct Event {
        EventKind kind;
        Ref<GameObject> a, b;
    };

    void FindPairs();
    void Deliver(const Event& e);
    static void Send(EventKind kind, GameObject& to, GameObject& other);

    std::uint64_t nextSerial_ = 1;
    std::vector<Zone*> zones_;
    std::vector<Placed> placed_;
    std::vector<Pair> pairs_;   // last step
    std::vector<Pair> current_; // this step
    std::vector<Event> events_;
    std::vector<Ref<GameObject>> removedPartners_; // ObjectRemoved's kept list
};

} // namespace wl
