#pragma once
// A marker that scene objects may carry; it has no fields and no behaviour,
// and nothing reads it.
#include "engine/core/Component.h"

namespace wardlark {

class SoundSettings : public wl::Component {};

} // namespace wardlark
