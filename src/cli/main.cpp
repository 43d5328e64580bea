// nimbral-cli: the program's work without windows, for offices that serve many companies.
// It works in the folder given by --dir (default: the current folder), like the program.
#include "cli/adjust_command.h"
#include "cli/company_runs.h"
#include "cli/console.h"
#include "cli/copy_command.h"
#include "cli/ereturn_command.h"
#include "cli/housekeeping_command.h"
#include "cli/import_command.h"
#include "cli/json_output.h"

#include "cli/late_command.h"
#include "cli/paper_command.h"
#include "cli/report_command.h"
#include "cli/server_password_command.h"
#include "cli/statement_options.h"
#include "core/base/release_calendar.h"
#include "core/company/company_register.h"
#include "core/company/lifecycle.h"
#include "core/company/server_credentials.h"
#include "core/housekeeping/restore.h"
#include "core/migrate/migration.h"
#include "core/migrate/sealing.h"
#include "core/platform/host.h"
#include "core/platform/instance_lock.h"
#include "core/store/backend.h"
#include "core/store/global_db.h"
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

using namespace nimbral;

using cli::err;
using cli::out;

int listCompanies(store::Database& global, const QString& year, bool json) {
    if (const QString why = cli::yearRefusal(year); !why.isEmpty()) {
        err() << why << '\n';
        return 2;
    }
    store::Tables tables(global);
    QJsonArray list;
    for (const auto& c : company::companyList(tables, year)) {
        if (json)
            list.append(QJsonObject{{QStringLiteral("company"), c.ccode},
                                    {QStringLiteral("name"), c.cname.trimmed()}});
        else
            out() << c.ccode << '\t' << c.cname << '\n';
    }
    if (json)
        cli::writeJson(out(), {{QStringLiteral("command"), QStringLiteral("companies")},
                               {QStringLiteral("year"), year},
                               {QStringLiteral("companies"), list}});
    return 0;
}

// A one-company facts document: the command's name and the company's facts.
int jsonFacts(const QString& command, const cli::CompanyFacts& f) {
    QJsonObject o = cli::factsJson(f);
    o.insert(QStringLiteral("command"), command);
    cli::writeJson(out(), o);
    return f.exit;
}

// Opens a company as the program does (upgrades, indexing once a year) and prints what the
// user would be told.
int openCompany(const store::WorkFolder& work, store::Database& global, const QString& ccode,
                const QString& year) {
    platform::FileKeyStore keys;
    Session session;
    session.xyear = year;
    company::CompanyLifecycle lifecycle;
    const company::OpenOutcome outcome =
        lifecycle.open(session, work, global, keys, ccode.trimmed().toUpper());
    if (outcome.status == company::OpenStatus::NoRecord) {
        err() << "No Company Exists: " << ccode << ' ' << year << '\n';
        return 2;
    }
    if (!outcome.ok()) {
        err() << outcome.error << '\n';
        return 1;
    }
    const company::OpenNotices& n = outcome.notices;
    out() << session.xccode << '\t' << session.xcname.trimmed() << '\t' << year << '\n';
    if (n.otMastUpgraded) out() << "note: " << company::otMastChangesMessage().simplified() << '\n';
    for (const QString& m : n.keyNotices)
        out() << "note: " << m << '\n';
    if (n.credentialsUnreadable)
        out() << "note: " << company::unreadableCredentialsMessage() << '\n';
    if (n.indexed) out() << "note: Indexing Done !\n";
    for (const QString& m : n.reminders)
        out() << "reminder: " << m << '\n';
    for (const company::DupRow& d : n.duplicates)
        out() << "duplicate: " << d.ocode << '\t' << d.name << '\t' << d.panno << '\t' << d.section
              << '\n';
    if (!n.declarationsWithoutPan.isEmpty()) out() << "note: " << n.declarationsWithoutPan << '\n';
    lifecycle.close(session);
    return 0;
}

// Brings in an earlier release's data folder, showing one progress line as it reads.
int migrateFolder(const store::WorkFolder& work, const QString& from, bool replace) {
    platform::FileKeyStore keys;
    migrate::MigrationOptions options;
    options.replace = replace;
    options.keys = &keys;
    options.progress = [](const migrate::MigrationProgress& p) {
        const QString table = p.ccode.isEmpty() ? p.table : p.ccode + u'/' + p.table;
        out() << "\rReading " << table.leftJustified(16) << ' ' << p.done << " of " << p.total
              << " records" << Qt::flush;
    };
    const migrate::MigrationResult result = migrate::migrateFolder(from, work, options);
    out() << '\n';
    (result.ok ? out() : err()) << result.summary() << (result.ok ? "" : "\n");
    return result.ok ? 0 : 1;
}

// Where the command word stands: the first argument that is neither an option nor the
// working folder given to --dir. 0 when there is none.
int commandIndex(const QStringList& args) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == u"-d" || a == u"--dir" || a == u"--folder") {
            ++i;
            continue;
        }
        if (!a.startsWith(u'-')) return i;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NIMBRAL"));
    QCoreApplication::setOrganizationName(QStringLiteral("Nimbral"));
    // report and late have options of their own (--from is a date there), so they go before
    // the parser.
    if (const int at = commandIndex(QCoreApplication::arguments());
        at > 0 && (QCoreApplication::arguments().at(at) == u"report" ||
                   QCoreApplication::arguments().at(at) == u"late")) {
        QStringList rest = QCoreApplication::arguments();
        const QString command = rest.takeAt(at);
        rest[0] = command;
        return command == u"report" ? cli::reportCommand(rest) : cli::lateCommand(rest);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "NIMBRAL without windows.\n\n"
        "Commands:\n"
        "  companies [YEAR]     the companies of an assessment year (default: the current one)\n"
        "  open CODE [YEAR]     opens a company as the program does and prints what it found\n"
        "  restore --archive FILE  puts a backup archive's data in place of the working\n"
        "                          folder's (the present files are moved aside)\n"
        "  migrate --from OLD_FOLDER --to DIR [--replace]\n"
        "                       brings in the earlier release's data folder\n"
        "  copy --from DIR|postgres://... --to DIR|postgres://... [--replace]\n"
        "                       moves an office's data between a working folder and a\n"
        "                       PostgreSQL server, every table's count checked\n"
        "  server-password      keeps the password of the folder's server for this user,\n"
        "                       sealed (read from standard input)\n"
        "  ereturn --company CODE [--year YYYY-YY] --quarter N [--date DD/MM/YYYY]\n"
        "          [--ack NUMBER] [--no-validator] [--csi FILE]\n"
        "                       writes the quarter's e-return (Form 27EQ), prints its totals\n"
        "                       and self-check, and starts the validator; exit 4 when the\n"
        "                       self-check found problems\n"
        "  ereturn --all [--year YYYY-YY] --quarter N [--no-validator]\n"
        "                       every company of the year in register order, then a table;\n"
        "                       exit 0 only when every company's statement was written clean\n"
        "  paper --company CODE [--year YYYY-YY] --quarter N [--date DD/MM/YYYY] --out FILE\n"
        "                       writes the quarter's paper return to a file, in the form of\n"
        "                       the year (Form 27EQ, or Form 143 under the 2025 Act)\n"
        "  paper --all [--year YYYY-YY] --quarter N --out-dir DIR\n"
        "                       every company's paper return, DIR/CODE-YEAR-QN.txt, then a table\n"
        "  adjust --auto --company CODE|--all --year YYYY-YY [--quarter N | --month M]\n"
        "                       the automatic adjustment of every deposit of the period with\n"
        "                       an unadjusted balance (M: the calendar month, 4 = April)\n"
        "  backup --to DIR [--year YYYY-YY]\n"
        "                       the exit backup of the year's companies, DIR/BACKTCS/<date>.zip\n"
        "  upgrade [--to DIR]   the year upgrade when it is due, with its own backup first\n"
        "                       (under DIR when given); a stopped upgrade resumes (exit 4: none\n"
        "                       due)\n"
        "  import --company CODE --year YYYY-YY --file PATH [--yes] [--again]\n"
        "                       a quarter's spreadsheet file into a company's year; without\n"
        "                       --yes the summaries are shown and nothing is written\n"
        "  report masters|collected|deposited --company CODE --year YYYY-YY\n"
        "         [--from DD/MM/YYYY --to DD/MM/YYYY] [--section CODE] [--xls FILE]\n"
        "                       writes a register's spreadsheet file (report --help: all options)\n"
        "  late --company CODE --year YYYY-YY [--quarter N] [--today DD/MM/YYYY]\n"
        "       [--as-of DD/MM/YYYY]\n"
        "                       the late deposits with their interest, then the interest and\n"
        "                       the late-filing fee still to pay on --as-of (exit 4: nothing\n"
        "                       late or due); --all: every company, then a table\n\n"
        "--json on any command that prints results: one JSON document on standard output."));
    parser.addHelpOption();
    const QCommandLineOption dir(
        QStringList{QStringLiteral("d"), QStringLiteral("dir"), QStringLiteral("folder")},
        QStringLiteral("The working folder."), QStringLiteral("folder"), QDir::currentPath());
    parser.addOption(dir);
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("The backup archive to restore."),
                                     QStringLiteral("file"));
    parser.addOption(archive);
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("The earlier release's data folder."),
                                  QStringLiteral("folder"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("The working folder the data go to."),
                                QStringLiteral("folder"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Replace data brought in before."));
    parser.addOptions({from, to, replace});
    // Shared by the quarterly statement commands.
    const cli::StatementOptionSet statement;
    parser.addOptions(statement.all());
    const QCommandLineOption ack(QStringLiteral("ack"),
                                 QStringLiteral("The previous quarter's acknowledgement number "
                                                "(fifteen digits); stored for the company."),
                                 QStringLiteral("number"));
    const QCommandLineOption noValidator(
        QStringLiteral("no-validator"),
        QStringLiteral("Write the e-return without validating it."));
    const QCommandLineOption csi(
        QStringLiteral("csi"),
        QStringLiteral("A CSI file downloaded by hand, taken in as today's."),
        QStringLiteral("file"));
    parser.addOptions({ack, noValidator, csi});
    const QCommandLineOption file(QStringLiteral("file"),
                                  QStringLiteral("The quarter's spreadsheet file to import."),
                                  QStringLiteral("path"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Import (without it the summaries are shown)."));
    const QCommandLineOption again(
        QStringLiteral("again"),
        QStringLiteral("Import a file imported into the year before (its rows are added a "
                       "second time)."));
    parser.addOptions({file, yes, again});
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Every company of the year, one after another."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON document on standard output."));
    const QCommandLineOption outDir(QStringLiteral("out-dir"),
                                    QStringLiteral("The folder paper --all writes into."),
                                    QStringLiteral("folder"));
    const QCommandLineOption autoAdjust(QStringLiteral("auto"),
                                        QStringLiteral("The automatic adjustment."));
    const QCommandLineOption month(QStringLiteral("month"),
                                   QStringLiteral("The calendar month 1 to 12."),
                                   QStringLiteral("m"));
    parser.addOptions({all, json, outDir, autoAdjust, month});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("companies, open, restore, migrate, ereturn, "
                                                "paper, import, report, late, adjust, backup "
                                                "or upgrade"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) parser.showHelp(1);
    // Commands whose facts are their messages give them as one document under --json.
    static const QStringList kMessageCommands = {
        QStringLiteral("open"),           QStringLiteral("restore"), QStringLiteral("migrate"),
        QStringLiteral("import"),         QStringLiteral("report"),  QStringLiteral("copy"),
        QStringLiteral("server-password")};
    std::optional<cli::JsonCapture> capture;
    if (parser.isSet(json) && kMessageCommands.contains(args.first()))
        capture.emplace(args.first());
    const auto dispatch = [&]() -> int {
        // Both sides are named by --from and --to; the command locks the folders among them.
        if (args.first() == u"copy")
            return cli::copyCommand({parser.value(from), parser.value(to), parser.isSet(replace)},
                                    out(), err());
        const bool migrating = args.first() == u"migrate";
        const store::WorkFolder work(migrating && parser.isSet(to) ? parser.value(to)
                                                                   : parser.value(dir));
        if (migrating) {
            // The whole old folder is read before the target is made, so a missing or damaged one
            // leaves nothing behind.
            if (!parser.isSet(from)) parser.showHelp(1);
            const QString old = QFileInfo(parser.value(from)).absoluteFilePath();
            if (const migrate::FolderCheck check = migrate::checkEarlierRelease(old); !check.ok) {
                err() << "The data of " << QDir::toNativeSeparators(old)
                      << " cannot be brought in: " << check.problem << '\n';
                return 1;
            }
            QDir().mkpath(work.root());
        }
        // Opening writes (upgrades, indexing): never while the program or another run works here.
        platform::InstanceLock instance(work.root());
        if (instance.tryLock() == platform::InstanceLock::Outcome::AlreadyRunning) {
            err() << instance.message() << '\n';
            return 3;
        }
        if (args.first() == u"server-password") {
            QTextStream in(stdin);
            return cli::serverPasswordCommand(work, in, out(), err());
        }
        // A server's password kept for this user goes to libpq apart from the settings.
        try {
            if (const auto backend = store::storeBackend(work); backend.onServer()) {
                platform::FileKeyStore keys;
                company::ServerPasswords(keys).load(backend.connection);
            }
        } catch (const store::StoreError& e) {
            err() << e.message() << '\n';
            return 1;
        }
        // A restore cut short is finished, or undone, before any database is opened.
        if (args.first() != u"restore")
            if (const auto settled = housekeeping::settleInterruptedRestore(work))
                (settled->ok ? out() : err()) << settled->message << '\n';
        // The global database is replaced as a file, so it stays closed while that happens.
        if (args.first() == u"restore") {
            if (!parser.isSet(archive)) parser.showHelp(1);
            const auto result = housekeeping::restoreArchive(
                work, QFileInfo(parser.value(archive)).absoluteFilePath(),
                QDateTime::currentDateTime());
            (result.ok ? out() : err()) << result.message << '\n';
            return result.ok ? 0 : 1;
        }
        if (migrating) {
            return migrateFolder(work, QFileInfo(parser.value(from)).absoluteFilePath(),
                                 parser.isSet(replace));
        }
        // The import opens its own databases through the company lifecycle.
        if (args.first() == u"import")
            return cli::importCommand(work,
                                      {parser.value(statement.company),
                                       parser.isSet(statement.year)
                                           ? parser.value(statement.year)
                                           : calendar::selectionYear(QDate::currentDate()),
                                       parser.value(file), parser.isSet(yes), parser.isSet(again)},
                                      out(), err());
        std::unique_ptr<store::Database> global;
        try {
            global = store::openGlobalDatabase(work);
            {
                // Portal passwords an earlier release kept in the clear are sealed now.
                platform::FileKeyStore keys;
                store::Tables tables(*global);
                if (const auto sealed = migrate::sealClearPasswords(tables, keys);
                    !sealed.problem.isEmpty())
                    err() << "note: " << sealed.problem << '\n';
            }
            const QString command = args.first();
            const QString defaultYear = calendar::selectionYear(QDate::currentDate());
            if (command == u"companies")
                return listCompanies(*global, args.value(1, defaultYear), parser.isSet(json));
            const QString year =
                parser.isSet(statement.year) ? parser.value(statement.year).trimmed() : defaultYear;
            if (command == u"backup") {
                if (!parser.isSet(to)) parser.showHelp(1);
                return cli::backupCommand(work, *global, year, parser.value(to),
                                          QDate::currentDate(), parser.isSet(json), out(), err());
            }
            if (command == u"upgrade") {
                const platform::HostDrives host;
                std::unique_ptr<platform::HostDrives> named;
                if (parser.isSet(to))
                    named = std::make_unique<platform::HostDrives>(
                        QStringList{QFileInfo(parser.value(to)).absoluteFilePath()});
                return cli::upgradeCommand(work, *global, named ? *named : host,
                                           QDate::currentDate(), parser.isSet(json), out(), err());
            }
            if (command == u"adjust") {
                if (!parser.isSet(autoAdjust) ||
                    parser.isSet(all) == parser.isSet(statement.company)) {
                    err() << "adjust needs --auto and either --company CODE or --all\n";
                    return 1;
                }
                cli::AdjustOptions options;
                options.ccode = parser.value(statement.company);
                options.all = parser.isSet(all);
                options.year = year;
                options.json = parser.isSet(json);
                bool ok = true;
                if (parser.isSet(statement.quarter)) {
                    options.quarter = parser.value(statement.quarter).toInt(&ok);
                    if (!ok || options.quarter < 1 || options.quarter > 4) {
                        err() << "--quarter needs a quarter 1 to 4\n";
                        return 1;
                    }
                }
                if (parser.isSet(month)) {
                    options.month = parser.value(month).toInt(&ok);
                    if (!ok || options.month < 1 || options.month > 12) {
                        err() << "--month needs a month 1 to 12\n";
                        return 1;
                    }
                }
                return cli::adjustCommand(work, *global, options, out(), err());
            }
            if (command == u"open" && args.size() >= 2)
                return openCompany(work, *global, args.at(1), args.value(2, defaultYear));
            if (command == u"ereturn" || command == u"paper") {
                const bool every = parser.isSet(all);
                if (every && parser.isSet(statement.company)) {
                    err() << "--all takes no --company\n";
                    return 1;
                }
                // Each company's acknowledgement and CSI file are its own.
                if (every && (parser.isSet(ack) || parser.isSet(csi))) {
                    err() << "--all takes no --ack and no --csi: each company's stored ones are "
                             "used\n";
                    return 1;
                }
                // The CSI file is for the validator: without it the file would go unread.
                if (parser.isSet(csi) && parser.isSet(noValidator)) {
                    err() << "--csi is for the validator: it is not used with --no-validator\n";
                    return 2;
                }
                if (every && command == u"paper" && !parser.isSet(outDir)) {
                    err() << "paper --all needs --out-dir DIR\n";
                    return 2;
                }
                QString error;
                const auto choice =
                    cli::readStatementChoice(parser, statement, defaultYear, &error, every);
                if (!choice) {
                    err() << error << '\n';
                    return 1;
                }
                cli::EReturnOptions options;
                options.statement = *choice;
                if (parser.isSet(ack)) options.ack = parser.value(ack);
                options.validator = !parser.isSet(noValidator);
                options.csiFile = parser.value(csi);
                platform::ProcessLauncher launcher;
                const QDate today = QDate::currentDate();
                const bool paper = command == u"paper";
                const QString folder = parser.value(outDir);
                if (paper && every && !QDir().mkpath(folder)) {
                    err() << "Cannot make the folder " << QDir::toNativeSeparators(folder) << '\n';
                    return 1;
                }
                const auto runOne = [&](const QString& ccode) {
                    if (!paper) {
                        cli::EReturnOptions one = options;
                        one.statement.ccode = ccode;
                        return cli::ereturnCompany(work, *global, one, launcher, today);
                    }
                    cli::StatementChoice one = *choice;
                    one.ccode = ccode;
                    if (every)
                        one.out =
                            QDir(folder).filePath(cli::paperFileName(ccode, one.year, one.quarter));
                    return cli::paperCompany(work, *global, one);
                };
                if (every) {
                    cli::Progress progress;
                    return cli::runAll(
                        cli::registerOrder(*global, choice->year),
                        [&](const cli::RegisteredCompany& c) { return runOne(c.ccode); },
                        parser.isSet(json),
                        {{QStringLiteral("command"), command},
                         {QStringLiteral("year"), choice->year},
                         {QStringLiteral("quarter"), choice->quarter}},
                        out(), err(), progress);
                }
                const cli::CompanyFacts f = runOne(choice->ccode);
                if (parser.isSet(json)) return jsonFacts(command, f);
                return cli::printFacts(f, out(), err());
            }
        } catch (const store::StoreError& e) {
            err() << e.message() << '\n';
            return 1;
        }
        parser.showHelp(1);
        return 1;
    };
    const int status = dispatch();
    return capture ? capture->finish(status) : status;
}
