#pragma once
// The options every quarterly statement command takes: --company, --year, --quarter, --date
// and --out, parsed and checked once for all of them.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nimbral::cli {

struct StatementOptionSet {
    QCommandLineOption company{QStringLiteral("company"), QStringLiteral("The company code."),
                               QStringLiteral("code")};
    QCommandLineOption year{
        QStringLiteral("year"),
        QStringLiteral("The assessment year YYYY-YY (default: the current one)."),
        QStringLiteral("year")};
    QCommandLineOption quarter{QStringLiteral("quarter"), QStringLiteral("The quarter 1 to 4."),
                               QStringLiteral("n")};
    QCommandLineOption date{QStringLiteral("date"),
                            QStringLiteral("The date of the return DD/MM/YYYY (default: the "
                                           "stored one)."),
                            QStringLiteral("date")};
    QCommandLineOption out{QStringLiteral("out"),
                           QStringLiteral("The file a report is written to."),
                           QStringLiteral("file")};
    QList<QCommandLineOption> all() const { return {company, year, quarter, date, out}; }
};

struct StatementChoice {
    QString ccode;
    QString year; // assessment year "2026-27"
    int quarter = 0;
    std::optional<QDate> date;
    QString out; // empty when not given
};

// "--year needs an assessment year such as ..." when the text is not shaped YYYY-YY; empty
// when it is.
QString yearRefusal(const QString& year);

// The choice, or nullopt with `error` saying what is wrong. `anyCompany`: --all stands for
// the company, so none is read.
std::optional<StatementChoice> readStatementChoice(const QCommandLineParser& parser,
                                                   const StatementOptionSet& options,
                                                   const QString& defaultYear, QString* error,
                                                   bool anyCompany = false);

} // namespace nimbral::cli
