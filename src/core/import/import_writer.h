#pragma once
// Writing an import: every deposit, new master and collection and the record of the file in
// one unit of work, numbered on from the year's last imported documents; the quarter's file
// goes only once it is in.
#include "core/import/import_plan.h"

#include <functional>

namespace nimbral::import {

struct WriteOptions {
    // Told now and then with the rows written so far; false stops and rolls back.
    std::function<bool(int done, int total)> progress = {};
    // For tests: called after each row is written, with the count so far; may throw.
    std::function<void(int written)> afterRow = {};
    // The file deleted once the unit of work has committed; empty to keep it.
    QString deleteAfter = {};
    // Import a file imported before into the year (the user was asked); without it the
    // import is refused when its record is found, checked again inside the unit of work.
    bool again = false;
    // The day the record of the file carries; today when empty.
    QDate today = {};
    // For tests: called once every row and the record are written, before the commit.
    std::function<void()> beforeCommit = {};
};

struct WriteResult {
    bool ok = false;
    int deposits = 0, collections = 0, masters = 0;
    bool fileKept = false;       // imported, but the file could not be deleted
    bool importedBefore = false; // refused: the file was imported before
    QString message;             // what stopped it, or the note about the file
};

// The running number of the year's imported documents in a table: one more than the number
// in the last one stored (after its first two characters), 1 when there is none.
int nextImportNumber(store::Tables& company, const QString& table, const QString& year);

WriteResult writeImport(store::Tables& company, const ImportPlan& plan, const QString& ccode,
                        const FinancialYear& year, const WriteOptions& options = {});

inline const QString kCancelledMessage =
    QStringLiteral("The import was stopped; nothing was written");

} // namespace nimbral::import
