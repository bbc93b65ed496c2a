// Comma-separated lists and the integers written in them.
#include "game/core/TextLists.h"

#include <gtest/gtest.h>

using namespace wardlark;

// A text with n commas splits into n + 1 pieces: "a,,b," has three commas and gives four pieces,
// and an empty text gives one empty piece instead of an empty list. Spaces stay in the pieces, so
// " 7" keeps its blank.
TEST(TextLists, SplitKeepsEveryEmptyPiece) {
    EXPECT_EQ(SplitAtCommas(""), std::vector<std::string>{""});
    EXPECT_EQ(SplitAtCommas("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitAtCommas("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(SplitAtCommas(",4, 7"), (std::vector<std::string>{"", "4", " 7"}));
    EXPECT_EQ(JoinWithCommas(SplitAtCommas("ja,xdag,,nein")), "ja,xdag,,nein");
    EXPECT_EQ(JoinWithCommas({}), "");
}

TEST(TextLists, IntegersWithSignAndSurroundingSpace) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus is applied.
    const Case cases[] = {
        {"0", 0},
        {"27", 27},
        {"-1", -1},
        {"+5", 5},
        {" 7", 7},
        {"\t-3 \n", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"3,", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"x", std::nullopt},
    };
    // The text is quoted in the failure message so that cases of only blanks can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}
