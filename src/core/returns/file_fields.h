#pragma once
// Reading the fields of a statement file back, for the self-checks of both forms: digits,
// scaled decimals, PAN and TAN shapes, the field as text for a message.
#include <QByteArrayView>
#include <QString>
#include <QtNumeric>
#include <cstring>
#include <limits>
#include <optional>

namespace nimbral::returns::detail {

using Field = QByteArrayView;

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool allDigits(Field s) {
    for (char c : s)
        if (!isDigit(c)) return false;
    return !s.isEmpty();
}
// The value of a field of digits (check allDigits first).
inline qint64 number(Field s) {
    qint64 v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// Digits, then a point and `decimals` digits, read scaled; nullopt for any other shape. With
// `sign` a leading minus is allowed.
inline std::optional<qint64> decimalOf(Field s, int decimals, bool sign = false) {
    const bool negative = sign && s.startsWith('-');
    if (negative) s = s.sliced(1);
    const qsizetype point = s.indexOf('.');
    // At most 18 digits in all, so the scaled value fits in 64 bits.
    if (point < 1 || s.size() - point - 1 != decimals || point > 15 || point + decimals > 18)
        return std::nullopt;
    if (!allDigits(s.first(point)) || !allDigits(s.sliced(point + 1))) return std::nullopt;
    qint64 v = 0;
    for (char c : s)
        if (c != '.') v = v * 10 + (c - '0');
    return negative ? -v : v;
}

// A sum of amounts; one past the range of 64 bits (only a made-up file gets there) stays at
// the limit, which no total field can match.
inline qint64 plus(qint64 a, qint64 b) {
    qint64 s = 0;
    if (qAddOverflow(a, b, &s))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return s;
}

// Letters and digits in the places a shape gives them: 'A' a capital, '9' a digit.
inline bool hasShape(Field s, const char* shape) {
    const qsizetype n = qsizetype(std::strlen(shape));
    if (s.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (shape[i] == 'A' ? !isUpper(s[i]) : !isDigit(s[i])) return false;
    return true;
}
inline bool isPan(Field s) {
    return hasShape(s, "AAAAA9999A");
}
inline bool isPlaceholderPan(Field s) {
    return s == "PANNOTAVBL" || s == "PANINVALID" || s == "PANAPPLIED";
}
inline bool isTan(Field s) {
    return hasShape(s, "AAAA99999A");
}
inline QString show(Field s) {
    return QString::fromLatin1(s.data(), s.size());
}

} // namespace nimbral::returns::detail
