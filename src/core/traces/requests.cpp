#include "core/traces/requests.h"

#include "core/base/financial_year.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace nimbral::traces {

namespace {

const QString kCompany = QStringLiteral("company");
const QString kReqcpc = QStringLiteral("reqcpc");

QString receiptField(int quarter) {
    namespace F = fld::company;
    switch (quarter) {
    case 2:
        return F::P26Q2;
    case 3:
        return F::P26Q3;
    case 4:
        return F::P26Q4;
    default:
        return F::P26Q1;
    }
}

store::Where companyKey(const QString& ccode, const QString& year) {
    return store::Where::equals({{fld::company::ccode, ccode}, {fld::company::year, year}});
}

// The collections of the quarter: Y is the chosen financial year's first year, and the first
// and last quarters are open-ended, the data year bounding them.
store::Where collectionsOf(const QString& dataYear, const QString& financialYear, int quarter) {
    const int y = financialYear.left(4).toInt();
    const QString yearIs = QStringLiteral("\"year\" = ? AND ");
    switch (quarter) {
    case 2:
        return {yearIs + QStringLiteral("\"date\" > ? AND \"date\" < ?"),
                {dataYear, QDate(y, 6, 30), QDate(y, 10, 1)}};
    case 3:
        return {yearIs + QStringLiteral("\"date\" > ? AND \"date\" <= ?"),
                {dataYear, QDate(y, 9, 30), QDate(y, 12, 31)}};
    case 4:
        return {yearIs + QStringLiteral("\"date\" > ?"), {dataYear, QDate(y, 12, 31)}};
    default:
        return {yearIs + QStringLiteral("\"date\" < ?"), {dataYear, QDate(y, 7, 1)}};
    }
}

} // namespace

QString dataYearOf(const QString& financialYear) {
    return nextYearOf(financialYear);
}

QString receiptShown(const QString& stored) {
    const QString t = stored.trimmed();
    return t.size() == 14 ? u'0' + t : t;
}

bool isFullReceipt(const QString& receipt) {
    return receipt.trimmed().size() >= 15;
}

QString readReceipt(store::Tables& global, const QString& ccode, const QString& financialYear,
                    int quarter) {
    const auto row = global.first(kCompany, companyKey(ccode, dataYearOf(financialYear)));
    return row ? receiptShown(row->text(receiptField(quarter))) : QString();
}

bool storeReceipt(store::Tables& global, const QString& ccode, const QString& financialYear,
                  int quarter, const QString& receipt) {
    const auto row = global.first(kCompany, companyKey(ccode, dataYearOf(financialYear)));
    if (!row) return false;
    global.update(kCompany, row->recno(), {{receiptField(quarter), receipt.trimmed()}});
    return true;
}

QList<QuarterChallan> quarterChallans(store::Tables& company, const QString& dataYear,
                                      int quarter) {
    namespace D = fld::dp_trans;
    namespace A = fld::dep_adj;
    QList<QuarterChallan> out;
    if (quarter < 1 || quarter > 4) return out;
    const FinancialYear fy(dataYear);
    const int firstMonth = FinancialYear::fyMonth(fy.quarterStart(quarter));
    const int lastMonth = FinancialYear::fyMonth(fy.quarterEnd(quarter));
    company.forEach(QStringLiteral("dp_trans"),
                    store::Where(QStringLiteral("\"year\" = ? AND \"month\" BETWEEN ? AND ?"),
                                 {dataYear, firstMonth, lastMonth}),
                    store::byTag(QStringLiteral("yearsect")), [&](const store::Row& r) {
                        out.append({r.text(D::dno).trimmed(), r.text(D::bankcode).trimmed(),
                                    r.text(D::challan).trimmed(), r.date(D::dp_date),
                                    r.money(D::amount), 0});
                    });
    if (out.isEmpty()) return out;
    // The links of every challan of the year in one grouped count, not a count per challan.
    QHash<QString, int> links;
    for (const store::GroupTotal& g : company.groupSum(QStringLiteral("dep_adj"), {A::ddno}, {},
                                                       store::Where::equals({{A::year, dataYear}})))
        links[g.keys.value(0).toString().trimmed()] += int(g.count);
    for (QuarterChallan& c : out)
        c.links = links.value(c.dno);
    return out;
}

int chosenChallan(const QList<int>& links) {
    for (int least = 3; least >= 1; --least)
        for (int i = 0; i < links.size(); ++i)
            if (links[i] >= least) return i;
    return int(links.size()) - 1;
}

QString serialText(const QString& challan) {
    const QString t = challan.trimmed();
    return t.size() >= 5 ? t.left(5) : t.rightJustified(5, u'0');
}

namespace {

// Builds the pairs one collection at a time, so that a read can stop once all three are found.
class PairPicker {
public:
    void add(const CollectionPan& r) {
        if (full() || r.pan == kNoPan) return;
        for (size_t i = 0; i < taken_; ++i)
            if (pairs_[i].pan == r.pan && pairs_[i].amount == r.tax) return;
        pairs_[taken_++] = {r.pan, r.tax};
    }
    bool full() const { return taken_ == pairs_.size(); }
    const std::array<PanAmount, 3>& pairs() const { return pairs_; }

private:
    std::array<PanAmount, 3> pairs_{};
    size_t taken_ = 0;
};

} // namespace

std::array<PanAmount, 3> choosePairs(const QList<CollectionPan>& rows) {
    PairPicker picker;
    for (const CollectionPan& r : rows)
        picker.add(r);
    return picker.pairs();
}

Gathering gatherRequest(store::Tables& company, ToolMode mode, const QString& financialYear,
                        int quarter, const QString& receipt) {
    namespace P = fld::payment;
    namespace M = fld::ot_mast;
    Gathering g;
    if (mode != ToolMode::Form16A && receipt.trimmed().isEmpty()) {
        g.message = kNoReceipt;
        return g;
    }
    const QString dataYear = dataYearOf(financialYear);
    const QString where =
        QStringLiteral(" in Quarter %1 of %2").arg(quarter).arg(financialYear.trimmed());

    const QList<QuarterChallan> challans = quarterChallans(company, dataYear, quarter);
    QList<int> links;
    for (const QuarterChallan& c : challans)
        links << c.links;
    const int chosen = chosenChallan(links);
    if (chosen < 0) {
        g.message = QStringLiteral("There is no challan deposit") + where;
        return g;
    }

    // Three pairs need only the first few collections: the read stops once they are found.
    PairPicker picker;
    QHash<QString, QString> pans;
    bool any = false;
    store::Cursor c =
        company.cursor(QStringLiteral("payment"), collectionsOf(dataYear, financialYear, quarter),
                       {}, {P::ocode, P::total_tds});
    while (!picker.full() && c.next()) {
        any = true;
        const QString ocode = c.row().text(P::ocode);
        auto it = pans.find(ocode);
        if (it == pans.end()) {
            const auto m =
                company.first(QStringLiteral("ot_mast"),
                              store::Where::equals({{M::year, dataYear}, {M::ocode, ocode}}),
                              store::byTag(QStringLiteral("yearocod")));
            it = pans.insert(ocode, m ? m->text(M::panno).trimmed().toUpper() : QString());
        }
        picker.add({*it, c.row().money(P::total_tds)});
    }
    if (!any) {
        g.message = QStringLiteral("There is no collection") + where;
        return g;
    }

    const QuarterChallan& ch = challans[chosen];
    RequestValues& v = g.values;
    v.financialYear = financialYear.trimmed();
    v.quarter = quarter;
    v.receipt = receipt.trimmed();
    v.bsr = ch.bsr;
    v.challanDate = ch.date;
    v.serial = serialText(ch.challan).toInt();
    v.challanAmount = ch.amount;
    v.pairs = picker.pairs();
    g.ok = true;
    return g;
}

QString RequestsTaken::problemText() const {
    QStringList lines;
    for (const RequestProblem& p : problems)
        lines << (p.line > 0 ? QStringLiteral("Line %1: %2").arg(p.line).arg(p.text) : p.text);
    return lines.join(u'\n');
}

RequestsTaken takeRequestFile(store::Tables& company, const QString& workDir) {
    const RequestFile file = readRequestFile(workDir);
    RequestsTaken out;
    out.problems = file.problems;
    if (!file.rows.isEmpty()) appendRequests(company, file.rows);
    out.stored = int(file.rows.size());
    if (out.problems.isEmpty()) clearRequestFile(workDir);
    return out;
}

void clearRequestFile(const QString& workDir) {
    QFile::remove(QDir(workDir).filePath(kRequestFile));
}

QList<PendingRequest> pendingRequests(store::Tables& company) {
    namespace R = fld::reqcpc;
    QList<PendingRequest> out;
    if (!company.exists(kReqcpc)) return out;
    // A row the tool wrote without the logical has it empty: not downloaded.
    company.forEach(
        kReqcpc, store::Where(QStringLiteral("\"download\" IS NULL OR \"download\" = 0")), {},
        [&](const store::Row& r) {
            out.append({r.recno(), r.text(R::finyr), r.text(R::formno), r.text(R::qrtr),
                        r.text(R::requestty), r.text(R::requestno), r.text(R::requestdt)});
        });
    return out;
}

void markDownloaded(store::Tables& company, qint64 recno, QDate today) {
    namespace R = fld::reqcpc;
    company.update(kReqcpc, recno, {{R::download, true}, {R::downloaddt, today}});
}

void DownloadConfirmation::remember(qint64 recno, const QString& requestNo) {
    recno_ = recno;
    requestNo_ = requestNo.trimmed();
}

QString DownloadConfirmation::question() const {
    return QStringLiteral("Have you successfully download the File for Request No. ") + requestNo_;
}

bool DownloadConfirmation::answer(store::Tables& company, bool yes, QDate today) {
    if (!yes || !waiting()) return false;
    markDownloaded(company, recno_, today);
    recno_ = 0;
    requestNo_.clear();
    return true;
}

} // namespace nimbral::traces
