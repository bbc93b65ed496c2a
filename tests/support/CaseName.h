#pragma once
// Readable, stable names for the cases of a parameterised test. A case type
// derives from NamedCase and passes CaseName to INSTANTIATE_TEST_SUITE_P:
//
//   struct Wait : wl::test::NamedCase { float seconds; };
//   INSTANTIATE_TEST_SUITE_P(Waits, HoldWait, ::testing::Values(Wait{"Short", 0.3f}),
//                            wl::test::CaseName{});
//
// The case's name becomes the last part of the test's name ("Waits/HoldWait.X/Short")
// and is what gtest prints for its value, so neither depends on the bytes of the
// case or on where it sits in memory.
#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace wl::test {

struct NamedCase {
    std::string name;

    friend std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }
};

// The letters and digits of `text`, every other run of characters as one
// underscore: the characters gtest accepts in a name ("bars crossing" ->
// "bars_crossing"). An empty text gives "unnamed".
std::string TestNameOf(std::string_view text);

// The name generator for cases that derive from NamedCase (or have a `name`),
// and for cases that are a text themselves; given a prefix, it also names
// whole-number cases ("Patient" -> "Patient0").
struct CaseName {
    std::string prefix;

    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        if constexpr (std::integral<T>)
            return TestNameOf(prefix + std::to_string(info.param));
        else if constexpr (std::convertible_to<T, std::string_view>)
            return TestNameOf(prefix + std::string(info.param));
        else
            return TestNameOf(prefix + std::string(info.param.name));
    }
};

} // namespace wl::test
