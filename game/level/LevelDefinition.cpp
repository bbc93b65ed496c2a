#include "game/level/LevelDefinition.h"

#include "engine/platform/Resources.h"
#include "engine/platform/Xml.h"
#include "game/core/TextLists.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace wardlark {

namespace {

using Failure = wl::Result<LevelDefinition>;

// Reads piece i of the list `element` as an integer into `out`; the error otherwise.
std::optional<std::string> ReadPiece(const char* element, const std::vector<std::string>& pieces,
                                     std::size_t i, std::size_t itemCount, std::vector<int>& out) {
    if (i >= pieces.size())
        return fmt::format("{} has {} pieces, fewer than the {} of itemsList", element,
                           pieces.size(), itemCount);
    const std::optional<int> value = ParseInteger(pieces[i]);
    if (!value) return fmt::format("{} piece {} \"{}\" is not an integer", element, i, pieces[i]);
    out.push_back(*value);
    return std::nullopt;
}

wl::Result<LevelDefinition> ReadLevel(const wl::XmlNode& level) {
    constexpr std::array<const char*, 5> kChildren{"numberOfPhases", "itemsPerPhase", "itemsList",
                                                   "itemDependsOnThisItemList",
                                                   "itemThatNeedsToBeDoneBeforeThisOne"};
    std::array<std::string, 5> texts;
    for (std::size_t c = 0; c < kChildren.size(); ++c) {
        const wl::XmlNode child = level.Child(kChildren[c]);
        if (!child)
            return Failure::Failure(fmt::format("the level has no element {}", kChildren[c]));
        texts[c] = child.InnerText();
    }

    LevelDefinition def;
    def.found = true;
    const std::optional<int> phases = ParseInteger(texts[0]);
    if (!phases)
        return Failure::Failure(fmt::format("numberOfPhases \"{}\" is not an integer", texts[0]));
    def.numberOfPhases = *phases;
    def.phaseSizes = SplitAtCommas(texts[1]);
    const std::vector<std::string> items = SplitAtCommas(texts[2]);
    const std::vector<std::string> dependsOn = SplitAtCommas(texts[3]);
    const std::vector<std::string> needsBefore = SplitAtCommas(texts[4]);

    // Piece by piece, in the order the set-up reads them.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t n = items.size();
        std::optional<std::string> error = ReadPiece(kChildren[2], items, i, n, def.itemsList);
        if (!error) error = ReadPiece(kChildren[3], dependsOn, i, n, def.itemDependsOnThisItemList);
        if (!error)
            error =
                ReadPiece(kChildren[4], needsBefore, i, n, def.itemThatNeedsToBeDoneBeforeThisOne);
        if (error) return Failure::Failure(*error);
    }
    return wl::Result<LevelDefinition>::Success(std::move(def));
}

} // namespace

std::string LevelIdOf(int patientIndex) {
    return std::to_string(static_cast<long long>(patientIndex) + 1);
}

wl::Result<LevelDefinition> ReadLevelDefinition(std::string_view documentText,
                                                std::string_view levelId) {
    wl::Result<wl::XmlDocument> doc = wl::XmlDocument::Parse(documentText);
    if (!doc.ok)
        return Failure::Failure(
            fmt::format("the level definitions are not well-formed XML: {}", doc.error));
    wl::Result<std::vector<wl::XmlNode>> levels = doc.value.Select("/xml/level");
    if (!levels.ok) return Failure::Failure(levels.error);

    for (std::size_t n = 0; n < levels.value.size(); ++n) {
        const std::optional<std::string> id = levels.value[n].Attribute("id");
        if (!id) return Failure::Failure(fmt::format("level element {} has no id attribute", n));
        if (*id == levelId) return ReadLevel(levels.value[n]);
    }
    return wl::Result<LevelDefinition>::Success(LevelDefinition{});
}

wl::Result<LevelDefinition> LoadLevelDefinition(std::string_view levelId) {
    wl::Result<std::string> text = wl::Resources::LoadText(kLevelsResource);
    if (!text.ok)
        return Failure::Failure(fmt::format("the text resource \"{}\" cannot be read: {}",
                                            kLevelsResource, text.error));
    // Each level is read from the document once per run and kept: every level
    // set-up asks for one, and the document only changes when its text does.
    static std::mutex mutex;
    static std::string keptText;
    static std::unordered_map<std::string, wl::Result<LevelDefinition>> kept;
    std::lock_guard lock(mutex);
    if (text.value != keptText) {
        kept.clear();
        keptText = std::move(text.value);
    }
    auto found = kept.find(std::string(levelId));
    if (found == kept.end())
        found = kept.emplace(std::string(levelId), ReadLevelDefinition(keptText, levelId)).first;
    return found->second;
}

} // namespace wardlark
