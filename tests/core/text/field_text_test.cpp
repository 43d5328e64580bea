/*
 * Pins down the exact text that the field helpers make from money, rates, whole numbers and typed
 * text, and the number that sval1 reads back out of text. The tests share no state: tables pair an
 * input with the expected result, and the input is streamed into the failure message so that a
 * broken row names itself. Blanks, signs and fill characters all count in the text comparisons.
 */
#include "core/text/field_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace nimbral::text;
using nimbral::Money;
using nimbral::Rate;

namespace {
// Decodes as UTF-8, so the é in the WNAME table arrives as one character and not as two.
QString s(const char* text) {
    return QString::fromUtf8(text);
}
Money paise(std::int64_t p) {
    return Money::fromPaise(p);
}
} // namespace

TEST(FieldText, nsnumWritesWholeNumbersRoundedHalfAwayFromZero) {
    EXPECT_EQ(nsnum(std::int64_t{7}), s("7^"));
    EXPECT_EQ(nsnum(std::int64_t{0}), s("0^"));
    EXPECT_EQ(nsnum(std::int64_t{-12}), s("-12^"));
    struct Case {
        std::int64_t paise;
        const char* want;
    };
    // Halves go away from zero: 1234.50 rupees gives 1235 and -0.50 gives -1. An amount that
    // rounds to nothing loses its minus sign, so -49 paise is 0^ and not -0^.
    const Case cases[] = {
        {123450, "1235^"}, {123449, "1234^"}, {-50, "-1^"}, {-49, "0^"}, {0, "0^"}};
    for (const auto& c : cases)
        EXPECT_EQ(nsnum(paise(c.paise)), s(c.want)) << c.paise;
}

TEST(FieldText, ndsnumAlwaysHasTwoDecimals) {
    struct Case {
        std::int64_t paise;
        const char* want;
    };
    const Case cases[] = {{-500, "-5.00^"},
                          {123450, "1234.50^"},
                          {0, "0.00^"},
                          {5, "0.05^"},
                          {-5, "-0.05^"},
                          {99999999999, "999999999.99^"},
                          // Wider than the usual 12 characters: written in full, never cut.
                          {-123456789012, "-1234567890.12^"}};
    for (const auto& c : cases)
        EXPECT_EQ(ndsnum(paise(c.paise)), s(c.want)) << c.paise;
}

TEST(FieldText, yearTextKeepsOnlyDigits) {
    struct Case {
        const char *in, *want;
    };
    const Case cases[] = {{"2026-27", "202627"},
                          {" 2026-27 ", "202627"},
                          {"", ""},
                          {"AY 25/26", "2526"},
                          {"abc", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(retayear(s(c.in)), s(c.want)) << c.in;
        EXPECT_EQ(retpyear(s(c.in)), s(c.want)) << c.in;
    }
}

TEST(FieldText, retsnumZeroFillsOrKeepsTheFirstCharacters) {
    struct Case {
        const char* in;
        int width;
        const char* want;
    };
    // Blanks at both ends go first, then zeros fill from the left. Text that is still too long
    // keeps its start and loses its end: 1234567 in five places is 12345.
    const Case cases[] = {{"123", 10, "0000000123"},
                          {"1234567", 5, "12345"},
                          {"", 4, "0000"},
                          {"  42  ", 4, "0042"},
                          {"ABCDE", 5, "ABCDE"},
                          {"C001 ", 10, "000000C001"},
                          {"AB", 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(retsnum(s(c.in), c.width), s(c.want)) << c.in << " " << c.width;
}

TEST(FieldText, ssallRightAlignsWholeNumbersAndBlanksZero) {
    struct Case {
        std::int64_t value;
        int width;
        const char* want;
    };
    const Case cases[] = {{0, 10, "          "},
                          {1234, 10, "      1234"},
                          {-5, 4, "  -5"},
                          {1234, 4, "1234"},
                          {12345, 4, "****"}};
    for (const auto& c : cases)
        EXPECT_EQ(ssall(c.value, c.width), s(c.want)) << c.value;

    struct MoneyCase {
        std::int64_t paise;
        int width;
        const char* want;
    };
    // Blank is decided on the exact amount, before rounding: 0 paise is blank, but 40 and -40
    // paise both show a 0 without a sign.
    const MoneyCase money[] = {{0, 6, "      "},    {123450, 6, "  1235"}, {123449, 6, "  1234"},
                               {-150, 6, "    -2"}, {40, 6, "     0"},     {-40, 6, "     0"}};
    for (const auto& c : money)
        EXPECT_EQ(ssall(paise(c.paise), c.width), s(c.want)) << c.paise;
}

TEST(FieldText, ssall2RoundsToTheAskedDecimals) {
    struct Case {
        std::int64_t scaled;
        int scale, width, decimals;
        const char* want;
    };
    // The value is scaled divided by ten to the power of scale, so 1005 with scale 3 is 1.005 and
    // gives 1.01 at two decimals. More decimals than the scale holds are filled with zeros, and a
    // result wider than the field becomes stars.
    const Case cases[] = {
        {0, 2, 8, 3, "        "},
        {0, 3, 5, 0, "     "},
        {123450, 2, 10, 2, "   1234.50"},
        {1005, 3, 8, 2, "    1.01"},
        {-1005, 3, 8, 2, "   -1.01"},
        {1250, 2, 6, 0, "    13"},
        {1249, 2, 6, 0, "    12"},
        {4, 3, 6, 2, "  0.00"}, // not zero, so it shows although it
                                // rounds to nothing
        {75, 3, 6, 4, "0.0750"},
        {123456, 2, 5, 2, "*****"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ssall2(c.scaled, c.scale, c.width, c.decimals), s(c.want))
            << c.scaled << "/10^" << c.scale;

    EXPECT_EQ(ssall2(paise(123450), 10, 2), s("   1234.50"));
    EXPECT_EQ(ssall2(paise(1250), 4, 0), s("  13"));
    EXPECT_EQ(ssall2(Money(), 7, 2), s("       "));
    EXPECT_EQ(ssall2(Rate::fromThousandths(75), 6, 3), s(" 0.075"));
    EXPECT_EQ(ssall2(Rate::fromPercent(1), 6, 4), s("1.0000"));
}

TEST(FieldText, sval1TakesTheLeadingNumberRounded) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* in;
        std::int64_t want;
    };
    // Reading stops at the first character that cannot continue the number, so 1,234 is 1, and
    // text without a leading number is 0. The fraction rounds half away from zero. A number beyond
    // 64 bits is held at the nearest limit instead of wrapping.
    const Case cases[] = {
        {"123", 123},
        {"  42abc", 42},
        {"12.5", 13},
        {"12.49", 12},
        {"-2.5", -3},
        {"-2.4", -2},
        {"+7", 7},
        {".5", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"1,234", 1},
        {"12 34", 12},
        {"007.", 7},
        {"a12", 0},
        {"000123456789012", 123456789012},
        {"123456789012345678", 123456789012345678},
        {"99999999999999999999", kMax},
        {"-99999999999999999999", kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sval1(s(c.in)), c.want) << c.in;
}

TEST(FieldText, wnameKeepsCapitalsDigitsAndBlanks) {
    struct Case {
        const char *in, *want;
    };
    // Dropped signs do not close the gap they leave, so ABC & CO. keeps two blanks. The ends have
    // to be trimmed after the signs are gone, because in "- ABC (P) -" the outer blanks only reach
    // the ends then.
    const Case cases[] = {
        {"M/S. ABC & CO.", "MS ABC  CO"},
        {"  m/s. abc  ltd ", "MS ABC  LTD"},
        {"&&& ./-", ""},
        {"", ""},
        {"a-1 traders", "A1 TRADERS"},
        {"- ABC (P) -", "ABC P"},
        {"A\tB", "AB"},
        {"Café 24", "CAF 24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WNAME(s(c.in)), s(c.want)) << c.in;
}

TEST(FieldText, iscompalIsOnlyCapitalAtoZ) {
    for (char c : {'A', 'M', 'Z'})
        EXPECT_TRUE(ISCOMPAL(QChar::fromLatin1(c))) << c;
    // In ASCII @ comes directly before A and [ directly after Z, so these two catch a range that
    // is one too wide.
    for (char c : {'a', 'z', '0', '9', '@', '[', ' ', '-'})
        EXPECT_FALSE(ISCOMPAL(QChar::fromLatin1(c))) << c;
    EXPECT_FALSE(ISCOMPAL(QChar(u'É')));
}
