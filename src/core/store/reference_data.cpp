#include "core/store/reference_data.h"

#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/base/release_calendar.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>

namespace nimbral::store {

QString ReferenceError::message() const {
    if (line <= 0) return QStringLiteral("%1: %2").arg(file, reason);
    return QStringLiteral("%1 line %2: %3").arg(file).arg(line).arg(reason);
}

namespace {

// Splits one record; on a malformed quote returns the reason instead.
std::variant<QStringList, QString> splitRecord(const QString& line) {
    // The record A,"x, ""y""", gives three fields: A, then x, "y", then an empty one after the
    // last comma. The caller has already split the text at newlines, so a quoted field cannot span
    // lines; it is reported as having no closing quote.
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        QString field;
        const qsizetype number = fields.size() + 1;
        if (i < n && line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    // A doubled quote stands for one quote character and must be tested before the
                    // closing quote, or the field would end early.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed) return QStringLiteral("field %1 has no closing quote").arg(number);
            if (i < n && line[i] != u',')
                return QStringLiteral("field %1 has text after its closing quote").arg(number);
        } else {
            while (i < n && line[i] != u',') {
                // A quote inside a plain field is almost always a broken quoted one.
                if (line[i] == u'"')
                    return QStringLiteral("field %1 has a quote but is not quoted").arg(number);
                field += line[i++];
            }
        }
        fields << field;
        // The end is tested before the comma is skipped. After a trailing comma the loop therefore
        // runs once more and adds the empty last field.
        if (i >= n) return fields;
        ++i; // the comma
    }
}

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

bool matches(const QRegularExpression& re, const QString& text) {
    return re.match(text).hasMatch();
}

const QRegularExpression& twoDigits() {
    static const QRegularExpression re(QStringLiteral("^[0-9]{2}$"));
    return re;
}
const QRegularExpression& collectionCode() {
    static const QRegularExpression re(QStringLiteral("^[A-Z]{1,2}$"));
    return re;
}
const QRegularExpression& yearPair() {
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    return re;
}
const QRegularExpression& positiveWhole() {
    // Nine digits at most keeps the value within a 32-bit integer. Refusing leading zeros means 1
    // and 01 cannot pass as two different keys.
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,8}$"));
    return re;
}
const QRegularExpression& plainRate() {
    // No sign, exponent or bare decimal point is accepted, and the limited length keeps the sum of
    // three rates far below the 64-bit limit.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,3})?$"));
    return re;
}

// One row of a table under check, fields looked up by column name.
struct RowView {
    // Both members are references, so the header and the fields must outlive the view.
    const QStringList& header;
    const QStringList& fields;
    // An unknown column gives index -1, for which value() returns an empty string. A misspelt name
    // therefore reads as an empty field and does not crash.
    QString operator[](const QString& name) const { return fields.value(header.indexOf(name)); }
};

using RowCheck = std::function<std::optional<QString>(const RowView&)>;
using RowKey = std::function<QString(const RowView&)>;

// Text made only of spaces counts as empty. As in the other row checks, nullopt means the row
// passes and a string is the reason it does not.
std::optional<QString> notEmpty(const RowView& row, const QString& name) {
    if (row[name].trimmed().isEmpty()) return QStringLiteral("%1 is empty").arg(name);
    return std::nullopt;
}

std::optional<QString> codeAndName(const RowView& row) {
    if (auto r = notEmpty(row, QStringLiteral("name"))) return r;
    if (!matches(twoDigits(), row[QStringLiteral("code")]))
        return QStringLiteral("code \"%1\" is not two digits").arg(row[QStringLiteral("code")]);
    return std::nullopt;
}

std::optional<QString> sectionRow(const RowView& row) {
    if (!matches(collectionCode(), row[QStringLiteral("code")]))
        return QStringLiteral("code \"%1\" is not one or two capital letters")
            .arg(row[QStringLiteral("code")]);
    if (auto r = notEmpty(row, QStringLiteral("desc"))) return r;
    if (auto r = notEmpty(row, QStringLiteral("section"))) return r;
    // A code of the 2025 Act's statement: four digits with its Table serial and text; a code
    // the Act has no place for leaves all three empty.
    const QString code143 = row[QStringLiteral("code143")];
    if (!code143.isEmpty()) {
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        if (!matches(fourDigits, code143))
            return QStringLiteral("code143 \"%1\" is not four digits").arg(code143);
        if (auto r = notEmpty(row, QStringLiteral("sl394"))) return r;
        if (auto r = notEmpty(row, QStringLiteral("desc394"))) return r;
    }
    const QString law = row[QStringLiteral("law")];
    if (!law.isEmpty() && law != u"2025")
        return QStringLiteral("law \"%1\" is neither empty nor 2025").arg(law);
    if (law == u"2025" && code143.isEmpty())
        return QStringLiteral("a code of the 2025 Act needs its code143");
    return std::nullopt;
}

std::optional<QString> trateRow(const RowView& row) {
    const QString year = row[QStringLiteral("year")];
    const auto m = yearPair().match(year);
    if (!m.hasMatch() || m.captured(2).toInt() != (m.captured(1).toInt() + 1) % 100)
        return QStringLiteral("year \"%1\" is not a year pair like %2")
            .arg(year, calendar::kTargetYear);
    if (!matches(collectionCode(), row[QStringLiteral("section")]))
        return QStringLiteral("section \"%1\" is not one or two capital letters")
            .arg(row[QStringLiteral("section")]);
    for (const QString& name : {QStringLiteral("no"), QStringLiteral("sno")})
        if (!matches(positiveWhole(), row[name]))
            return QStringLiteral("%1 \"%2\" is not a positive whole number").arg(name, row[name]);
    if (auto r = notEmpty(row, QStringLiteral("descript"))) return r;
    std::int64_t parts = 0;
    std::int64_t total = 0;
    for (const QString& name : {QStringLiteral("trate"), QStringLiteral("surcharge"),
                                QStringLiteral("cess"), QStringLiteral("total_rat")}) {
        const QString text = row[name];
        const auto value = matches(plainRate(), text) ? parseScaled(text, 3) : std::nullopt;
        if (!value)
            return QStringLiteral("%1 \"%2\" is not a decimal with at most 3 decimals")
                .arg(name, text);
        if (name == QStringLiteral("total_rat"))
            total = *value;
        else
            parts += *value;
    }
    if (total != parts)
        return QStringLiteral("total_rat %1 is not trate + surcharge + cess = %2")
            .arg(row[QStringLiteral("total_rat")], formatScaled(parts, 3));
    // A rate that changes inside the year: the later rate is a further row of the category
    // (no 2, 3, ...) with the day it starts, inside the year.
    const QString from = row[QStringLiteral("from_date")];
    const bool later = row[QStringLiteral("no")] != u"1";
    if (from.isEmpty()) {
        if (later)
            return QStringLiteral("no %1 needs its from_date").arg(row[QStringLiteral("no")]);
        return std::nullopt;
    }
    const QDate day = QDate::fromString(from, Qt::ISODate);
    if (!day.isValid() || from.size() != 10)
        return QStringLiteral("from_date \"%1\" is not a date yyyy-mm-dd").arg(from);
    if (!later)
        return QStringLiteral("from_date of no 1: the first rate applies from the year's start");
    const FinancialYear fy(year);
    if (day <= fy.fydate() || day > fy.fcdate())
        return QStringLiteral("from_date %1 is not inside the year %2").arg(from, year);
    return std::nullopt;
}

struct TableRules {
    RowCheck check;
    RowKey key; // rows whose keys repeat would make a lookup pick one of them at random
    QString keyName;
};

std::optional<TableRules> rulesFor(const QString& table) {
    const RowKey code = [](const RowView& r) { return r[QStringLiteral("code")]; };
    if (table == QStringLiteral("state") || table == QStringLiteral("ministry"))
        return TableRules{codeAndName, code, QStringLiteral("code")};
    if (table == QStringLiteral("section"))
        return TableRules{sectionRow, code, QStringLiteral("code")};
    if (table == QStringLiteral("trate"))
        return TableRules{trateRow,
                          [](const RowView& r) {
                              // Gives keys such as 2026-27/A/1/2. The row check runs before the
                              // key is built and lets no slash into these four fields, so
                              // different rows cannot join into the same key.
                              return QStringList{r[QStringLiteral("year")],
                                                 r[QStringLiteral("section")],
                                                 r[QStringLiteral("no")], r[QStringLiteral("sno")]}
                                  .join(u'/');
                          },
                          QStringLiteral("year/section/no/sno")};
    return std::nullopt;
}

} // namespace

QStringList referenceHeader(const QString& table) {
    if (table == QStringLiteral("state") || table == QStringLiteral("ministry"))
        return {QStringLiteral("name"), QStringLiteral("code")};
    if (table == QStringLiteral("section"))
        return {QStringLiteral("code"),    QStringLiteral("desc"),  QStringLiteral("section"),
                QStringLiteral("code143"), QStringLiteral("sl394"), QStringLiteral("desc394"),
                QStringLiteral("law")};
    if (table == QStringLiteral("trate"))
        return {QStringLiteral("year"),      QStringLiteral("section"),
                QStringLiteral("no"),        QStringLiteral("sno"),
                QStringLiteral("descript"),  QStringLiteral("trate"),
                QStringLiteral("surcharge"), QStringLiteral("cess"),
                QStringLiteral("total_rat"), QStringLiteral("from_date")};
    return {};
}

// The header goes into table.header and not into rows. A file with nothing but a header succeeds
// with no rows, while an empty file fails for want of a header.
std::variant<CsvTable, ReferenceError> readCsv(QIODevice& in, const QString& fileName,
                                               const QStringList& expectedHeader) {
    const auto fail = [&](int line, const QString& reason) {
        return ReferenceError{fileName, line, reason};
    };
    QByteArray bytes = in.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3); // a byte-order mark left by a spreadsheet
    // Splitting the bytes before decoding is sound because a newline byte never occurs inside a
    // multi-byte UTF-8 character. A final newline leaves one empty piece, which counts as a blank
    // line.
    const QList<QByteArray> rawLines = bytes.split('\n');

    CsvTable table{fileName, {}, {}};
    int firstBlank = 0;
    for (int i = 0; i < rawLines.size(); ++i) {
        const int lineNo = i + 1;
        QByteArray raw = rawLines[i];
        if (raw.endsWith('\r')) raw.chop(1);
        // A fresh decoder for each line keeps an error in one line from affecting the next, so the
        // reported line number is the right one.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8.decode(raw);
        if (utf8.hasError()) return fail(lineNo, QStringLiteral("is not valid UTF-8 text"));

        if (lineNo == 1) {
            if (isBlank(line)) return fail(1, QStringLiteral("the header row is missing"));
        } else if (isBlank(line)) {
            if (firstBlank == 0) firstBlank = lineNo;
            continue;
        } else if (firstBlank != 0) {
            return fail(firstBlank, QStringLiteral("blank line between records"));
        }

        auto split = splitRecord(line);
        if (auto* reason = std::get_if<QString>(&split)) return fail(lineNo, *reason);
        QStringList fields = std::get<QStringList>(std::move(split));
        if (lineNo == 1) {
            if (fields != expectedHeader)
                return fail(1, QStringLiteral("header is \"%1\", expected \"%2\"")
                                   .arg(fields.join(u','), expectedHeader.join(u',')));
            table.header = std::move(fields);
            continue;
        }
        // loadReferenceTable indexes the fields by header position, so a short row must not get
        // through.
        if (fields.size() != expectedHeader.size())
            return fail(lineNo, QStringLiteral("expected %1 fields, found %2")
                                    .arg(expectedHeader.size())
                                    .arg(fields.size()));
        table.rows << std::move(fields);
    }
    return table;
}

std::optional<ReferenceError> checkReferenceTable(const QString& table, const CsvTable& csv) {
    const QStringList header = referenceHeader(table);
    const auto rules = rulesFor(table);
    if (header.isEmpty() || !rules)
        return ReferenceError{csv.file, 0,
                              QStringLiteral("\"%1\" is not a shipped reference table").arg(table)};
    // The header and field counts are tested here as well, so the check also holds for a CsvTable
    // that did not come from readCsv.
    if (csv.header != header)
        return ReferenceError{csv.file, 1,
                              QStringLiteral("header is \"%1\", expected \"%2\"")
                                  .arg(csv.header.join(u','), header.join(u','))};
    QHash<QString, int> seen; // key -> line
    for (int r = 0; r < csv.rows.size(); ++r) {
        const int lineNo = r + 2;
        const QStringList& fields = csv.rows[r];
        if (fields.size() != header.size())
            return ReferenceError{csv.file, lineNo,
                                  QStringLiteral("expected %1 fields, found %2")
                                      .arg(header.size())
                                      .arg(fields.size())};
        const RowView row{header, fields};
        if (auto reason = rules->check(row)) return ReferenceError{csv.file, lineNo, *reason};
        const QString key = rules->key(row);
        if (const auto it = seen.constFind(key); it != seen.cend())
            return ReferenceError{
                csv.file, lineNo,
                QStringLiteral("%1 %2 repeats line %3").arg(rules->keyName, key).arg(*it)};
        seen.insert(key, lineNo);
    }
    return std::nullopt;
}

} // namespace nimbral::store
