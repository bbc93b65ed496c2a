/*
 * Turns the system clock, a fixed 19-character text and plain dates into one another. Weekday and
 * DaysBetween both reduce a date to a day number through DaysFromCivil, so date questions become
 * integer arithmetic. Parse checks in stages: shape, digits, existing date, time range, and only
 * then computes the weekday. The moment set for testing is the one piece of shared state; Now and
 * SetNowForTesting reach it under a mutex.
 */
#include "engine/platform/Calendar.h"

#include <fmt/format.h>

#include <ctime>
#include <mutex>

namespace wl {
namespace {

std::mutex gMutex;
std::optional<LocalDateTime> gNowForTesting;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1 to 12, since it indexes the table unchecked; IsValidDate tests the month
// before calling.
int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a Gregorian date (the civil-from-days inverse by
// eras of 400 years, exact for every year).
long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so a leap day is the last day of its year and shifts no later
    // month. January and February belong to the year before.
    const long y = static_cast<long>(year) - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too: -1 gives (-1 - 399) / 400 = -1, where plain division
    // would give 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    // The days before a month counted from March = 0: April gives (153 + 2) / 5 = 31, the length
    // of March.
    const long dayOfYear = (153L * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the era is 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Reads `count` decimal digits at `text[at]`; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // `text` is indexed unchecked, so the caller must have verified its length, as Parse does.
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

LocalDateTime Calendar::Now() {
    {
        std::lock_guard lock(gMutex);
        if (gNowForTesting) return *gNowForTesting;
    }
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalDateTime now;
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second reads as :59
    now.weekday = local.tm_wday;
    return now;
}

void Calendar::SetNowForTesting(std::optional<LocalDateTime> now) {
    // Equality compares the weekday as well, so a stale one would make equal moments differ.
    if (now) now->weekday = Weekday(now->year, now->month, now->day);
    std::lock_guard lock(gMutex);
    gNowForTesting = now;
}

std::string Calendar::Format(const LocalDateTime& time) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", time.year, time.month, time.day,
                       time.hour, time.minute, time.second);
}

Result<LocalDateTime> Calendar::Parse(std::string_view text) {
    using R = Result<LocalDateTime>;
    const auto refuse = [&](std::string_view why) {
        return R::Failure("\"" + std::string(text) + "\" is not a date and time " +
                          std::string(why));
    };
    // Positions of "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return refuse("of the form YYYY-MM-DD HH:MM:SS");
    LocalDateTime time;
    time.year = Digits(text, 0, 4);
    time.month = Digits(text, 5, 2);
    time.day = Digits(text, 8, 2);
    time.hour = Digits(text, 11, 2);
    time.minute = Digits(text, 14, 2);
    time.second = Digits(text, 17, 2);
    if (time.year < 0 || time.month < 0 || time.day < 0 || time.hour < 0 || time.minute < 0 ||
        time.second < 0)
        return refuse("of the form YYYY-MM-DD HH:MM:SS");
    if (!IsValidDate(time.year, time.month, time.day)) return refuse("(no such date)");
    if (time.hour > 23 || time.minute > 59 || time.second > 59) return refuse("(no such time)");
    time.weekday = Weekday(time.year, time.month, time.day);
    return R::Success(time);
}

bool Calendar::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int Calendar::Weekday(int year, int month, int day) {
    // 1970-01-01 was a Thursday (4).
    const long days = DaysFromCivil(year, month, day);
    // The remainder is negative before 1970, hence the extra 7: day -1 gives (-1 + 7 + 4) % 7 = 3,
    // a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

long Calendar::DaysBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return DaysFromCivil(to.year, to.month, to.day) -
           DaysFromCivil(from.year, from.month, from.day);
}

bool Calendar::IsNextDay(const LocalDateTime& earlier, const LocalDateTime& later) {
    return DaysBetween(earlier, later) == 1;
}

} // namespace wl
