#pragma once
// What an import file holds, checked and summed before anything is written: its deposits and
// its collections (the row sets extrf and EX94 of earlier releases, kept in memory), the
// period they cover, the totals per collection code, the masters they need, and the messages.
#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/import/import_file.h"
#include "core/import/import_record.h"
#include "core/masters/collection_code.h"
#include "core/store/table.h"

#include <QHash>
#include <array>

namespace nimbral::import {

struct DepositRow {
    int line = 0;
    QString section; // the code column C names, else its last character
    int month = 0;   // 1 APRIL .. 12 MARCH; 0 stays empty
    QDate date;
    QString bankName, bankAdd1, bankcode, challan;
    Money amount; // whole rupees
};

struct CollectionRow {
    int line = 0;
    QString letter; // the collection code
    QString code;   // the collectee code, at most 16 characters; may be empty
    QString pan;    // the first ten characters of column D
    QString name;   // as in the file, trimmed
    QDate date;
    Money amount, tax;
    Rate rate;     // the number in the first ten characters of column H
    Rate fullRate; // the number in the whole of column H (a new master's total rate)
    // The rate stored on the collection: tax / amount x 100 when the file gives 0.
    Rate storedRate() const;
};

// The five codes the summaries know, in their order, and their labels.
inline constexpr int kSummaryCodes = 5;
QString summaryCode(int i);  // "R", "E", "L", "A", "O"
QString summaryLabel(int i); // "Sale of Goods" ...
using CodeTotals = std::array<Money, kSummaryCodes>;

struct ImportPlan {
    QString path;
    QList<DepositRow> deposits;
    QList<CollectionRow> collections; // dated rows only, in file order
    QDate start, end;                 // the earliest and latest date of collection
    CodeTotals fileTotals{}, existingTotals{};
    QList<ImportNote> notes; // values cut to their field, PANs replaced, rows left out
    QByteArray digest;       // the file's, to know it again
    // The same file's latest import into the year, when it was imported before.
    std::optional<ImportRecord> earlier;
    std::optional<ImportFailure> failure;
    bool ok() const { return !failure.has_value(); }
    bool empty() const { return deposits.isEmpty() && collections.isEmpty(); }
    // Whether the collections fall inside the open year (deposits are not checked).
    bool withinYear(const FinancialYear& year) const;
    bool existingData() const;
};

// Turns the rows into deposits and collections with every number and date checked. Reads
// (never writes) the company's collections of the period for the existing totals, its
// masters for the notes about new ones and its imported files for an earlier import.
// Given the reference codes, a collection code may be a letter or its four-digit Form 143
// code; the letter is what is stored. Without them only letters are read.
ImportPlan planImport(store::Tables& company, const FinancialYear& year, const FileRead& file,
                      const masters::CollectionCodes* codes = nullptr);

// Messages, as the import shows them.
inline const QString kOutsideYearMessage =
    QStringLiteral("Date is not within Financial Year, Cant'Proceed ");
inline const QString kContinueQuestion = QStringLiteral(" Continue Data Import in Software");
inline const QString kImportedMessage = QStringLiteral("DATA import successfully !");
inline const QString kNoQuarterFileMessage =
    QStringLiteral("Please create file through EXCEL first for the selected quarter");
QString proceedQuestion(int quarter); // "Quarter selected to Import APR - JUN Proceed "
QString datesMessage(const ImportPlan& plan);
// Empty when the company has nothing for the period.
QString existingDataMessage(const CodeTotals& totals);
QString fileTotalsMessage(const CodeTotals& totals);
// The notes as lines "Line 12: ...", at most maxLines of them and a line for the rest.
QString notesText(const QList<ImportNote>& notes, int maxLines = -1);
QString emptyFileMessage(const QString& path);

// The master each collection goes to, worked out against the year's masters.
struct NewMaster {
    int line = 0; // the first row that needs it
    QString ocode, name, panno, section;
    Rate trate, totalRate;
};
struct MasterPlan {
    QStringList ocodes;      // per collection, in order
    QList<NewMaster> added;  // in the order they are first needed
    QList<int> addedBefore;  // per collection: index into added it creates, or -1
    QList<ImportNote> notes; // PANs replaced by the placeholder
};
MasterPlan planMasters(store::Tables& company, const QString& year,
                       const QList<CollectionRow>& rows);

} // namespace nimbral::import
