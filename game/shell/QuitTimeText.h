#pragma once
// The text form of the daily reward's "VremeQuit" moment. It is written in
// one fixed form, "YYYY-MM-DD HH:MM:SS", whatever the device's language, so a
// change of language never makes it unreadable. Stores written by older
// versions hold the device's own date form; those are still read:
// "M/D/YYYY h:mm:ss AM" or "M/D/YYYY H:mm:ss" (month first, unless the first
// number cannot be a month), and "D.M.YYYY H:mm:ss" (a dot after the year
// allowed).
#include "engine/platform/Calendar.h"

#include <optional>
#include <string>
#include <string_view>

namespace wardlark::QuitTimeText {

std::string Write(const wl::LocalDateTime& time);
// The fixed form first, then the older forms; nullopt when neither reads.
std::optional<wl::LocalDateTime> Read(std::string_view text);

} // namespace wardlark::QuitTimeText
