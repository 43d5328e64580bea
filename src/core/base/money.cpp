/*
 * Reads, rounds and writes decimal amounts with integers only, so no binary fraction can creep in.
 * Money and Rate parse and print through the same two functions and differ there only in scale, 2
 * and 3 decimals. Text that is not a plain decimal gives an empty optional, not zero.
 */
#include "core/base/money.h"

namespace nimbral {

std::int64_t roundDiv(std::int64_t num, std::int64_t den) {
    const std::int64_t q = num / den;
    const std::int64_t r = num % den;
    // The sign is taken from num because q can be 0: -50 / 100 has q = 0 and r = -50 and must
    // become -1.
    if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
    return q;
}

std::optional<std::int64_t> parseScaled(const QString& input, int decimals) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        // Fifteen digits times a scale of 1000 stay below 10^18, which fits 64 bits; leading zeros
        // count too.
        if (wholeDigits >= 15) return std::nullopt;
        whole = whole * 10 + text[i].digitValue();
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i) {
            if (fracDigits < decimals) {
                frac = frac * 10 + text[i].digitValue();
                ++fracDigits;
            } else if (fracDigits == decimals) {
                roundUp = text[i].digitValue() >= 5;
                ++fracDigits; // only the first dropped digit decides
            }
        }
    }
    if (i != text.size() || (wholeDigits == 0 && fracDigits == 0)) return std::nullopt;
    for (int k = std::min(fracDigits, decimals); k < decimals; ++k)
        frac *= 10;
    std::int64_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    // A carry needs no special case: "1.999" with 2 decimals gives 100 + 99 + 1 = 200.
    std::int64_t value = whole * scale + frac + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

QString formatScaled(std::int64_t value, int decimals) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest 64-bit value, where a signed negation would
    // overflow.
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : value;
    QString digits = QString::number(mag);
    if (decimals > 0) {
        // With 2 decimals, 5 is padded to "005" and then becomes "0.05".
        while (digits.size() <= decimals)
            digits.prepend(u'0');
        digits.insert(digits.size() - decimals, u'.');
    }
    return negative ? u'-' + digits : digits;
}

std::optional<Money> Money::parse(const QString& text) {
    auto v = parseScaled(text, 2);
    if (!v) return std::nullopt;
    return Money(*v);
}

QString Money::toString() const {
    return formatScaled(paise_, 2);
}

std::optional<Rate> Rate::parse(const QString& text) {
    auto v = parseScaled(text, 3);
    if (!v) return std::nullopt;
    return Rate(*v);
}

QString Rate::toString() const {
    return formatScaled(t_, 3);
}

} // namespace nimbral
