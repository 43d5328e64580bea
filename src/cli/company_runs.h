#pragma once
// One company's run of a quarterly command as facts (what the text prints and the table and
// --json show), and --all: the same run for every company of the year in register order,
// each in its own unit, a refusal never stopping the others.
#include "cli/progress.h"
#include "core/base/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace nimbral::store {
class Database;
}

namespace nimbral::cli {

struct CompanyFacts {
    enum class State {
        Written,         // the statement (or report) was written
        Problems,        // written, but its self-check found problems: counted as refused
        Refused,         // nothing written; `reason` says why
        NothingToReport, // a quarter the form needs no statement for
        Listed,          // late: the late collections listed
        NothingLate,     // late: nothing late and nothing to pay
    };
    QString ccode;
    QString cname;
    State state = State::Refused;
    int exit = 1; // the exit status of the one-company command
    QString file;
    int challans = 0;
    int collections = 0;
    Money tax;
    int pages = 0;
    qint64 lateRows = 0;
    Money interestToPay, feeToPay; // late: the dues on the day asked
    QStringList dues;              // late: their lines
    QStringList problems;          // self-check lines
    QStringList lines;             // the text the command prints on standard output
    QStringList reason;            // why refused, or what went wrong after the file was written

    bool succeeded() const { return state != State::Problems && state != State::Refused; }
};

QString stateText(CompanyFacts::State s);

struct RegisteredCompany {
    QString ccode;
    QString cname;
};
// The companies of a year as the register holds them (record order), each once.
QList<RegisteredCompany> registerOrder(store::Database& global, const QString& year);

// The one-company run's own output: the lines on `out`, the reason on `err`.
int printFacts(const CompanyFacts& f, QTextStream& out, QTextStream& err);
QJsonObject factsJson(const CompanyFacts& f);

// Runs `run` for each company, then prints the table (or, with json, one document holding
// `head` and every company's facts). 0 only when every company succeeded, else 1; 2 when
// the year has no company.
int runAll(const QList<RegisteredCompany>& companies,
           const std::function<CompanyFacts(const RegisteredCompany&)>& run, bool json,
           QJsonObject head, QTextStream& out, QTextStream& err, Progress& progress);

// company, statement, challans, collections, tax, problems, reason: one row a company.
void printTable(const QList<CompanyFacts>& rows, QTextStream& out);

} // namespace nimbral::cli
