/*
 * Turns a date and time into text and back. Write uses the calendar's fixed form; Read tries that
 * form first and falls back to ReadOlderForm. The fallback has Split cut the text into numbers,
 * separators and a letter marker, picks the field order from the separators, and lets Make check
 * the ranges. Text that fits no form gives nullopt, not a guessed date.
 */
#include "game/shell/QuitTimeText.h"

#include <cctype>
#include <vector>

namespace wardlark::QuitTimeText {

namespace {

// Splits `text` into its numbers and the separators between them; letters
// (an "AM" / "PM" marker) end up in `marker`.
struct Pieces {
    std::vector<int> numbers;
    std::vector<char> separators; // separators[i] follows numbers[i]
    std::string marker;
};

std::optional<Pieces> Split(std::string_view text) {
    Pieces p;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            long value = 0;
            std::size_t digits = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                value = value * 10 + (text[i] - '0');
                // Stops at the fifth digit, so a value never exceeds 9999 and cannot overflow.
                if (++digits > 4) return std::nullopt;
                ++i;
            }
            p.numbers.push_back(static_cast<int>(value));
            // Pushed together with the number, which keeps both lists the same length; '\0' means
            // no separator seen yet.
            p.separators.push_back('\0');
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            // A second run of letters is refused, so "PM" reads but "p.m." does not.
            if (!p.marker.empty()) return std::nullopt;
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
                p.marker += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
        } else {
            // Only the first mark after a number is kept. Spaces are skipped, and an extra dot is
            // tolerated; any other stray mark fails the text.
            if (c != ' ' && !p.numbers.empty() && p.separators.back() == '\0')
                p.separators.back() = c;
            else if (c != ' ' && c != '.')
                return std::nullopt;
            ++i;
        }
    }
    return p;
}

std::optional<wl::LocalDateTime> Make(int year, int month, int day, int hour, int minute,
                                      int second) {
    if (!wl::Calendar::IsValidDate(year, month, day)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    wl::LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    // Worked out from the date, as the text carries no weekday.
    t.weekday = wl::Calendar::Weekday(year, month, day);
    return t;
}

std::optional<wl::LocalDateTime> ReadOlderForm(std::string_view text) {
    const std::optional<Pieces> p = Split(text);
    if (!p || p->numbers.size() != 6) return std::nullopt;
    const auto& n = p->numbers;
    const auto& s = p->separators;
    if (s[3] != ':' || s[4] != ':' || n[2] < 1000) return std::nullopt; // four-digit years only
    int hour = n[3];
    if (p->marker == "AM" || p->marker == "PM") {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15.
        hour = hour % 12 + (p->marker == "PM" ? 12 : 0);
    } else if (!p->marker.empty()) {
        return std::nullopt;
    }
    if (s[0] == '/' && s[1] == '/') {
        // Month first, as the default form writes it; a first number above 12
        // can only be a day.
        const bool dayFirst = n[0] > 12 && n[1] <= 12;
        return Make(n[2], dayFirst ? n[1] : n[0], dayFirst ? n[0] : n[1], hour, n[4], n[5]);
    }
    if (s[0] == '.' && s[1] == '.') return Make(n[2], n[1], n[0], hour, n[4], n[5]);
    return std::nullopt;
}

} // namespace

std::string Write(const wl::LocalDateTime& time) {
    return wl::Calendar::Format(time);
}

std::optional<wl::LocalDateTime> Read(std::string_view text) {
    if (wl::Result<wl::LocalDateTime> fixed = wl::Calendar::Parse(text); fixed.ok)
        return fixed.value;
    return ReadOlderForm(text);
}

} // namespace wardlark::QuitTimeText
