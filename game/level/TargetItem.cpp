/*
 * Registers the target's picture slot as a named field and adds no behaviour of its own.
 */
#include "game/level/TargetItem.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace wardlark {

WL_COMPONENT(TargetItem, 0) {
    t.Field("imageHolderForAnimatedSprite", &TargetItem::imageHolderForAnimatedSprite);
}

} // namespace wardlark
