#include "cli/company_runs.h"

#include "cli/json_output.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QJsonArray>
#include <QSet>

namespace nimbral::cli {

namespace C = fld::company;

QString stateText(CompanyFacts::State s) {
    switch (s) {
    case CompanyFacts::State::Written:
        return QStringLiteral("written");
    case CompanyFacts::State::Problems:
        return QStringLiteral("self-check problems");
    case CompanyFacts::State::Refused:
        return QStringLiteral("refused");
    case CompanyFacts::State::NothingToReport:
        return QStringLiteral("nothing to report");
    case CompanyFacts::State::Listed:
        return QStringLiteral("listed");
    case CompanyFacts::State::NothingLate:
        return QStringLiteral("nothing late");
    }
    return {};
}

QList<RegisteredCompany> registerOrder(store::Database& global, const QString& year) {
    store::Tables tables(global);
    QList<RegisteredCompany> out;
    QSet<QString> seen;
    tables.forEach(QStringLiteral("company"), store::Where::equals({{C::year, year}}), {},
                   QStringList{C::ccode, C::cname}, [&](const store::Row& r) {
                       const QString code = r.text(C::ccode).trimmed().toUpper();
                       if (code.isEmpty() || seen.contains(code)) return;
                       seen.insert(code);
                       out.append({code, r.text(C::cname).trimmed()});
                   });
    return out;
}

int printFacts(const CompanyFacts& f, QTextStream& out, QTextStream& err) {
    for (const QString& l : f.lines)
        out << l << '\n';
    for (const QString& l : f.reason)
        err << l << '\n';
    return f.exit;
}

QJsonObject factsJson(const CompanyFacts& f) {
    QJsonObject o{{QStringLiteral("company"), f.ccode},
                  {QStringLiteral("name"), f.cname},
                  {QStringLiteral("status"), stateText(f.state)},
                  {QStringLiteral("succeeded"), f.succeeded()},
                  {QStringLiteral("exit"), f.exit},
                  {QStringLiteral("challans"), f.challans},
                  {QStringLiteral("collections"), f.collections},
                  {QStringLiteral("tax"), jsonMoney(f.tax)},
                  {QStringLiteral("problems"), jsonLines(f.problems)},
                  {QStringLiteral("reason"), f.reason.join(u'\n')},
                  {QStringLiteral("lines"), jsonLines(f.lines)}};
    if (!f.file.isEmpty()) o.insert(QStringLiteral("file"), f.file);
    if (f.pages > 0) o.insert(QStringLiteral("pages"), f.pages);
    if (f.state == CompanyFacts::State::Listed || f.state == CompanyFacts::State::NothingLate) {
        o.insert(QStringLiteral("late"), f.lateRows);
        o.insert(QStringLiteral("interestToPay"), jsonMoney(f.interestToPay));
        o.insert(QStringLiteral("feeToPay"), jsonMoney(f.feeToPay));
    }
    return o;
}

void printTable(const QList<CompanyFacts>& rows, QTextStream& out) {
    const QStringList head{QStringLiteral("Company"),  QStringLiteral("Statement"),
                           QStringLiteral("Challans"), QStringLiteral("Collections"),
                           QStringLiteral("Tax"),      QStringLiteral("Problems"),
                           QStringLiteral("Reason")};
    QList<QStringList> cells{head};
    for (const CompanyFacts& f : rows)
        cells.append({f.ccode, stateText(f.state), QString::number(f.challans),
                      QString::number(f.collections), f.tax.toString(),
                      QString::number(f.problems.size()),
                      f.reason.isEmpty() ? QString() : f.reason.first().simplified()});
    QList<int> width(head.size(), 0);
    for (const QStringList& row : cells)
        for (int i = 0; i < row.size(); ++i)
            width[i] = std::max(width[i], int(row[i].size()));
    for (const QStringList& row : cells) {
        QStringList line;
        for (int i = 0; i < row.size(); ++i) {
            // Counts and amounts stand to the right, texts to the left; the reason runs on.
            const bool number = i >= 2 && i <= 5;
            line << (i + 1 == row.size() ? row[i]
                     : number            ? row[i].rightJustified(width[i])
                                         : row[i].leftJustified(width[i]));
        }
        out << line.join(QStringLiteral("  ")).trimmed() << '\n';
    }
}

int runAll(const QList<RegisteredCompany>& companies,
           const std::function<CompanyFacts(const RegisteredCompany&)>& run, bool json,
           QJsonObject head, QTextStream& out, QTextStream& err, Progress& progress) {
    if (companies.isEmpty()) {
        if (json) {
            head.insert(QStringLiteral("companies"), QJsonArray());
            head.insert(QStringLiteral("succeeded"), false);
            writeJson(out, head);
        }
        err << "No Company Exists for the year\n";
        return 2;
    }
    QList<CompanyFacts> rows;
    int failed = 0;
    for (int i = 0; i < companies.size(); ++i) {
        progress.step(QStringLiteral("company"), i + 1, int(companies.size()), companies[i].ccode);
        CompanyFacts f = run(companies[i]);
        f.ccode = companies[i].ccode;
        if (f.cname.isEmpty()) f.cname = companies[i].cname;
        if (!f.succeeded()) ++failed;
        rows.append(std::move(f));
    }
    progress.done();
    if (json) {
        QJsonArray list;
        for (const CompanyFacts& f : rows)
            list.append(factsJson(f));
        head.insert(QStringLiteral("companies"), list);
        head.insert(QStringLiteral("failed"), failed);
        head.insert(QStringLiteral("succeeded"), failed == 0);
        writeJson(out, head);
    } else {
        printTable(rows, out);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace nimbral::cli
