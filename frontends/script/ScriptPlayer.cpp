/*
 * Turns a list of actions into input events, frame by frame. Each Update lets Advance first serve
 * whatever is pending (a motion, a tap's release, a wait or an until) and then start further
 * actions until one uses up the frame. Start leaves longer work in those pending members, and
 * StepMotion moves the pointer along by the frame clock. last_ carries the pointer's place from
 * one action to the next, while Note and Problem feed the report.
 */
#include "ScriptPlayer.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace wl::script {
namespace {
// A tap started at frame 10 is released at frame 12.
constexpr int kTapHeldFrames = 2;
constexpr double kRubTurnSeconds = 0.4; // one circle of a rub
constexpr double kPi = 3.14159265358979323846;

void PushPointer(World& world, InputEventType type, Vec2 at) {
    Input::Push(world, {type, at});
}
} // namespace

Player::Player(std::vector<Action> actions) : actions_(std::move(actions)) {
    // Room for every action's line and every wait's outcome, so that the report grows
    // without allocating while the script plays.
    std::size_t room = 256;
    described_.resize(actions_.size());
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        room += actions_[i].source.size() + 96;
        if (actions_[i].kind == Action::Kind::Until) {
            described_[i] = Describe(actions_[i].condition);
            room += described_[i].size() + 64;
        }
    }
    report_.reserve(room);
}

std::vector<std::string> Player::Report() const {
    std::vector<std::string> lines;
    std::string_view rest = report_;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return lines;
}

// next_ moves on as an action starts, so reaching the end is not enough: the last action may still
// have a motion, release or wait pending.
bool Player::Finished() const {
    return next_ >= actions_.size() && !motion_ && !releaseFrame_ && !waitUntil_ && !waitFrame_ &&
           !until_;
}

bool Player::Update(World& world) {
    const bool going = Advance(world);
    // Writes out problems that no Note followed in this call, such as a timeout of the script's
    // last until.
    FlushProblems();
    return going;
}

bool Player::Advance(World& world) {
    // Taken on the first call rather than at construction, so sounds recorded before then do not
    // count and a glide starts from where the pointer is at that moment.
    if (!started_) {
        started_ = true;
        last_ = Input::PointerPosition();
        if (const AudioOutput* out = world.FindModule<AudioOutput>())
            soundsFrom_ = out->RecordedTotal();
    }
    const double now = world.time().realtime;
    const std::uint64_t frame = world.time().frameCount;

    if (motion_) {
        StepMotion(world, now);
        // Even the step that ends a motion uses up the frame, so the next action starts one call
        // later.
        return true;
    }
    if (releaseFrame_) {
        if (frame < *releaseFrame_) return true;
        releaseFrame_.reset();
        PushPointer(world, InputEventType::PointerUp, last_);
        return true;
    }
    if (waitUntil_) {
        // The small slack keeps rounding in the clock from costing an extra frame. A wait that is
        // over falls through, so the next action can start in this same frame.
        if (now < *waitUntil_ - 1e-9) return true;
        waitUntil_.reset();
    }
    if (waitFrame_) {
        if (frame < *waitFrame_) return true;
        waitFrame_.reset();
    }
    if (until_) {
        // Tested before the deadline, so a condition that comes true on the very last frame still
        // passes.
        if (Holds(world, until_->condition)) {
            ++checksPassed_;
            fmt::format_to(std::back_inserter(report_), "  '{}' holds at frame {} ({:.2f} s)\n",
                           described_[static_cast<std::size_t>(until_ - actions_.data())], frame,
                           now);
            until_ = nullptr;
        } else if (now >= untilDeadline_ - 1e-9) {
            Problem(until_->line, fmt::format("still not '{}' after {:.2f} s",
                                              Describe(until_->condition), until_->seconds));
            until_ = nullptr;
        } else {
            return true;
        }
    }
    // Checks, logs and points that cannot be found take no frame, so several actions may run here
    // before one sends events or waits.
    while (next_ < actions_.size()) {
        const Action& a = actions_[next_++];
        if (Start(world, a)) return true;
    }
    return !Finished();
}

// Each case writes its report line and either finishes at once or leaves state for Advance to
// complete. Apart from Up, the pointer actions dereference a.a (and a.b for a drag), so the action
// list must have those points set.
bool Player::Start(World& world, const Action& a) {
    using K = Action::Kind;
    const double now = world.time().realtime;
    switch (a.kind) {
    case K::Wait:
        Note(world, a);
        waitUntil_ = now + a.seconds;
        return true;
    case K::Frames:
        Note(world, a);
        waitFrame_ = world.time().frameCount + static_cast<std::uint64_t>(a.frames);
        return true;
    case K::Down:
    case K::Move:
    case K::Tap: {
        auto p = ScreenPoint(world, *a.a, a.line);
        if (!p) {
            // ScreenPoint has already queued the problem; noting the action writes it out below
            // the action's line, and the script goes on in the same frame.
            Note(world, a);
            return false;
        }
        NoteAt(world, a, *p);
        last_ = *p;
        PushPointer(world, InputEventType::PointerMove, last_);
        if (a.kind == K::Move) return true;
        PushPointer(world, InputEventType::PointerDown, last_);
        if (a.kind == K::Tap) releaseFrame_ = world.time().frameCount + kTapHeldFrames;
        return true;
    }
    case K::Up:
        // If the point cannot be found the release still happens, at the pointer's last place, so
        // the pointer is not left held.
        if (a.a) {
            auto p = ScreenPoint(world, *a.a, a.line);
            if (p) {
                last_ = *p;
                PushPointer(world, InputEventType::PointerMove, last_);
            }
        }
        NoteAt(world, a, last_);
        PushPointer(world, InputEventType::PointerUp, last_);
        return true;
    case K::Drag:
    case K::Glide:
    case K::Rub: {
        Vec2 from = last_;
        if (a.kind == K::Drag) {
            const auto start = ScreenPoint(world, *a.a, a.line);
            if (!start) {
                Note(world, a);
                return false;
            }
            from = *start;
        }
        // The target is fixed in screen pixels here, so an object that moves later is not
        // followed.
        const auto end = ScreenPoint(world, a.kind == K::Drag ? *a.b : *a.a, a.line);
        if (!end) {
            Note(world, a);
            return false;
        }
        const Vec2 to = *end;
        NoteAt(world, a, to);
        Motion m;
        m.kind = a.kind == K::Rub ? K::Rub : K::Glide;
        m.from = from;
        m.to = to;
        // At 0.5 pixels per canvas unit, the default radius of 30 becomes 15 pixels.
        m.radius = a.radius * Camera::Geometry().PixelsPerCanvasUnit();
        m.start = now;
        m.seconds = a.seconds;
        m.releaseAtEnd = a.kind == K::Drag;
        // The press goes out in this frame and the travel starts with the next Update, so even a
        // drag of 0 seconds presses and releases in different frames.
        if (a.kind == K::Drag) {
            last_ = m.from;
            PushPointer(world, InputEventType::PointerMove, last_);
            PushPointer(world, InputEventType::PointerDown, last_);
        } else if (a.kind == K::Rub) {
            last_ = m.to;
            PushPointer(world, InputEventType::PointerMove, last_);
        }
        motion_ = m;
        if (a.kind == K::Glide) StepMotion(world, now);
        return true;
    }
    case K::Back:
    case K::Pause:
    case K::Resume:
        Note(world, a);
        Input::Push(world, {a.kind == K::Back    ? InputEventType::Back
                            : a.kind == K::Pause ? InputEventType::Pause
                                                 : InputEventType::Resume,
                            last_});
        return true;
    case K::Expect:
        if (Holds(world, a.condition)) {
            ++checksPassed_;
            Note(world, a, ": ok");
        } else {
            Problem(a.line, "expected '" + Describe(a.condition) + "'");
            Note(world, a, ": FAILED");
        }
        // Takes no frame, so consecutive checks see the same state of the world.
        return false;
    case K::Until:
        Note(world, a);
        until_ = &a;
        untilDeadline_ = now + a.seconds;
        if (Holds(world, a.condition)) {
            ++checksPassed_;
            until_ = nullptr;
            return false;
        }
        return true;
    case K::Screenshot:
        Note(world, a, onScreenshot ? "" : " (no window: no picture taken)");
        if (onScreenshot) onScreenshot(a.text);
        return false;
    case K::Log:
        Note(world, a);
        if (onLog) onLog(a.text);
        return false;
    }
    return false;
}

// Places the pointer by elapsed time, not by counting frames, so a motion keeps its duration at
// any frame rate. Going from (100, 200) to (300, 200) over 2 s, 0.5 s gives t = 0.25 and the point
// (150, 200).
void Player::StepMotion(World& world, double now) {
    const Motion& m = *motion_;
    const double elapsed = now - m.start;
    const double t = m.seconds > 0 ? std::clamp(elapsed / m.seconds, 0.0, 1.0) : 1.0;
    if (m.kind == Action::Kind::Rub) {
        const double angle = 2 * kPi * elapsed / kRubTurnSeconds;
        // The last step drops the radius to 0, which leaves the pointer exactly on the centre.
        const float r = t >= 1.0 ? 0.0f : m.radius;
        last_ = m.to +
                r * Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    } else {
        last_ = m.from + (m.to - m.from) * static_cast<float>(t);
    }
    PushPointer(world, InputEventType::PointerMove, last_);
    if (t >= 1.0) {
        if (m.releaseAtEnd) PushPointer(world, InputEventType::PointerUp, last_);
        // m refers into motion_, so the reset has to come last.
        motion_.reset();
    }
}

std::optional<Vec2> Player::ScreenPoint(World& world, const Point& p, int line) {
    if (!p.isPath) {
        // Canvas points count from the canvas's bottom-left corner; the geometry's from its centre.
        const Vec2 centred = p.canvas - Vec2(kCanvasWidth / 2, kCanvasHeight / 2);
        return Camera::Geometry().CanvasToScreen(centred);
    }
    // Rectangles are placed by the layout pass; a script may act before the first frame.
    layout::Run(world, nullptr);
    GameObject* o = world.FindPath(p.path);
    if (!o) {
        Problem(line, "no object at '" + p.path + "'");
        return std::nullopt;
    }
    // Counted as a problem, yet the point is still returned and the action carried out.
    if (!o->activeInHierarchy()) Problem(line, "object '" + p.path + "' is not active");
    Vec3 at = o->transform().position();
    // The transform's position need not be the middle of its rectangle, so the rectangle's local
    // centre is taken to world space instead.
    if (const auto* rt = o->GetComponent<RectTransform>()) {
        const Vec2 c = rt->rect().center();
        at = o->transform().TransformPoint(Vec3(c.x, c.y, 0));
    }
    const Vec3 s = Camera::WorldToScreenPoint(at);
    return Vec2{s.x, s.y};
}

bool Player::Holds(World& world, const Condition& c) const {
    switch (c.kind) {
    case Condition::Kind::Scene:
        return world.scenes().ActiveSceneName() == c.argument;
    case Condition::Kind::Active:
    case Condition::Kind::Inactive: {
        const GameObject* o = world.FindPath(c.argument);
        const bool active = o && o->activeInHierarchy();
        return c.kind == Condition::Kind::Active ? active : !active;
    }
    // Searches from the script's start, not from this check, so a sound played many actions ago
    // still counts.
    case Condition::Kind::Sound: {
        const AudioOutput* out = world.FindModule<AudioOutput>();
        if (!out) return false;
        const auto& record = out->Record();
        for (std::size_t i = out->RecordIndexOf(soundsFrom_); i < record.size(); ++i)
            if (record[i].event == AudioEventType::Play && record[i].clip == c.argument)
                return true;
        return false;
    }
    }
    return false;
}

// Kept a function of its own (not folded into its caller), so that allocation traces name it.
__attribute__((noinline)) void Player::LogLine(const std::string& text) {
    Log::Infof("script log: {}", text);
}

void Player::Note(World& world, const Action& a, std::string_view extra) {
    fmt::format_to(std::back_inserter(report_), "frame {} ({:.2f} s) line {}: {}{}\n",
                   world.time().frameCount, world.time().realtime, a.line, a.source, extra);
    FlushProblems();
}

void Player::NoteAt(World& world, const Action& a, Vec2 at) {
    char extra[64];
    const auto written = fmt::format_to_n(extra, sizeof extra, " -> ({:.0f}, {:.0f})", at.x, at.y);
    // size is the full length before cutting to the buffer, so it is clamped before the view is
    // made.
    Note(world, a, std::string_view(extra, std::min(written.size, sizeof extra)));
}

void Player::FlushProblems() {
    for (const std::string& line : pendingProblems_) {
        report_ += line;
        report_ += '\n';
    }
    pendingProblems_.clear();
}

void Player::Problem(int line, const std::string& what) {
    ++problems_;
    const std::string text = fmt::format("script line {}: {}", line, what);
    pendingProblems_.push_back("  problem: " + text); // reported after its action's line
    Log::Error(text);
}

} // namespace wl::script
