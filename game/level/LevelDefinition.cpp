/*
 * Finds one level by its id in the XML level definitions and turns its comma-separated lists into
 * numbers. ReadLevelDefinition parses the text it is given on each call, while LoadLevelDefinition
 * keeps the parsed document and the levels already read in static storage behind one mutex. Both
 * go through ParseLevels, ReadFromDocument and ReadLevel, which hand a failure up as a Result with
 * a message. An unknown id is a success with `found` false, so callers must check both flags.
 */
#include "game/level/LevelDefinition.h"

#include "engine/platform/Resources.h"
#include "engine/platform/Xml.h"
#include "game/core/TextLists.h"

#include "engine/core/FileStamp.h"

#include <fmt/format.h>
#include <time.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace wardlark {

namespace {

using Failure = wl::Result<LevelDefinition>;

// Reads piece i of the list `element` as an integer into `out`; the error otherwise.
std::optional<std::string> ReadPiece(const char* element, const std::vector<std::string>& pieces,
                                     std::size_t i, std::size_t itemCount, std::vector<int>& out) {
    // The count of itemsList sets how many pieces each list must have: with 10 items and 9 pieces
    // here, i = 9 fails, while an eleventh piece would not be read.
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
    // Parallel to kChildren: texts[c] belongs to kChildren[c], so reordering the names also means
    // changing the fixed indices below.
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
    // Not checked here: LevelManager::LayOutPhases parses each piece and also needs the text
    // itself for the slot layout.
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
    // Widened before adding, so the largest int does not overflow; an index of -1 gives "0".
    return std::to_string(static_cast<long long>(patientIndex) + 1);
}

namespace {

// The first level of `doc` whose id is `levelId`.
wl::Result<LevelDefinition> ReadFromDocument(const wl::XmlDocument& doc, std::string_view levelId) {
    wl::Result<std::vector<wl::XmlNode>> levels = doc.Select("/xml/level");
    if (!levels.ok) return Failure::Failure(levels.error);

    // The search stops at the first match, so an element without an id is an error only when it
    // comes before the wanted level.
    for (std::size_t n = 0; n < levels.value.size(); ++n) {
        const std::optional<std::string> id = levels.value[n].Attribute("id");
        if (!id) return Failure::Failure(fmt::format("level element {} has no id attribute", n));
        if (*id == levelId) return ReadLevel(levels.value[n]);
    }
    return wl::Result<LevelDefinition>::Success(LevelDefinition{});
}

wl::Result<wl::XmlDocument> ParseLevels(std::string_view documentText) {
    wl::Result<wl::XmlDocument> doc = wl::XmlDocument::Parse(documentText);
    if (!doc.ok)
        return wl::Result<wl::XmlDocument>::Failure(
            fmt::format("the level definitions are not well-formed XML: {}", doc.error));
    return doc;
}

// The levels file as read and parsed, kept for the whole run: every Level
// set-up asks for one level, and the file only changes when it is edited.
struct KeptLevels {
    std::string file; // empty: nothing kept
    std::optional<wl::FileStamp> stamp;
    // A file changed within the file system's timestamp granularity of its
    // reading may change again with the same stamp: its text is compared anew.
    bool stampTrusted = false;
    std::string text;
    wl::Result<wl::XmlDocument> document;
    // Results by level id, failures and unknown ids included; they must be cleared whenever
    // `document` is replaced.
    std::unordered_map<std::string, wl::Result<LevelDefinition>> levels;
};

constexpr long long kStampGranularityNs = 2'000'000'000LL;

long long NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

wl::Result<LevelDefinition> ReadLevelDefinition(std::string_view documentText,
                                                std::string_view levelId) {
    const wl::Result<wl::XmlDocument> doc = ParseLevels(documentText);
    if (!doc.ok) return Failure::Failure(doc.error);
    return ReadFromDocument(doc.value, levelId);
}

wl::Result<LevelDefinition> LoadLevelDefinition(std::string_view levelId) {
    const auto unreadable = [](const std::string& why) {
        return Failure::Failure(
            fmt::format("the text resource \"{}\" cannot be read: {}", kLevelsResource, why));
    };
    static std::mutex mutex;
    static KeptLevels kept;
    std::lock_guard lock(mutex);

    // Located on every call, even with a kept document, so that a moved or vanished file is
    // noticed.
    const wl::Result<std::string> file = wl::Resources::Locate(kLevelsResource);
    if (!file.ok) {
        kept = KeptLevels{}; // never answered from a file that is gone
        return unreadable(file.error);
    }
    // Taken before the text is read: if the file is rewritten in between, the older stamp is kept
    // and the next call can see the difference.
    const std::optional<wl::FileStamp> stamp = wl::StampOf(file.value);
    const bool sameStamp = stamp && kept.file == file.value && kept.stamp == stamp;
    if (!(sameStamp && kept.stampTrusted)) {
        wl::Result<std::string> text = wl::Resources::LoadText(kLevelsResource);
        if (!text.ok) {
            kept = KeptLevels{};
            return unreadable(text.error);
        }
        // An identical text under a new stamp keeps the parsed document and its levels. Comparing
        // the file name too makes the first call parse even an empty text, since `kept.text`
        // starts out empty.
        if (kept.file != file.value || text.value != kept.text) {
            kept.levels.clear();
            kept.text = std::move(text.value);
            kept.document = ParseLevels(kept.text);
        }
        kept.file = file.value;
        kept.stamp = stamp;
        // A file modified at 10.0 s and read at 11.5 s is only 1.5 s old, so the next call reads
        // it again; once a reading happens after 12.0 s, the stamp alone is enough.
        kept.stampTrusted = stamp && NowNs() - stamp->modifiedNs > kStampGranularityNs;
    }
    if (!kept.document.ok) return Failure::Failure(kept.document.error);
    auto found = kept.levels.find(std::string(levelId));
    if (found == kept.levels.end())
        found = kept.levels
                    .emplace(std::string(levelId), ReadFromDocument(kept.document.value, levelId))
                    .first;
    // Returned as a copy, so a caller may move the lists out, as LevelManager::SetUp does, without
    // emptying the kept level.
    return found->second;
}

} // namespace wardlark
