#pragma once
// Reads animation controller files (JSON, comments allowed):
//
//   {"defaultState": "{name}Idle",          // required when there is more than one state
//    "defaultStateTime": 1,                 // optional: start the default state there (1: its end)
//    "speed": 1,                            // optional: the states' default playback speed
//    "parameters": {"IsOpen": false},       // optional: bool parameters and their defaults
//    "clips": {"Pop": {...clip...}},        // optional: clips shared by several states
//    "states": {
//      "{name}Idle": {"clip": {...clip...}}, // a clip inline, or the name of a shared clip
//      "Opening": {"clip": "Pop", "speed": 2, "next": "Open"},
//      "Open":    {"clip": {...}, "transitions": [{"parameter": "IsOpen", "value": false,
//                                                  "to": "Closing"}]}}}
//
// A clip: {"length": 0.5, "loop": false, "tracks": [...], "events": [...]}, where
//   a track is {"path": "Look/Star", "property": "scale", "keys": [{"time": 0, "value": [1, 1],
//               "ease": "easeOut"}, ...]} (path "" or absent = the controller's own object);
//   properties and their key values: "position" and "scale" [x, y] or [x, y, z] (two
//   numbers leave z alone), "rotation" degrees, "color" [r, g, b], [r, g, b, a], "#rrggbb" or
//   "#rrggbbaa" (three channels leave alpha alone), "alpha", "groupAlpha" numbers, "sprite" a
//   sprite name ("" for none), "enabled" and "active" true/false. "enabled" switches the
//   target's Graphic, or the component named by the track's "component" key;
//   eases: "linear" (default), "step", "easeIn", "easeOut", "easeInOut", "easeOutBack";
//   sprite, enabled and active keys always step;
//   an event is {"time": 0.25, "operation": "ShowStars", "argument": 3} (argument optional:
//   an int, float, string or bool).
//
// State names may contain "{name}", which stands for the name of the object the controller
// is on, so one file serves many objects ("{name}Show" is "CheckIconShow" on "CheckIcon").
// Every mistake is reported as "<file>: <entry>: <message>", e.g.
// "anim/Panel.json: states.Open.clip.tracks[0].keys[1].time: 2 is past the clip's length 1".
#include "engine/anim/AnimationController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

struct ControllerParseResult {
    std::shared_ptr<const AnimationController> controller; // null when there are errors
    std::vector<std::string> errors;
    explicit operator bool() const { return controller != nullptr; }
};

// Parses controller text; `fileLabel` names the file in error lines and `name` is the
// controller's name.
ControllerParseResult ParseController(std::string_view fileLabel, std::string_view name,
                                      std::string_view text);

// Reads and parses one controller file; its name is the file's stem.
ControllerParseResult LoadControllerFile(const std::filesystem::path& file);

} // namespace wl
