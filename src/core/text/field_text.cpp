/*
 * Turns whole numbers, Money and scaled integers into the fixed text that a file field or printed
 * column takes, and reads a whole number back from text. Caret-ended fields grow with the value,
 * while printed columns keep their width and show blanks for zero. The ssall2 forms for Money and
 * Rate pass their raw integer and its number of decimals to one integer version, so no floating
 * point is involved.
 */
#include "core/text/field_text.h"

#include <algorithm>
#include <limits>

namespace nimbral::text {

namespace {

const QChar kSep = u'^';

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString digitsOnly(const QString& text) {
    QString out;
    for (QChar c : text.trimmed())
        if (isAsciiDigit(c)) out += c;
    return out;
}

QString column(const QString& text, int width) {
    if (width <= 0) return QString();
    // Stars stand in for a number that does not fit, since a cut figure would read as another
    // amount: 12345 in width 4 gives "****".
    if (text.size() > width) return QString(width, u'*');
    return text.rightJustified(width, u' ');
}

// Ten to the power k; zero or less gives 1, and k must stay at 18 or below to fit 64 bits.
std::int64_t scaleOf(int k) {
    std::int64_t p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString nsnum(std::int64_t n) {
    return QString::number(n) + kSep;
}
QString nsnum(Money m) {
    return nsnum(m.rupees());
}
QString ndsnum(Money m) {
    return m.toString() + kSep;
}

QString retayear(const QString& year) {
    return digitsOnly(year);
}
QString retpyear(const QString& year) {
    return digitsOnly(year);
}

QString retsnum(const QString& text, int width) {
    if (width <= 0) return QString();
    const QString t = text.trimmed();
    return t.size() < width ? t.rightJustified(width, u'0') : t.left(width);
}

QString ssall(std::int64_t value, int width) {
    if (value == 0) return QString(std::max(width, 0), u' ');
    return column(QString::number(value), width);
}

QString ssall(Money value, int width) {
    if (value.isZero()) return QString(std::max(width, 0), u' ');
    return column(QString::number(value.rupees()), width);
}

QString ssall2(std::int64_t scaledValue, int scaleDecimals, int width, int decimals) {
    // Tested before rounding, so 4 thousandths at two decimals prints as a zero amount, not as
    // blanks.
    if (scaledValue == 0) return QString(std::max(width, 0), u' ');
    decimals = std::max(decimals, 0);
    const std::int64_t v = decimals < scaleDecimals
                               ? roundDiv(scaledValue, scaleOf(scaleDecimals - decimals))
                               : scaledValue * scaleOf(decimals - scaleDecimals);
    return column(formatScaled(v, decimals), width);
}

QString ssall2(Money value, int width, int decimals) {
    return ssall2(value.paise(), 2, width, decimals);
}
QString ssall2(Rate value, int width, int decimals) {
    return ssall2(value.thousandths(), 3, width, decimals);
}

std::int64_t sval1(const QString& text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    std::int64_t whole = 0;
    bool saturated = false;
    for (; i < n && isAsciiDigit(text[i]); ++i) {
        const int d = text[i].digitValue();
        // Checks before multiplying, so nothing overflows: after 922337203685477580 a 7 still fits
        // and an 8 saturates.
        if (whole > (kMax - d) / 10)
            saturated = true;
        else
            whole = whole * 10 + d;
    }
    if (saturated) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    // Only the first decimal decides a half; the rest cannot change it.
    if (i + 1 < n && text[i] == u'.' && isAsciiDigit(text[i + 1]) &&
        text[i + 1].digitValue() >= 5 && whole < kMax)
        ++whole;
    return negative ? -whole : whole;
}

QString WNAME(const QString& name) {
    QString out;
    for (QChar c : name.trimmed().toUpper())
        if (ISCOMPAL(c) || isAsciiDigit(c) || c == u' ') out += c;
    // Dropped signs can leave blanks at the ends: "& Co" becomes " CO" and then "CO".
    return out.trimmed();
}

bool ISCOMPAL(QChar c) {
    return c >= u'A' && c <= u'Z';
}

} // namespace nimbral::text
