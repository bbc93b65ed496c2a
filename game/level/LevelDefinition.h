#pragma once
// The level definitions: the text resource "Levels", an XML document with one
// <level id="..."> per patient under the root <xml>. Each level holds
// numberOfPhases, itemsPerPhase, itemsList, itemDependsOnThisItemList and
// itemThatNeedsToBeDoneBeforeThisOne.
#include "engine/platform/Status.h"

#include <string>
#include <string_view>
#include <vector>

namespace wardlark {

inline constexpr const char* kLevelsResource = "Levels";

// What one level says, read but not yet laid out.
struct LevelDefinition {
    bool found = false;                  // a level with the wanted id exists
    int numberOfPhases = 0;              // 0 when none was found
    std::vector<std::string> phaseSizes; // the itemsPerPhase pieces, as text
    std::vector<int> itemsList;          // indices into the level scene's tools
    // The first itemsList-count pieces of the two dependency lists.
    std::vector<int> itemDependsOnThisItemList;
    std::vector<int> itemThatNeedsToBeDoneBeforeThisOne;
};

// The id of a patient's level: the patient index plus one, as text ("1" for patient 0).
std::string LevelIdOf(int patientIndex);

// Reads the first level whose id attribute is exactly `levelId` from the
// document text. A level that matches nothing is not an error (`found` false).
// Errors name the element and the piece; the caller adds the level id.
wl::Result<LevelDefinition> ReadLevelDefinition(std::string_view documentText,
                                                std::string_view levelId);

// The same from the text resource "Levels".
wl::Result<LevelDefinition> LoadLevelDefinition(std::string_view levelId);

} // namespace wardlark
