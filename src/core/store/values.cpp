// Values into and out of stored form: exact decimals, widths with their sign, money and
// rates by the field's decimals.
#include "core/store/table_internal.h"

#include <algorithm>

namespace nimbral::store {

namespace detail {

// Zero or a negative n gives 1. The largest power that fits a qint64 is 10 to the 18th, so callers
// must keep n at 18 or below.
qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool fitsWidth(const FieldDef& f, qint64 n) {
    const int intDigits = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
    // From 18 digits up the field is taken as wide enough and no limit is computed, which keeps
    // the powers below within a qint64.
    if (intDigits + f.decimals >= 18) return true;
    // With width 8 and 2 decimals there are 5 integer digits. The upper limit is 10000000, so
    // 9999999 (99999.99) fits. The lower limit is 1000000, so -999999 (-9999.99) fits and -1000000
    // doesn't. With no integer digit left, as in width 3 with 2 decimals, negative numbers are
    // refused.
    const qint64 upper = pow10(std::max(intDigits, 0) + f.decimals);
    // A negative number gives one integer place to its sign.
    const qint64 lower = pow10(std::max(intDigits - 1, 0) + f.decimals);
    return n < upper && (n >= 0 || (intDigits >= 1 && -n < lower));
}

// Leading spaces stay, since they are part of the value; trailing ones are field padding and don't
// count towards the width.
QString trimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return n == s.size() ? s : s.left(n);
}

// recno must stay first: Row, Cursor and selectLimited read it from column 0 and field i from
// column i + 1.
QString columnList(const TableDef& def) {
    QStringList cols{QStringLiteral("recno")};
    for (const auto& f : def.fields)
        cols << quoted(f.name);
    return cols.join(u", ");
}

// Dates are stored as YYYY-MM-DD; read that form without the general parser.
QDate parseDate(const char* p, int n) {
    const auto digits = [&](int from, int count, int& out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            out = out * 10 + (p[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (n == 10 && p[4] == '-' && p[7] == '-' && digits(0, 4, y) && digits(5, 2, m) &&
        digits(8, 2, d))
        return QDate(y, m, d);
    return QDate::fromString(QString::fromUtf8(p, n), Qt::ISODate);
}

QVariant readColumn(const Statement& stmt, int col, const FieldDef& f) {
    return stmt.column(col, f);
}

void noField(const QString& table, const QString& field) {
    throw StoreError(QStringLiteral("Table %1 has no field %2").arg(table, field));
}

} // namespace detail

using namespace detail;

namespace {

enum class Parsed { Ok, NotANumber, TooManyDecimals };

// Builds the scaled integer digit by digit, so no binary fraction is involved. With two decimals,
// "12.5" collects 125 and is padded to 1250, "1.230" gives 123, and "1.235" is TooManyDecimals.
// Exponents and group separators are NotANumber. out is written only when the result is Ok.
Parsed parseDecimal(const QString& text, int decimals, qint64& out) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    qint64 value = 0;
    int digits = 0, fraction = 0;
    bool point = false, excess = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        // isDigit() also accepts digits of other scripts, which the subtraction of '0' below would
        // misread; the second test limits the input to ASCII.
        if (!c.isDigit() || c.unicode() > '9') return Parsed::NotANumber;
        ++digits;
        // Excess digits are noted, not reported at once, so that text with a bad character further
        // on is still called NotANumber.
        if (point && fraction == decimals) {
            // Trailing zeros past the field's decimals change nothing; any other digit would.
            if (c != u'0') excess = true;
            continue;
        }
        if (point) ++fraction;
        // The limit leaves room for multiplying by ten and adding a 9, so the next line can't
        // overflow. A number too large for a qint64 is reported as NotANumber.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) return Parsed::NotANumber;
        value = value * 10 + (c.unicode() - '0');
    }
    if (digits == 0) return Parsed::NotANumber;
    if (excess) return Parsed::TooManyDecimals;
    for (; fraction < decimals; ++fraction) {
        if (value > std::numeric_limits<qint64>::max() / 10) return Parsed::NotANumber;
        value *= 10;
    }
    out = negative ? -value : value;
    return Parsed::Ok;
}

// Going to fewer decimals succeeds only when nothing is lost. From two decimals to none, 1200
// becomes 12 and 1250 gives nullopt.
std::optional<qint64> rescale(qint64 v, int from, int to) {
    if (to >= from) return v * pow10(to - from);
    const qint64 div = pow10(from - to);
    if (v % div != 0) return std::nullopt;
    return v / div;
}

} // namespace

std::optional<qint64> parseExact(const QString& text, int decimals) {
    qint64 v = 0;
    if (parseDecimal(text, decimals, v) != Parsed::Ok) return std::nullopt;
    return v;
}

// Money counts in hundredths. 12.50 is 1250 and becomes 12500 in a field of three decimals or 125
// in a field of one; 12.55 has no exact form with one decimal and gives nullopt.
std::optional<qint64> storedValue(const FieldDef& f, Money m) {
    return rescale(m.paise(), 2, f.decimals);
}

std::optional<qint64> storedValue(const FieldDef& f, Rate r) {
    return rescale(r.thousandths(), 3, f.decimals);
}

// Reading may round where writing refuses: a field with more than two decimals is brought to paise
// by roundDiv. Such a value doesn't survive a trip through Money unchanged. rateOf does the same
// beyond three decimals.
Money moneyOf(const FieldDef& f, qint64 stored) {
    if (f.decimals <= 2) return Money::fromPaise(stored * pow10(2 - f.decimals));
    return Money::fromPaise(roundDiv(stored, pow10(f.decimals - 2)));
}

Rate rateOf(const FieldDef& f, qint64 stored) {
    if (f.decimals <= 3) return Rate::fromThousandths(stored * pow10(3 - f.decimals));
    return Rate::fromThousandths(roundDiv(stored, pow10(f.decimals - 3)));
}

// The gate between caller values and the database: returns the form to bind, and throws StoreError
// instead of cutting or rounding a value that doesn't fit. readColumn is its counterpart for
// reading.
QVariant Tables::toStored(const QString& table, const FieldDef& f, const QVariant& v) {
    switch (f.type) {
    case FieldType::Text: {
        // Trimming comes before the length test, so padding alone can't make a value too long. The
        // length is counted in QString's UTF-16 units.
        const QString s = trimRight(v.isNull() ? QString() : v.toString());
        if (s.size() > f.width)
            throw StoreError(
                QStringLiteral(
                    "The value for %1.%2 is %3 characters long; the field holds %4: \"%5\"")
                    .arg(table, f.name)
                    .arg(s.size())
                    .arg(f.width)
                    .arg(s));
        return s;
    }
    case FieldType::Number: {
        qint64 n = 0;
        Parsed how = Parsed::Ok;
        const QMetaType type = v.metaType();
        if (!v.isValid() || v.isNull()) {
            n = 0;
        } else if (type == QMetaType::fromType<Money>() || type == QMetaType::fromType<Rate>()) {
            const auto s = type == QMetaType::fromType<Money>() ? storedValue(f, v.value<Money>())
                                                                : storedValue(f, v.value<Rate>());
            if (!s) how = Parsed::TooManyDecimals;
            // The 0 is never stored: when s is empty, how is TooManyDecimals and the check below
            // throws.
            n = s.value_or(0);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Integers come already scaled by the field's decimals (paise, thousandths).
                n = v.toLongLong();
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // The shortest text that reads back as this double: 12.5, not 12.4999...
                how =
                    parseDecimal(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest),
                                 f.decimals, n);
                break;
            case QMetaType::QString:
                how = parseDecimal(v.toString(), f.decimals, n);
                break;
            default:
                how = Parsed::NotANumber;
            }
        }
        if (how == Parsed::NotANumber)
            throw StoreError(QStringLiteral("The value for %1.%2 is not a number: \"%3\"")
                                 .arg(table, f.name, v.toString()));
        if (how == Parsed::TooManyDecimals)
            throw StoreError(QStringLiteral("The value for %1.%2 has more than %3 decimals: \"%4\"")
                                 .arg(table, f.name)
                                 .arg(f.decimals)
                                 .arg(v.toString()));
        // Every numeric route ends here, including integers that arrived already scaled, so the
        // width rule holds however the value was passed.
        if (!fitsWidth(f, n))
            throw StoreError(QStringLiteral("The value for %1.%2 does not fit in %3 digits")
                                 .arg(table, f.name)
                                 .arg(f.width));
        return QVariant::fromValue<qint64>(n);
    }
    case FieldType::Logical: {
        if (v.typeId() != QMetaType::QString)
            return QVariant::fromValue<qint64>(v.toBool() ? 1 : 0);
        // Text is read as the usual logical letters; "N" must not count as true.
        const QString t = v.toString().trimmed().toUpper();
        if (t.isEmpty() || t == u"F" || t == u"N" || t == u".F." || t == u"FALSE" || t == u"0")
            return QVariant::fromValue<qint64>(0);
        if (t == u"T" || t == u"Y" || t == u".T." || t == u"TRUE" || t == u"1")
            return QVariant::fromValue<qint64>(1);
        throw StoreError(QStringLiteral("The value for %1.%2 is not a logical value: \"%3\"")
                             .arg(table, f.name, v.toString()));
    }
    case FieldType::Date: {
        // The empty date is a null or invalid QDate, or blank text; anything else
        // that is not a date is refused rather than stored as empty.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return {};
        // In Qt 6 a QVariant holding an invalid QDate isn't null itself, so the test above doesn't
        // catch it.
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) return {};
        const QDate d = v.typeId() == QMetaType::QString
                            ? QDate::fromString(v.toString().trimmed(), Qt::ISODate)
                            : v.toDate();
        if (!d.isValid())
            throw StoreError(QStringLiteral("The value for %1.%2 is not a date: \"%3\"")
                                 .arg(table, f.name, v.toString()));
        // Writes YYYY-MM-DD, the form readDate takes on its short path. For these dates, text
        // order in SQL is also date order.
        return d.toString(Qt::ISODate);
    }
    case FieldType::DateTime: {
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return {};
        if (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()) return {};
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            throw StoreError(QStringLiteral("The value for %1.%2 is not a date and time: \"%3\"")
                                 .arg(table, f.name, v.toString()));
        // Qt::ISODate has no milliseconds, so a stored time is exact to the second and may differ
        // from the value passed in.
        return d.toString(Qt::ISODate);
    }
    }
    return v;
}

} // namespace nimbral::store
