#pragma once
// The game's version, as the build names it (the project's version in CMake).

namespace wl {

const char* Version();

} // namespace wl
