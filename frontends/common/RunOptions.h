#pragma once
// The command-line options both front ends take (the scene, the patient, the
// folders, the seed, the frames and the script), read by one parser. Each
// front end adds its own options to the parser's table, so one usage text
// lists them all.
#include "game/shell/Boot.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl::frontend {

struct RunOptions {
    wardlark::BootOptions boot; // --scene, --patient, --data-dir, --assets, --seed
    int frames = -1;            // --frames N; -1 when not given
    std::string script;         // --script FILE
    bool help = false;          // --help, -h
    bool version = false;       // --version
};

// One option of a single front end. `value` names its value in the usage text
// ("FILE", "WxH"); an empty `value` makes it a switch. `apply` takes the value
// ("" for a switch) and says whether it was a good one.
struct ExtraOption {
    std::string name;
    std::string value;
    std::string help;
    std::function<bool(const std::string& value)> apply;
};

class OptionParser {
public:
    // `program` opens the usage text; `extras` follow the shared options in it.
    OptionParser(std::string program, std::vector<ExtraOption> extras);

    // Reads argv into `options` (and through the extras' apply). On a mistake
    // returns the error text: an unknown option, a missing value, or a value
    // that is not one the option takes.
    std::optional<std::string> Parse(int argc, char** argv, RunOptions& options) const;

    // The usage line and one line of help per option.
    std::string Usage() const;

private:
    std::string program_;
    std::vector<ExtraOption> extras_;
};

// A whole number from min to max, the whole text and nothing else.
bool ParseWholeNumber(std::string_view text, long long min, long long max, long long& out);

} // namespace wl::frontend
