/*
 * Gathers what a played script left behind into one printable text and a single pass or fail flag.
 * The player gives its report and counters, the world its scene, clock and sound record, and the
 * caller the captured log lines. The world must therefore still be alive, with the script's last
 * scene active, when the summary is made.
 */
#include "RunSummary.h"

#include "ScriptPlayer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace wl::script {
namespace {
constexpr std::size_t kQuotedErrors = 8;

// "Click x2, Music" for the sounds played since the script started, in name order.
std::string SoundsPlayed(World& world, std::uint64_t from) {
    // A world without an audio output reads the same as a silent run.
    const AudioOutput* out = world.FindModule<AudioOutput>();
    if (!out) return "none";
    std::map<std::string, int> counts;
    const auto& record = out->Record();
    // `from` is a running total taken when the script started, not an index, so it is mapped into
    // the record first.
    for (std::size_t i = out->RecordIndexOf(from); i < record.size(); ++i)
        if (record[i].event == AudioEventType::Play) ++counts[std::string(record[i].clip)];
    if (counts.empty()) return "none";
    std::string text;
    for (const auto& [clip, n] : counts) {
        if (!text.empty()) text += ", ";
        text += n > 1 ? fmt::format("{} x{}", clip, n) : clip;
    }
    return text;
}
} // namespace

RunSummary Summarise(World& world, const Player& player, const std::vector<LogLine>& logged,
                     bool finished) {
    std::string text = "script:\n";
    for (const std::string& line : player.Report())
        text += "  " + line + "\n";

    std::vector<const LogLine*> errors;
    for (const LogLine& line : logged)
        if (line.level == LogLevel::Error) errors.push_back(&line);

    text += fmt::format("ended: {}\n", finished ? "the script reached its end"
                                                : "stopped before the script's end");
    text += fmt::format("scene: {} (place {} in the scene list)\n",
                        world.scenes().ActiveSceneName(), world.scenes().ActiveSceneIndex());
    text += fmt::format("frames: {} ({:.2f} s of the frame clock)\n", world.time().frameCount,
                        world.time().realtime);
    text +=
        fmt::format("checks: {} passed; problems: {}\n", player.ChecksPassed(), player.Problems());
    text += "sounds played: " + SoundsPlayed(world, player.SoundRecordStart()) + "\n";
    text += fmt::format("error lines logged: {}\n", errors.size());
    for (std::size_t i = 0; i < errors.size() && i < kQuotedErrors; ++i)
        text += "  " + errors[i]->text + "\n";
    // With 11 errors, 8 are quoted and this line says 3 more.
    if (errors.size() > kQuotedErrors)
        text += fmt::format("  ... and {} more\n", errors.size() - kQuotedErrors);

    // Logged errors alone do not fail a run; an early stop or a problem counted by the player
    // does.
    return {text, finished && player.Problems() == 0};
}

} // namespace wl::script
