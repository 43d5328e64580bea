#include "ui/reports/register_layouts.h"

#include "ui/reports/report_layout.h"

namespace nimbral::ui::reports {

namespace core = nimbral::reports;

namespace {
QString codeLine(const QString& code) {
    return QStringLiteral("Collection Code : ") + (code.isEmpty() ? QStringLiteral("ALL") : code);
}
} // namespace

PagedReport odetailReport(const core::RowSet& masters, const Session& session,
                          const QString& criteria) {
    PagedReport r = pagedRows(masters, {{QStringLiteral("ocode"), QStringLiteral("Code"), 10},
                                        {QStringLiteral("name"), QStringLiteral("Name"), 50},
                                        {QStringLiteral("panno"), QStringLiteral("PAN"), 12},
                                        {QStringLiteral("section"), QStringLiteral("Code"), 5}});
    r.name = QStringLiteral("odetail");
    r.title = QStringLiteral("List of Collectees");
    r.subtitles = companyLines(session) << criteria;
    r.countCaption = QStringLiteral("Masters");
    return r;
}

PagedReport tdsswReport(const core::RowSet& collected, const Session& session, QDate from, QDate to,
                        const QString& code, const QString& rate) {
    PagedReport r = pagedRows(collected,
                              {{QStringLiteral("dno"), QStringLiteral("Doc. No."), 8},
                               {QStringLiteral("date"), QStringLiteral("Date"), 10},
                               {QStringLiteral("section"), QStringLiteral("Code"), 4},
                               {QStringLiteral("ocode"), QStringLiteral("Collectee\nCode"), 9},
                               {QStringLiteral("oname"), QStringLiteral("Name"), 26},
                               {QStringLiteral("panno"), QStringLiteral("PAN"), 11},
                               {QStringLiteral("amount"), QStringLiteral("Amount\nPaid"), 14},
                               {QStringLiteral("total_rat"), QStringLiteral("Rate"), 6},
                               {QStringLiteral("total_tds"), QStringLiteral("Total\nTCS"), 12},
                               {QStringLiteral("dp_date"), QStringLiteral("Deposit\nDate"), 10},
                               {QStringLiteral("adj_amt"), QStringLiteral("Amount\nAdjusted"), 12},
                               {QStringLiteral("bankcode"), QStringLiteral("BSR Code"), 8},
                               {QStringLiteral("challan"), QStringLiteral("Challan\nNo."), 7},
                               {QStringLiteral("cert_no"), QStringLiteral("Certificate\nNo."), 10}},
                              QStringLiteral("section"));
    r.name = QStringLiteral("tdssw");
    r.title = QStringLiteral("Tax Collected at Source");
    r.subtitles = companyLines(session, from, to)
                  << codeLine(code) + QStringLiteral("    Category : ") + session.vcorp +
                         QStringLiteral("    Tax Collection : ") + rate;
    r.countCaption = QStringLiteral("Collections");
    r.orientation = QPageLayout::Landscape;
    return r;
}

PagedReport tdsdpdReport(const core::RowSet& deposited, const Session& session, QDate from,
                         QDate to, const QString& code) {
    PagedReport r = pagedRows(deposited,
                              {{QStringLiteral("dno"), QStringLiteral("Doc. No."), 8},
                               {QStringLiteral("dp_date"), QStringLiteral("Deposit\nDate"), 10},
                               {QStringLiteral("section"), QStringLiteral("Code"), 4},
                               {QStringLiteral("month"), QStringLiteral("Month"), 9, true},
                               {QStringLiteral("bankcode"), QStringLiteral("BSR Code"), 8},
                               {QStringLiteral("challan"), QStringLiteral("Challan\nNo."), 8},
                               {QStringLiteral("tds"), QStringLiteral("TCS"), 13},
                               {QStringLiteral("surcharge"), QStringLiteral("Surcharge"), 11},
                               {QStringLiteral("cess"), QStringLiteral("Cess"), 11},
                               {QStringLiteral("interest"), QStringLiteral("Interest"), 11},
                               {QStringLiteral("others"), QStringLiteral("Others"), 11},
                               {QStringLiteral("amount"), QStringLiteral("Total\nDeposit"), 14}},
                              QStringLiteral("section"));
    r.name = QStringLiteral("tdsdpd");
    r.title = QStringLiteral("Tax Deposited");
    r.subtitles = companyLines(session, from, to) << codeLine(code);
    r.countCaption = QStringLiteral("Deposits");
    r.orientation = QPageLayout::Landscape;
    return r;
}

} // namespace nimbral::ui::reports
