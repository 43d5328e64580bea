#include "core/company/open_company.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/masters/master_record.h"
#include "core/store/fields.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace nimbral::company {

namespace {
// SQL's trim: spaces only, both ends.
QString spaceTrimmed(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

store::Where codeAndYear(const QString& ccode, const QString& year) {
    return store::Where::equals(
        {{QStringLiteral("ccode"), ccode.trimmed().toUpper()}, {QStringLiteral("year"), year}});
}
} // namespace

FillResult fillSession(store::Tables& global, Credentials& credentials, Session& s,
                       const QString& ccode) {
    const auto r = global.first(QStringLiteral("company"), codeAndYear(ccode, s.xyear));
    if (!r) return FillResult::NoRecord;
    QDate last = r->date(QStringLiteral("l_date"));
    if (!last.isValid()) {
        last = FinancialYear(s.xyear).fcdate();
        global.update(QStringLiteral("company"), r->recno(), {{QStringLiteral("l_date"), last}});
    }
    const auto pw = credentials.tryReveal(r->text(QStringLiteral("password")));
    const auto itpw = credentials.tryReveal(r->text(QStringLiteral("itpassword")));
    s.xccode = r->text(QStringLiteral("ccode"));
    s.xcat = int(r->number(QStringLiteral("cat")));
    s.xtanno = r->text(QStringLiteral("tan_no")).trimmed();
    s.xpanno = r->text(QStringLiteral("cpan_no")).trimmed();
    s.xuserid = r->text(QStringLiteral("userid"));
    s.xpassword = pw.value_or(QString());
    s.xitpassword = itpw.value_or(QString());
    s.xl_date = last;
    s.xcname = r->text(QStringLiteral("cname"));
    s.xchoice = 0;
    return pw && itpw ? FillResult::Filled : FillResult::CredentialsUnreadable;
}

QString unreadableCredentialsMessage() {
    return QStringLiteral("The stored CPC and IT passwords of this company cannot be read here, "
                          "please enter them again through Modify Company");
}

QString otMastChangesMessage() {
    return QStringList{QStringLiteral("       CHANGES IN RETURN  "),
                       QStringLiteral("New Fields Added in Master"),
                       QStringLiteral("Resident / Non Resident"),
                       QStringLiteral("Opting u/s 115BAC (1A)"),
                       QStringLiteral("Status List Modified"),
                       QStringLiteral(" All relevent changes updated in Masters Accordingly"),
                       QStringLiteral("Please Check your Master Data and modify, if require"),
                       QStringLiteral("        CONTINUE ?")}
        .join(QStringLiteral("\n\n"));
}

bool ensureCompany2(store::Tables& global, const QString& ccode, const QString& year) {
    const auto r = global.first(QStringLiteral("company2"), codeAndYear(ccode, year));
    if (r) return !r->logical(QStringLiteral("l1"));
    global.append(QStringLiteral("company2"), {{QStringLiteral("ccode"), ccode.trimmed().toUpper()},
                                               {QStringLiteral("year"), year}});
    return true;
}

QStringList company2Messages(store::Tables& global, const QString& ccode, const QString& year) {
    QStringList out;
    const auto r = global.first(QStringLiteral("company2"), codeAndYear(ccode, year));
    if (!r) return out;
    if (r->text(QStringLiteral("c24")).trimmed().isEmpty())
        out << QStringLiteral("Please modify company and its category for new changes");
    if (r->number(QStringLiteral("n2")) == 0)
        out << QStringLiteral("Please modify company for GSTN");
    if (r->text(QStringLiteral("c1")).trimmed().isEmpty())
        out << QStringLiteral("It is now mandatory to enter \"EMAIL, Either Telephone No with STD "
                              "Code or Mobile No\" "
                              ",Please modify company");
    return out;
}

namespace {

// The duplicate report as the scratch tables build it: every master of the year whose code is
// held by two or more PAN holders appends all of that code's PAN holders once more; the
// result is ordered by PAN (stable) and a row repeating the PAN and collection code of the
// row before it is dropped. Built from the few masters concerned, with repeated appends of
// one code folded, since a row repeated many times adds nothing after its second copy.
class DupReport {
public:
    explicit DupReport(QList<DupRow> rows) : rows_(std::move(rows)) {}

    // Appends `times` copies of the rows (indexes into the rows), in order.
    void appendRepeated(const QList<int>& block, qsizetype times) {
        for (int i : block)
            keep(i);
        if (times < 2) return;
        // From the second copy on the row before is always the block's last one, so
        // every further copy keeps exactly what the second keeps.
        QList<int> kept;
        for (int i : block)
            if (keep(i)) kept.append(i);
        for (qsizetype n = 2; n < times; ++n)
            for (int i : kept)
                out_.append(rows_[i]);
    }
    QList<DupRow> take() { return std::move(out_); }

private:
    bool keep(int i) {
        const DupRow& r = rows_[i];
        if (!out_.isEmpty() && out_.last().panno == r.panno && out_.last().section == r.section)
            return false;
        out_.append(r);
        return true;
    }
    QList<DupRow> rows_;
    QList<DupRow> out_;
};

} // namespace

QList<DupRow> duplicateCodes(store::Tables& company, const QString& year) {
    namespace F = fld::ot_mast;
    const QString kNoPan = QStringLiteral("PANNOTAVBL");
    const QString table = QStringLiteral("ot_mast");
    // Codes given to two masters of the year, read from the year+ocode index alone (no master
    // row is read for it); then the masters of just those codes, in record order. Masters
    // without a PAN repeat their code's rows but are no rows themselves, and count toward no
    // code's two PAN holders.
    const store::Where ofYear = store::Where::equals({{F::year, year}});
    struct Read {
        DupRow row;
        bool noPan = false;
    };
    QList<Read> read;
    QHash<QString, int> holders; // code -> masters with a PAN
    company.forEach(
        table, store::Where::both(ofYear, company.heldMoreThanOnce(table, F::ocode, ofYear)), {},
        {F::ocode, F::name, F::panno, F::section}, [&](const store::Row& m) {
            Read r{{m.text(F::ocode), m.text(F::name), m.text(F::panno), m.text(F::section)},
                   spaceTrimmed(m.text(F::panno)) == kNoPan};
            if (!r.noPan) ++holders[r.row.ocode];
            read.append(std::move(r));
        });

    QList<DupRow> rows;                           // PAN holders, record order
    QHash<QString, int> codeIndex;                // code -> index
    QList<QList<qsizetype>> positions;            // per code: its masters' places in the year
    QHash<QPair<int, QString>, QList<int>> block; // (code, PAN) -> rows, record order
    std::map<QString, QList<int>> codesOfPan;     // PAN -> codes holding it; ordered as sorted
    qsizetype at = 0;
    for (const Read& r : std::as_const(read)) {
        const QString& code = r.row.ocode;
        if (holders.value(code) < 2) continue;
        int c = codeIndex.value(code, -1);
        if (c < 0) {
            c = int(positions.size());
            codeIndex.insert(code, c);
            positions.append(QList<qsizetype>());
        }
        positions[c].append(at++);
        if (r.noPan) continue;
        QList<int>& b = block[{c, r.row.panno}];
        if (b.isEmpty()) codesOfPan[r.row.panno].append(c);
        b.append(int(rows.size()));
        rows.append(r.row);
    }

    DupReport report(std::move(rows));
    for (const auto& [pan, codes] : codesOfPan) {
        if (codes.size() == 1) {
            report.appendRepeated(block.value({codes[0], pan}), positions[codes[0]].size());
            continue;
        }
        // Several codes share the PAN: their masters' places in year order, then runs of one code.
        QList<std::pair<qsizetype, int>> order;
        for (int c : codes)
            for (qsizetype at : positions[c])
                order.append({at, c});
        std::sort(order.begin(), order.end());
        for (qsizetype i = 0; i < order.size();) {
            qsizetype j = i;
            while (j < order.size() && order[j].second == order[i].second)
                ++j;
            report.appendRepeated(block.value({order[i].second, pan}), j - i);
            i = j;
        }
    }
    return report.take();
}

QString duplicateMessage() {
    return QStringLiteral("You have some MASTER with same Code, Please contact Farlowe e Software "
                          "Pvt Ltd for assistance");
}

QList<DeclarationRow> declarationsWithoutPan(store::Tables& company, const QString& year) {
    namespace F = fld::ot_mast;
    QVariantList pans;
    QStringList marks;
    for (const QString& p : masters::panPlaceholders()) {
        marks << QStringLiteral("?");
        pans << p;
    }
    // One read of the few masters concerned, in code order.
    const store::Where placeholderPan(QStringLiteral("%1 IN (2, 3) AND upper(trim(%2)) IN (%3)")
                                          .arg(store::quoted(F::tds_r_at), store::quoted(F::panno),
                                               marks.join(QStringLiteral(", "))),
                                      pans);
    QList<DeclarationRow> out;
    company.forEach(QStringLiteral("ot_mast"),
                    store::Where::both(store::Where::equals({{F::year, year}}), placeholderPan),
                    store::Order{F::ocode}, {F::ocode, F::name, F::panno, F::section, F::tds_r_at},
                    [&](const store::Row& m) {
                        out.append({m.text(F::ocode).trimmed(), m.text(F::name).trimmed(),
                                    m.text(F::panno).trimmed(), m.text(F::section).trimmed(),
                                    int(m.number(F::tds_r_at))});
                    });
    return out;
}

QString declarationsWithoutPanMessage(const QList<DeclarationRow>& rows, const QString& year) {
    if (rows.isEmpty()) return {};
    QStringList lines;
    lines << QStringLiteral("These masters have a lower rate certificate or a no collection "
                            "declaration without a PAN, which is not valid (s.%1). Enter the PAN "
                            "or choose Full Rate:")
                 .arg(calendar::rules(year).noPanSection);
    for (const DeclarationRow& r : rows)
        lines << QStringLiteral("%1 %2 (%3, code %4, %5)")
                     .arg(r.ocode, r.name, r.panno, r.section,
                          r.tdsRAt == 2 ? QStringLiteral("lower rate")
                                        : QStringLiteral("no collection"));
    return lines.join(u'\n');
}

} // namespace nimbral::company
