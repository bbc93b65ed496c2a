/*
 * Gives the build's version string, or a default without one.
 */
#include "engine/core/Version.h"

#ifndef WARDLARK_VERSION
#define WARDLARK_VERSION "0.0.0"
#endif

namespace wl {

const char* Version() {
    return WARDLARK_VERSION;
}

} // namespace wl
