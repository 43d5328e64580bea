#include "cli/late_command.h"

#include "cli/company_runs.h"
#include "cli/console.h"
#include "cli/json_output.h"
#include "core/base/release_calendar.h"
#include "core/reports/late_run.h"
#include "core/store/database.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace nimbral::cli {

CompanyFacts lateCompany(const reports::LateRequest& rq, QDate systemToday, QTextStream* stream) {
    CompanyFacts f;
    f.ccode = rq.ccode.trimmed().toUpper();
    try {
        // Printed as the rows are read, so a year of any size takes flat memory.
        const reports::LateOutcome o =
            stream ? reports::runLateReport(rq, systemToday,
                                            [stream](const QString& l) { *stream << l << '\n'; })
                   : reports::runLateReport(rq, systemToday);
        if (o.status == reports::LateOutcome::Refused) {
            f.reason << o.message;
            return f;
        }
        if (o.rows == 0)
            f.lines << reports::kNoEntry;
        else if (!stream)
            f.lines = o.lines;
        f.lines << o.dues;
        f.dues = o.dues;
        f.lateRows = o.rows;
        f.collections = int(o.rows);
        f.tax = o.tax;
        f.interestToPay = o.interestToPay;
        f.feeToPay = o.feeToPay;
        const bool none = o.status == reports::LateOutcome::NoEntry;
        f.state = none ? CompanyFacts::State::NothingLate : CompanyFacts::State::Listed;
        f.exit = none ? 4 : 0;
    } catch (const store::StoreError& e) {
        f.reason << e.message();
    }
    return f;
}

int lateCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "nimbral-cli late --folder DIR --company CODE|--all --year YYYY-YY [--quarter N] "
        "[--today DD/MM/YYYY] [--as-of DD/MM/YYYY] [--json]\n"
        "Lists the collections deposited late or overdue (delay counted to --today, by default "
        "the system date), then the interest and the late-filing fee still to pay on --as-of "
        "(by default the day of --today).\nThe statement due dates and the sections of the fee and "
        "the interest follow the "
        "year: the Income-tax Act, 1961 up to its last year, the Income-tax Act, 2025 (Form 143) "
        "after.\n--all runs every company of the year in register order, prints each one's "
        "dues and ends with a table (exit 0 only when none was refused).\n"
        "Exit codes: 0 listed, 1 refused, 2 wrong arguments, 4 nothing late or to pay."));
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
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Every company of the year, one after another."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON document on standard output."));
    parser.addOptions({folder, company, year, quarter, today, asOf, all, json});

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
    if (parser.positionalArguments().size() != 1 || parser.isSet(company) == parser.isSet(all) ||
        !parser.isSet(year)) {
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
    const QDate systemToday = QDate::currentDate();
    QJsonObject head{{QStringLiteral("command"), QStringLiteral("late")},
                     {QStringLiteral("year"), rq.year},
                     {QStringLiteral("quarter"), rq.quarter}};
    if (parser.isSet(all)) {
        QList<RegisteredCompany> companies;
        try {
            // The report opens the folder's databases itself, so this one is closed first.
            auto global = store::openGlobalDatabase(store::WorkFolder(rq.folder));
            companies = registerOrder(*global, rq.year);
        } catch (const store::StoreError& e) {
            err() << e.message() << '\n';
            return 1;
        }
        Progress progress;
        return runAll(
            companies,
            [&](const RegisteredCompany& c) {
                reports::LateRequest one = rq;
                one.ccode = c.ccode;
                CompanyFacts f = lateCompany(one, systemToday, nullptr);
                // The table has no room for the dues: each company's go before it.
                if (!parser.isSet(json))
                    for (const QString& line : std::as_const(f.dues))
                        out() << c.ccode << '\t' << line << '\n';
                return f;
            },
            parser.isSet(json), head, out(), err(), progress);
    }
    const CompanyFacts f = lateCompany(rq, systemToday, parser.isSet(json) ? nullptr : &out());
    if (parser.isSet(json)) {
        QJsonObject o = factsJson(f);
        for (auto it = head.begin(); it != head.end(); ++it)
            o.insert(it.key(), it.value());
        writeJson(out(), o);
        return f.exit;
    }
    return printFacts(f, out(), err());
}

} // namespace nimbral::cli
