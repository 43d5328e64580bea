#include "cli/paper_command.h"

#include "core/returns/paper_return.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nimbral::cli {

int paperCommand(const store::WorkFolder& work, store::Database& global,
                 const StatementChoice& choice, QTextStream& out, QTextStream& err) {
    const QString ccode = choice.ccode.trimmed().toUpper();
    if (choice.out.isEmpty()) {
        err << "paper needs --out FILE\n";
        return 2;
    }
    if (!store::companyStoreExists(work, ccode)) {
        err << "No Company Exists: " << ccode << '\n';
        return 2;
    }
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
        if (!file.open(QIODevice::WriteOnly)) {
            err << "Cannot write " << QDir::toNativeSeparators(choice.out) << '\n';
            return 1;
        }
        const returns::PaperReturnResult r =
            returns::writePaperReturn(globalTables, company, request, file);
        if (!file.commit()) {
            err << "Cannot write " << QDir::toNativeSeparators(choice.out) << '\n';
            return 1;
        }
        out << QDir::toNativeSeparators(QFileInfo(choice.out).absoluteFilePath()) << '\t' << r.pages
            << " pages\t" << r.deposits << " deposits\n";
        return 0;
    } catch (const store::StoreError& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace nimbral::cli
