/*
 * Turns script text into a flat list of Actions, one for each line that holds an action, in the
 * order they are to be played. ParseFile and Parse both end in ParseText, which strips comments,
 * splits lines into words and hands each action to ParseLine. An include line goes back through
 * ReadFile, and the actions it yields are spliced in at that place. The first mistake abandons the
 * whole script: the result is then empty and the error text gathers the line number and file name
 * on its way out.
 */
#include "InputScript.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wl::script {
namespace {
// Stored with each condition action; an `until` line can replace it with its own number of
// seconds.
constexpr double kDefaultUntilSeconds = 10;

// Splits on any whitespace, so tabs, repeated spaces and the carriage return of a Windows line
// ending never end up in a word. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The whole word has to be a number: "1.5s" fails because stod uses 3 of its 4 characters. stod
// throws on text without a number and on values out of range, and it accepts "inf" and "nan",
// which the isfinite test refuses. `out` may be changed even when the result is false.
bool Number(const std::string& s, double& out) {
    if (s.empty()) return false;
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Reads one point at words[i] ("@PATH" or "X Y"), advancing i.
std::optional<Point> ReadPoint(const std::vector<std::string>& w, size_t& i) {
    // `i` moves only when a point was read, by one word for a path and by two for coordinates.
    // Callers rely on it to find what follows the point.
    if (i >= w.size()) return std::nullopt;
    // A lone "@" has no path, so it falls through to the number test and is refused there.
    if (w[i].size() > 1 && w[i][0] == '@') {
        Point p;
        p.isPath = true;
        p.path = w[i].substr(1);
        ++i;
        return p;
    }
    double x = 0, y = 0;
    if (i + 1 >= w.size() || !Number(w[i], x) || !Number(w[i + 1], y)) return std::nullopt;
    i += 2;
    Point p;
    p.canvas = {static_cast<float>(x), static_cast<float>(y)};
    return p;
}

// Reads "KIND ARGUMENT" at words[i], advancing i.
std::optional<Condition> ReadCondition(const std::vector<std::string>& w, size_t& i) {
    // The argument is a single word, so a name with a space in it leaves a word over, which
    // ParseLine then reports.
    if (i + 1 >= w.size()) return std::nullopt;
    Condition c;
    const std::string& kind = w[i];
    if (kind == "scene")
        c.kind = Condition::Kind::Scene;
    else if (kind == "active")
        c.kind = Condition::Kind::Active;
    else if (kind == "inactive")
        c.kind = Condition::Kind::Inactive;
    else if (kind == "sound")
        c.kind = Condition::Kind::Sound;
    else
        return std::nullopt;
    c.argument = w[i + 1];
    i += 2;
    return c;
}

// The rest of the line after the verb, trimmed.
std::string RestOf(const std::string& line, const std::string& verb) {
    // The verb is the first word of the line, so the first match is the verb itself. Cutting from
    // the line instead of joining words keeps inner spacing: "log  two  gaps" gives "two  gaps".
    std::string text = line.substr(line.find(verb) + verb.size());
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t\r") + 1);
    return text;
}

// A blank string comes out empty: the first erase removes everything, and in the second npos + 1
// wraps round to 0.
std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
}

// Parses one non-empty line into `a`; returns the mistake, or "" when it is fine.
std::string ParseLine(const std::string& line, const std::vector<std::string>& w, Action& a) {
    using K = Action::Kind;
    const std::string& verb = w[0];
    // `i` is the next unread word, starting after the verb. The branches compare it with w.size()
    // so that surplus words are a mistake instead of being silently ignored.
    size_t i = 1;
    double n = 0;
    if (verb == "wait") {
        if (w.size() != 2 || !Number(w[1], n) || n < 0) return "wait needs one number >= 0";
        a.kind = K::Wait;
        a.seconds = n;
    } else if (verb == "frames") {
        // The upper limit keeps the cast to int below in range, and the floor test refuses
        // fractions such as 2.5.
        if (w.size() != 2 || !Number(w[1], n) || n < 0 || n != std::floor(n) || n > 1e9)
            return "frames needs one whole number >= 0";
        a.kind = K::Frames;
        a.frames = static_cast<int>(n);
    } else if (verb == "down" || verb == "move" || verb == "tap") {
        a.kind = verb == "down" ? K::Down : verb == "move" ? K::Move : K::Tap;
        a.a = ReadPoint(w, i);
        if (!a.a || i != w.size()) return verb + " needs a point: X Y or @PATH";
    } else if (verb == "up") {
        a.kind = K::Up;
        // Without a point, `a.a` stays empty, which marks a release with no position of its own.
        if (w.size() > 1) {
            a.a = ReadPoint(w, i);
            if (!a.a || i != w.size()) return "up takes an optional point: X Y or @PATH";
        }
    } else if (verb == "drag") {
        a.kind = K::Drag;
        a.a = ReadPoint(w, i);
        // The second point is read only after a good first one. For "drag 10 20 @Door 0.5" `i`
        // goes from 1 to 3 to 4, and 4 + 1 equals the 5 words, so the last one must be the
        // seconds.
        a.b = a.a ? ReadPoint(w, i) : std::nullopt;
        if (!a.b || i + 1 != w.size() || !Number(w[i], n) || n < 0)
            return "drag needs two points and the seconds it takes";
        a.seconds = n;
    } else if (verb == "glide") {
        a.kind = K::Glide;
        a.a = ReadPoint(w, i);
        if (!a.a || i + 1 != w.size() || !Number(w[i], n) || n < 0)
            return "glide needs a point and the seconds it takes";
        a.seconds = n;
    } else if (verb == "rub") {
        a.kind = K::Rub;
        a.a = ReadPoint(w, i);
        // Unlike glide, this does not require the seconds to be the last word, because a radius
        // may follow.
        if (!a.a || i >= w.size() || !Number(w[i], n) || n < 0)
            return "rub needs a point, the seconds it takes and optionally a radius";
        a.seconds = n;
        ++i;
        if (i < w.size()) {
            double r = 0;
            if (i + 1 != w.size() || !Number(w[i], r) || r < 0)
                return "rub's radius must be one number >= 0";
            a.radius = static_cast<float>(r);
        }
    } else if (verb == "back" || verb == "pause" || verb == "resume") {
        if (w.size() != 1) return verb + " takes nothing";
        a.kind = verb == "back" ? K::Back : verb == "pause" ? K::Pause : K::Resume;
    } else if (verb == "expect" || verb == "until") {
        a.kind = verb == "expect" ? K::Expect : K::Until;
        auto c = ReadCondition(w, i);
        if (!c)
            return verb +
                   " needs a condition: scene NAME, active PATH, inactive PATH or sound NAME";
        a.condition = *c;
        a.seconds = kDefaultUntilSeconds;
        // Only `until` accepts a time here. After `expect` a number is left unread and the check
        // below reports it as unexpected.
        if (a.kind == K::Until && i < w.size()) {
            if (i + 1 != w.size() || !Number(w[i], n) || n < 0)
                return "until takes at most one number of seconds after its condition";
            a.seconds = n;
            ++i;
        }
        if (i != w.size()) return verb + ": unexpected '" + w[i] + "' after the condition";
    } else if (verb == "screenshot" || verb == "log") {
        if (w.size() < 2) return verb + " needs text";
        a.kind = verb == "screenshot" ? K::Screenshot : K::Log;
        // The text comes from the line after its comment was cut, so it can hold spaces but no
        // '#'.
        a.text = RestOf(line, verb);
    } else {
        return "unknown action '" + verb + "'";
    }
    return "";
}
} // namespace

namespace {
// Included scripts may include others, this deep at most (so a loop of
// includes ends with an error instead of running forever).
constexpr int kMaxIncludeDepth = 8;

// Declared ahead because ReadFile and ParseText call each other, once for each level of includes.
std::optional<std::vector<Action>> ReadFile(const std::filesystem::path& path, int depth,
                                            std::string* error);

// Parses `text`; "include FILE" lines are read relative to `dir`.
std::optional<std::vector<Action>> ParseText(const std::string& text,
                                             const std::filesystem::path& dir, int depth,
                                             std::string* error) {
    std::vector<Action> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Everything from the first '#' is dropped. Without one, find gives npos and substr keeps
        // the whole line.
        const std::string line = raw.substr(0, raw.find('#'));
        const auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "include") {
            std::string mistake;
            if (w.size() < 2)
                mistake = "include needs a file";
            else if (depth >= kMaxIncludeDepth)
                mistake = "includes nested more than " + std::to_string(kMaxIncludeDepth) +
                          " deep (does a script include itself?)";
            std::optional<std::vector<Action>> included;
            if (mistake.empty()) {
                // The path is taken relative to the folder of the including script, and may
                // contain spaces. The top script has depth 0, so files down to depth 8 are read
                // and an include inside one at depth 8 is refused.
                included = ReadFile(dir / RestOf(line, "include"), depth + 1, &mistake);
                if (!included && mistake.empty()) mistake = "cannot include the file";
            }
            if (!mistake.empty()) {
                if (error) *error = "line " + std::to_string(lineNo) + ": " + mistake;
                return std::nullopt;
            }
            // Included actions keep the line number and source text of their own file, so line
            // numbers in the joined list need not rise.
            for (Action& a : *included)
                out.push_back(std::move(a));
            continue;
        }
        Action a;
        // Line and source are filled in before parsing, so each action carries the words it was
        // written with.
        a.line = lineNo;
        a.source = Trimmed(line);
        const std::string mistake = ParseLine(line, w, a);
        if (!mistake.empty()) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + mistake;
            return std::nullopt;
        }
        out.push_back(std::move(a));
    }
    return out;
}

std::optional<std::vector<Action>> ReadFile(const std::filesystem::path& path, int depth,
                                            std::string* error) {
    // Binary mode leaves carriage returns in the text on every platform; the trimming helpers and
    // Words remove them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto actions = ParseText(ss.str(), path.parent_path(), depth, error);
    // Only parse mistakes get the path added here, since the failure to open has returned above
    // with the path already in its message.
    if (!actions && error) *error = path.string() + ": " + *error;
    return actions;
}
} // namespace

std::optional<std::vector<Action>> Parse(const std::string& text, std::string* error) {
    return ParseText(text, ".", 0, error); // includes relative to the working folder
}

std::optional<std::vector<Action>> ParseFile(const std::string& path, std::string* error) {
    return ReadFile(path, 0, error);
}

// Gives the condition back in the words a script uses for it, so the result can be read as script
// syntax.
std::string Describe(const Condition& c) {
    switch (c.kind) {
    case Condition::Kind::Scene:
        return "scene " + c.argument;
    case Condition::Kind::Active:
        return "active " + c.argument;
    case Condition::Kind::Inactive:
        return "inactive " + c.argument;
    case Condition::Kind::Sound:
        return "sound " + c.argument;
    }
    // Reached only if `kind` holds a value outside the four cases; then the bare argument is
    // returned.
    return c.argument;
}

} // namespace wl::script
