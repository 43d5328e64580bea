#include "cli/import_command.h"

#include "core/company/lifecycle.h"
#include "core/import/import_rates.h"
#include "core/import/import_writer.h"
#include "core/platform/host.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"

#include <QDir>
#include <QFileInfo>

namespace nimbral::cli {

namespace im = nimbral::import;

namespace {
// Message texts keep the CR LF line ends of the boxes; a terminal wants plain lines.
QString lines(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s.endsWith(u'\n') ? s : s + u'\n';
}
} // namespace

int importCommand(const store::WorkFolder& work, const ImportOptions& o, QTextStream& out,
                  QTextStream& err) {
    const QString ccode = o.ccode.trimmed().toUpper();
    if (ccode.isEmpty() || o.year.isEmpty() || o.file.isEmpty()) {
        err << "import needs --company CODE --year YYYY-YY --file PATH [--yes] [--again]\n";
        return 2;
    }
    const QString path = QFileInfo(o.file).absoluteFilePath();
    try {
        auto global = store::openGlobalDatabase(work);
        platform::FileKeyStore keys;
        Session session;
        session.xyear = o.year;
        company::CompanyLifecycle lifecycle;
        const company::OpenOutcome opened = lifecycle.open(session, work, *global, keys, ccode);
        if (opened.status == company::OpenStatus::NoRecord) {
            err << "No Company Exists: " << ccode << ' ' << o.year << '\n';
            return 2;
        }
        if (!opened.ok()) {
            err << opened.error << '\n';
            return 1;
        }
        const FinancialYear year(o.year);
        store::Tables company(lifecycle.database());
        // A collection code may be given as its letter or its four-digit Form 143 code.
        store::Tables globalTables(*global);
        const auto codes = masters::CollectionCodes::load(globalTables);
        const im::YearRates rates = im::YearRates::load(globalTables, year.text());
        const im::ImportPlan plan = im::planImportFile(company, year, path, &codes, &rates);
        if (!plan.ok()) {
            err << "Nothing was imported. " << plan.failure->text() << '\n';
            return 1;
        }
        if (plan.empty()) {
            err << im::emptyFileMessage(path) << '\n';
            return 1;
        }
        int quarter = im::quarterOfFileName(path);
        if (quarter == 0 && plan.collections > 0) quarter = year.quarterOf(plan.start);
        if (quarter > 0) out << "Quarter " << im::quarterTexts().value(quarter - 1) << '\n';
        if (plan.collections > 0) {
            out << lines(im::datesMessage(plan));
            if (!plan.withinYear(year)) {
                err << im::kOutsideYearMessage.trimmed() << '\n';
                return 1;
            }
        }
        if (const QString existing = im::existingDataMessage(plan.existingTotals);
            !existing.isEmpty())
            out << "warning: " << lines(existing);
        if (plan.earlier && !o.again) {
            err << im::reimportMessage(*plan.earlier) << '\n'
                << "Nothing written: run again with --again to import it a second time\n";
            return 1;
        }
        out << lines(im::fileTotalsMessage(plan.fileTotals));
        out << plan.deposits << " deposits, " << plan.collections << " collections\n";
        out << lines(im::summaryMessage(plan));
        if (!plan.notes.isEmpty()) out << "changed to fit:\n" << lines(im::notesText(plan));
        if (!plan.rateNotices.isEmpty())
            out << lines(im::kRateDiffersHeading) << lines(im::rateNoticesText(plan));
        if (!o.yes) {
            out << "Nothing written: run again with --yes to import\n";
            return 0;
        }
        // The file named on the command line is the user's: it stays where it is, and its
        // record keeps it from going in twice unasked.
        const im::WriteResult r = im::writeImport(
            company, plan, ccode, year, {.again = o.again, .today = QDate::currentDate()});
        if (!r.ok) {
            err << r.message << '\n';
            return 1;
        }
        out << im::kImportedMessage << '\t' << r.deposits << " deposits\t" << r.collections
            << " collections\t" << r.masters << " new masters\n";
        if (r.fileKept) err << r.message << '\n';
        lifecycle.close(session);
        return 0;
    } catch (const store::StoreError& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace nimbral::cli
