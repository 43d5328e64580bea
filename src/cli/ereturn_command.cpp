#include "cli/ereturn_command.h"

#include "core/base/release_calendar.h"
#include "core/base/settings.h"
#include "core/company/lifecycle.h"
#include "core/company/startup.h"
#include "core/platform/host.h"
#include "core/returns/csi.h"
#include "core/returns/ereturn.h"
#include "core/returns/statement_checks.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QFileInfo>
#include <QSettings>

namespace nimbral::cli {

namespace {

namespace C = fld::company;

store::Where companyKey(const QString& ccode, const QString& year) {
    return store::Where::equals({{C::ccode, ccode}, {C::year, year}});
}

int ereturnRun(const store::WorkFolder& work, store::Database& globalDb, const EReturnOptions& o,
               platform::Launcher& launcher, QDate today, QTextStream& out, QTextStream& err,
               CompanyFacts& facts);

} // namespace

int ereturnCommand(const store::WorkFolder& work, store::Database& globalDb,
                   const EReturnOptions& o, platform::Launcher& launcher, QDate today,
                   QTextStream& out, QTextStream& err) {
    return printFacts(ereturnCompany(work, globalDb, o, launcher, today), out, err);
}

CompanyFacts ereturnCompany(const store::WorkFolder& work, store::Database& globalDb,
                            const EReturnOptions& o, platform::Launcher& launcher, QDate today) {
    CompanyFacts facts;
    facts.ccode = o.statement.ccode;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    int exit = 1;
    try {
        exit = ereturnRun(work, globalDb, o, launcher, today, out, err, facts);
    } catch (const store::StoreError& e) {
        // One company's damaged tables must not end a run over many.
        err << e.message() << '\n';
    }
    out.flush();
    err.flush();
    facts.exit = exit;
    facts.lines = outText.split(u'\n', Qt::SkipEmptyParts);
    facts.reason = errText.split(u'\n', Qt::SkipEmptyParts);
    if (exit == 3)
        facts.state = CompanyFacts::State::NothingToReport;
    else if (exit == 4)
        facts.state = CompanyFacts::State::Problems;
    // Written but not validated (no CSI file, the validator not started) counts as refused:
    // the file stands, the reason says what is missing.
    else
        facts.state = exit == 0 ? CompanyFacts::State::Written : CompanyFacts::State::Refused;
    return facts;
}

namespace {

int ereturnRun(const store::WorkFolder& work, store::Database& globalDb, const EReturnOptions& o,
               platform::Launcher& launcher, QDate today, QTextStream& out, QTextStream& err,
               CompanyFacts& facts) {
    const StatementChoice& s = o.statement;
    const FinancialYear year(s.year);
    if (o.ack) {
        static const QRegularExpression digits(QStringLiteral("^\\d{15}$"));
        if (!digits.match(o.ack->trimmed()).hasMatch()) {
            err << "--ack needs the fifteen digits of the acknowledgement number\n";
            return 1;
        }
    }

    platform::FileKeyStore keys;
    Session session;
    session.xyear = s.year;
    company::CompanyLifecycle lifecycle;
    const company::OpenOutcome opened = lifecycle.open(session, work, globalDb, keys, s.ccode);
    if (opened.status == company::OpenStatus::NoRecord) {
        err << "No Company Exists: " << s.ccode << ' ' << s.year << '\n';
        return 2;
    }
    if (!opened.ok()) {
        err << opened.error << '\n';
        return 1;
    }
    struct Closer {
        company::CompanyLifecycle& l;
        Session& s;
        ~Closer() { l.close(s); }
    } closer{lifecycle, session};

    facts.cname = session.xcname.trimmed();
    store::Tables global(globalDb);
    store::Tables company(lifecycle.database());
    const auto record = global.first(QStringLiteral("company"), companyKey(s.ccode, s.year));
    if (!record) {
        err << "No Company Exists: " << s.ccode << ' ' << s.year << '\n';
        return 2;
    }
    // The acknowledgement of the quarter before, where the screen keeps it.
    const returns::AckPlace place = returns::ackPlace(year, s.quarter);
    const auto ackRecord = global.first(QStringLiteral("company"), companyKey(s.ccode, place.year));
    const QString ack =
        o.ack ? o.ack->trimmed() : (ackRecord ? ackRecord->text(place.field).trimmed() : QString());
    const QDate date = s.date ? *s.date : record->date(C::c_r_date);

    const QStringList refused =
        returns::statementEntryChecks({date, record->text(C::c_r_pan), ack}, year, s.quarter, today)
            .lines;
    if (!refused.isEmpty()) {
        for (const QString& m : refused)
            err << m << '\n';
        return 1;
    }
    if (s.date) global.update(QStringLiteral("company"), record->recno(), {{C::c_r_date, date}});
    if (o.ack && ackRecord)
        global.update(QStringLiteral("company"), ackRecord->recno(), {{place.field, ack}});

    returns::EReturnRequest request;
    request.ccode = s.ccode;
    request.year = s.year;
    request.quarter = s.quarter;
    request.ack = ack;
    request.workDir = work.root();
    request.xcat = session.xcat;
    if (o.fvuFolder) {
        request.fvuFolder = *o.fvuFolder;
    } else {
        QSettings stored;
        request.fvuFolder = AppSettings::load(stored).fvuFolder;
    }
    const returns::EReturnResult result = returns::makeEReturn(global, company, request);
    if (!result.written) {
        for (const returns::EReturnMessage& m : result.stop)
            err << m.text << '\n';
        // Told, not failed: a Form 143 quarter without collections has nothing to file.
        return result.nothingToReport ? 3 : 1;
    }
    facts.file = result.firstFile;
    facts.challans = result.totals.challans;
    facts.collections = result.totals.deducteeRecords;
    facts.tax = result.totals.taxDeducted;
    for (const returns::FileProblem& p : result.problems)
        facts.problems
            << QStringLiteral("line %1 field %2: %3").arg(p.line).arg(p.field).arg(p.text);
    for (const returns::EReturnMessage& m : returns::afterMessages(result)) {
        // Without the validator there is no validation to announce.
        if (!o.validator && m.text.startsWith(QStringLiteral("File validation with FVU"))) continue;
        out << QString(m.text).replace(QStringLiteral("\n\n"), QStringLiteral("\n")) << '\n';
    }
    out << "Second copy: " << result.secondFile << '\n';
    for (const returns::FileProblem& p : result.problems)
        out << "problem: line " << p.line << " field " << p.field << ": " << p.text << '\n';
    const int written = result.problems.isEmpty() ? 0 : 4;
    if (!o.validator) return written;

    const QString tan = session.xtanno.trimmed();
    QString csi;
    if (!o.csiFile.isEmpty()) {
        const returns::CsiAdoption adopted =
            returns::adoptCsiFile(work, tan, today, QFileInfo(o.csiFile).absoluteFilePath());
        if (!adopted.ok) {
            err << adopted.message << '\n';
            return 1;
        }
        csi = adopted.path;
    } else {
        csi = company::csiFilePath(work, tan, today);
        if (session.xcat > 2 && !result.totals.nil() && !QFileInfo::exists(csi)) {
            err << company::kCsiMissingMessage.trimmed() << '\n';
            return 1;
        }
    }
    const returns::ValidatorOutcome v = returns::runValidator(launcher, result, request, csi);
    if (!v.started) {
        err << v.text << '\n';
        return 1;
    }
    // Said only once the validator has really started, as on the screen.
    if (const QString running = returns::validationInProgress(request.year); !running.isEmpty())
        out << running << '\n';
    if (!v.text.isEmpty()) out << v.text << '\n';
    return written;
}

} // namespace

} // namespace nimbral::cli
