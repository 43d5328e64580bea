#include "core/base/release_calendar.h"

#include "core/base/financial_year.h"

namespace nimbral::calendar {

namespace {

// 15 July, 15 October, 15 January and 15 May after the financial year (Rule 31A of the
// 1961 Rules); 31 July, 31 October, 31 January and 31 May under Rule 219(4) of the 2026 Rules.
constexpr std::array<DueDay, 4> kDue1961 = {{{7, 15, 0}, {10, 15, 0}, {1, 15, 1}, {5, 15, 1}}};
constexpr std::array<DueDay, 4> kDue2025 = {{{7, 31, 0}, {10, 31, 0}, {1, 31, 1}, {5, 31, 1}}};

YearRules act1961(const QString& year) {
    YearRules r;
    r.year = year;
    r.law = Law::Act1961;
    r.form = StatementForm::Form27EQ;
    r.formNumber = QStringLiteral("27EQ");
    r.formTitle = QStringLiteral("Form 27EQ");
    r.fileFormat = QStringLiteral("Form 27EQ file format 6.9");
    r.yearWord = QStringLiteral("Financial Year");
    r.act = QStringLiteral("Income-tax Act, 1961");
    r.codeSection = QStringLiteral("206C");
    r.feeSection = QStringLiteral("234E");
    r.interestSection = QStringLiteral("206C(7)");
    r.noPanSection = QStringLiteral("206CC");
    r.penaltySection = QStringLiteral("271H");
    r.due = kDue1961;
    r.validator = Validator::Fvu9Batch;
    return r;
}

YearRules act2025(const QString& year) {
    YearRules r;
    r.year = year;
    r.law = Law::Act2025;
    r.form = StatementForm::Form143;
    r.formNumber = QStringLiteral("143");
    r.formTitle = QStringLiteral("Form 143");
    r.fileFormat = QStringLiteral("Form 143 file format 1.1");
    r.yearWord = QStringLiteral("Tax Year");
    r.act = QStringLiteral("Income-tax Act, 2025");
    r.codeSection = QStringLiteral("394(1)");
    r.feeSection = QStringLiteral("427");
    r.interestSection = QStringLiteral("398");
    r.noPanSection = QStringLiteral("397(2)");
    r.penaltySection = QStringLiteral("461");
    r.due = kDue2025;
    r.closedCodes = {QStringLiteral("R"), QStringLiteral("P")};
    r.ddField49 = true;
    r.csiEntryGreyed = true;
    r.validator = Validator::Fvu1Standalone;
    return r;
}

QList<YearRules> build() {
    QList<YearRules> t;
    const auto add1961 = [&](const char* year, const char* runfile, bool recent, bool closed) {
        YearRules r = act1961(QString::fromLatin1(year));
        r.runfile = QString::fromLatin1(runfile);
        r.ddField49 = recent;
        r.csiEntryGreyed = recent;
        if (closed) r.closedCodes = {QStringLiteral("R"), QStringLiteral("P")};
        t.append(r);
    };
    add1961("2021-22", "RUNFILE20.BAT", false, false);
    add1961("2022-23", "RUNFILE21.BAT", false, false);
    add1961("2023-24", "RUNFILE22.BAT", false, false);
    add1961("2024-25", "RUNFILE23.BAT", true, false);
    add1961("2025-26", "RUNFILE24.BAT", true, false);
    add1961("2026-27", "", true, true);
    t.append(act2025(QStringLiteral("2027-28")));
    t.append(act2025(QStringLiteral("2028-29")));
    return t;
}

} // namespace

const QList<YearRules>& years() {
    static const QList<YearRules> table = build();
    return table;
}

bool known(const QString& year) {
    for (const YearRules& r : years())
        if (r.year == year) return true;
    return false;
}

const YearRules& rules(const QString& year) {
    for (const YearRules& r : years())
        if (r.year == year) return r;
    // An older year than the table keeps the oldest law; a later one the newest.
    return year < years().first().year ? years().first() : years().last();
}

bool underAct2025(const QString& year) {
    return rules(year).law == Law::Act2025;
}
bool formIs143(const QString& year) {
    return rules(year).form == StatementForm::Form143;
}

QStringList yearList() {
    QStringList out;
    for (const YearRules& r : years())
        if (r.year <= kTargetYear) out.prepend(r.year);
    return out;
}

QString firstRateYear() {
    return years().first().year;
}
QString lastRateYear() {
    return years().last().year;
}

QDate startupCutover() {
    return QDate(FinancialYear(kTargetYear).fydate().year(), 4, 30);
}
QDate selectionCutover() {
    return QDate(FinancialYear(kTargetYear).fydate().year(), 5, 15);
}
QDate quarterOneCutover() {
    return FinancialYear(kTargetYear).quarterEnd(1);
}

QDate reducedRateAfter() {
    return QDate(2020, 5, 13);
}
QDate reducedRateUntil() {
    return QDate(2021, 3, 31);
}

bool pastNewestYear(QDate today) {
    return today > FinancialYear(years().last().year).fcdate();
}

QString servedYearsNotice() {
    const FinancialYear first(years().first().year), last(years().last().year);
    return QStringLiteral("This release serves the tax years %1 to %2 (assessment years %3 to "
                          "%4). It goes on in the newest, assessment year %4.")
        .arg(first.prev(), last.prev(), first.text(), last.text());
}

QString startupYear(QDate today) {
    if (pastNewestYear(today)) return years().last().year;
    return today > startupCutover() ? kTargetYear : kSourceYear;
}
QString selectionYear(QDate today) {
    if (pastNewestYear(today)) return years().last().year;
    return today > selectionCutover() ? kTargetYear : kSourceYear;
}

bool writesDdField49(const QString& year) {
    return known(year) && rules(year).ddField49;
}
bool csiEntryGreyed(const QString& year) {
    return known(year) && rules(year).csiEntryGreyed;
}
QString runfileFor(const QString& year) {
    return known(year) ? rules(year).runfile : QString();
}
bool sectionWithdrawn(const QString& year, const QString& code) {
    return known(year) && rules(year).closedCodes.contains(code.trimmed());
}

QDate lateInterestRaisedFrom() {
    return QDate(2025, 4, 1);
}

Rate lateInterestRate(QDate month) {
    const QDate first(month.year(), month.month(), 1);
    return first < lateInterestRaisedFrom() ? Rate::fromThousandths(1000)
                                            : Rate::fromThousandths(1500);
}

QDate statementDueDate(const QString& assessmentYear, int quarter) {
    if (quarter < 1 || quarter > 4) return {};
    const DueDay d = rules(assessmentYear).due[quarter - 1];
    const int first = FinancialYear(assessmentYear).fydate().year();
    return QDate(first + d.yearOffset, d.month, d.day);
}

bool statementPenaltyRisk(const QString& assessmentYear, int quarter, QDate filedOn) {
    const QDate due = statementDueDate(assessmentYear, quarter);
    return due.isValid() && filedOn.isValid() && filedOn > due.addYears(1);
}

Money lateFilingFeePerDay() {
    return Money::fromRupees(200);
}

bool firstForm143Quarter(const QString& assessmentYear, int quarter) {
    return quarter == 1 && formIs143(assessmentYear) &&
           !formIs143(FinancialYear(assessmentYear).previousYear());
}

} // namespace nimbral::calendar

namespace nimbral::calendar {
QDate releaseDate() {
    return QDate(2027, 1, 3);
}
} // namespace nimbral::calendar

namespace nimbral::calendar {
QStringList tracesRequestYears() {
    // The target year's financial year and the five before it.
    QStringList out;
    QString year = kTargetYear;
    for (int i = 0; i < 6; ++i) {
        const FinancialYear fy(year);
        out << fy.prev();
        year = fy.previousYear();
    }
    return out;
}
QString tracesRequestYear(QDate today) {
    const QStringList years = tracesRequestYears();
    return today > FinancialYear(kTargetYear).quarterEnd(1) ? years[0] : years[1];
}
} // namespace nimbral::calendar
