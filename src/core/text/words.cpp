/*
 * Spells out whole amounts in two separate ways and converts month numbers. words picks a scale
 * word by the number of digits, words the leading one or two digits with c_ones or c_tens, and
 * calls itself for the remainder. The box functions instead split the amount into ten decimal
 * places and word only their own one or two places. The two ways have their own tables for teens
 * and tens, so a change to one does not reach the other, but they share kOnes for single digits.
 */
#include "core/text/words.h"

#include <array>
#include <initializer_list>

namespace nimbral::text {

namespace {

const std::array<const char*, 10> kOnes = {"",     "One", "Two",   "Three", "Four",
                                           "Five", "Six", "Seven", "Eight", "Nine"};
// The spellings are the program's own and appear on printed challans: keep them.
const std::array<const char*, 10> kTeens = {"Ten",      "Eleven",  "Twelve",  "Thirteen",
                                            "Fourteen", "Fifteen", "Sixteen", "Seventeen",
                                            "Eighteen", "Ninteen"};
const std::array<const char*, 10> kTens = {"",      "",      "Twenty",  "Thirty", "Fourty",
                                           "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// The place family words a few numbers differently from words().
const std::array<const char*, 10> kPlaceTeens = {"Ten",      "Eleven",  "Twelve",  "Thirteen",
                                                 "Forteen",  "Fifteen", "Sixteen", "Seventeen",
                                                 "Eighteen", "Nineteen"};
const std::array<const char*, 10> kPlaceTens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                                "Fifty", "Sixty", "Seventy", "Eighty", "Ninty"};

QString latin(const char* s) {
    return QString::fromLatin1(s);
}

// Joins the non-empty parts with one blank.
QString joinWords(std::initializer_list<QString> parts) {
    QString out;
    for (const QString& p : parts) {
        // An empty part adds no blank, so 20 gives "Twenty" without a trailing one.
        if (p.isEmpty()) continue;
        if (!out.isEmpty()) out += u' ';
        out += p;
    }
    return out;
}

constexpr std::int64_t kPow10[] = {1,       10,       100,       1000,       10000,      100000,
                                   1000000, 10000000, 100000000, 1000000000, 10000000000};

// Digits of n right-aligned in ten places, index 1 (hundreds of crores) to
// 10 (units); all zero when n does not fit.
std::array<int, 11> places(std::int64_t n) {
    std::array<int, 11> d{};
    if (n < 0 || n >= kPow10[10]) return d;
    // Filled from the units upwards: 1205000 puts 1, 2, 0, 5 in places 4 to 7, which lacconv words
    // as "Twelve" and thconv as "Five".
    for (int pos = 10; pos >= 1; --pos, n /= 10)
        d[pos] = static_cast<int>(n % 10);
    return d;
}

QString placeDigit(int d) {
    return latin(kOnes[d]);
}

QString placePair(int first, int second) {
    // A first digit of 1 takes both digits as one teen word; otherwise a zero in either place adds
    // nothing, and two zeros give an empty text.
    if (first == 1) return latin(kPlaceTeens[second]);
    return joinWords({latin(kPlaceTens[first]), placeDigit(second)});
}

const std::array<const char*, 12> kMonths = {"April",    "May",       "June",     "July",
                                             "August",   "September", "October",  "November",
                                             "December", "January",   "February", "March"};

} // namespace

QString c_ones(int n) {
    return n >= 0 && n <= 9 ? latin(kOnes[n]) : QString();
}

QString c_tens(int n) {
    if (n >= 10 && n <= 19) return latin(kTeens[n - 10]);
    if (n >= 20 && n <= 99) return joinWords({latin(kTens[n / 10]), c_ones(n % 10)});
    return QString();
}

QString words(std::int64_t n) {
    if (n < 0) return QStringLiteral("..........");
    // The digit count decides how many leading digits go before the scale word: 1205000 has seven,
    // so it becomes "Twelve Lacs " followed by words(5000).
    const int digits = static_cast<int>(QString::number(n).size());
    // Each step words the leading digit(s), a scale word, then the rest as a
    // number of its own length (its leading zeros vanish).
    auto head = [&](int headDigits) { return static_cast<int>(n / kPow10[digits - headDigits]); };
    // Each remainder is shorter than n, so the recursion ends; 105 leaves 5 and gives "One Hundred
    // Five", and a zero remainder gives an empty text.
    auto rest = [&](int restDigits) { return words(n % kPow10[restDigits]); };
    switch (digits) {
    case 1:
        return c_ones(static_cast<int>(n));
    case 2:
        return c_tens(static_cast<int>(n));
    case 3:
        return c_ones(head(1)) + QStringLiteral(" Hundred ") + rest(2);
    case 4:
        return c_ones(head(1)) + QStringLiteral(" Thousand ") + rest(3);
    case 5:
        return c_tens(head(2)) + QStringLiteral(" Thousand ") + rest(3);
    case 6:
        return c_ones(head(1)) +
               (head(1) == 1 ? QStringLiteral(" Lakh ") : QStringLiteral(" Lacs ")) + rest(5);
    case 7:
        return c_tens(head(2)) + QStringLiteral(" Lacs ") + rest(5);
    case 8:
        return c_ones(head(1)) +
               (head(1) == 1 ? QStringLiteral(" Crore ") : QStringLiteral(" Crores ")) + rest(7);
    case 9:
        return c_tens(head(2)) + QStringLiteral(" Crores ") + rest(7);
    default:
        return QStringLiteral("..........");
    }
}

QString uconv(std::int64_t n) {
    return placeDigit(places(n)[10]);
}
// Reads the tens place alone, so 15 gives "One" here and "Five" from uconv, not "Fifteen".
QString tconv(std::int64_t n) {
    return placeDigit(places(n)[9]);
}
QString hconv(std::int64_t n) {
    return placeDigit(places(n)[8]);
}

QString thconv(std::int64_t n) {
    const auto d = places(n);
    return placePair(d[6], d[7]);
}

QString lacconv(std::int64_t n) {
    const auto d = places(n);
    return placePair(d[4], d[5]);
}

QString cconv(std::int64_t n) {
    const auto d = places(n);
    // 1230000000 has 1, 2, 3 in its first places and becomes "One hundred Twenty Three"; without
    // hundreds, joinWords drops the empty part.
    const QString hundreds = d[1] == 0 ? QString() : placeDigit(d[1]) + QStringLiteral(" hundred");
    return joinWords({hundreds, placePair(d[2], d[3])});
}

QString mntconv(int fyMonth) {
    const QString name = fyMonth >= 1 && fyMonth <= 12 ? latin(kMonths[fyMonth - 1]) : QString();
    // An out-of-range month leaves name empty, and the padding alone then makes the ten blanks.
    return name.leftJustified(10, u' ');
}

QString mtconv(int fyMonth) {
    return fyMonth == 13 ? QStringLiteral("Full Year ") : mntconv(fyMonth);
}

int amn(int calendarMonth) {
    if (calendarMonth < 1 || calendarMonth > 12) return 0;
    // The year turns at April: 4 to 12 become 1 to 9, and 1 to 3 become 10 to 12. cmn is the exact
    // inverse.
    return calendarMonth >= 4 ? calendarMonth - 3 : calendarMonth + 9;
}

int cmn(int fyMonth) {
    if (fyMonth < 1 || fyMonth > 12) return 0;
    return fyMonth <= 9 ? fyMonth + 3 : fyMonth - 9;
}

} // namespace nimbral::text
