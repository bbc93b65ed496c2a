/*
 * Registers the SoundSettings component with no fields or operations.
 */
#include "game/audio/SoundSettings.h"

#include "engine/core/ComponentRegistry.h"

namespace wardlark {

WL_COMPONENT(SoundSettings, 0) {}

} // namespace wardlark
