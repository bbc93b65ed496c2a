#pragma once
// The local date and time, and the one text form the game stores them in:
// "YYYY-MM-DD HH:MM:SS", the same on every device whatever its language.
// Dates are in the Gregorian calendar, years 1 to 9999.
#include "engine/platform/Status.h"

#include <optional>
#include <string>
#include <string_view>

namespace wl {

struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1 = January .. 12
    int day = 1;   // 1 .. 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 = Sunday .. 6 = Saturday (1970-01-01 was a Thursday)

    bool operator==(const LocalDateTime&) const = default;
};

class Calendar {
public:
    // The present local date and time from the system clock, or the moment
    // set for testing.
    static LocalDateTime Now();
    // Makes Now() answer `now` (its weekday recomputed from its date) until
    // reset with nullopt.
    static void SetNowForTesting(std::optional<LocalDateTime> now);

    // "2024-03-09 07:05:00".
    static std::string Format(const LocalDateTime& time);
    // Reads exactly the form Format writes; anything else, or a date or time
    // that does not exist ("2023-02-29 ..", "24:00:00"), is an error. The
    // weekday is computed.
    static Result<LocalDateTime> Parse(std::string_view text);

    static bool IsValidDate(int year, int month, int day);
    // 0 = Sunday .. 6 = Saturday, for a valid date.
    static int Weekday(int year, int month, int day);

    // Calendar days from the date of `from` to the date of `to` (times of day
    // ignored): 1 from any moment of 31 Dec to any moment of 1 Jan; negative
    // when `to` is earlier.
    static long DaysBetween(const LocalDateTime& from, const LocalDateTime& to);
    // Whether `later` falls on the calendar day after `earlier`.
    static bool IsNextDay(const LocalDateTime& earlier, const LocalDateTime& later);
};

} // namespace wl
