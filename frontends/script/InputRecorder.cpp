#include "InputRecorder.h"

#include "engine/input/Screen.h"

#include <fmt/format.h>

namespace wl::script {
namespace {
// The fixed frame of the runners that replay a script.
constexpr double kReplayFrame = 1.0 / 60.0;
} // namespace

bool Recorder::Open(const std::string& file, std::string* error) {
    out_.open(file, std::ios::trunc);
    if (!out_) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    out_ << "# A recorded play: replay it with --script from the same first scene and seed.\n";
    return true;
}

void Recorder::Line(double now, const std::string& text) {
    if (!started_) {
        started_ = true;
        if (now > 0) out_ << fmt::format("wait {:.4f}\n", now);
    } else if (const double wait = now - last_ - kReplayFrame; wait > kReplayFrame / 2) {
        // A script's wait starts on the frame after the action before it, so
        // one frame of the gap is already spent when the wait begins.
        out_ << fmt::format("wait {:.4f}\n", wait);
    }
    last_ = now;
    out_ << text << '\n';
    ++actions_;
}

void Recorder::Add(double now, const std::vector<InputEvent>& events) {
    if (!out_.is_open()) return;
    auto point = [](Vec2 screen) {
        // Script points count from the canvas's bottom-left corner.
        const Vec2 c =
            Camera::Geometry().ScreenToCanvas(screen) + Vec2(kCanvasWidth / 2, kCanvasHeight / 2);
        return fmt::format("{:.1f} {:.1f}", c.x, c.y);
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        switch (e.type) {
        case InputEventType::PointerMove:
            // Only the last of a frame's moves matters to the game.
            if (i + 1 < events.size() && events[i + 1].type == InputEventType::PointerMove) break;
            // A move right before a press or release is written into that line.
            if (i + 1 < events.size() && (events[i + 1].type == InputEventType::PointerDown ||
                                          events[i + 1].type == InputEventType::PointerUp))
                break;
            Line(now, "move " + point(e.position));
            break;
        case InputEventType::PointerDown:
            Line(now, "down " + point(e.position));
            break;
        case InputEventType::PointerUp:
            Line(now, "up " + point(e.position));
            break;
        case InputEventType::Back:
            Line(now, "back");
            break;
        case InputEventType::Pause:
            Line(now, "pause");
            break;
        case InputEventType::Resume:
            Line(now, "resume");
            break;
        case InputEventType::Quit:
            break;
        }
    }
    out_.flush();
}

void Recorder::Close() {
    if (out_.is_open()) out_.close();
}

} // namespace wl::script
