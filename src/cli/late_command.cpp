#include "cli/late_command.h"

#include "cli/console.h"
#include "core/base/release_calendar.h"
#include "core/reports/late_run.h"
#include "core/store/database.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace nimbral::cli {

int lateCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "nimbral-cli late --folder DIR --company CODE --year YYYY-YY [--quarter N] "
        "[--today DD/MM/YYYY] [--as-of DD/MM/YYYY]\n"
        "Lists the collections deposited late or overdue (delay counted to --today), then the "
        "interest and the late-filing fee still to pay on --as-of; both default to the system "
        "date.\nThe statement due dates and the sections of the fee and the interest follow the "
        "year: the Income-tax Act, 1961 up to its last year, the Income-tax Act, 2025 (Form 143) "
        "after.\nExit codes: 0 listed, 1 refused, 2 wrong arguments, 4 nothing late or to pay."));
    parser.addHelpOption();
    const QCommandLineOption folder(
        QStringList{QStringLiteral("d"), QStringLiteral("dir"), QStringLiteral("folder")},
        QStringLiteral("The working folder."), QStringLiteral("folder"), QDir::currentPath());
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("The company code."),
                                     QStringLiteral("code"));
    const QCommandLineOption year(
        QStringLiteral("year"),
        QStringLiteral("The assessment year, e.g. %1.").arg(calendar::kTargetYear),
        QStringLiteral("year"));
    const QCommandLineOption quarter(QStringLiteral("quarter"),
                                     QStringLiteral("Only the collections of quarter 1 to 4."),
                                     QStringLiteral("n"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("The day overdue collections are counted to."),
                                   QStringLiteral("dd/mm/yyyy"));
    const QCommandLineOption asOf(QStringLiteral("as-of"),
                                  QStringLiteral("The day of the interest and fee still to pay."),
                                  QStringLiteral("dd/mm/yyyy"));
    parser.addOptions({folder, company, year, quarter, today, asOf});

    QStringList argv = arguments;
    argv.prepend(QStringLiteral("nimbral-cli"));
    if (!parser.parse(argv)) {
        err() << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    if (parser.positionalArguments().size() != 1 || !parser.isSet(company) || !parser.isSet(year)) {
        err() << parser.helpText();
        return 2;
    }
    reports::LateRequest rq;
    rq.folder = parser.value(folder);
    rq.ccode = parser.value(company);
    rq.year = parser.value(year);
    if (parser.isSet(quarter)) {
        bool ok = false;
        rq.quarter = parser.value(quarter).toInt(&ok);
        if (!ok || rq.quarter < 1 || rq.quarter > 4) {
            err() << "The quarter is 1 to 4\n";
            return 2;
        }
    }
    rq.today = parser.value(today);
    rq.asOf = parser.value(asOf);
    try {
        const reports::LateOutcome o = reports::runLateReport(rq, QDate::currentDate());
        if (o.status == reports::LateOutcome::Refused) {
            err() << o.message << '\n';
            return 1;
        }
        if (o.rows > 0)
            for (const QString& line : o.lines)
                out() << line << '\n';
        else
            out() << reports::kNoEntry << '\n';
        for (const QString& line : o.dues)
            out() << line << '\n';
        return o.status == reports::LateOutcome::NoEntry ? 4 : 0;
    } catch (const store::StoreError& e) {
        err() << e.message() << '\n';
    }
    return 1;
}

} // namespace nimbral::cli
