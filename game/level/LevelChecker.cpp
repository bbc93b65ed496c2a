/*
 * Checks the level definitions from their text and gathers the problems in a list instead of
 * stopping at the first one. CheckLevelDefinitions runs a Checker, which parses the document,
 * checks the ids, and then reads each patient's level and checks its phases, layout, tools and
 * dependency lists. The tool kinds and the dressing index it compares against can come from the
 * two functions at the end, which build a level scene in a scratch world.
 * UnfinishableLayoutProblems needs only a definition that has been read, so it also works without
 * a Checker.
 */
#include "game/level/LevelChecker.h"

#include "engine/core/World.h"
#include "engine/platform/Xml.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/TextLists.h"
#include "game/level/LevelDefinition.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelTools.h"
#include "game/tools/HoldItemOverItem.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace wardlark {

namespace {

constexpr int kPatientCount = 9;
constexpr int kNavigationPhases = 4;
// The one layout the phase navigation and the dressing hook-up are built for.
const std::vector<std::string> kNavigationLayout{"3", "3", "3", "1"};

// Keeps a reference to the caller's problem list and a pointer to the caller's tool kinds, so it
// must not outlive either. A null allItems or an empty dressing means "not known" and drops the
// checks that need it.
class Checker {
public:
    Checker(std::vector<LevelProblem>& out, const std::vector<ToolKind>* allItems,
            std::optional<int> dressing)
        : out_(out), allItems_(allItems), dressing_(dressing) {}

    // Text that does not parse, or whose levels cannot be selected, gives one problem for the
    // whole document and ends the check. Faulty ids do not end it: every patient is still looked
    // up afterwards.
    void Document(std::string_view text) {
        wl::Result<wl::XmlDocument> doc = wl::XmlDocument::Parse(text);
        if (!doc.ok) return Add("", "not well-formed XML: " + doc.error);
        wl::Result<std::vector<wl::XmlNode>> levels = doc.value.Select("/xml/level");
        if (!levels.ok) return Add("", levels.error);
        IdAttributes(levels.value);
        for (int patient = 0; patient < kPatientCount; ++patient)
            Patient(text, levels.value, LevelIdOf(patient));
    }

private:
    // Returns nothing, which lets callers write "return Add(...)" to report a problem and leave in
    // one statement.
    void Add(std::string levelId, std::string message) {
        out_.push_back({std::move(levelId), std::move(message)});
    }

    void IdAttributes(const std::vector<wl::XmlNode>& levels) {
        // Maps each id to the position of its first element, counted from 0. With the ids "1",
        // "2", "1" the element at n = 2 is not inserted and is reported as repeating element 0.
        std::map<std::string, std::size_t> seen;
        for (std::size_t n = 0; n < levels.size(); ++n) {
            const std::optional<std::string> id = levels[n].Attribute("id");
            if (!id) {
                Add("", fmt::format("level element {} has no id attribute: the set-up of every "
                                    "patient whose level comes after it stops",
                                    n));
                continue;
            }
            bool patientId = false;
            for (int p = 0; p < kPatientCount; ++p)
                patientId = patientId || *id == LevelIdOf(p);
            if (!patientId)
                Add(*id, "no patient has this id (ids are \"1\" to \"9\", without sign, spaces or "
                         "leading zeros): the level is never used");
            const auto [first, inserted] = seen.emplace(*id, n);
            if (!inserted)
                Add(*id, fmt::format("level element {} repeats the id of element {}: only the "
                                     "first is used",
                                     n, first->second));
        }
    }

    // Reads the level through ReadLevelDefinition and goes on only when a definition was found,
    // since the later checks have nothing to work on otherwise. The XML nodes are passed along
    // just for DependencyLengths, which has to count the pieces as written.
    void Patient(std::string_view text, const std::vector<wl::XmlNode>& levels,
                 const std::string& id) {
        wl::Result<LevelDefinition> read = ReadLevelDefinition(text, id);
        if (!read.ok) return Add(id, read.error + ": the set-up stops");
        const LevelDefinition& level = read.value;
        if (!level.found)
            return Add(id, "no level has this id: the patient gets no phases and every tool is "
                           "removed");
        Phases(id, level);
        // The messages come without a level id or consequence, so both are added here. The
        // returned vector lives until the loop ends, which is why its strings can be moved from.
        for (std::string& problem : UnfinishableLayoutProblems(level))
            Add(id, std::move(problem) + ": the set-up stops");
        Items(id, level);
        DependencyLengths(id, levels, level.itemsList.size());
    }

    void Phases(const std::string& id, const LevelDefinition& level) {
        if (level.numberOfPhases != kNavigationPhases)
            Add(id, fmt::format("numberOfPhases is {}: the phase navigation is built for {}",
                                level.numberOfPhases, kNavigationPhases));
        // A negative count has been reported above and is treated as 0 from here on, so that the
        // cast to size_t below does not turn it into a huge number.
        const int phases = std::max(level.numberOfPhases, 0);
        for (int p = 0; p < phases; ++p) {
            // The loop ends at the first missing or unreadable piece because the set-up gets no
            // further either. With 4 phases and "3,3,3" the report comes at p = 3.
            if (p >= static_cast<int>(level.phaseSizes.size())) {
                Add(id, fmt::format("itemsPerPhase has {} pieces for {} phases: the set-up stops "
                                    "at phase {}",
                                    level.phaseSizes.size(), phases, p));
                break;
            }
            const std::string& piece = level.phaseSizes[static_cast<std::size_t>(p)];
            if (!ParseInteger(piece)) {
                Add(id, fmt::format("itemsPerPhase piece {} \"{}\" is not an integer: the set-up "
                                    "stops",
                                    p, piece));
                break;
            }
        }
        std::vector<std::string> used = level.phaseSizes;
        // Pieces beyond the phase count are cut off before the comparison, so "3,3,3,1,2" with 4
        // phases still matches. The size can only shrink, so no empty pieces are added. The
        // comparison is by text: "03" reads as 3 but does not match "3".
        used.resize(std::min(used.size(), static_cast<std::size_t>(phases)));
        if (used != kNavigationLayout)
            Add(id, fmt::format("the phases hold \"{}\" tools: the phase navigation and the "
                                "dressing need \"{}\"",
                                JoinWithCommas(used), JoinWithCommas(kNavigationLayout)));
    }

    void Items(const std::string& id, const LevelDefinition& level) {
        int slots = 0;
        // Only phases that have a piece add slots; missing pieces were already reported by Phases.
        // If the pieces take 3, 3, 3 and 1 tools, slots is 10: a list of 9 stops the set-up and a
        // list of 11 leaves one tool unplaced.
        const int phases = std::min<int>(std::max(level.numberOfPhases, 0),
                                         static_cast<int>(level.phaseSizes.size()));
        for (int p = 0; p < phases; ++p)
            slots += SlotCount(level.phaseSizes[static_cast<std::size_t>(p)]);
        const int count = static_cast<int>(level.itemsList.size());
        if (count < slots)
            Add(id, fmt::format("itemsList has {} pieces, the layout takes {}: the set-up stops",
                                count, slots));
        else if (count > slots)
            Add(id, fmt::format("itemsList has {} pieces, the layout takes {}: the rest are never "
                                "placed",
                                count, slots));

        // The dressing is searched for by its allItems index, which is what the pieces of
        // itemsList hold. Its position in the list does not matter here.
        if (dressing_ && std::find(level.itemsList.begin(), level.itemsList.end(), *dressing_) ==
                             level.itemsList.end())
            Add(id, fmt::format("itemsList does not list allItems element {}, the dressing: the "
                                "set-up stops",
                                *dressing_));

        // Maps a tool index to the list position where it first appeared. For the list 4, 7, 4 the
        // piece at k = 2 is reported as repeating tool 4 of piece 0.
        std::map<int, int> firstPosition;
        for (int k = 0; k < count; ++k) {
            const int index = level.itemsList[static_cast<std::size_t>(k)];
            // The -1 only stands for an unknown count; the conditions below use toolCount only
            // when allItems_ is set.
            const int toolCount = allItems_ ? static_cast<int>(allItems_->size()) : -1;
            if (index < 0 || (allItems_ && index >= toolCount)) {
                Add(id, allItems_ ? fmt::format("itemsList piece {} is {}, not an index of "
                                                "allItems ({} tools): the set-up stops",
                                                k, index, toolCount)
                                  : fmt::format("itemsList piece {} is {}, not an index of "
                                                "allItems: the set-up stops",
                                                k, index));
                // Skipping the rest keeps the kind lookup below within the vector and keeps bad
                // indices out of the repeat check.
                continue;
            }
            const auto [first, inserted] = firstPosition.emplace(index, k);
            if (!inserted)
                Add(id, fmt::format("itemsList piece {} repeats tool {} of piece {}: the tool is "
                                    "placed twice",
                                    k, index, first->second));
            if (allItems_ && (*allItems_)[static_cast<std::size_t>(index)] == ToolKind::Neither)
                Add(id, fmt::format("itemsList piece {}: allItems element {} is neither a hold "
                                    "nor a tap tool: its slot stays empty",
                                    k, index));
        }
    }

    // The reader takes as many pieces as itemsList has; more are silently ignored.
    void DependencyLengths(const std::string& id, const std::vector<wl::XmlNode>& levels,
                           std::size_t itemCount) {
        for (const wl::XmlNode& node : levels) {
            // An element without an id compares unequal to any string, so it is passed over here;
            // IdAttributes has already reported it.
            if (node.Attribute("id") != id) continue;
            for (const char* list :
                 {"itemDependsOnThisItemList", "itemThatNeedsToBeDoneBeforeThisOne"}) {
                // With 10 tools listed, a dependency list of 12 pieces is reported as 12 for the
                // 10. A list that is too short is not reported here.
                const std::size_t pieces = SplitAtCommas(node.Child(list).InnerText()).size();
                if (pieces > itemCount)
                    Add(id, fmt::format("{} has {} pieces for the {} of itemsList: the rest are "
                                        "ignored",
                                        list, pieces, itemCount));
            }
            // Stops after the first level with this id, because a later one that repeats the id is
            // never used.
            return;
        }
    }

    std::vector<LevelProblem>& out_;
    const std::vector<ToolKind>* allItems_;
    std::optional<int> dressing_;
};

// A waiting tool starts a 0.4 s movement lock together with its wait. A wait
// that gives movement back before the lock ends is undone by it: every tool
// stays frozen. (The small clock adds 3.9 s before movement comes back.)
constexpr float kWaitLockSeconds = 0.4f;

// Writes to the log instead of the problem list, since these waits belong to the scene and not to
// a level definition. A tool without the small clock and with a waitTime of 0.3 is warned about;
// one of exactly 0.4 is not.
void WarnAboutShortWaits(std::string_view fileLabel, const wl::World& scene) {
    for (const HoldItemOverItem* tool : scene.FindAll<HoldItemOverItem>(true))
        if (tool->needsWaitTime && !tool->needsToShowClockAnimation &&
            tool->waitTime < kWaitLockSeconds)
            wl::Log::Warningf("{}: '{}': waitTime {} is shorter than the {} s movement lock its "
                              "wait starts: the lock would end after the wait gives movement "
                              "back and leave every tool frozen",
                              fileLabel, tool->gameObject().Path(), tool->waitTime,
                              kWaitLockSeconds);
}

} // namespace

// The order of the checks matters to the level set-up, which shows only the first message: the
// phase count comes first, then the phase pieces, then the dependencies.
std::vector<std::string> UnfinishableLayoutProblems(const LevelDefinition& level) {
    std::vector<std::string> problems;
    if (level.numberOfPhases < 1)
        problems.push_back(fmt::format("numberOfPhases is {}: the level has no phase to finish",
                                       level.numberOfPhases));
    // The count is raised to at least 0 before the cast, because a negative int would become a
    // huge size_t and let every piece through.
    const std::size_t phases = std::min(static_cast<std::size_t>(std::max(level.numberOfPhases, 0)),
                                        level.phaseSizes.size());
    for (std::size_t p = 0; p < phases; ++p) {
        const std::string& piece = level.phaseSizes[p];
        // A piece that is no integer is left out here, as Phases reports it. What remains are
        // pieces such as "0" or "6", which read as numbers but fill no slot.
        if (ParseInteger(piece) && SlotCount(piece) == 0)
            problems.push_back(fmt::format("itemsPerPhase piece {} \"{}\" places no tool (only "
                                           "\"1\" to \"5\" without spaces do)",
                                           p, piece));
    }

    // Entries are -1 or list positions, and the two lists name each other.
    const auto& dependsOn = level.itemDependsOnThisItemList;
    const auto& needsBefore = level.itemThatNeedsToBeDoneBeforeThisOne;
    // The shortest of the three lists sets the limit, so each position below n exists in all of
    // them. Pieces beyond it are not looked at.
    const int n =
        static_cast<int>(std::min({level.itemsList.size(), dependsOn.size(), needsBefore.size()}));
    // Besides -1 for "no partner", only positions below n pass. The partner lookups below rely on
    // this to stay inside the lists.
    const auto valid = [n](int v) { return v == -1 || (v >= 0 && v < n); };
    for (int i = 0; i < n; ++i) {
        // If the tool at position 2 has to wait for the one at 0, dependsOn[0] is 2 and
        // needsBefore[2] is 0. Should needsBefore[2] be -1 instead, the mismatch shows at i = 0.
        const int dependent = dependsOn[static_cast<std::size_t>(i)];
        const int lead = needsBefore[static_cast<std::size_t>(i)];
        if (!valid(dependent))
            problems.push_back(fmt::format("itemDependsOnThisItemList piece {} is {}, neither -1 "
                                           "nor a list position",
                                           i, dependent));
        else if (dependent >= 0 && needsBefore[static_cast<std::size_t>(dependent)] != i)
            problems.push_back(fmt::format("itemDependsOnThisItemList piece {} names list position "
                                           "{}, whose itemThatNeedsToBeDoneBeforeThisOne piece is "
                                           "not {}",
                                           i, dependent, i));
        // The other direction needs its own test. With needsBefore[2] at 0 but dependsOn[0] at -1,
        // the test above sees no partner at i = 0, and only this one finds the mismatch, at i = 2.
        if (!valid(lead))
            problems.push_back(fmt::format("itemThatNeedsToBeDoneBeforeThisOne piece {} is {}, "
                                           "neither -1 nor a list position",
                                           i, lead));
        else if (lead >= 0 && dependsOn[static_cast<std::size_t>(lead)] != i)
            problems.push_back(fmt::format("itemThatNeedsToBeDoneBeforeThisOne piece {} names list "
                                           "position {}, whose itemDependsOnThisItemList piece is "
                                           "not {}",
                                           i, lead, i));
    }
    return problems;
}

std::string LevelProblem::ToString() const {
    if (levelId.empty()) return "Levels.xml: " + message;
    return fmt::format("Levels.xml: level \"{}\": {}", levelId, message);
}

std::vector<LevelProblem> CheckLevelDefinitions(std::string_view documentText,
                                                const std::vector<ToolKind>* allItems,
                                                std::optional<int> dressing) {
    std::vector<LevelProblem> problems;
    // The temporary Checker writes straight into the local list, so an empty result means that no
    // check found a problem.
    Checker(problems, allItems, dressing).Document(documentText);
    return problems;
}

// Only a plain index leaves the callback, not a pointer to an object of the scratch world.
std::optional<int> ReadLevelSceneDressing(std::string_view fileLabel, std::string_view sceneText) {
    std::optional<int> dressing;
    const std::vector<wl::LoadIssue> issues =
        wl::SceneLoader::InspectScene(fileLabel, sceneText, [&](wl::World& scratch) {
            const LevelManager* level = scratch.FindFirst<LevelManager>();
            if (!level) return;
            // Empty elements are passed over but still counted, so the result stays a true
            // allItems index. The loop runs to the end, so if several objects carry the name, the
            // last one is taken.
            for (std::size_t i = 0; i < level->allItems.size(); ++i)
                if (const wl::GameObject* item = level->allItems[i].get();
                    item && item->name == "DressingItem")
                    dressing = static_cast<int>(i);
        });
    // A single load issue discards the index, even when the callback found one.
    return issues.empty() ? dressing : std::nullopt;
}

wl::Result<std::vector<ToolKind>> ReadLevelSceneTools(std::string_view fileLabel,
                                                      std::string_view sceneText) {
    using Out = wl::Result<std::vector<ToolKind>>;
    Out result;
    const std::vector<wl::LoadIssue> issues =
        wl::SceneLoader::InspectScene(fileLabel, sceneText, [&](wl::World& scratch) {
            WarnAboutShortWaits(fileLabel, scratch);
            if (const LevelManager* level = scratch.FindFirst<LevelManager>()) {
                std::vector<ToolKind> kinds;
                // Every element gives one kind, an empty one included, so that positions in kinds
                // stay equal to the allItems indices that itemsList refers to.
                for (const auto& item : level->allItems)
                    kinds.push_back(KindOf(item.get()));
                result = Out::Success(std::move(kinds));
            } else {
                result = Out::Failure(fmt::format("{} has no LevelManager", fileLabel));
            }
        });
    // Comes after the inspection so that a load problem replaces whatever the callback stored, and
    // tool kinds from a scene that did not load properly are not passed on.
    if (!issues.empty())
        result =
            Out::Failure(fmt::format("{} does not load ({} problems)", fileLabel, issues.size()));
    return result;
}

} // namespace wardlark
