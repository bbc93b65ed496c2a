// The automatic player's gestures: queued steps that push pointer events frame by frame.
#include "AutoPlayer.h"

#include "Playing.h"
#include "Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wl::autoplay {
using namespace detail;

void AutoPlayer::Down(World& world, Vec2 p) {
    pointer_ = p;
    Input::Push(world, {InputEventType::PointerMove, p});
    Input::Push(world, {InputEventType::PointerDown, p});
    held_ = true;
}

void AutoPlayer::Move(World& world, Vec2 p) {
    pointer_ = p;
    Input::Push(world, {InputEventType::PointerMove, p});
}

void AutoPlayer::Up(World& world) {
    if (!held_) return;
    Input::Push(world, {InputEventType::PointerUp, pointer_});
    held_ = false;
}

void AutoPlayer::Note(const std::string& what) {
    Log::Info("autoplay: " + what); // live, for a watched run
    notes_.push_back(what);
}
// ---- Gestures ---------------------------------------------------------------

void AutoPlayer::Wait(double seconds) {
    auto until = std::make_shared<double>(-1);
    steps_.push_back([until, seconds](World& world) {
        if (*until < 0) *until = Now(world) + seconds;
        return Now(world) >= *until - 1e-9;
    });
}

void AutoPlayer::Tap(GameObject& target, double after) {
    Ref<GameObject> ref(&target);
    auto since = std::make_shared<double>(-1);
    auto phase = std::make_shared<int>(0);
    steps_.push_back([this, ref, since, phase](World& world) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) return true;
        if (*since < 0) *since = Now(world);
        if (*phase == 0) {
            auto p = PressPoint(world, *o);
            if (!p) return Now(world) - *since > kPressPatience;
            Down(world, *p);
            *phase = 1;
            *since = Now(world);
            return false;
        }
        // Held for two frames, then let go where it was pressed.
        if (++*phase < 3) return false;
        Up(world);
        return true;
    });
    if (after > 0) Wait(after);
}

void AutoPlayer::TapPoint(Vec2 screen, double after) {
    auto frames = std::make_shared<int>(0);
    steps_.push_back([this, screen, frames](World& world) {
        if (*frames == 0) Down(world, screen);
        if (++*frames < 3) return false;
        Up(world);
        return true;
    });
    if (after > 0) Wait(after);
}

void AutoPlayer::DragPointer(Vec2 from, Vec2 to, double seconds) {
    auto start = std::make_shared<double>(-1);
    steps_.push_back([this, from, to, seconds, start](World& world) {
        if (*start < 0) {
            *start = Now(world);
            Down(world, from);
            return false;
        }
        const double t = std::clamp((Now(world) - *start) / seconds, 0.0, 1.0);
        Move(world, from + (to - from) * static_cast<float>(t));
        if (t < 1) return false;
        Up(world);
        return true;
    });
}

// Takes hold of `piece` and glides it so its centre lands on `to`'s, holding the grab offset.
void AutoPlayer::DragObject(GameObject& piece, GameObject& to, double seconds, double hold) {
    Ref<GameObject> p(&piece), t(&to);
    struct State {
        int phase = 0;
        double start = -1;
        Vec2 from{0, 0}, grab{0, 0};
    };
    auto s = std::make_shared<State>();
    steps_.push_back([this, p, t, s, seconds, hold](World& world) {
        GameObject* piece = p.get();
        GameObject* to = t.get();
        if (!piece || !to || !piece->activeInHierarchy()) {
            Up(world);
            return true;
        }
        if (s->start < 0) s->start = Now(world);
        if (s->phase == 0) {
            auto at = PressPoint(world, *piece);
            if (!at) return Now(world) - s->start > kPressPatience;
            s->from = *at;
            s->grab = *at - ScreenCentre(*piece);
            Down(world, *at);
            s->phase = 1;
            s->start = Now(world);
            return false;
        }
        const Vec2 end = ScreenCentre(*to) + s->grab;
        const double t = std::clamp((Now(world) - s->start) / seconds, 0.0, 1.0);
        Move(world, s->from + (end - s->from) * static_cast<float>(t));
        if (Now(world) - s->start < seconds + hold) return false;
        Up(world);
        return true;
    });
}

// Picks up a hold or tap tool and steers it onto its unfinished targets one by
// one: the pointer goes where the tool's zone lands on the target's, circling
// there for a rub tool, until the target is treated, a popup or panel opens,
// the tool takes over its own motion, or the target took too long.
void AutoPlayer::UseTool(GameObject& tool) {
    Ref<GameObject> ref(&tool);
    struct State {
        int phase = 0;
        double start = -1;
        int target = -1;
        double targetSince = 0;
        int frames = 0;
        bool around = false; // first to the side of the target, round a treated one
    };
    auto s = std::make_shared<State>();
    steps_.push_back([this, ref, s](World& world) {
        GameObject* tool = ref.get();
        auto finish = [&] {
            Up(world);
            return true;
        };
        if (!tool || !tool->activeInHierarchy()) return finish();
        auto* drag = tool->GetComponent<wardlark::ItemDragScript>();
        auto* hold = tool->GetComponent<wardlark::HoldItemOverItem>();
        auto* tap = tool->GetComponent<wardlark::TapingItem>();
        if (!drag) return finish();
        const double now = Now(world);
        if (s->start < 0) s->start = now;
        if (s->phase == 0) {
            auto at = PressPoint(world, *tool);
            if (!at) return now - s->start > kPressPatience;
            Down(world, *at);
            s->phase = 1;
            return false;
        }
        if (s->phase == 1) {
            if (++s->frames < 3) return false;
            if (!drag->isHoldingItem) return finish(); // not taken: locked or covered
            ++toolAttempts_[tool->name];               // only a tool in hand is a try
            s->phase = 2;
        }
        // The popup or mini-game is played next; a sub-tool works inside its own panel.
        if (!(hold && hold->parentItem) && PanelOpen(world)) return finish();
        if (ToolDone(*tool) || (tap && !hold && tap->readyForTapping)) return finish();
        if (!drag->enabled() || !drag->isHoldingItem) return finish(); // the tool moves itself
        const Targets targets = TargetsOf(*tool);
        int next = -1;
        for (std::size_t i = 0; i < targets.items.size(); ++i)
            if (Active(targets.items[i].get()) && !(i < targets.done.size() && targets.done[i])) {
                next = static_cast<int>(i);
                break;
            }
        if (next < 0) return finish();
        GameObject& target = *targets.items[next].get();
        const Vec2 toolZone = ZoneCentre(*tool);
        Vec2 goal = ZoneCentre(target);
        const float px = Camera::Geometry().PixelsPerCanvasUnit();
        if (next != s->target) {
            s->target = next;
            s->targetSince = now;
            // A tool that opens a treated target's popup again would open it on
            // the way past: it then goes to the target's right side first.
            s->around = false;
            if (hold && hold->justOpensPopup && !hold->thisItemOpensMiniGame)
                for (std::size_t i = 0; i < targets.items.size(); ++i)
                    if (GameObject* done = targets.items[i].get();
                        done && i < targets.done.size() && targets.done[i] &&
                        DistanceToSegment(ZoneCentre(*done), toolZone, goal) < 130 * px)
                        s->around = true;
        }
        if (now - s->targetSince > kTargetSeconds) return finish();
        if (s->around) {
            const Vec2 side = goal + Vec2(220 * px, 0);
            if (Distance(toolZone, side) < 20 * px)
                s->around = false;
            else
                goal = side;
        }
        const Vec3 pos = Camera::WorldToScreenPoint(tool->transform().position());
        Vec2 want = goal - (toolZone - Vec2(pos.x, pos.y)) -
                    Vec2(drag->offsetVector.x, drag->offsetVector.y);
        if (hold && hold->rub && Distance(toolZone, goal) < 60) {
            const double angle = 2 * kPi * (now - s->targetSince) / kRubTurnSeconds;
            const float r = 28 * Camera::Geometry().PixelsPerCanvasUnit();
            want +=
                r * Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
        }
        Move(world, Towards(pointer_, want, kPointerSpeed * world.FrameDelta()));
        return false;
    });
}

} // namespace wl::autoplay
