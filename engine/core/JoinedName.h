#pragma once
// Two names joined in a buffer on the stack ("Sponge" + "Idle"), for the
// animation states and lookups built from an object's name while playing: the
// usual short names make no string (a long one spills to the heap).
//
//     animator->Play(wl::JoinedName(gameObject().name, "Idle"));
#include <fmt/format.h>

#include <string_view>

namespace wl {

class JoinedName {
public:
    JoinedName(std::string_view first, std::string_view second) {
        text_.append(first.data(), first.data() + first.size());
        text_.append(second.data(), second.data() + second.size());
    }
    JoinedName(const JoinedName&) = delete;
    JoinedName& operator=(const JoinedName&) = delete;

    std::string_view view() const { return {text_.data(), text_.size()}; }
    operator std::string_view() const { return view(); }

private:
    fmt::basic_memory_buffer<char, 128> text_;
};

} // namespace wl
