/*
 * Turns the JSON text of a controller file into an AnimationController, or into a list of error
 * lines and no controller at all. LoadControllerFile reads the file and hands its text to
 * ParseController, which parses the JSON and lets one Parser walk the tree from Controller down
 * through clips, tracks, keys and events. The Parser methods append to one shared error list and
 * carry on where they can, so a single pass reports many mistakes. Names become indices on the
 * way, so parameters, shared clips and state names have to be in place before the state bodies are
 * read.
 */
#include "engine/anim/ControllerParser.h"

#include "engine/core/JsonSafe.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>

namespace wl {
namespace {
using Json = nlohmann::json;

// Pairs the spelling used in the file with its enum value. A new property needs a row here, a case
// in Parser::Value and its name in the "unknown property" message in Track, which lists the names
// by hand.
struct PropertyName {
    std::string_view name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"scale", AnimProperty::Scale},
    {"rotation", AnimProperty::Rotation}, {"color", AnimProperty::Color},
    {"alpha", AnimProperty::Alpha},       {"sprite", AnimProperty::Sprite},
    {"enabled", AnimProperty::Enabled},   {"groupAlpha", AnimProperty::GroupAlpha},
    {"active", AnimProperty::Active},
};

// Properties that have nothing between two key values. Key() uses this to force Ease::Step on
// them.
bool Stepped(AnimProperty p) {
    return p == AnimProperty::Sprite || p == AnimProperty::Enabled || p == AnimProperty::Active;
}

// Text of an offending value for the "got ..." part of an error line.
std::string Describe(const Json& j) {
    return BriefJson(j, 40);
}

// Parses one file, collecting every mistake with the entry it was found at.
class Parser {
public:
    // Keeps a reference to the caller's list, which must outlive the parser, but its own copy of
    // the file label.
    Parser(std::string_view file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    // Only records the mistake and does not stop the parse; the caller decides whether to go on.
    // One recorded error is enough for ParseController to withhold the controller.
    void Error(const std::string& entry, const std::string& message) {
        errors_.push_back(
            fmt::format("{}: {}: {}", file_, entry.empty() ? "(top)" : entry, message));
    }

    bool IsObject(const Json& j, const std::string& entry) {
        if (j.is_object()) return true;
        Error(entry, "expected an object, got " + Describe(j));
        return false;
    }

    // Makes a misspelled key an error instead of silently ignoring it: "lenght" in clip Pop gives
    // "clips.Pop.lenght: unknown key". Callers check IsObject first, because items() on an array
    // would yield its indices as keys.
    void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed,
                   const std::string& entry) {
        for (const auto& [key, value] : j.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                Error(Join(entry, key), "unknown key");
    }

    // An empty entry stands for the top level and adds no dot: "" and "speed" give "speed", while
    // "clips" and "Pop" give "clips.Pop".
    static std::string Join(const std::string& entry, std::string_view key) {
        return entry.empty() ? std::string(key) : entry + "." + std::string(key);
    }
    static std::string Index(const std::string& entry, size_t i) {
        return entry + "[" + std::to_string(i) + "]";
    }

    // Takes whole numbers and fractions alike. A number whose float value is not finite falls
    // through to the same error as a non-number, so callers can compare and store the result
    // without checking again.
    std::optional<float> Number(const Json& j, const std::string& entry) {
        if (j.is_number()) {
            const float v = JsonFloat(j);
            if (std::isfinite(v)) return v;
        }
        Error(entry, "expected a number, got " + Describe(j));
        return std::nullopt;
    }

    std::optional<bool> Bool(const Json& j, const std::string& entry) {
        if (j.is_boolean()) return j.get<bool>();
        Error(entry, "expected true or false, got " + Describe(j));
        return std::nullopt;
    }

    std::optional<std::string> String(const Json& j, const std::string& entry) {
        if (j.is_string()) return j.get<std::string>();
        Error(entry, "expected a string, got " + Describe(j));
        return std::nullopt;
    }

    // ---- clips ----

    AnimationClip Clip(const Json& j, const std::string& entry) {
        // Returned even when parts of it are wrong. The recorded errors keep such a clip out of a
        // finished controller, and having it lets the caller give it an index and go on checking.
        AnimationClip clip;
        if (!IsObject(j, entry)) return clip;
        CheckKeys(j, {"length", "loop", "tracks", "events"}, entry);
        // The length is read before tracks and events because TimeIn checks their times against
        // it. When it is missing or wrong, the clip's initial length stays in force for those
        // checks.
        if (!j.contains("length")) {
            Error(entry, "missing \"length\"");
        } else if (auto length = Number(j["length"], Join(entry, "length"))) {
            if (*length > 0)
                clip.length = *length;
            else
                Error(Join(entry, "length"), "must be more than 0");
        }
        // A value that is not a bool has already been reported by Bool, so the false only lets the
        // parse continue.
        if (j.contains("loop")) clip.loop = Bool(j["loop"], Join(entry, "loop")).value_or(false);
        if (j.contains("tracks")) {
            const std::string at = Join(entry, "tracks");
            if (const Json& tracks = j["tracks"]; !tracks.is_array())
                Error(at, "expected a list of tracks");
            else
                for (size_t i = 0; i < tracks.size(); ++i)
                    if (auto track = Track(tracks[i], Index(at, i), clip.length))
                        clip.tracks.push_back(std::move(*track));
        }
        if (j.contains("events")) {
            const std::string at = Join(entry, "events");
            if (const Json& events = j["events"]; !events.is_array())
                Error(at, "expected a list of events");
            else
                for (size_t i = 0; i < events.size(); ++i)
                    if (auto event = Event(events[i], Index(at, i), clip.length))
                        clip.events.push_back(std::move(*event));
            // Events may be listed in any order in the file, unlike keys. The stable sort keeps
            // events with equal times in file order, so two operations at 0.25 stay in the order
            // they were written.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
        }
        return clip;
    }

    std::optional<float> TimeIn(const Json& j, const std::string& entry, float length) {
        if (!j.contains("time")) {
            Error(entry, "missing \"time\"");
            return std::nullopt;
        }
        auto time = Number(j["time"], Join(entry, "time"));
        if (!time) return std::nullopt;
        // Both ends count as inside: in a clip of length 0.5 a time of 0 or 0.5 passes and 0.6 is
        // an error.
        if (*time < 0 || *time > length) {
            Error(Join(entry, "time"),
                  fmt::format("{} is outside the clip (0 to {})", *time, length));
            return std::nullopt;
        }
        return time;
    }

    // Mistakes that leave the rest readable only clear `ok`, so the keys are still checked. An
    // unknown property or an absent key list returns at once, since key values cannot be read
    // without them.
    std::optional<AnimationTrack> Track(const Json& j, const std::string& entry, float length) {
        if (!IsObject(j, entry)) return std::nullopt;
        CheckKeys(j, {"path", "property", "component", "keys"}, entry);
        AnimationTrack track;
        bool ok = true;
        if (j.contains("path")) {
            auto path = String(j["path"], Join(entry, "path"));
            ok = ok && path;
            track.path = path.value_or("");
        }
        if (!j.contains("property")) {
            Error(entry, "missing \"property\"");
            return std::nullopt;
        }
        auto property = String(j["property"], Join(entry, "property"));
        if (!property) return std::nullopt;
        auto named = std::find_if(std::begin(kProperties), std::end(kProperties),
                                  [&](const PropertyName& p) { return p.name == *property; });
        if (named == std::end(kProperties)) {
            Error(Join(entry, "property"),
                  "unknown property '" + *property +
                      "' (position, scale, rotation, color, alpha, sprite, enabled, groupAlpha, "
                      "active)");
            return std::nullopt;
        }
        track.property = named->property;
        // Comes after the property lookup because only an "enabled" track may name a component; on
        // another property the key is an error rather than being ignored.
        if (j.contains("component")) {
            if (track.property != AnimProperty::Enabled) {
                Error(Join(entry, "component"), "only \"enabled\" tracks name a component");
                ok = false;
            } else if (auto component = String(j["component"], Join(entry, "component"))) {
                track.component = *component;
            } else {
                ok = false;
            }
        }
        const std::string keysAt = Join(entry, "keys");
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
            Error(keysAt, "expected a list of one or more keys");
            return std::nullopt;
        }
        const Json& keys = j["keys"];
        track.channels = 0; // set by the first readable key
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string at = Index(keysAt, i);
            auto key = Key(keys[i], at, track, length);
            if (!key) {
                ok = false;
                continue;
            }
            // Equal times are allowed, so 0, 0.5, 0.5 passes. An early key is still appended and
            // the next one is compared with it: 0, 0.5, 0.3, 0.4 gives one error, for 0.3. Keys
            // that could not be read are skipped in this comparison.
            if (!track.keys.empty() && key->time < track.keys.back().time) {
                Error(Join(at, "time"), fmt::format("{} comes before the key before it ({})",
                                                    key->time, track.keys.back().time));
                ok = false;
            }
            track.keys.push_back(std::move(*key));
        }
        if (!ok) return std::nullopt;
        return track;
    }

    // Reads a key's value into `key`; returns the number of channels it sets, 0 on a mistake.
    int Value(const Json& v, const std::string& at, AnimProperty property, AnimationKey& key) {
        // Reads a list of lo to hi numbers into key.value and returns its size. `hi` must not
        // exceed what key.value holds. On a bad element the earlier ones are already written,
        // which does no harm because Key drops the whole key when 0 comes back.
        auto numbers = [&](size_t lo, size_t hi, const char* shape) -> int {
            if (!v.is_array() || v.size() < lo || v.size() > hi) {
                Error(at, std::string("expected ") + shape + ", got " + Describe(v));
                return 0;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                auto n = Number(v[i], Index(at, i));
                if (!n) return 0;
                key.value[i] = *n;
            }
            return static_cast<int>(v.size());
        };
        // There is no default label, so a compiler can warn when a new property lacks a case; the
        // return after the switch covers values outside the enum.
        switch (property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
            // [x, y] returns 2 and leaves the third value as it was. The count, not the value,
            // tells that z was not given.
            return numbers(2, 3, "[x, y] or [x, y, z]");
        case AnimProperty::Rotation:
        case AnimProperty::Alpha:
        case AnimProperty::GroupAlpha:
            if (auto n = Number(v, at)) {
                key.value[0] = *n;
                return 1;
            }
            return 0;
        case AnimProperty::Color:
            if (v.is_string()) return HexColor(v.get<std::string>(), at, key);
            return numbers(3, 4, "[r, g, b], [r, g, b, a] or \"#rrggbb\"");
        case AnimProperty::Sprite:
            // The name goes into key.sprite and key.value stays untouched; the 1 only marks
            // success. An empty name is accepted.
            if (auto s = String(v, at)) {
                key.sprite = *s;
                return 1;
            }
            return 0;
        case AnimProperty::Enabled:
        case AnimProperty::Active:
            if (auto b = Bool(v, at)) {
                // Bools share the float storage of the other properties, as 1 or 0.
                key.value[0] = *b ? 1.0f : 0.0f;
                return 1;
            }
            return 0;
        }
        return 0;
    }

    // Converts two hex digits per channel to a float from 0 to 1: "#ff8000" gives 1, 128/255
    // (about 0.502) and 0. The six-digit form returns 3 and leaves alpha unset; the eight-digit
    // form returns 4.
    int HexColor(const std::string& s, const std::string& at, AnimationKey& key) {
        // The full check has to come before std::stoi, which throws std::invalid_argument on text
        // without digits; ParseController catches only JSON exceptions, so that would escape.
        // Testing the size first also keeps s[0] within the string.
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) {
            Error(at, "expected \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
            return 0;
        }
        const int channels = s.size() == 9 ? 4 : 3;
        for (int c = 0; c < channels; ++c)
            key.value[c] =
                static_cast<float>(std::stoi(s.substr(1 + 2 * c, 2), nullptr, 16)) / 255.0f;
        return channels;
    }

    // Reads one key and, through `track`, settles the channel count for the whole track. Track
    // must have set the property before calling, since it decides how "value" is read.
    std::optional<AnimationKey> Key(const Json& j, const std::string& at, AnimationTrack& track,
                                    float length) {
        if (!IsObject(j, at)) return std::nullopt;
        CheckKeys(j, {"time", "value", "ease"}, at);
        AnimationKey key;
        // Checked before "value" so that a bad time is reported even when the value is missing
        // too.
        auto time = TimeIn(j, at, length);
        if (!j.contains("value")) {
            Error(at, "missing \"value\"");
            return std::nullopt;
        }
        const int channels = Value(j["value"], Join(at, "value"), track.property, key);
        bool ok = time && channels > 0;
        // The first readable value fixes the count, even if that key is then dropped for a bad
        // time or ease. Later keys must match: after [1, 1] a key with [1, 1, 1] is an error, so a
        // track cannot set z in only some of its keys.
        if (channels > 0 && track.channels == 0) {
            track.channels = channels;
        } else if (channels > 0 && channels != track.channels) {
            Error(Join(at, "value"), fmt::format("has {} channels, the track's first key has {}",
                                                 channels, track.channels));
            ok = false;
        }
        if (j.contains("ease")) {
            auto name = String(j["ease"], Join(at, "ease"));
            // An empty result means either an unreadable or an unknown name. String has already
            // reported the first, so only the second gets a message below.
            auto ease = name ? EaseFromName(*name) : std::nullopt;
            if (!ease) {
                if (name)
                    Error(Join(at, "ease"),
                          "unknown ease '" + *name +
                              "' (linear, step, easeIn, easeOut, easeInOut, easeOutBack)");
                ok = false;
            } else {
                key.ease = *ease;
            }
        }
        // Runs after "ease" is read, so a misspelled ease on a sprite track is still reported
        // while a valid one is overridden.
        if (Stepped(track.property)) key.ease = Ease::Step;
        if (!ok) return std::nullopt;
        key.time = *time;
        return key;
    }

    // Reads time, operation and argument before giving up, so several mistakes in one event are
    // reported together.
    std::optional<AnimationEvent> Event(const Json& j, const std::string& at, float length) {
        if (!IsObject(j, at)) return std::nullopt;
        CheckKeys(j, {"time", "operation", "argument"}, at);
        AnimationEvent event;
        auto time = TimeIn(j, at, length);
        std::optional<std::string> operation;
        if (!j.contains("operation"))
            Error(at, "missing \"operation\"");
        else if ((operation = String(j["operation"], Join(at, "operation"))) && operation->empty())
            Error(Join(at, "operation"), "must not be empty");
        bool ok = time && operation && !operation->empty();
        if (j.contains("argument")) {
            // Integers are tried before floats so that 3 stays an int while 3.0 becomes a float.
            // An integer that JsonInt turns down falls through to the float branch. Null, lists
            // and objects end in the error.
            const Json& a = j["argument"];
            if (a.is_boolean())
                event.argument = a.get<bool>();
            else if (int whole = 0; a.is_number_integer() && JsonInt(a, whole))
                event.argument = whole;
            else if (a.is_number() && std::isfinite(JsonFloat(a)))
                event.argument = JsonFloat(a);
            else if (a.is_string())
                event.argument = a.get<std::string>();
            else {
                Error(Join(at, "argument"),
                      "expected an int, float, string or bool, got " + Describe(a));
                ok = false;
            }
        }
        if (!ok) return std::nullopt;
        event.time = *time;
        event.operation = *operation;
        return event;
    }

    // ---- the controller ----

    void Controller(const Json& root, AnimationController& c) {
        if (!IsObject(root, "")) return;
        CheckKeys(root,
                  {"defaultState", "defaultStateTime", "speed", "parameters", "clips", "states"},
                  "");
        // Used for states without a "speed" of their own. Zero is allowed; only negative values
        // are errors.
        float defaultSpeed = 1;
        if (root.contains("speed"))
            if (auto s = Number(root["speed"], "speed")) {
                if (*s >= 0)
                    defaultSpeed = *s;
                else
                    Error("speed", "must not be negative");
            }
        // The JSON object iterates in name order, so the indices that transitions store follow
        // sorted names, not the order in the file.
        if (root.contains("parameters") && IsObject(root["parameters"], "parameters"))
            for (const auto& [name, value] : root["parameters"].items())
                if (auto b = Bool(value, Join("parameters", name)))
                    c.parameters.push_back({name, *b});

        std::map<std::string, int> sharedClips;
        if (root.contains("clips") && IsObject(root["clips"], "clips"))
            for (const auto& [name, value] : root["clips"].items()) {
                // The index is taken before the push, so it is the slot the clip is about to fill.
                // A malformed clip gets one too, which avoids a misleading "no clip" error at the
                // states that use it.
                sharedClips[name] = static_cast<int>(c.clips.size());
                c.clips.push_back(Clip(value, Join("clips", name)));
            }

        if (!root.contains("states") || !root["states"].is_object() || root["states"].empty()) {
            Error("states", "expected an object with one or more states");
            return;
        }
        const Json& states = root["states"];
        auto stateIndex = [&](const std::string& name) -> int {
            for (size_t i = 0; i < c.states.size(); ++i)
                if (c.states[i].name == name) return static_cast<int>(i);
            return -1;
        };
        // All states are added by name before any body is read. "next" and "to" can then point at
        // states further on, and the vector no longer grows while State holds a reference into it.
        for (const auto& [name, value] : states.items()) {
            AnimationState s;
            s.name = name;
            s.speed = defaultSpeed;
            c.states.push_back(std::move(s));
        }
        for (const auto& [name, value] : states.items())
            State(value, Join("states", name), c.states[stateIndex(name)], c, sharedClips,
                  stateIndex);

        if (root.contains("defaultState")) {
            if (auto name = String(root["defaultState"], "defaultState")) {
                c.defaultState = stateIndex(*name);
                // Index 0 replaces the -1 so that no negative index is left behind; the error
                // still prevents the controller from being returned.
                if (c.defaultState < 0) {
                    Error("defaultState", "no state '" + *name + "'");
                    c.defaultState = 0;
                }
            }
        } else if (c.states.size() > 1) {
            // A lone state needs no "defaultState"; with several there is no obvious choice, so
            // the file must name one.
            Error("defaultState", "missing (required with more than one state)");
        }
        if (root.contains("defaultStateTime"))
            if (auto t = Number(root["defaultStateTime"], "defaultStateTime")) {
                // A fraction rather than seconds, with both ends allowed.
                if (*t >= 0 && *t <= 1)
                    c.defaultStateTime = *t;
                else
                    Error("defaultStateTime", "must be from 0 to 1");
            }
    }

    // Fills in one state. `s` must be an element of c.states, because the check for a transition
    // to itself compares addresses. It is a template so that Controller's stateIndex lambda can be
    // passed directly.
    template <class IndexOf>
    void State(const Json& j, const std::string& at, AnimationState& s, AnimationController& c,
               const std::map<std::string, int>& sharedClips, IndexOf&& stateIndex) {
        if (!IsObject(j, at)) return;
        CheckKeys(j, {"clip", "speed", "next", "transitions"}, at);
        if (!j.contains("clip")) {
            Error(at, "missing \"clip\"");
        } else if (j["clip"].is_string()) {
            const auto name = j["clip"].get<std::string>();
            auto it = sharedClips.find(name);
            if (it == sharedClips.end())
                Error(Join(at, "clip"), "no clip '" + name + "' under \"clips\"");
            else
                s.clip = it->second;
        } else {
            // An inline clip joins the same list as the shared ones and the state keeps its index.
            // A pointer would not do, since the list may reallocate when a later state adds its
            // clip.
            s.clip = static_cast<int>(c.clips.size());
            c.clips.push_back(Clip(j["clip"], Join(at, "clip")));
        }
        if (j.contains("speed"))
            if (auto speed = Number(j["speed"], Join(at, "speed"))) {
                // Replaces the controller's speed and does not multiply it: with 0.5 at the top
                // and 2 here, the state plays at 2.
                if (*speed >= 0)
                    s.speed = *speed;
                else
                    Error(Join(at, "speed"), "must not be negative");
            }
        // Resolves a state name to its index. It returns -1 both for a value that is not a string
        // and for an unknown name, and the error has been recorded by then.
        auto target = [&](const Json& v, const std::string& where) -> int {
            auto name = String(v, where);
            if (!name) return -1;
            const int index = stateIndex(*name);
            if (index < 0) Error(where, "no state '" + *name + "'");
            return index;
        };
        if (j.contains("next")) {
            s.next = target(j["next"], Join(at, "next"));
            // Needs the clip to be resolved already, so "clip" is handled before "next". The index
            // test skips states whose clip could not be found.
            if (s.clip >= 0 && c.clips[s.clip].loop)
                Error(Join(at, "next"), "a looping clip never ends, so it has no next state");
        }
        if (j.contains("transitions")) {
            const std::string listAt = Join(at, "transitions");
            const Json& list = j["transitions"];
            if (!list.is_array()) {
                Error(listAt, "expected a list of transitions");
                return;
            }
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string tAt = Index(listAt, i);
                const Json& t = list[i];
                if (!IsObject(t, tAt)) continue;
                CheckKeys(t, {"parameter", "value", "to"}, tAt);
                AnimationTransition transition;
                if (!t.contains("parameter") || !t.contains("to")) {
                    Error(tAt, "needs \"parameter\" and \"to\"");
                    continue;
                }
                if (auto p = String(t["parameter"], Join(tAt, "parameter"))) {
                    // Stored as an index into c.parameters, which Controller fills before it reads
                    // the states.
                    transition.parameter = c.FindParameter(*p);
                    if (transition.parameter < 0)
                        Error(Join(tAt, "parameter"), "no parameter '" + *p + "'");
                }
                // The fallback only follows an error, so it cannot reach a returned controller.
                // Without the key the transition keeps its initial value.
                if (t.contains("value"))
                    transition.value = Bool(t["value"], Join(tAt, "value")).value_or(true);
                transition.target = target(t["to"], Join(tAt, "to"));
                if (transition.target >= 0 && &c.states[transition.target] == &s) {
                    Error(Join(tAt, "to"), "a transition to its own state would restart it "
                                           "every frame");
                    transition.target = -1;
                }
                // Only transitions with both ends resolved are kept, in file order, so a stored
                // one has no -1 index.
                if (transition.parameter >= 0 && transition.target >= 0)
                    s.transitions.push_back(transition);
            }
        }
    }

private:
    std::string file_;
    // The list inside ParseController's result, which is declared before the parser and so
    // outlives it.
    std::vector<std::string>& errors_;
};

} // namespace

// Exact, case-sensitive match by linear search; -1 when there is none, which callers must test
// before using it as an index.
int AnimationController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Replaces each placeholder in the pattern: "{name}To{name}" on "Door" gives "DoorToDoor".
// Inserted names are not searched again, so an object whose own name contains the placeholder
// cannot cause an endless loop.
std::string ResolveStateName(std::string_view pattern, std::string_view objectName) {
    std::string out;
    out.reserve(pattern.size() + objectName.size());
    for (;;) {
        const size_t at = pattern.find(kObjectNamePlaceholder);
        if (at == std::string_view::npos) break;
        out.append(pattern.substr(0, at));
        out.append(objectName);
        // Moves only the local view past the placeholder; the caller's text is unchanged.
        pattern.remove_prefix(at + kObjectNamePlaceholder.size());
    }
    // What follows the last placeholder, or the whole pattern when it has none.
    out.append(pattern);
    return out;
}

ControllerParseResult ParseController(std::string_view fileLabel, std::string_view name,
                                      std::string_view text) {
    ControllerParseResult result;
    // The parser writes straight into result.errors, so nothing has to be copied over afterwards.
    Parser parser(fileLabel, result.errors);
    Json root;
    try {
        // The last two arguments turn on exceptions, which the catch below relies on, and the
        // skipping of comments.
        root = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) { // syntax errors, numbers beyond a double's range
        parser.Error("", std::string("not valid JSON: ") + e.what());
        return result;
    }
    // Stays modifiable while it is being filled and becomes const once it is moved into the
    // result.
    auto controller = std::make_shared<AnimationController>();
    controller->name = std::string(name);
    try {
        parser.Controller(root, *controller);
    } catch (const Json::exception& e) { // every access is checked first; kept as a backstop
        parser.Error("", e.what());
    }
    // All or nothing: a single error leaves the pointer null, so a partly read controller is never
    // handed out.
    if (result.errors.empty()) result.controller = std::move(controller);
    return result;
}

// A file that cannot be opened gives one error line and no controller. An empty file opens but
// then fails in ParseController as invalid JSON.
ControllerParseResult LoadControllerFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ControllerParseResult result;
        result.errors.push_back(file.string() + ": cannot be read");
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The full path labels the errors while the stem becomes the name: "anim/Panel.json" gives
    // "Panel".
    return ParseController(file.string(), file.stem().string(), text.str());
}

} // namespace wl
