/*
 * Fixes the wording of amounts and months. words() spells a whole amount as one phrase, while
 * cconv, lacconv, thconv, hconv, tconv and uconv each take the full number and return the word for
 * their own place. The month helpers count from April as 1. The strings are compared letter by
 * letter, so spelling and trailing blanks are part of the result.
 */
#include "core/text/words.h"

#include <gtest/gtest.h>

#include <limits>

using namespace nimbral::text;

TEST(Words, wholeAmountsInIndianNumbering) {
    struct Case {
        std::int64_t n;
        const char* want;
    };
    // Hundreds, thousands, lakhs and crores bring their own trailing blank, which stays when
    // nothing follows: 100 is "One Hundred " but 105 ends in Five. One lakh or crore is singular,
    // two or more are Lacs and Crores. Zero is empty, and anything negative or above 999999999
    // gives ten dots.
    const Case cases[] = {
        {0, ""},
        {7, "Seven"},
        {10, "Ten"},
        {14, "Fourteen"},
        {19, "Ninteen"},
        {40, "Fourty"},
        {47, "Fourty Seven"},
        {60, "Sixty"},
        {99, "Ninety Nine"},
        {100, "One Hundred "},
        {105, "One Hundred Five"},
        {1005, "One Thousand Five"},
        {1010, "One Thousand Ten"},
        {14000, "Fourteen Thousand "},
        {100000, "One Lakh "},
        {110000, "One Lakh Ten Thousand "},
        {200000, "Two Lacs "},
        {1000000, "Ten Lacs "},
        {1000100, "Ten Lacs One Hundred "},
        {1900000, "Ninteen Lacs "},
        {10000000, "One Crore "},
        {10000001, "One Crore One"},
        {20000000, "Two Crores "},
        {100000000, "Ten Crores "},
        {123456789, "Twelve Crores Thirty Four Lacs Fifty Six Thousand Seven Hundred Eighty Nine"},
        {999999999,
         "Ninety Nine Crores Ninety Nine Lacs Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {1000000000, ".........."},
        {std::numeric_limits<std::int64_t>::max(), ".........."},
        {-5, ".........."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(c.n), QString::fromLatin1(c.want)) << c.n;
}

TEST(Words, digitAndPairWordsAreEmptyOutsideTheirRange) {
    EXPECT_EQ(c_ones(9), QStringLiteral("Nine"));
    EXPECT_EQ(c_tens(90), QStringLiteral("Ninety"));
    for (int n : {0, -1, 10})
        EXPECT_TRUE(c_ones(n).isEmpty()) << n;
    // c_tens takes the whole number, 90 and not 9, so 5 lies below its range.
    for (int n : {0, 5, 100, -12})
        EXPECT_TRUE(c_tens(n).isEmpty()) << n;
}

TEST(Words, placeWordsForChallanBoxes) {
    struct Case {
        std::int64_t n;
        const char *c, *lac, *th, *h, *t, *u;
    };
    // These helpers spell some numbers differently from words(): 14 is Forteen here and Fourteen
    // there, so the two word lists cannot be merged without changing output. The crore box takes
    // up to three digits: 1150000000 holds 115 crores and reads "One hundred Fifteen".
    const Case cases[] = {
        {50, "", "", "", "", "Five", ""},
        {123456789, "Twelve", "Thirty Four", "Fifty Six", "Seven", "Eight", "Nine"},
        {7000, "", "", "Seven", "", "", ""},
        {10000, "", "", "Ten", "", "", ""},
        {14000, "", "", "Forteen", "", "", ""},
        {19000, "", "", "Nineteen", "", "", ""},
        {40000, "", "", "Forty", "", "", ""},
        {90000, "", "", "Ninty", "", "", ""},
        {1500000, "", "Fifteen", "", "", "", ""},
        {120000000, "Twelve", "", "", "", "", ""},
        {1150000000, "One hundred Fifteen", "", "", "", "", ""},
        {9050000000, "Nine hundred Five", "", "", "", "", ""},
        {9999999999, "Nine hundred Ninty Nine", "Ninty Nine", "Ninty Nine", "Nine", "Nine", "Nine"},
        // Too wide for the ten places, or negative: the boxes stay empty.
        {10000000000, "", "", "", "", "", ""},
        {-5, "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cconv(c.n), QString::fromLatin1(c.c)) << c.n;
        EXPECT_EQ(lacconv(c.n), QString::fromLatin1(c.lac)) << c.n;
        EXPECT_EQ(thconv(c.n), QString::fromLatin1(c.th)) << c.n;
        EXPECT_EQ(hconv(c.n), QString::fromLatin1(c.h)) << c.n;
        EXPECT_EQ(tconv(c.n), QString::fromLatin1(c.t)) << c.n;
        EXPECT_EQ(uconv(c.n), QString::fromLatin1(c.u)) << c.n;
    }
}

TEST(Words, financialYearMonths) {
    EXPECT_EQ(mntconv(1), QStringLiteral("April     "));
    EXPECT_EQ(mntconv(6), QStringLiteral("September "));
    EXPECT_EQ(mntconv(9), QStringLiteral("December  "));
    EXPECT_EQ(mntconv(10), QStringLiteral("January   "));
    EXPECT_EQ(mntconv(12), QStringLiteral("March     "));
    EXPECT_EQ(mtconv(12), QStringLiteral("March     "));
    // Month 13 means the whole year for mtconv only; mntconv returns ten blanks for it.
    EXPECT_EQ(mtconv(13), QStringLiteral("Full Year "));
    for (int m : {0, 13})
        EXPECT_EQ(mntconv(m), QString(10, u' ')) << m;
    EXPECT_EQ(mtconv(14), QString(10, u' '));
}

TEST(Words, monthNumbersConvertBothWays) {
    const int fyOfCalendar[] = {10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}; // January .. December
    for (int cal = 1; cal <= 12; ++cal) {
        EXPECT_EQ(amn(cal), fyOfCalendar[cal - 1]) << cal;
        // Going there and back must return the same month: January is 1, becomes 10, and comes
        // back as 1.
        EXPECT_EQ(cmn(amn(cal)), cal) << cal;
    }
    for (int bad : {0, 13, -1}) {
        EXPECT_EQ(amn(bad), 0) << bad;
        EXPECT_EQ(cmn(bad), 0) << bad;
    }
}
