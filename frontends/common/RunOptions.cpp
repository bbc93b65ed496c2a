/*
 * Parses the command line and writes the usage text from the same tables, so an option added to a
 * table is both read and listed. Parse looks each argument up among the shared options and then
 * the front end's extras, and hands its value to the entry's apply function. Usage walks the
 * tables in the same order and lays the text out with OptionLine and Wrap.
 */
#include "RunOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace wl::frontend {
namespace {
constexpr std::size_t kWidth = 92;  // of the usage text
constexpr std::size_t kHelpAt = 21; // the column where the help of an option starts

// A shared option: what its value must be (for the error text) and where it goes.
struct SharedOption {
    const char* name;
    const char* value;
    const char* help;
    const char* takes;
    // Returns false for a value the option does not take. A plain function pointer is enough
    // because the table's lambdas capture nothing.
    bool (*apply)(const std::string& value, RunOptions& options);
};

// An empty value is refused and `out` keeps what it had, so `--scene ""` ends in an error.
bool Text(const std::string& value, std::string& out) {
    if (value.empty()) return false;
    out = value;
    return true;
}

// The order here is the order in the usage text.
const SharedOption kShared[] = {
    {"--scene", "NAME", "start in this scene (default: the start of the scene list)",
     "a scene name", [](const std::string& v, RunOptions& o) { return Text(v, o.boot.scene); }},
    {"--patient", "N", "the selected patient, 0 to 8, for the treatment scene \"Level\"", "0 to 8",
     [](const std::string& v, RunOptions& o) {
         long long n = 0;
         // The range is checked in long long before the cast, so the narrower type can hold what
         // is stored; the seed and the frames do the same.
         if (!ParseWholeNumber(v, 0, 8, n)) return false;
         o.boot.patient = static_cast<int>(n);
         return true;
     }},
    {"--data-dir", "DIR",
     "keep the preferences in DIR/preferences.json instead of ~/.local/share/wardlark", "a folder",
     [](const std::string& v, RunOptions& o) { return Text(v, o.boot.dataDir); }},
    {"--assets", "DIR",
     "read the scenes, sprites and sounds from DIR instead of the installed share/wardlark "
     "(assets/ of the source tree for a program in the build folder)",
     "a folder", [](const std::string& v, RunOptions& o) { return Text(v, o.boot.assetsDir); }},
    {"--seed", "N", "seed of the random source (default 12345)",
     "a whole number from 0 to 4294967295",
     [](const std::string& v, RunOptions& o) {
         long long n = 0;
         if (!ParseWholeNumber(v, 0, UINT_MAX, n)) return false;
         o.boot.seed = static_cast<unsigned>(n);
         return true;
     }},
    {"--frames", "N",
     "run N frames of the fixed 1/60 s clock, then exit; with --script, stop after N frames "
     "at the latest",
     "a whole number from 0 up",
     [](const std::string& v, RunOptions& o) {
         long long n = 0;
         if (!ParseWholeNumber(v, 0, INT_MAX, n)) return false;
         o.frames = static_cast<int>(n);
         return true;
     }},
    {"--script", "FILE",
     "play a script of timed pointer actions (see the README), print its report, exit "
     "(status 1 when the script had a problem or did not reach its end)",
     "a file", [](const std::string& v, RunOptions& o) { return Text(v, o.script); }},
};

// `text` broken into lines of at most `width - indent` characters after `indent` blanks;
// the first line starts where the caller's text left off.
std::string Wrap(const std::string& text, std::size_t start, std::size_t indent,
                 std::size_t width = kWidth) {
    std::istringstream words(text);
    std::string out, word;
    std::size_t column = start;
    bool first = true;
    while (words >> word) {
        // The 1 is the blank before the word. At column 88 a word of three letters ends at 92 and
        // stays; one of four would reach 93 and starts a new line. The first word is placed
        // without this check.
        if (!first && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

std::string OptionLine(const std::string& name, const std::string& value, const std::string& help) {
    std::string left = "  " + name + (value.empty() ? "" : " " + value);
    // At least one blank must part the option from its help. "  --patient N" has 13 characters and
    // gets 8 blanks; from 21 characters on, the help starts on a line of its own.
    if (left.size() + 1 > kHelpAt)
        left += "\n" + std::string(kHelpAt, ' ');
    else
        left += std::string(kHelpAt - left.size(), ' ');
    return left + Wrap(help, kHelpAt, kHelpAt) + "\n";
}
} // namespace

// `out` is written only on success.
bool ParseWholeNumber(std::string_view text, long long min, long long max, long long& out) {
    const std::string s(text);
    // strtoll would skip a leading blank and accept a plus sign, so these are turned down first.
    if (s.empty() || s[0] == ' ' || s[0] == '+') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old error would otherwise spoil
    // a good number.
    errno = 0;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // Anything left after the digits, as in "12x", fails here, and so does text without a number,
    // where `end` stays at the start.
    if (errno != 0 || *end != '\0' || n < min || n > max) return false;
    out = n;
    return true;
}

OptionParser::OptionParser(std::string program, std::vector<ExtraOption> extras)
    : program_(std::move(program)), extras_(std::move(extras)) {}

// Stops at the first mistake; options read before it have already been applied. A repeated option
// is applied again, so for the shared ones the last value wins.
std::optional<std::string> OptionParser::Parse(int argc, char** argv, RunOptions& options) const {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Parsing goes on after --help, so a later mistake is still reported.
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        // Moves `i` on to the value, so the loop does not read it as an option. Whatever follows
        // is taken, even when it starts with dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        bool known = false;
        for (const SharedOption& o : kShared) {
            if (arg != o.name) continue;
            known = true;
            const auto v = value();
            if (!v) return arg + " needs a value (" + o.value + ")";
            if (!o.apply(*v, options)) return arg + " takes " + o.takes + ", not '" + *v + "'";
        }
        for (const ExtraOption& o : extras_) {
            if (arg != o.name) continue;
            known = true;
            // A switch takes no argument, and the answer of its apply is not looked at.
            if (o.value.empty()) { // a switch
                o.apply("");
                continue;
            }
            const auto v = value();
            if (!v) return arg + " needs a value (" + o.value + ")";
            if (!o.apply(*v)) return arg + " takes " + o.value + ", not '" + *v + "'";
        }
        if (!known) return "unknown option " + arg;
    }
    return std::nullopt;
}

std::string OptionParser::Usage() const {
    std::string synopsis;
    auto add = [&](const std::string& name, const std::string& value) {
        synopsis +=
            (synopsis.empty() ? "" : " ") + ("[" + name) + (value.empty() ? "" : " " + value) + "]";
    };
    for (const SharedOption& o : kShared)
        add(o.name, o.value);
    for (const ExtraOption& o : extras_)
        add(o.name, o.value);
    const std::string head = "usage: " + program_ + " ";
    // Keeps each bracketed option whole when the line breaks.
    std::string text = head;
    std::size_t column = head.size();
    std::size_t from = 0;
    while (from < synopsis.size()) {
        // Pieces end at a bracket followed by a blank. In "[--scene NAME] [--patient N]" the
        // bracket is at 13, so the piece is the first 14 characters and the next starts at 15. The
        // last piece runs to the end and `from` passes the size, which ends the loop.
        std::size_t to = synopsis.find("] ", from);
        to = to == std::string::npos ? synopsis.size() : to + 1;
        const std::string piece = synopsis.substr(from, to - from);
        // A piece that is first on its line is neither wrapped nor given a blank, so one that is
        // too long cannot cause endless breaks.
        if (column > head.size() && column + 1 + piece.size() > kWidth) {
            text += "\n" + std::string(head.size(), ' ');
            column = head.size();
        } else if (column > head.size()) {
            text += ' ';
            ++column;
        }
        text += piece;
        column += piece.size();
        from = to + 1;
    }
    text += "\n";
    for (const SharedOption& o : kShared)
        text += OptionLine(o.name, o.value, o.help);
    for (const ExtraOption& o : extras_)
        text += OptionLine(o.name, o.value, o.help);
    text += OptionLine("--help", "", "print this text and exit");
    text += OptionLine("--version", "", "print the version and exit");
    return text;
}

} // namespace wl::frontend
