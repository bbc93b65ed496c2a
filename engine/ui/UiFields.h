/*
 * Gives each user-interface enum a table of its values and their texts, and plugs it into the
 * shared enum field support from EnumField.h. An enum needs two specialisations: EnumNames holds
 * the label and the table, and FieldTraits takes its whole behaviour from EnumFieldTraits. Both
 * must be seen before code that would instantiate the general templates for the same enum, so
 * include this header ahead of such uses.
 */
#pragma once
// The user-interface enums as scene-file fields: each is written as its name
// ("MiddleCenter"). For the sources that declare such fields.
#include "engine/ui/EnumField.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <utility>

namespace wl {

template <> struct EnumNames<TextAlignment> {
    static constexpr const char* type = "alignment";
    // The texts are independent of the C++ enumerators: renaming an enumerator leaves its text as
    // it was. The compiler does not notice a missing row, so a new value has to be added here by
    // hand.
    static constexpr std::pair<TextAlignment, const char*> values[] = {
        {TextAlignment::UpperLeft, "UpperLeft"},       {TextAlignment::UpperCenter, "UpperCenter"},
        {TextAlignment::UpperRight, "UpperRight"},     {TextAlignment::MiddleLeft, "MiddleLeft"},
        {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"},       {TextAlignment::LowerCenter, "LowerCenter"},
        {TextAlignment::LowerRight, "LowerRight"}};
};

template <> struct FieldTraits<TextAlignment> : EnumFieldTraits<TextAlignment> {};

template <> struct EnumNames<GridAxis> {
    static constexpr const char* type = "axis";
    static constexpr std::pair<GridAxis, const char*> values[] = {
        {GridAxis::Horizontal, "Horizontal"}, {GridAxis::Vertical, "Vertical"}};
};

template <> struct EnumNames<GridConstraint> {
    // Free text, not a C++ identifier.
    static constexpr const char* type = "grid constraint";
    static constexpr std::pair<GridConstraint, const char*> values[] = {
        {GridConstraint::Flexible, "Flexible"},
        {GridConstraint::FixedColumnCount, "FixedColumnCount"},
        {GridConstraint::FixedRowCount, "FixedRowCount"}};
};

template <> struct FieldTraits<GridAxis> : EnumFieldTraits<GridAxis> {};
template <> struct FieldTraits<GridConstraint> : EnumFieldTraits<GridConstraint> {};

template <> struct EnumNames<ScrollMovement> {
    static constexpr const char* type = "movement type";
    static constexpr std::pair<ScrollMovement, const char*> values[] = {
        {ScrollMovement::Unrestricted, "Unrestricted"},
        {ScrollMovement::Elastic, "Elastic"},
        {ScrollMovement::Clamped, "Clamped"}};
};

template <> struct FieldTraits<ScrollMovement> : EnumFieldTraits<ScrollMovement> {};

} // namespace wl
