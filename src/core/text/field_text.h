#pragma once
// Fixed text forms of numbers and names for the e-return file, the
// line-printed return and the challan screen. Numbers are exact: whole
// numbers, Money, or an integer scaled by a power of ten.
#include "core/base/money.h"

#include <QChar>
#include <QString>
#include <cstdint>

namespace nimbral::text {

// Whole number then the field separator: 7 -> "7^".
QString nsnum(std::int64_t n);
// Money to whole rupees (halves away from zero), then "^".
QString nsnum(Money m);
// Two decimals then "^": 1234.5 -> "1234.50^", -5 -> "-5.00^". Never cut,
// however wide: a short field in the e-return is better than a wrong one.
QString ndsnum(Money m);

// Only the digits 0-9 of the trimmed text: "2026-27" -> "202627".
QString retayear(const QString& year);
QString retpyear(const QString& year);
// Trimmed text, zero-filled on the left to width, or cut to its first width characters.
QString retsnum(const QString& text, int width);

// Column of width characters: blanks for 0, else the whole number
// right-aligned. A number wider than the column fills it with "*".
QString ssall(std::int64_t value, int width);
// As above for money in whole rupees (halves away from zero); any non-zero
// amount shows, so 40 paise prints as 0.
QString ssall(Money value, int width);
// Column of width characters: blanks for 0, else the value scaled by
// 10^scaleDecimals, rounded to decimals places and right-aligned. Too wide
// fills the column with "*".
QString ssall2(std::int64_t scaledValue, int scaleDecimals, int width, int decimals);
QString ssall2(Money value, int width, int decimals);
QString ssall2(Rate value, int width, int decimals);

// Leading numeric part of the text (blanks, sign, digits, point, digits)
// rounded to a whole number, halves away from zero; 0 when there is none.
// Values beyond the 64-bit range stick at its ends.
std::int64_t sval1(const QString& text);

// Upper case, only A-Z, 0-9 and blanks kept (runs of blanks stay), trimmed:
// "M/S. ABC & CO." -> "MS ABC  CO".
QString WNAME(const QString& name);
// True for A to Z only.
bool ISCOMPAL(QChar c);

} // namespace nimbral::text
