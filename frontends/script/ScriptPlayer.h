#pragma once
// Plays a parsed input script (InputScript.h) into a world, one frame at a
// time, and keeps a report of what it did: one line per action as it started,
// and every problem (an object that is not there, a failed check, a wait that
// timed out). Problems are also logged as error lines; the script goes on.
//
// Pointer events go through wl::Input::Push, exactly as a front end sends
// them, so the window and the headless runner play a script the same way.
#include "InputScript.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {
class World;
}

namespace wl::script {

class Player {
public:
    explicit Player(std::vector<Action> actions);

    // Pushes this frame's events; call it before every World::Step. Returns
    // false once the script has ended (every action started, the last motion done).
    bool Update(World& world);
    bool Finished() const;

    // Called for "screenshot FILE" (without it the report says no picture was taken).
    std::function<void(const std::string& file)> onScreenshot;
    // Called for "log TEXT".
    std::function<void(const std::string& text)> onLog;
    // What a front end gives onLog to make the text a log line ("script log: TEXT").
    static void LogLine(const std::string& text);

    // The report's lines. They are written as the script plays into room kept from the
    // start, so playing allocates nothing of its own (unless a problem is reported).
    std::vector<std::string> Report() const;
    int Problems() const { return problems_; }
    int ChecksPassed() const { return checksPassed_; }
    // Where the sound record stood when the script started (for "sound NAME").
    std::uint64_t SoundRecordStart() const { return soundsFrom_; }

private:
    struct Motion {
        Action::Kind kind = Action::Kind::Glide; // Glide or Rub
        Vec2 from{0, 0}, to{0, 0};               // screen pixels; a rub circles `to`
        float radius = 0;                        // screen pixels
        double start = 0, seconds = 0;           // frame clock (unscaled)
        bool releaseAtEnd = false;               // a drag lets go when it arrives
    };

    bool Advance(World& world);
    bool Start(World& world, const Action& action); // true when it used up this frame
    void StepMotion(World& world, double now);
    std::optional<Vec2> ScreenPoint(World& world, const Point& point, int line);
    bool Holds(World& world, const Condition& condition) const;
    void Note(World& world, const Action& action, std::string_view extra = {});
    // The same with " -> (x, y)" after it.
    void NoteAt(World& world, const Action& action, Vec2 at);
    void Problem(int line, const std::string& what);
    void FlushProblems();

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    bool started_ = false;
    std::uint64_t soundsFrom_ = 0;

    std::optional<double> waitUntil_;
    std::optional<std::uint64_t> waitFrame_;
    std::optional<std::uint64_t> releaseFrame_;
    std::optional<Motion> motion_;
    const Action* until_ = nullptr;
    double untilDeadline_ = 0;

    Vec2 last_{0, 0};    // where the pointer is, screen pixels
    std::string report_; // its lines, each ending in a line break
    // What each "until" action waits for, in words (empty for the other actions).
    std::vector<std::string> described_;
    std::vector<std::string> pendingProblems_;
    int problems_ = 0;
    int checksPassed_ = 0;
};

} // namespace wl::script
