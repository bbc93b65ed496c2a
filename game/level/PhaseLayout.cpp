#include "game/level/PhaseLayout.h"

#include <array>

namespace wardlark {

int SlotCount(std::string_view piece) {
    if (piece.size() != 1 || piece[0] < '1' || piece[0] > '5') return 0;
    return piece[0] - '0';
}

float SlotOffset(std::string_view piece, int slot, ToolKind kind) {
    static constexpr std::array<float, 1> kOne{0};
    static constexpr std::array<float, 3> kThree{-200, 0, 200};
    static constexpr std::array<float, 4> kFour{-210, -70, 70, 210};
    static constexpr std::array<float, 5> kFive{-280, -140, 0, 140, 280};
    const auto pick = [slot](const auto& offsets) {
        return slot >= 0 && slot < static_cast<int>(offsets.size())
                   ? offsets[static_cast<std::size_t>(slot)]
                   : 0.0f;
    };
    switch (SlotCount(piece)) {
    case 1:
        return pick(kOne);
    case 2:
        // The pair is not symmetric for hold tools: -110 on the left against +70 on the right.
        if (slot == 0) return kind == ToolKind::Hold ? -110.0f : -70.0f;
        return 70.0f;
    case 3:
        return pick(kThree);
    case 4:
        return pick(kFour);
    case 5:
        return pick(kFive);
    default:
        return 0;
    }
}

DoneMarkRule DoneMarkFor(std::string_view piece, int phase, int slot, ToolKind kind) {
    switch (SlotCount(piece)) {
    case 1:
    case 2:
        // The first tool of a one- or two-tool phase: a hold tool takes shared mark 3.
        if (slot == 0 && kind == ToolKind::Hold) return {DoneMarkRule::Shared, 3};
        return {DoneMarkRule::Own, -1};
    case 3:
        // Later three-tool phases get shared marks 0..2 from the phase navigation.
        if (phase == 0) return {DoneMarkRule::Shared, slot};
        return {DoneMarkRule::NotHandled, -1};
    case 4:
    case 5:
        return {DoneMarkRule::Own, -1};
    default:
        return {DoneMarkRule::NotHandled, -1};
    }
}

} // namespace wardlark
