/*
 * Turns free text into a test name, holding each separator back until another letter or digit
 * follows.
 */
#include "CaseName.h"

#include <cctype>

namespace wl::test {

std::string TestNameOf(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // Gaps at either end leave nothing: " a, b!" gives "a_b".
            if (gap && !out.empty()) out += '_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "unnamed" : out;
}

} // namespace wl::test
