// The quarter's import file read by both rules (workbook .cdx and spreadsheet .csv) and then
// planned against an empty company, so the numbers and dates of every row are checked too.
#include "core/import/import_plan.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/table.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
using namespace nimbral;

// One company for the whole run: planning only reads it.
struct EmptyCompany {
    QTemporaryDir dir;
    store::WorkFolder work{dir.path()};
    std::unique_ptr<store::Database> db = [this] {
        store::createCompanyTables(work, QStringLiteral("C0001"));
        return store::openCompanyDatabase(work, QStringLiteral("C0001"));
    }();
    store::Tables tables{*db};
    FinancialYear year{QStringLiteral("2026-27")};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static EmptyCompany company;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool spreadsheet : {false, true}) {
        const import::FileRead read = import::readImportBytes(bytes, spreadsheet);
        for (const import::FileRow& row : read.rows)
            for (const QString& f : row.f)
                if (f.size() > import::kRowFieldWidth) __builtin_trap();
        if (!read.ok()) continue;
        const import::ImportPlan plan = import::planImport(company.tables, company.year, read);
        (void)import::notesText(plan.notes, 20);
        if (plan.ok()) (void)import::datesMessage(plan);
    }
    return 0;
}
