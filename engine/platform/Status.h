#pragma once
// The result types of the platform module. A failed operation says why in
// `error`, one sentence naming what it was working on, ready for the log.
//
// Who logs: operations on the player's data (AppData, Preferences) log their
// own failures, because their callers have nothing to add. Lookups whose caller
// knows the context (Resources, Xml, Png, Calendar parsing) only return the
// error; the caller logs it, usually with a word about what it was loading.
#include <string>
#include <utility>

namespace wl {

struct Status {
    bool ok = true;
    std::string error; // empty when ok

    static Status Success() { return {}; }
    static Status Failure(std::string error) { return {false, std::move(error)}; }
};

// A value, or the reason there is none (`value` is then default-constructed).
template <class T> struct Result : Status {
    T value{};

    static Result Success(T value) {
        Result result;
        result.value = std::move(value);
        return result;
    }
    static Result Failure(std::string error) {
        Result result;
        result.ok = false;
        result.error = std::move(error);
        return result;
    }
    // Carries the error of a failed step into a result of another type.
    static Result Failure(const Status& failed) { return Failure(failed.error); }
};

} // namespace wl
