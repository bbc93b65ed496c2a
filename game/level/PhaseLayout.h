#pragma once
// The tables by which a phase's tools are laid out in a row: the slots of each
// itemsPerPhase piece, their offsets from the phase centre, and which done
// mark each placed tool gets.
#include <string_view>

namespace wardlark {

// A tool of the level, by the component that drives it (both count as Hold).
enum class ToolKind { Hold, Tap, Neither };

inline constexpr float kToolRowY = -600;      // local y of every tool row
inline constexpr float kDoneMarkY = -635;     // local y of the done marks
inline constexpr float kDoneMarkOffsetX = 45; // a done mark sits this far right of its tool

// "1" to "5" give that many slots; any other text (" 3", "6", "") none.
int SlotCount(std::string_view piece);

// Offset from the phase centre of slot `slot` (from 0, left to right). Only the
// first slot of a "2" phase depends on the kind: -110 for a hold tool, -70 otherwise.
float SlotOffset(std::string_view piece, int slot, ToolKind kind);

// What a placed tool's done mark becomes.
struct DoneMarkRule {
    enum Kind {
        NotHandled, // neither assigned nor moved
        Own,        // the tool keeps its mark, which is moved beside it
        Shared      // element `sharedIndex` of the shared marks, moved beside it
    } kind = NotHandled;
    int sharedIndex = -1;
};

// The done-mark rule of slot `slot` (from 0) of phase `phase`.
DoneMarkRule DoneMarkFor(std::string_view piece, int phase, int slot, ToolKind kind);

} // namespace wardlark
