#include "core/import/import_plan.h"

#include "core/masters/master_record.h"
#include "core/store/fields.h"
#include "core/text/pan_tan.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace nimbral::import {

namespace P = fld::payment;
namespace M = fld::ot_mast;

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

// Blank counts as 0; grouping commas and blanks ("1,00,000") are allowed; anything else that
// is not a plain decimal is refused.
QString numberText(QString t, bool percent) {
    t = t.trimmed();
    if (percent && t.endsWith(u'%')) t.chop(1);
    t.remove(u',');
    t.remove(u' ');
    return t;
}
std::optional<Money> readMoney(const QString& field) {
    const QString t = numberText(field, false);
    if (t.isEmpty()) return Money();
    return Money::parse(t);
}
std::optional<Rate> readRate(const QString& field) {
    const QString t = numberText(field, true);
    if (t.isEmpty()) return Rate();
    return Rate::parse(t);
}

// Day, month and year as the workbook writes them (dd/mm/yyyy); spreadsheets may also write
// d-m-yyyy, d.m.yyyy or an ISO date, with a time after it. A null date for a blank field.
std::optional<QDate> readDate(const QString& field) {
    const QString t = field.trimmed().section(u' ', 0, 0);
    if (t.isEmpty()) return QDate();
    static const QRegularExpression dmyRe(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression isoRe(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate d;
    if (const auto m = dmyRe.match(t); m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto m2 = isoRe.match(t); m2.hasMatch())
        d = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Whether a scaled number fits a number field as it is written (sign and point counted).
bool fits(const store::FieldDef& f, qint64 scaled) {
    return formatScaled(scaled, f.decimals).size() <= f.width;
}

struct Fields {
    store::TableDef payment = store::catalogue::payment();
    store::TableDef dpTrans = store::catalogue::dpTrans();
    store::TableDef otMast = store::catalogue::otMast();
    int width(const store::TableDef& t, const QString& f) const { return t.field(f)->width; }
};

bool fourDigits(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}$"));
    return re.match(t).hasMatch();
}

class Planner {
public:
    Planner(ImportPlan& plan, const masters::CollectionCodes* codes)
        : plan_(plan), codes_(codes) {}

    bool collection(const FileRow& r);
    bool deposit(const FileRow& r);

private:
    bool fail(const FileRow& r, const QString& column, const QString& message) {
        plan_.failure = ImportFailure{r.line, column, message};
        return false;
    }
    QString cut(const FileRow& r, const QString& value, int width, const QString& what) {
        if (value.size() <= width) return value;
        plan_.notes.append({r.line, QStringLiteral("%1 cut to %2 characters: \"%3\"")
                                        .arg(what)
                                        .arg(width)
                                        .arg(value.left(width))});
        return value.left(width);
    }
    bool money(const FileRow& r, char column, const QString& caption, Money& out,
               std::initializer_list<store::FieldDef> into) {
        const QString col = QStringLiteral("%1 (%2)").arg(QChar(column).toUpper(), caption);
        const auto m = readMoney(r.at(column));
        if (!m)
            return fail(r, col,
                        QStringLiteral("\"%1\" is not a number").arg(r.at(column).trimmed()));
        out = *m;
        for (const store::FieldDef& f : into)
            if (!fits(f, *store::storedValue(f, out.roundedToRupees())))
                return fail(r, col, QStringLiteral("%1 is too large").arg(out.toString()));
        return true;
    }
    bool date(const FileRow& r, char column, const QString& caption, QDate& out) {
        const auto d = readDate(r.at(column));
        if (!d)
            return fail(
                r, QStringLiteral("%1 (%2)").arg(QChar(column).toUpper(), caption),
                QStringLiteral("\"%1\" is not a date (dd/mm/yyyy)").arg(r.at(column).trimmed()));
        out = *d;
        return true;
    }
    bool rate(const FileRow& r, const QString& text, Rate& out) {
        const auto v = readRate(text);
        const QString col = QStringLiteral("H (rate)");
        if (!v) return fail(r, col, QStringLiteral("\"%1\" is not a number").arg(text.trimmed()));
        if (!fits(*fields_.payment.field(P::trate), v->thousandths()))
            return fail(r, col, QStringLiteral("%1 is too large for a rate").arg(v->toString()));
        out = *v;
        return true;
    }

    // The letter of a collection code given as a letter or a four-digit code; `legacy` is
    // what a value the table does not know is read as. Empty for an unknown four-digit code.
    QString codeLetter(const QString& value, const QString& legacy) const {
        const QString v = value.trimmed();
        if (codes_)
            if (const QString letter = codes_->letterOf(v); !letter.isEmpty()) return letter;
        return fourDigits(v) ? QString() : legacy.toUpper();
    }
    bool unknownCode(const FileRow& r, const QString& column, const QString& value) {
        return fail(r, column,
                    QStringLiteral("\"%1\" is not a collection code").arg(value.trimmed()));
    }

    ImportPlan& plan_;
    const masters::CollectionCodes* codes_;
    Fields fields_;
};

bool Planner::collection(const FileRow& r) {
    CollectionRow c;
    c.line = r.line;
    const QString b = r.at('b').trimmed();
    c.letter = codeLetter(b, b.left(1));
    if (!date(r, 'f', QStringLiteral("date of collection"), c.date)) return false;
    if (c.date.isNull()) {
        plan_.notes.append({r.line, QStringLiteral("no date of collection: the row is left out")});
        return true;
    }
    if (b.isEmpty())
        return fail(r, QStringLiteral("B (collection code)"), QStringLiteral("it is empty"));
    if (c.letter.isEmpty()) return unknownCode(r, QStringLiteral("B (collection code)"), b);
    c.code = cut(r, r.at('c').trimmed(), fields_.width(fields_.otMast, M::ocode),
                 QStringLiteral("collectee code"));
    const QString pan = r.at('d').trimmed().toUpper();
    c.pan = cut(r, pan, fields_.width(fields_.otMast, M::panno), QStringLiteral("PAN"));
    c.name = cut(r, r.at('e').trimmed(), fields_.width(fields_.payment, P::oname),
                 QStringLiteral("collectee name"));
    const store::FieldDef amountField = *fields_.payment.field(P::amount);
    if (!money(r, 'g', QStringLiteral("amount"), c.amount, {amountField})) return false;
    if (!money(r, 'i', QStringLiteral("tax collected"), c.tax, {*fields_.payment.field(P::tax)}))
        return false;
    const QString h = r.at('h').trimmed();
    if (!rate(r, h.left(10), c.rate) || !rate(r, h, c.fullRate)) return false;
    if (!fits(*fields_.payment.field(P::trate), c.storedRate().thousandths()))
        return fail(r, QStringLiteral("H (rate)"),
                    QStringLiteral("the rate worked out from tax and amount (%1) is too large")
                        .arg(c.storedRate().toString()));
    plan_.collections.append(c);
    return true;
}

bool Planner::deposit(const FileRow& r) {
    DepositRow d;
    d.line = r.line;
    const QString column = r.at('c').trimmed();
    d.section = codeLetter(column, column.right(1));
    if (column.isEmpty())
        return fail(r, QStringLiteral("C (collection code)"), QStringLiteral("it is empty"));
    if (d.section.isEmpty()) return unknownCode(r, QStringLiteral("C (collection code)"), column);
    d.month = int(kMonths.indexOf(r.at('d').trimmed().toUpper())) + 1;
    if (!date(r, 'e', QStringLiteral("date of deposit"), d.date)) return false;
    namespace D = fld::dp_trans;
    const store::TableDef& t = fields_.dpTrans;
    d.bankName =
        cut(r, r.at('f').trimmed(), fields_.width(t, D::bank_name), QStringLiteral("bank name"));
    d.bankAdd1 =
        cut(r, r.at('g').trimmed(), fields_.width(t, D::bank_add1), QStringLiteral("bank address"));
    d.bankcode =
        cut(r, r.at('h').trimmed(), fields_.width(t, D::bankcode), QStringLiteral("BSR code"));
    d.challan =
        cut(r, r.at('i').trimmed(), fields_.width(t, D::challan), QStringLiteral("challan number"));
    Money tax;
    if (!money(r, 'j', QStringLiteral("tax deposited"), tax,
               {*t.field(D::tds), *t.field(D::amount)}))
        return false;
    d.amount = tax.roundedToRupees();
    plan_.deposits.append(d);
    return true;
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
    if (collections.isEmpty()) return true;
    return !(end > year.fcdate() || start < year.fydate());
}

bool ImportPlan::existingData() const {
    Money sum;
    for (const Money& m : existingTotals)
        sum += m;
    return sum > Money();
}

ImportPlan planImport(store::Tables& company, const FinancialYear& year, const FileRead& file,
                      const masters::CollectionCodes* codes) {
    ImportPlan plan;
    plan.path = file.path;
    plan.notes = file.notes;
    if (file.failure) {
        plan.failure = file.failure;
        return plan;
    }
    plan.digest = file.digest;
    plan.earlier = earlierImport(company, year.text(), file.digest);
    Planner planner(plan, codes);
    for (const FileRow& r : file.rows) {
        const QString kind = r.at('b').trimmed().toUpper();
        if (kind.startsWith(u"MAST") || kind.startsWith(u"TRAN")) continue;
        const bool ok = kind.startsWith(u"DEPS") ? planner.deposit(r) : planner.collection(r);
        if (!ok) return plan;
    }
    for (const CollectionRow& c : std::as_const(plan.collections)) {
        if (plan.start.isNull() || c.date < plan.start) plan.start = c.date;
        if (plan.end.isNull() || c.date > plan.end) plan.end = c.date;
        const int i = int(kCodes.indexOf(c.letter));
        if (i >= 0) plan.fileTotals[size_t(i)] += c.tax;
    }
    if (!plan.collections.isEmpty()) {
        const auto layout = company.layoutOf(QStringLiteral("payment"));
        const auto groups =
            company.groupSum(QStringLiteral("payment"), {P::section}, {P::total_tds},
                             store::Where(QStringLiteral("\"date\" >= ? AND \"date\" <= ?"),
                                          {plan.start, plan.end}));
        for (const store::GroupTotal& g : groups) {
            const int i = int(kCodes.indexOf(g.keys.value(0).toString().trimmed()));
            if (i >= 0)
                plan.existingTotals[size_t(i)] +=
                    store::moneyOf(*layout->field(P::total_tds), g.sums.value(0));
        }
        plan.notes += planMasters(company, year.text(), plan.collections).notes;
    }
    std::stable_sort(plan.notes.begin(), plan.notes.end(),
                     [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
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

QString notesText(const QList<ImportNote>& notes, int maxLines) {
    QStringList lines;
    for (const ImportNote& n : notes) {
        if (maxLines >= 0 && lines.size() == maxLines) {
            lines << QStringLiteral("... and %1 more").arg(notes.size() - maxLines);
            break;
        }
        lines << (n.line > 0 ? QStringLiteral("Line %1: ").arg(n.line) : QString()) + n.text;
    }
    return lines.join(u'\n');
}

QString emptyFileMessage(const QString& path) {
    return QStringLiteral("%1 holds no collection with a date and no deposit to import")
        .arg(QDir::toNativeSeparators(path));
}

MasterPlan planMasters(store::Tables& company, const QString& year,
                       const QList<CollectionRow>& rows) {
    MasterPlan mp;
    QSet<QString> codes;
    QHash<QString, QString> byPan; // PAN + code letter -> the first such master's code
    auto panKey = [](const QString& pan, const QString& section) {
        return pan + u'\x1f' + section;
    };
    company.forEach(QStringLiteral("ot_mast"), store::Where::equals({{M::year, year}}), {},
                    {M::ocode, M::panno, M::section}, [&](const store::Row& r) {
                        codes.insert(r.text(M::ocode));
                        const QString key =
                            panKey(r.text(M::panno).trimmed(), r.text(M::section).trimmed());
                        if (!byPan.contains(key)) byPan.insert(key, r.text(M::ocode));
                    });
    mp.ocodes.reserve(rows.size());
    mp.addedBefore.reserve(rows.size());
    for (const CollectionRow& c : rows) {
        QString ocode = c.code;
        if (ocode.isEmpty()) {
            const auto found = byPan.constFind(panKey(c.pan, c.letter));
            // A placeholder PAN is never found again, so the code made from the PAN is
            // looked up too: two rows must not make two masters of one code.
            ocode = found != byPan.constEnd() ? *found : c.letter + u'_' + c.pan;
        }
        mp.ocodes.append(ocode);
        if (codes.contains(ocode)) {
            mp.addedBefore.append(-1);
            continue;
        }
        NewMaster m;
        m.line = c.line;
        m.ocode = ocode;
        m.name = masters::properCase(c.name);
        m.section = c.letter;
        m.trate = c.rate;
        m.totalRate = c.fullRate;
        const text::ShapeCheck shape = text::panchk(c.pan);
        if (c.pan.size() < 10 || !shape.ok) {
            m.panno = masters::kPanNotAvailable;
            const QString why =
                !shape.ok ? shape.message.simplified() : QStringLiteral("too short");
            mp.notes.append(
                {c.line,
                 (c.pan.isEmpty() ? QStringLiteral("no PAN")
                                  : QStringLiteral("PAN \"%1\": %2").arg(c.pan, why)) +
                     QStringLiteral("; master %1 gets %2").arg(ocode, masters::kPanNotAvailable)});
        } else {
            m.panno = c.pan;
        }
        codes.insert(ocode);
        const QString key = panKey(m.panno, m.section);
        if (!byPan.contains(key)) byPan.insert(key, ocode);
        mp.addedBefore.append(int(mp.added.size()));
        mp.added.append(m);
    }
    return mp;
}

} // namespace nimbral::import
