#pragma once
// Timed pointer actions read from a small text file, so a play-through can be
// replayed without a person, in the window or headless. One action per line;
// '#' starts a comment; blank lines are ignored.
//
// Points are "X Y" on the 720 x 1280 reference canvas (origin at the bottom
// left, y up; the canvas is letterboxed into any screen) or "@PATH", the
// centre of an object's rectangle (its position when it has none) as the
// camera sees it. PATH is an object path as the scenes use it ("A/B/C": A at
// any depth, B a child of A, ...).
//
//   wait SECONDS              let SECONDS of the frame clock (unscaled) pass
//   frames N                  let N frames pass
//   down POINT                press there
//   move POINT                move the pointer there in one step
//   up [POINT]                release (where the pointer is, unless given)
//   tap POINT                 press, release two frames later
//   drag POINT POINT SECONDS  press at the first point, glide to the second, release
//   glide POINT SECONDS       move the pointer (held or not) there over SECONDS
//   rub POINT SECONDS [R]     circle around the point (radius R canvas units, 30)
//   back                      the back key
//   pause | resume            the app goes to the background / comes back
//   expect CONDITION          check now; a failed check is reported
//   until CONDITION [SECONDS] wait until it holds (10 s at most, then reported)
//   screenshot FILE           the window writes a PNG of this frame (headless: noted)
//   log TEXT                  put TEXT into the run's report
//   include FILE              play another script's actions here (FILE relative to
//                             this script's folder)
//
// Conditions: "scene NAME" (the active scene), "active PATH" (found and active
// in the hierarchy), "inactive PATH" (missing or inactive), "sound NAME" (a
// source played that sound since the script started).
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace wl::script {

struct Point {
    bool isPath = false;
    std::string path;  // with isPath
    Vec2 canvas{0, 0}; // otherwise: canvas units from the bottom-left corner
};

struct Condition {
    enum class Kind { Scene, Active, Inactive, Sound };
    Kind kind = Kind::Scene;
    std::string argument; // the scene, the object path or the sound name
};

struct Action {
    enum class Kind {
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Tap,
        Drag,
        Glide,
        Rub,
        Back,
        Pause,
        Resume,
        Expect,
        Until,
        Screenshot,
        Log
    };
    Kind kind = Kind::Wait;
    double seconds = 0;        // wait, drag, glide, rub, until
    int frames = 0;            // frames
    float radius = 30;         // rub, canvas units
    std::optional<Point> a, b; // the points the action names
    Condition condition;       // expect, until
    std::string text;          // screenshot, log
    int line = 0;              // where it was written
    std::string source;        // the line as written, without the comment
};

// Parses a whole script; on a mistake returns nullopt and sets `error`
// ("line N: ..."), so one bad line never plays half a script.
std::optional<std::vector<Action>> Parse(const std::string& text, std::string* error);
std::optional<std::vector<Action>> ParseFile(const std::string& path, std::string* error);

// A readable name of a condition ("active Canvas/PopUps").
std::string Describe(const Condition& condition);

} // namespace wl::script
