#include "core/reports/report_run.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace nimbral::reports {

namespace {

ReportOutcome refused(const QString& message) {
    ReportOutcome o;
    o.message = message;
    return o;
}

// The date of an option, or why it is refused.
std::optional<QString> readDate(const QString& text, QDate fallback, QDate& out) {
    if (text.trimmed().isEmpty()) {
        out = fallback;
        return std::nullopt;
    }
    out = parseDmy(text.trimmed());
    if (!out.isValid()) return QStringLiteral("\"%1\" is not a date dd/mm/yyyy").arg(text);
    return std::nullopt;
}

} // namespace

std::optional<ReportCompany> openReportCompany(const QString& folder, const QString& ccode,
                                               const QString& year, QString* refusal) {
    auto no = [&](const QString& why) {
        if (refusal) *refusal = why;
        return std::nullopt;
    };
    static const QRegularExpression yearShape(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (!yearShape.match(year.trimmed()).hasMatch())
        return no(
            QStringLiteral("The year is written YYYY-YY, e.g. %1").arg(calendar::kTargetYear));
    ReportCompany c;
    c.year = year.trimmed();
    c.ccode = ccode.trimmed().toUpper();
    const store::WorkFolder work(folder);
    if (!store::globalStoreExists(work))
        return no(QStringLiteral("%1 is not a working folder").arg(work.root()));
    if (c.ccode.isEmpty() || !store::companyStoreExists(work, c.ccode))
        return no(QStringLiteral("There is no company %1 in %2").arg(ccode, work.root()));
    c.globalDb = store::openGlobalDatabase(work);
    c.global = std::make_unique<store::Tables>(*c.globalDb);
    if (c.global->count(QStringLiteral("company"),
                        store::Where::equals(
                            {{fld::company::ccode, c.ccode}, {fld::company::year, c.year}})) == 0)
        return no(QStringLiteral("Company %1 has no year %2").arg(c.ccode, c.year));
    c.companyDb = store::openCompanyDatabase(work, c.ccode);
    c.company = std::make_unique<store::Tables>(*c.companyDb);
    return c;
}

ReportOutcome runRegisterReport(const ReportRequest& rq, QDate today) {
    const QString kind = rq.kind.trimmed().toLower();
    if (kind != u"masters" && kind != u"collected" && kind != u"deposited")
        return refused(QStringLiteral("The report is masters, collected or deposited, not \"%1\"")
                           .arg(rq.kind));
    QString refusal;
    auto opened = openReportCompany(rq.folder, rq.ccode, rq.year, &refusal);
    if (!opened) return refused(refusal);
    const QString& year = opened->year;
    const FinancialYear fy(year);
    const store::WorkFolder work(rq.folder);
    store::Tables& global = *opened->global;
    store::Tables& company = *opened->company;

    const auto oneOf = [](const QString& given, const QStringList& texts) {
        return given.trimmed().isEmpty() || texts.contains(given.trimmed());
    };
    if (!oneOf(rq.criteria, masterCriteriaTexts()))
        return refused(QStringLiteral("Criteria is one of: ") + masterCriteriaTexts().join(u", "));
    if (!oneOf(rq.category, categoryTexts()))
        return refused(QStringLiteral("Category is one of: ") + categoryTexts().join(u", "));
    if (!oneOf(rq.rate, rateChoiceTexts()))
        return refused(QStringLiteral("Tax collection is one of: ") +
                       rateChoiceTexts().join(u", "));
    if (const QString code = codeOfText(rq.section); !code.isEmpty()) {
        bool known = false;
        for (const CodeChoice& c : collectionCodes(global, kind == u"deposited"))
            known = known || (!c.code.isEmpty() && c.code == code);
        if (!known || kind == u"masters")
            return refused(
                QStringLiteral("There is no collection code %1 for this report").arg(rq.section));
    }

    QDate from, to;
    if (kind != u"masters") {
        if (auto e = readDate(rq.from, fy.fydate(), from)) return refused(*e);
        if (auto e = readDate(rq.to, kind == u"collected" ? fy.fcdate() : today, to))
            return refused(*e);
        if (to < from)
            return refused(
                QStringLiteral("Report Ending Date cannot be less than Starting Date !"));
    }
    const QString fileName = kind == u"masters"
                                 ? kMastersFile
                                 : (kind == u"collected" ? kCollectedFile : kDepositedFile);
    const QString path =
        rq.xlsPath.isEmpty() ? work.file(fileName) : QFileInfo(rq.xlsPath).absoluteFilePath();

    FileResult written;
    if (kind == u"masters") {
        const MasterCriteria criteria =
            rq.criteria.isEmpty() ? MasterCriteria::NameWise : masterCriteriaFromText(rq.criteria);
        written = writeMastersFile(selectMasters(company, year, criteria), path);
    } else if (kind == u"collected") {
        CollectedFilter f;
        f.from = from;
        f.to = to;
        f.code = rq.section;
        f.category = categoryFromText(rq.category);
        f.rate = rateChoiceFromText(rq.rate);
        written = writeCollectedFile(selectCollected(company, year, f), path);
    } else {
        DepositedFilter f;
        f.from = from;
        f.to = to;
        f.code = rq.section;
        written = writeDepositedFile(selectDeposited(company, year, f), path);
    }
    ReportOutcome o;
    o.status = written.ok ? ReportOutcome::Written
                          : (written.empty ? ReportOutcome::NoEntry : ReportOutcome::Refused);
    o.message = written.message;
    o.path = written.path;
    o.rows = written.rows;
    return o;
}

} // namespace nimbral::reports
