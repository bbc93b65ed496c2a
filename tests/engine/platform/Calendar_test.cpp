/*
 * Exercises date arithmetic and the fixed text form of local times, such as "2024-03-09 07:05:00".
 * At builds the expected values, with the weekday worked out from the date, to compare with what
 * Parse and Now return. Parse and Format are checked as a pair, while DaysBetween and IsNextDay
 * are checked on calendar dates, not elapsed hours. The time fixed for testing is shared by the
 * process and has to be released before the system clock can be read again.
 */
#include "engine/platform/Calendar.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// The hour defaults to noon for cases where only the date matters. The weekday counts from 0 for
// Sunday to 6 for Saturday and is filled in so that the result can equal a parsed time.
LocalDateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    LocalDateTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.weekday = Calendar::Weekday(year, month, day);
    return time;
}

TEST(Calendar, TextRoundTripsAndGetsTheWeekday) {
    struct Case {
        const char* text;
        int weekday;
    };
    // Years 0001 and 9999 are the ends of what four digits can hold once year 0 is refused. 2000
    // is divisible by 400 and so keeps its leap day, unlike 1900, which is rejected in the next
    // test.
    const std::vector<Case> cases = {
        {"2024-03-09 07:05:00", 6}, // Saturday
        {"2024-02-29 23:59:59", 4}, // leap day, Thursday
        {"2000-02-29 00:00:00", 2}, // leap century, Tuesday
        {"1970-01-01 00:00:00", 4}, // Thursday
        {"2023-12-31 18:30:15", 0}, // Sunday
        {"0001-01-01 00:00:00", 1}, // Monday
        {"9999-12-31 23:59:59", 5}, // Friday
    };
    for (const Case& c : cases) {
        const Result<LocalDateTime> parsed = Calendar::Parse(c.text);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.value.weekday, c.weekday) << c.text;
        EXPECT_EQ(Calendar::Format(parsed.value), c.text);
    }
    // The six numbers all differ, so two fields swapped by Parse would be noticed.
    const LocalDateTime parsed = Calendar::Parse("2024-03-09 07:05:01").value;
    EXPECT_EQ(parsed, At(2024, 3, 9, 7, 5, 1));
}

TEST(Calendar, MalformedAndImpossibleTextIsRejected) {
    // Covers wrong shape first, then numbers out of range. "2024-3-09 07:05:000" has the right
    // total of 19 characters, so checking the length is not enough, and the signed entries would
    // get past a number parser that accepts + or -.
    const std::vector<const char*> rejected = {
        "",
        "2024-03-09",
        "2024-03-09 07:05",
        "2024-03-09 07:05:00 ",
        " 2024-03-09 07:05:00",
        "2024/03/09 07:05:00",
        "2024-03-09T07:05:00",
        "2024-3-09 07:05:000",
        "2024-03-09 07:05:0x",
        "+024-03-09 07:05:00",
        "2024-03-09 -7:05:00",
        "3/9/2024 7:05:00 AM", // a culture's own form
        "2023-02-29 10:00:00", // not a leap year
        "1900-02-29 10:00:00", // nor is 1900
        "2024-04-31 10:00:00",
        "2024-13-01 10:00:00",
        "2024-00-10 10:00:00",
        "2024-01-00 10:00:00",
        "0000-01-01 10:00:00",
        "2024-01-01 24:00:00",
        "2024-01-01 10:60:00",
        "2024-01-01 10:00:60",
    };
    for (const char* text : rejected) {
        const Result<LocalDateTime> parsed = Calendar::Parse(text);
        EXPECT_FALSE(parsed.ok) << "accepted \"" << text << "\"";
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(Calendar, DaysBetweenCountsCalendarDays) {
    // Late evening to early morning is one calendar day.
    EXPECT_EQ(Calendar::DaysBetween(At(2024, 3, 9, 23, 59, 59), At(2024, 3, 10, 0, 0, 0)), 1);
    EXPECT_EQ(Calendar::DaysBetween(At(2024, 3, 9, 0, 0, 0), At(2024, 3, 9, 23, 59, 59)), 0);
    // 28 February to 1 March passes the 29th in 2024, hence 2 days; in 2023 it is 1.
    EXPECT_EQ(Calendar::DaysBetween(At(2024, 2, 28), At(2024, 3, 1)), 2); // leap year
    EXPECT_EQ(Calendar::DaysBetween(At(2023, 2, 28), At(2023, 3, 1)), 1);
    EXPECT_EQ(Calendar::DaysBetween(At(2023, 1, 1), At(2024, 1, 1)), 365);
    // The leap day of 2024 falls inside this span, which makes it one day longer than the span
    // from January 2023.
    EXPECT_EQ(Calendar::DaysBetween(At(2024, 1, 1), At(2025, 1, 1)), 366);
    // The sign is kept when the dates are given in reverse, so a clock set back can be told from
    // the same day.
    EXPECT_EQ(Calendar::DaysBetween(At(2024, 3, 10), At(2024, 3, 9)), -1);

    struct Case {
        LocalDateTime earlier, later;
        bool nextDay;
    };
    // The true cases cross the ends of a year, of a leap and a plain February and of a 30-day
    // month. In the last pair the day number rises from 1 to 2, but the dates are 32 days apart,
    // so comparing day numbers alone would be wrong.
    const std::vector<Case> cases = {
        {At(2024, 12, 31, 23), At(2025, 1, 1, 0), true},
        {At(2024, 2, 28), At(2024, 2, 29), true},
        {At(2024, 2, 29), At(2024, 3, 1), true},
        {At(2023, 2, 28), At(2023, 3, 1), true},
        {At(2024, 4, 30), At(2024, 5, 1), true},
        {At(2024, 5, 1), At(2024, 5, 1, 23), false}, // same day
        {At(2024, 5, 1), At(2024, 5, 3), false},
        {At(2024, 5, 2), At(2024, 5, 1), false},
        {At(2024, 5, 1), At(2024, 6, 2), false}, // same day number, next month
    };
    for (const Case& c : cases)
        EXPECT_EQ(Calendar::IsNextDay(c.earlier, c.later), c.nextDay)
            << Calendar::Format(c.earlier) << " -> " << Calendar::Format(c.later);
}

TEST(Calendar, NowCanBeFixedForTesting) {
    LocalDateTime fixed = At(2024, 3, 9, 7, 5, 0);
    fixed.weekday = 0; // wrong on purpose: the date decides
    Calendar::SetNowForTesting(fixed);
    EXPECT_EQ(Calendar::Now(), At(2024, 3, 9, 7, 5, 0));
    // Gives the system clock back; a fixed time left in place would also reach later tests in this
    // process.
    Calendar::SetNowForTesting(std::nullopt);

    // The system clock gives a real date whose weekday matches it.
    const LocalDateTime now = Calendar::Now();
    // The real time is not known here, so only its properties are checked: a valid date, a weekday
    // that fits and a text that parses.
    EXPECT_TRUE(Calendar::IsValidDate(now.year, now.month, now.day));
    EXPECT_EQ(now.weekday, Calendar::Weekday(now.year, now.month, now.day));
    EXPECT_TRUE(Calendar::Parse(Calendar::Format(now)).ok);
}

} // namespace
} // namespace wl
