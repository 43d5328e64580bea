#include "cli/report_command.h"

#include "cli/console.h"
#include "core/base/release_calendar.h"
#include "core/reports/report_run.h"
#include "core/store/database.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace nimbral::cli {

namespace {
int reportRun(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "nimbral-cli report masters|collected|deposited --folder DIR --company CODE --year "
        "YYYY-YY [--from DD/MM/YYYY --to DD/MM/YYYY] [--section CODE] [--xls FILE | --pdf FILE]\n"
        "Writes the register as OTHER_mast.xls, tcs_ded.xls or tds_dp.xls in the working folder "
        "(or FILE).\nExit codes: 0 written, 1 refused, 2 wrong arguments, 4 no entry to display."));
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
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First date."),
                                  QStringLiteral("dd/mm/yyyy"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last date."),
                                QStringLiteral("dd/mm/yyyy"));
    const QCommandLineOption section(QStringLiteral("section"),
                                     QStringLiteral("Collection code (default ALL)."),
                                     QStringLiteral("code"));
    const QCommandLineOption criteria(
        QStringLiteral("criteria"),
        QStringLiteral("masters: \"Code wise\", \"Name wise\" (default) or \"Without PAN\"."),
        QStringLiteral("text"));
    const QCommandLineOption category(
        QStringLiteral("category"),
        QStringLiteral("collected: \"Non Corporate\", \"Corporate\" or \"All\" (default)."),
        QStringLiteral("text"));
    const QCommandLineOption rate(
        QStringLiteral("rate"),
        QStringLiteral("collected: \"Full Rate\", \"Lower Rate\", \"No TCS\" or \"ALL\"."),
        QStringLiteral("text"));
    const QCommandLineOption xls(QStringLiteral("xls"), QStringLiteral("The .xls file to write."),
                                 QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The PDF to write."),
                                 QStringLiteral("file"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON document on standard output."));
    parser.addOptions(
        {folder, company, year, from, to, section, criteria, category, rate, xls, pdf, json});
    parser.addPositionalArgument(QStringLiteral("report"),
                                 QStringLiteral("masters, collected or deposited"));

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
    const QStringList positional = parser.positionalArguments(); // "report", kind
    if (positional.size() != 2 || !parser.isSet(company) || !parser.isSet(year)) {
        err() << parser.helpText();
        return 2;
    }
    if (parser.isSet(pdf)) {
        // The layouts are drawn by the window program's print preview.
        err() << "PDF output is not available in this build; use --xls or the program's "
                 "Save as PDF\n";
        return 1;
    }

    reports::ReportRequest rq;
    rq.kind = positional.at(1);
    rq.folder = parser.value(folder);
    rq.ccode = parser.value(company);
    rq.year = parser.value(year);
    rq.from = parser.value(from);
    rq.to = parser.value(to);
    rq.section = parser.value(section);
    rq.criteria = parser.value(criteria);
    rq.category = parser.value(category);
    rq.rate = parser.value(rate);
    rq.xlsPath = parser.value(xls);
    try {
        const reports::ReportOutcome o = reports::runRegisterReport(rq, QDate::currentDate());
        switch (o.status) {
        case reports::ReportOutcome::Written:
            out() << o.message.trimmed() << " (" << o.rows << " rows)\n";
            return 0;
        case reports::ReportOutcome::NoEntry:
            out() << o.message << '\n';
            return 4;
        case reports::ReportOutcome::Refused:
            err() << o.message << '\n';
            return 1;
        }
    } catch (const store::StoreError& e) {
        err() << e.message() << '\n';
    }
    return 1;
}

} // namespace

int reportCommand(const QStringList& arguments) {
    // Under --json what the report tells is one document.
    if (!arguments.contains(QStringLiteral("--json"))) return reportRun(arguments);
    JsonCapture capture(QStringLiteral("report"));
    return capture.finish(reportRun(arguments));
}

} // namespace nimbral::cli
