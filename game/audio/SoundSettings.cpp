#include "game/audio/SoundSettings.h"

namespace wardlark {

WL_COMPONENT(SoundSettings, 0) {}

} // namespace wardlark
