#pragma once
// The report both front ends print after playing a script: the script's own
// report, then the final scene and a few facts about the run (frames and
// seconds, checks, the sounds played, the error lines logged).
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace wl {
class World;
}

namespace wl::script {

class Player;

struct RunSummary {
    std::string text;     // ready to print, ends with a newline
    bool success = false; // the script ended and had no problems
};

// `logged` holds the lines captured while the script ran (errors are counted
// and the first few quoted); `finished` says whether the script reached its end.
RunSummary Summarise(World& world, const Player& player, const std::vector<LogLine>& logged,
                     bool finished);

} // namespace wl::script
