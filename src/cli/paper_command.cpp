#include "cli/paper_command.h"

#include "core/returns/paper_return.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nimbral::cli {

CompanyFacts paperCompany(const store::WorkFolder& work, store::Database& global,
                          const StatementChoice& choice) {
    CompanyFacts f;
    const QString ccode = choice.ccode.trimmed().toUpper();
    f.ccode = ccode;
    const auto refuse = [&](const QString& why, int exit) {
        f.reason << why;
        f.exit = exit;
        f.state = CompanyFacts::State::Refused;
        return f;
    };
    if (choice.out.isEmpty()) return refuse(QStringLiteral("paper needs --out FILE"), 2);
    if (!store::companyStoreExists(work, ccode))
        return refuse(QStringLiteral("No Company Exists: ") + ccode, 2);
    const QString cannotWrite =
        QStringLiteral("Cannot write ") + QDir::toNativeSeparators(choice.out);
    try {
        auto companyDb = store::openCompanyDatabase(work, ccode);
        store::Tables globalTables(global);
        store::Tables company(*companyDb);
        returns::PaperReturnRequest request;
        request.ccode = ccode;
        request.year = choice.year;
        request.quarter = choice.quarter;
        request.returnDate = choice.date;
        // Written whole before it replaces an earlier file of the name.
        QSaveFile file(choice.out);
        if (!file.open(QIODevice::WriteOnly)) return refuse(cannotWrite, 1);
        const returns::PaperReturnResult r =
            returns::writePaperReturn(globalTables, company, request, file);
        if (!file.commit()) return refuse(cannotWrite, 1);
        f.file = QFileInfo(choice.out).absoluteFilePath();
        f.pages = r.pages;
        f.challans = r.deposits;
        f.collections = r.collections;
        f.tax = r.tax;
        f.lines << QDir::toNativeSeparators(f.file) +
                       QStringLiteral("\t%1 pages\t%2 deposits").arg(r.pages).arg(r.deposits);
        f.exit = 0;
        f.state = CompanyFacts::State::Written;
        return f;
    } catch (const store::StoreError& e) {
        return refuse(e.message(), 1);
    }
}

int paperCommand(const store::WorkFolder& work, store::Database& global,
                 const StatementChoice& choice, QTextStream& out, QTextStream& err) {
    return printFacts(paperCompany(work, global, choice), out, err);
}

QString paperFileName(const QString& ccode, const QString& year, int quarter) {
    return QStringLiteral("%1-%2-Q%3.txt").arg(ccode, year).arg(quarter);
}

} // namespace nimbral::cli
