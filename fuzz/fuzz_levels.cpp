// The level definitions through the real set-up: the game's "Level" scene is
// loaded for a patient (the first byte) with the rest of the input as
// Levels.xml, and played for a few frames. Every input ends in a level or in
// the set-up's error line, never a crash; and a level the developer check
// finds nothing wrong with sets up without an error line.
//
// Building the level scene costs far more than anything the definitions
// change, and most inputs differ only where the patient's level does not look
// (another patient's level, a comment). The set-up depends on nothing but what
// it reads for its patient, so the scene is built once for each new reading
// (a definition, or the error the set-up stops on) and inputs that read the
// same as an earlier one stop after the reading (for an error, the same kind
// of error: the set-up stops on it at once). An input run on its own
// always takes the whole path.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/core/TextLists.h"
#include "game/level/LevelChecker.h"
#include "game/level/LevelDefinition.h"
#include "game/level/LevelManager.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using namespace wardlark;

// The kind of a reading error: its message without numbers or quoted pieces,
// which the set-up only passes on to its error line.
std::string ErrorKind(const std::string& message) {
    std::string kind;
    bool quoted = false;
    for (char c : message) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c < '0' || c > '9'))
            kind += c;
    }
    return kind;
}

// What the set-up of `levelId` reads from `text`, as one string.
std::string Reading(std::string_view text, const std::string& levelId) {
    const wl::Result<LevelDefinition> read = ReadLevelDefinition(text, levelId);
    if (!read.ok) return "error " + ErrorKind(read.error);
    const LevelDefinition& d = read.value;
    if (!d.found) return "missing";
    std::string out = std::to_string(d.numberOfPhases) + "|" + JoinWithCommas(d.phaseSizes) + "|";
    for (const auto* list :
         {&d.itemsList, &d.itemDependsOnThisItemList, &d.itemThatNeedsToBeDoneBeforeThisOne}) {
        for (int i : *list)
            out += std::to_string(i) + ",";
        out += "|";
    }
    return out;
}

// What the developer check knows of the level scene: its tools' kinds and
// which of them is the dressing.
struct SceneFacts {
    std::vector<ToolKind> tools;
    std::optional<int> dressing;
};

const SceneFacts& Scene() {
    static const SceneFacts facts = [] {
        std::ifstream in(wl::fuzz::SourceAssets() / "scenes" / "Level.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        wl::Result<std::vector<ToolKind>> read = ReadLevelSceneTools("Level.json", text.str());
        if (!read.ok) wl::fuzz::Fail("the level scene does not read");
        return SceneFacts{read.value, ReadLevelSceneDressing("Level.json", text.str())};
    }();
    return facts;
}

[[noreturn]] void Refused(const std::string& levelId, const std::string& error) {
    wl::fuzz::Fail("the check finds nothing wrong with level " + levelId +
                   " but its set-up logged: " + error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        wl::fuzz::Start();
        wl::Resources::SetRoot(wl::fuzz::ScratchFolder());
        wl::Preferences::Open({});
        (void)Scene();
        return true;
    }();
    (void)ready;
    // Each reading played so far, with the first error line its set-up logged.
    static std::unordered_map<std::string, std::string> played;
    if (size == 0) return 0;
    const int patient = data[0] % 9;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string levelId = LevelIdOf(patient);

    bool checkedClean = true;
    for (const LevelProblem& problem :
         CheckLevelDefinitions(text, &Scene().tools, Scene().dressing))
        if (problem.levelId.empty() || problem.levelId == levelId) checkedClean = false;

    if (played.size() > 100000) played.clear(); // a bound on memory, not on correctness
    const std::string reading = std::to_string(patient) + Reading(text, levelId);
    if (const auto it = played.find(reading); it != played.end()) {
        if (checkedClean && !it->second.empty()) Refused(levelId, it->second);
        return 0;
    }

    wl::fuzz::WriteFile(wl::fuzz::ScratchFolder() / "Levels.xml", text);
    GlobalVariables::ResetStatics();
    LevelManager::ResetStatics();
    SoundManager::ResetStatics();
    GlobalVariables::characterLocks = {"ja"};
    GlobalVariables::characterLocks.resize(9, "nein");
    GlobalVariables::selectedCharacterIndex = patient;
    wl::Log::StartCapture();
    {
        wl::World world;
        world.MakeCurrent();
        (void)world.scenes().LoadSceneNow("Level");
        world.StepFrames(3);
    }
    LevelManager::ResetStatics();
    std::string error;
    for (const wl::LogLine& line : wl::Log::Captured())
        if (line.level == wl::LogLevel::Error && error.empty()) error = line.text;
    wl::fuzz::QuietLog();
    if (checkedClean && !error.empty()) Refused(levelId, error);
    played.emplace(reading, error);
    return 0;
}
