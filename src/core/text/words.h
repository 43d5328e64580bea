#pragma once
// Rupee amounts in English words, Indian numbering (thousand, lakh, crore),
// and the financial-year month names. No paise, currency word or "and".
#include <QString>
#include <cstdint>

namespace nimbral::text {

// The whole amount as one phrase, with the program's own spellings ("Fourty",
// "Ninteen") and scale words padded by a blank on each side, so a round amount
// ends in a blank: words(100000) is "One Lakh ". Ten or more digits, or a
// negative amount, give ten full stops.
QString words(std::int64_t n);
// Word of a digit 0..9; empty for 0 and anything else.
QString c_ones(int n);
// Word of 10..99; empty for 0 and anything else.
QString c_tens(int n);

// Place words for the crore/lakh/thousand/hundred/ten/unit boxes of a challan.
// The amount is read in ten places (units up to hundreds of crores); amounts
// that do not fit (negative, or 10,00,00,00,000 and more) give empty boxes.
QString uconv(std::int64_t n);   // units digit
QString tconv(std::int64_t n);   // tens digit, as a single digit word
QString hconv(std::int64_t n);   // hundreds digit
QString thconv(std::int64_t n);  // thousands pair
QString lacconv(std::int64_t n); // lakhs pair
QString cconv(std::int64_t n);   // crores: hundreds of crores, then the pair

// Financial-year month 1..12 (1 = April) as its name padded to 10 characters;
// anything else gives 10 blanks.
QString mntconv(int fyMonth);
// As mntconv, and 13 gives "Full Year ".
QString mtconv(int fyMonth);
// Calendar month 1..12 -> financial-year month (January 10, April 1); else 0.
int amn(int calendarMonth);
// Financial-year month 1..12 -> calendar month (1 gives 4, 10 gives 1); else 0.
int cmn(int fyMonth);

} // namespace nimbral::text
