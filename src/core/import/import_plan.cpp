#include "core/import/import_plan.h"

#include "core/import/import_rates.h"

#include "core/masters/master_record.h"
#include "core/store/fields.h"
#include "core/text/pan_tan.h"

#include <QDir>
#include <QRegularExpression>

namespace nimbral::import {

namespace P = fld::payment;
namespace M = fld::ot_mast;
namespace D = fld::dp_trans;

namespace {
const QStringList kCodes = {QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("L"),
                            QStringLiteral("A"), QStringLiteral("O")};
const QStringList kLabels = {QStringLiteral("Sale of Goods"), QStringLiteral("Scrap"),
                             QStringLiteral("Motor Vehicle"), QStringLiteral("Alcohal"),
                             QStringLiteral("Tour Package")};
const QStringList kMonths = {
    QStringLiteral("APRIL"),   QStringLiteral("MAY"),      QStringLiteral("JUNE"),
    QStringLiteral("JULY"),    QStringLiteral("AUGUST"),   QStringLiteral("SEPTEMBER"),
    QStringLiteral("OCTOBER"), QStringLiteral("NOVEMBER"), QStringLiteral("DECEMBER"),
    QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH")};

// A number read as the workbook's numbers always were: its leading digits, the rest ignored,
// nothing readable counting as 0. Grouping commas and blanks ("1,00,000") are read as such.
struct ReadNumber {
    qint64 scaled = 0;
    bool blank = false;    // nothing in the field
    bool changed = false;  // text after the number, nothing readable, or decimals dropped
    bool tooLarge = false; // more than 15 digits before the point
};
ReadNumber readNumber(const QString& field, int decimals, bool percent) {
    ReadNumber r;
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        r.blank = true;
        return r;
    }
    QString s;
    s.reserve(t.size());
    for (const QChar c : t)
        if (c != u',' && !c.isSpace()) s += c;
    if (percent && s.endsWith(u'%')) s.chop(1);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++wholeDigits) {
        if (wholeDigits >= 15) {
            r.tooLarge = true;
            return r;
        }
        whole = whole * 10 + s[i].digitValue();
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool roundUp = false, lost = false, anyFrac = false;
    if (i < s.size() && s[i] == u'.') {
        qsizetype j = i + 1;
        for (; j < s.size() && s[j].isDigit(); ++j) {
            anyFrac = true;
            const int d = s[j].digitValue();
            if (fracDigits < decimals) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else {
                if (fracDigits == decimals) roundUp = d >= 5; // only the first dropped digit
                lost = lost || d != 0;
                ++fracDigits;
            }
        }
        if (anyFrac || wholeDigits > 0) i = j;
    }
    if (wholeDigits == 0 && !anyFrac) {
        r.changed = true;
        return r;
    }
    for (int k = std::min(fracDigits, decimals); k < decimals; ++k)
        frac *= 10;
    qint64 scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    const qint64 value = whole * scale + frac + (roundUp ? 1 : 0);
    r.scaled = negative ? -value : value;
    r.changed = i != s.size() || lost;
    return r;
}

// Day, month and year as the workbook writes them (dd/mm/yyyy); spreadsheets may also write
// d-m-yyyy, d.m.yyyy or an ISO date, with a time after it. Null when blank or unreadable.
QDate readDate(const QString& field) {
    const QString t = field.trimmed().section(u' ', 0, 0);
    static const QRegularExpression dmyRe(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression isoRe(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = dmyRe.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = isoRe.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// Whether a scaled number fits a number field as it is written (sign and point counted).
bool fits(const store::FieldDef& f, qint64 scaled) {
    return formatScaled(scaled, f.decimals).size() <= f.width;
}

bool fitsMoney(const store::FieldDef& f, Money m) {
    const auto v = store::storedValue(f, m);
    return v && fits(f, *v);
}

bool fourDigits(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}$"));
    return re.match(t).hasMatch();
}

QString col(char column, const QString& caption) {
    return QStringLiteral("%1 (%2)").arg(QChar(column).toUpper(), caption);
}

const store::TableDef& paymentDef() {
    static const store::TableDef d = store::catalogue::payment();
    return d;
}
const store::TableDef& dpTransDef() {
    static const store::TableDef d = store::catalogue::dpTrans();
    return d;
}
const store::TableDef& otMastDef() {
    static const store::TableDef d = store::catalogue::otMast();
    return d;
}
int width(const store::TableDef& t, const QString& f) {
    return t.field(f)->width;
}

// The columns a heading row must name, with their captions.
const QList<std::pair<char, QString>>& collectionColumns() {
    static const QList<std::pair<char, QString>> c = {
        {'c', QStringLiteral("collectee code")}, {'d', QStringLiteral("PAN")},
        {'e', QStringLiteral("collectee name")}, {'f', QStringLiteral("date of collection")},
        {'g', QStringLiteral("amount")},         {'h', QStringLiteral("rate")},
        {'i', QStringLiteral("tax collected")}};
    return c;
}
const QList<std::pair<char, QString>>& depositColumns() {
    static const QList<std::pair<char, QString>> c = {
        {'c', QStringLiteral("collection code")}, {'d', QStringLiteral("month")},
        {'e', QStringLiteral("date of deposit")}, {'f', QStringLiteral("bank name")},
        {'g', QStringLiteral("bank address")},    {'h', QStringLiteral("BSR code")},
        {'i', QStringLiteral("challan number")},  {'j', QStringLiteral("tax deposited")}};
    return c;
}

QString summaryLines(const CodeTotals& totals) {
    QString s;
    for (int i = 0; i < kSummaryCodes; ++i)
        if (!totals[size_t(i)].isZero())
            s += kLabels[i] + QString::number(totals[size_t(i)].rupees()).rightJustified(10) +
                 QStringLiteral("\r\n");
    return s;
}
} // namespace

// ---- one row -----------------------------------------------------------------------------

RowReader::RowReader(const QString& year, const masters::CollectionCodes& codes, NoteSink notes)
    : year_(year), codes_(codes), notes_(std::move(notes)) {}

bool RowReader::fail(const FileRow& r, const QString& column, const QString& message) {
    failure_ = ImportFailure{r.line, column, message};
    return false;
}

void RowReader::note(const FileRow& r, const QString& text) {
    if (notes_) notes_({r.line, text});
}

QString RowReader::cut(const FileRow& r, const QString& value, int width, const QString& what) {
    if (value.size() <= width) return value;
    note(r, QStringLiteral("%1 cut to %2 characters: \"%3\"")
                .arg(what)
                .arg(width)
                .arg(value.left(width)));
    return value.left(width);
}

bool RowReader::number(const FileRow& r, char column, const QString& caption, int decimals,
                       bool percent, qint64& out, bool blankNoted) {
    const QString text = r.at(column).trimmed();
    const ReadNumber n = readNumber(text, decimals, percent);
    const QString where = QStringLiteral("column ") + col(column, caption);
    if (n.tooLarge)
        return fail(r, col(column, caption), QStringLiteral("\"%1\" is too large").arg(text));
    if (n.scaled < 0)
        return fail(
            r, col(column, caption),
            QStringLiteral("\"%1\" is negative: amounts below 0 are not imported").arg(text));
    if (n.blank && blankNoted) note(r, where + QStringLiteral(" is empty: read as 0"));
    if (n.changed)
        note(r,
             where +
                 QStringLiteral(": \"%1\" read as %2").arg(text, formatScaled(n.scaled, decimals)));
    out = n.scaled;
    return true;
}

QString RowReader::codeLetter(const QString& value, const QString& legacy) const {
    const QString v = value.trimmed();
    if (const QString letter = codes_.letterOf(v); !letter.isEmpty()) return letter;
    return fourDigits(v) ? QString() : legacy.toUpper();
}

bool RowReader::heading(const FileRow& r, bool deposits) {
    const auto& columns = deposits ? depositColumns() : collectionColumns();
    bool names = false;
    for (const auto& [c, caption] : columns)
        names = names || !r.at(c).trimmed().isEmpty();
    // A marker row names no column; a heading must name every column the rows fill.
    if (!names) return true;
    for (const auto& [c, caption] : columns)
        if (r.at(c).trimmed().isEmpty())
            return fail(r, col(c, caption),
                        QStringLiteral("the heading row lacks this column; the file does not "
                                       "have the workbook's layout"));
    return true;
}

RowReader::Kind RowReader::read(const FileRow& r) {
    failure_.reset();
    const QString kind = r.at('b').trimmed().toUpper();
    if (kind.startsWith(u"MAST")) return heading(r, false) ? Kind::Skipped : Kind::Failed;
    if (kind.startsWith(u"TRAN"))
        return !kind.contains(u"DEPS") || heading(r, true) ? Kind::Skipped : Kind::Failed;
    return kind.startsWith(u"DEPS") ? depositRow(r) : collectionRow(r);
}

RowReader::Kind RowReader::collectionRow(const FileRow& r) {
    CollectionRow& c = collection_;
    c = CollectionRow();
    c.line = r.line;
    if (firstCollection_ == 0) firstCollection_ = r.line;
    const QString b = r.at('b').trimmed();
    c.letter = codeLetter(b, b.left(1));
    // The tax counts in the file's totals before rows without a date are left out.
    anyTax_ = anyTax_ || !r.at('i').trimmed().isEmpty();
    qint64 tax = 0;
    if (!number(r, 'i', QStringLiteral("tax collected"), 2, false, tax, true)) return Kind::Failed;
    c.tax = Money::fromPaise(tax);
    if (!fitsMoney(*paymentDef().field(P::tax), c.tax)) {
        fail(r, col('i', QStringLiteral("tax collected")),
             QStringLiteral("%1 is too large").arg(c.tax.toString()));
        return Kind::Failed;
    }
    c.date = readDate(r.at('f'));
    if (c.date.isNull()) {
        const QString f = r.at('f').trimmed();
        note(r, f.isEmpty()
                    ? QStringLiteral("column F (date of collection) is empty: the row is left out")
                    : QStringLiteral("column F (date of collection): \"%1\" is not a date: the "
                                     "row is left out")
                          .arg(f));
        return Kind::Undated;
    }
    const QString codeColumn = col('b', QStringLiteral("collection code"));
    if (b.isEmpty()) return fail(r, codeColumn, QStringLiteral("it is empty")), Kind::Failed;
    if (c.letter.isEmpty())
        return fail(r, codeColumn, QStringLiteral("\"%1\" is not a collection code").arg(b)),
               Kind::Failed;
    if (!codes_.openIn(year_, c.letter))
        return fail(r, codeColumn,
                    QStringLiteral("%1 is not a collection code of %2").arg(c.letter, year_)),
               Kind::Failed;
    c.code =
        cut(r, r.at('c').trimmed(), width(otMastDef(), M::ocode), QStringLiteral("collectee code"));
    c.pan =
        cut(r, r.at('d').trimmed().toUpper(), width(otMastDef(), M::panno), QStringLiteral("PAN"));
    c.name = cut(r, r.at('e').trimmed(), width(paymentDef(), P::oname),
                 QStringLiteral("collectee name"));
    qint64 amount = 0;
    if (!number(r, 'g', QStringLiteral("amount"), 2, false, amount, true)) return Kind::Failed;
    c.amount = Money::fromPaise(amount);
    if (!fitsMoney(*paymentDef().field(P::amount), c.amount))
        return fail(r, col('g', QStringLiteral("amount")),
                    QStringLiteral("%1 is too large").arg(c.amount.toString())),
               Kind::Failed;
    const QString h = r.at('h').trimmed();
    qint64 rate = 0, fullRate = 0;
    FileRow firstTen = r;
    firstTen.f[size_t('h' - 'a')] = h.left(10);
    if (!number(firstTen, 'h', QStringLiteral("rate"), 3, true, rate, false)) return Kind::Failed;
    {
        // The whole column counts only for a new master's total rate; told once.
        const NoteSink keep = std::exchange(notes_, {});
        const bool ok = number(r, 'h', QStringLiteral("rate"), 3, true, fullRate, false);
        notes_ = keep;
        if (!ok) return Kind::Failed;
    }
    c.rate = Rate::fromThousandths(rate);
    c.fullRate = Rate::fromThousandths(fullRate);
    const store::FieldDef rateField = *paymentDef().field(P::trate); // field() gives a copy
    if (!fits(rateField, rate) || !fits(rateField, fullRate))
        return fail(r, col('h', QStringLiteral("rate")),
                    QStringLiteral("%1 is too large for a rate").arg(c.fullRate.toString())),
               Kind::Failed;
    if (!fits(rateField, c.storedRate().thousandths()))
        return fail(r, col('h', QStringLiteral("rate")),
                    QStringLiteral("the rate worked out from tax and amount (%1) is too large")
                        .arg(c.storedRate().toString())),
               Kind::Failed;
    return Kind::Collection;
}

RowReader::Kind RowReader::depositRow(const FileRow& r) {
    DepositRow& d = deposit_;
    d = DepositRow();
    d.line = r.line;
    const QString column = r.at('c').trimmed();
    const QString codeColumn = col('c', QStringLiteral("collection code"));
    d.section = codeLetter(column, column.right(1));
    if (column.isEmpty()) return fail(r, codeColumn, QStringLiteral("it is empty")), Kind::Failed;
    if (d.section.isEmpty())
        return fail(r, codeColumn, QStringLiteral("\"%1\" is not a collection code").arg(column)),
               Kind::Failed;
    if (!codes_.openIn(year_, d.section))
        return fail(r, codeColumn,
                    QStringLiteral("%1 is not a collection code of %2").arg(d.section, year_)),
               Kind::Failed;
    d.month = int(kMonths.indexOf(r.at('d').trimmed().toUpper())) + 1;
    d.date = readDate(r.at('e'));
    if (d.date.isNull() && !r.at('e').trimmed().isEmpty())
        note(r, QStringLiteral("column E (date of deposit): \"%1\" is not a date: left empty")
                    .arg(r.at('e').trimmed()));
    const store::TableDef& t = dpTransDef();
    d.bankName = cut(r, r.at('f').trimmed(), width(t, D::bank_name), QStringLiteral("bank name"));
    d.bankAdd1 =
        cut(r, r.at('g').trimmed(), width(t, D::bank_add1), QStringLiteral("bank address"));
    d.bankcode = cut(r, r.at('h').trimmed(), width(t, D::bankcode), QStringLiteral("BSR code"));
    d.challan = cut(r, r.at('i').trimmed(), width(t, D::challan), QStringLiteral("challan number"));
    qint64 tax = 0;
    if (!number(r, 'j', QStringLiteral("tax deposited"), 2, false, tax, true)) return Kind::Failed;
    d.amount = Money::fromPaise(tax).roundedToRupees();
    for (const QString& f : {D::tds, D::amount})
        if (!fitsMoney(*t.field(f), d.amount))
            return fail(r, col('j', QStringLiteral("tax deposited")),
                        QStringLiteral("%1 is too large").arg(d.amount.toString())),
                   Kind::Failed;
    return Kind::Deposit;
}

// ---- masters -----------------------------------------------------------------------------

namespace {
QString panKey(const QString& pan, const QString& section) {
    return pan + u'\x1f' + section;
}
} // namespace

MasterResolver::MasterResolver(store::Tables& company, const QString& year) {
    company.forEach(QStringLiteral("ot_mast"), store::Where::equals({{M::year, year}}), {},
                    {M::ocode, M::panno, M::section}, [&](const store::Row& r) {
                        codes_.insert(r.text(M::ocode));
                        const QString key =
                            panKey(r.text(M::panno).trimmed(), r.text(M::section).trimmed());
                        if (!byPan_.contains(key)) byPan_.insert(key, r.text(M::ocode));
                    });
}

MasterResolver::Resolved MasterResolver::resolve(const CollectionRow& c,
                                                 const RowReader::NoteSink& notes) {
    Resolved out;
    out.ocode = c.code;
    if (out.ocode.isEmpty()) {
        const auto found = byPan_.constFind(panKey(c.pan, c.letter));
        // A placeholder PAN is never found again, so the code made from the PAN is looked up
        // too: two rows must not make two masters of one code.
        out.ocode = found != byPan_.constEnd() ? *found : c.letter + u'_' + c.pan;
    }
    if (codes_.contains(out.ocode)) return out;
    NewMaster m;
    m.line = c.line;
    m.ocode = out.ocode;
    m.name = masters::properCase(c.name);
    m.section = c.letter;
    m.trate = c.rate;
    m.totalRate = c.fullRate;
    const text::ShapeCheck shape = text::panchk(c.pan);
    if (c.pan.size() < 10 || !shape.ok) {
        m.panno = masters::kPanNotAvailable;
        const QString why = !shape.ok ? shape.message.simplified() : QStringLiteral("too short");
        if (notes)
            notes({c.line, (c.pan.isEmpty() ? QStringLiteral("no PAN")
                                            : QStringLiteral("PAN \"%1\": %2").arg(c.pan, why)) +
                               QStringLiteral("; master %1 gets %2")
                                   .arg(m.ocode, masters::kPanNotAvailable)});
    } else {
        m.panno = c.pan;
    }
    codes_.insert(m.ocode);
    const QString key = panKey(m.panno, m.section);
    if (!byPan_.contains(key)) byPan_.insert(key, m.ocode);
    out.added = m;
    return out;
}

// ---- the plan ----------------------------------------------------------------------------

Rate CollectionRow::storedRate() const {
    if (!rate.isZero() || amount.isZero()) return rate;
    return Rate::fromThousandths(roundDiv(tax.paise() * 100000, amount.paise()));
}

QString summaryCode(int i) {
    return kCodes.value(i);
}
QString summaryLabel(int i) {
    return kLabels.value(i);
}

bool ImportPlan::withinYear(const FinancialYear& year) const {
    if (collections == 0) return true;
    return !(end > year.fcdate() || start < year.fydate());
}

bool ImportPlan::existingData() const {
    Money sum;
    for (const Money& m : existingTotals)
        sum += m;
    return sum > Money();
}

namespace {
// The pass over the rows, from whichever source gives them.
void planRows(ImportPlan& plan, store::Tables& company, const FinancialYear& year,
              const YearRates* rates, const std::function<bool(FileRow&)>& next,
              const std::function<QList<ImportNote>()>& readerNotes) {
    const auto keep = [&plan](const ImportNote& n) {
        if (plan.notes.size() < kKeptNotes)
            plan.notes.append(n);
        else
            ++plan.notesLeftOut;
    };
    RowReader reader(year.text(), plan.codes, keep);
    MasterResolver masters(company, year.text());
    std::optional<RatesInForce> inForce;
    if (rates) inForce.emplace(company, *rates, year.text());
    QHash<QString, int> codeIndex;
    const auto counts = [&](const QString& letter) -> CodeCounts& {
        auto it = codeIndex.constFind(letter);
        if (it == codeIndex.constEnd()) {
            it = codeIndex.insert(letter, int(plan.perCode.size()));
            plan.perCode.append({letter});
        }
        return plan.perCode[*it];
    };
    FileRow row;
    while (next(row)) {
        for (const ImportNote& n : readerNotes())
            keep(n);
        switch (reader.read(row)) {
        case RowReader::Kind::Failed:
            plan.failure = reader.failure();
            return;
        case RowReader::Kind::Skipped:
            break;
        case RowReader::Kind::Deposit:
            ++plan.deposits;
            ++counts(reader.deposit().section).deposits;
            break;
        case RowReader::Kind::Undated:
        case RowReader::Kind::Collection: {
            const CollectionRow& c = reader.collection();
            if (const int i = int(kCodes.indexOf(c.letter)); i >= 0)
                plan.fileTotals[size_t(i)] += c.tax;
            if (c.date.isNull()) {
                ++plan.undated;
                break;
            }
            ++plan.collections;
            if (plan.start.isNull() || c.date < plan.start) plan.start = c.date;
            if (plan.end.isNull() || c.date > plan.end) plan.end = c.date;
            CodeCounts& cc = counts(c.letter);
            ++cc.collections;
            const MasterResolver::Resolved r = masters.resolve(c, keep);
            if (r.added) {
                ++cc.masters;
                plan.newMasters.append(*r.added);
            }
            if (inForce)
                if (auto notice = inForce->check(c, r)) {
                    if (plan.rateNotices.size() < kKeptNotes)
                        plan.rateNotices.append(std::move(*notice));
                    else
                        ++plan.rateNoticesLeftOut;
                }
            break;
        }
        }
    }
    if (plan.failure) return;
    if (reader.firstCollectionLine() > 0 && !reader.anyTax()) {
        plan.failure =
            ImportFailure{reader.firstCollectionLine(), col('i', QStringLiteral("tax collected")),
                          QStringLiteral("the tax column is empty on every collection "
                                         "row; the file does not have the workbook's "
                                         "layout")};
        return;
    }
}

void finish(ImportPlan& plan, store::Tables& company, const FinancialYear& year) {
    std::stable_sort(plan.notes.begin(), plan.notes.end(),
                     [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
    if (!plan.ok()) return;
    plan.earlier = earlierImport(company, year.text(), plan.digest);
    if (plan.collections == 0) return;
    const auto layout = company.layoutOf(QStringLiteral("payment"));
    const auto groups = company.groupSum(
        QStringLiteral("payment"), {P::section}, {P::total_tds},
        store::Where(QStringLiteral("\"date\" >= ? AND \"date\" <= ?"), {plan.start, plan.end}));
    for (const store::GroupTotal& g : groups) {
        const int i = int(kCodes.indexOf(g.keys.value(0).toString().trimmed()));
        if (i >= 0)
            plan.existingTotals[size_t(i)] +=
                store::moneyOf(*layout->field(P::total_tds), g.sums.value(0));
    }
}
} // namespace

ImportPlan planImportFile(store::Tables& company, const FinancialYear& year, const QString& path,
                          const masters::CollectionCodes* codes, const YearRates* rates) {
    ImportPlan plan;
    plan.path = path;
    if (codes) plan.codes = *codes;
    ImportReader reader(path);
    plan.spreadsheet = reader.spreadsheet();
    planRows(
        plan, company, year, rates, [&](FileRow& r) { return reader.next(r); },
        [&] { return reader.takeNotes(); });
    if (!plan.failure && reader.failure()) plan.failure = reader.failure();
    plan.digest = reader.digest();
    finish(plan, company, year);
    return plan;
}

ImportPlan planImport(store::Tables& company, const FinancialYear& year, const FileRead& file,
                      const masters::CollectionCodes* codes, const YearRates* rates) {
    ImportPlan plan;
    plan.path = file.path;
    plan.spreadsheet = file.spreadsheet;
    if (codes) plan.codes = *codes;
    for (const ImportNote& n : file.notes)
        if (plan.notes.size() < kKeptNotes)
            plan.notes.append(n);
        else
            ++plan.notesLeftOut;
    if (file.failure) {
        plan.failure = file.failure;
        return plan;
    }
    plan.rows = file.rows;
    qsizetype i = 0;
    planRows(
        plan, company, year, rates,
        [&](FileRow& r) {
            if (i >= file.rows.size()) return false;
            r = file.rows[i++];
            return true;
        },
        [] { return QList<ImportNote>(); });
    plan.digest = file.digest;
    finish(plan, company, year);
    return plan;
}

QString proceedQuestion(int quarter) {
    return QStringLiteral("Quarter selected to Import ") + quarterTexts().value(quarter - 1) +
           QStringLiteral(" Proceed ");
}

QString datesMessage(const ImportPlan& plan) {
    return QStringLiteral("STARTING DATE      ") + dmy(plan.start) + QStringLiteral("\r\n") +
           QStringLiteral("ENDING DATE         ") + dmy(plan.end) + QStringLiteral("\r\n");
}

QString existingDataMessage(const CodeTotals& totals) {
    Money sum;
    for (const Money& m : totals)
        sum += m;
    if (sum <= Money()) return {};
    return QStringLiteral("Data EXITS for the Period in Software\r\n") + summaryLines(totals);
}

QString fileTotalsMessage(const CodeTotals& totals) {
    return QStringLiteral("Data to Import from EXCEL\r\n") + summaryLines(totals);
}

QString summaryMessage(const ImportPlan& plan, int maxMasters) {
    QString s = QStringLiteral("To be imported:\r\n");
    for (const CodeCounts& c : plan.perCode)
        s += QStringLiteral("%1: %2 collections, %3 deposits, %4 new masters\r\n")
                 .arg(c.letter)
                 .arg(c.collections)
                 .arg(c.deposits)
                 .arg(c.masters);
    if (plan.newMasters.isEmpty()) return s + QStringLiteral("No new master\r\n");
    s += QStringLiteral("New masters:\r\n");
    int shown = 0;
    for (const NewMaster& m : plan.newMasters) {
        if (maxMasters >= 0 && shown == maxMasters) {
            s += QStringLiteral("... and %1 more\r\n").arg(plan.newMasters.size() - maxMasters);
            break;
        }
        s += QStringLiteral("%1  %2  %3\r\n").arg(m.section, m.ocode, m.name);
        ++shown;
    }
    return s;
}

QString notesText(const QList<ImportNote>& notes, int maxLines) {
    QStringList lines;
    for (const ImportNote& n : notes) {
        if (maxLines >= 0 && lines.size() == maxLines) {
            lines << QStringLiteral("... and %1 more").arg(notes.size() - maxLines);
            break;
        }
        lines << (n.line > 0
                      ? QStringLiteral("Line %1").arg(n.line) +
                            (n.text.startsWith(QStringLiteral("column ")) ? QStringLiteral(", ")
                                                                          : QStringLiteral(": "))
                      : QString()) +
                     n.text;
    }
    return lines.join(u'\n');
}

QString notesText(const ImportPlan& plan, int maxLines) {
    QString text = notesText(plan.notes, maxLines);
    if (plan.notesLeftOut > 0) {
        const bool cut = maxLines >= 0 && plan.notes.size() > maxLines;
        if (cut) {
            // The count of the line "... and N more" takes in those not kept.
            const qsizetype at = text.lastIndexOf(u'\n');
            text = text.left(at + 1) + QStringLiteral("... and %1 more")
                                           .arg(plan.notes.size() - maxLines + plan.notesLeftOut);
        } else {
            text += QStringLiteral("\n... and %1 more").arg(plan.notesLeftOut);
        }
    }
    return text;
}

namespace {
// "5", "20", "0.075": the percentage without trailing zeros.
QString percent(Rate r) {
    QString t = formatScaled(r.thousandths(), 3);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t + u'%';
}
} // namespace

QString rateNoticesText(const ImportPlan& plan, int maxLines) {
    QStringList lines;
    for (const RateNotice& n : plan.rateNotices) {
        if (maxLines >= 0 && lines.size() == maxLines) break;
        lines << QStringLiteral("Line %1: %2 %3, %4: %5 in the file, %6 in force")
                     .arg(n.line)
                     .arg(n.ocode, n.name, dmy(n.date), percent(n.fileRate), percent(n.inForce));
    }
    const qsizetype rest = plan.rateNotices.size() - lines.size() + plan.rateNoticesLeftOut;
    if (rest > 0) lines << QStringLiteral("... and %1 more").arg(rest);
    return lines.join(u'\n');
}

QString emptyFileMessage(const QString& path) {
    return QStringLiteral("%1 holds no collection with a date and no deposit to import")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace nimbral::import
