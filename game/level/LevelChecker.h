#pragma once
// The developer check of the level definitions: for each of the nine
// patients, every problem the level set-up would stop on or silently
// mishandle (a missing or unmatched id, a piece that does not read, lists of
// different lengths, an index outside the level scene's tools, a tool that is
// neither a hold nor a tap tool, a phase layout the navigation does not know).
#include "engine/platform/Status.h"
#include "game/level/PhaseLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wardlark {

struct LevelProblem {
    std::string levelId; // "" for a problem of the whole document
    std::string message;
    std::string ToString() const; // "Levels.xml: level \"3\": message"
};

struct LevelDefinition;

// The problems of one level that leave it impossible to finish: no phase, a
// phase that places no tool, a dependency piece that is neither -1 nor a list
// position or does not name its partner back. The level set-up refuses such a
// level with the first of these messages; the check reports them all.
std::vector<std::string> UnfinishableLayoutProblems(const LevelDefinition& level);

// Checks the text of the level definitions. `allItems` is the kind of each
// tool of the level scene's LevelManager.allItems, when known; without it the
// indices are checked only for sign.
// `dressing` is the allItems index of the dressing, when known: the set-up
// finds the dressing by name once the unlisted tools are gone, so a level that
// does not list it stops the set-up.
std::vector<LevelProblem> CheckLevelDefinitions(std::string_view documentText,
                                                const std::vector<ToolKind>* allItems,
                                                std::optional<int> dressing = std::nullopt);

// Builds a level scene from its file text in a scratch world, without running
// it, and gives the kind of each element of its LevelManager's allItems.
wl::Result<std::vector<ToolKind>> ReadLevelSceneTools(std::string_view fileLabel,
                                                      std::string_view sceneText);
// The same scene's allItems index of the object named "DressingItem"; nothing
// when the scene does not build or no element of allItems is it.
std::optional<int> ReadLevelSceneDressing(std::string_view fileLabel, std::string_view sceneText);

} // namespace wardlark
