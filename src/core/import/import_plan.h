#pragma once
// What an import file holds, checked and summed in one streamed pass before anything is
// written: the counts per collection code, the period the collections cover, the totals per
// code, the new masters they need, what had to be changed to fit, and the messages. Nothing
// of the file is kept but these, so a file of a million lines is checked in small memory;
// the writer reads it a second time.
#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/import/import_file.h"
#include "core/import/import_record.h"
#include "core/masters/collection_code.h"
#include "core/store/table.h"

#include <QHash>
#include <QSet>
#include <array>
#include <functional>

namespace nimbral::import {

struct DepositRow {
    int line = 0;
    QString section; // the code column C names, else its last character
    int month = 0;   // 1 APRIL .. 12 MARCH; 0 stays empty
    QDate date;      // null when the file's date is empty or unreadable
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

struct NewMaster {
    int line = 0; // the first row that needs it
    QString ocode, name, panno, section;
    Rate trate, totalRate;
};

// What the import brings for one collection code.
struct CodeCounts {
    QString letter;
    int collections = 0, deposits = 0, masters = 0;
};

// Notes kept for the screen and the command; the rest are only counted.
inline constexpr int kKeptNotes = 2000;

// A collection whose rate in the file is not the rate in force on its date for its code and
// collectee. The file's rate and tax are imported as they are.
struct RateNotice {
    int line = 0;
    QString ocode, name;
    QDate date;
    Rate fileRate, inForce;
};

class YearRates;

struct ImportPlan {
    QString path;
    // Planned from rows already in memory (a small file read whole): written from them.
    std::optional<QList<FileRow>> rows;
    bool spreadsheet = false;
    masters::CollectionCodes codes;    // how codes were read, for the second pass
    int deposits = 0, collections = 0; // collections with a date, that go in
    int undated = 0;                   // collection rows left out
    QDate start, end;                  // the earliest and latest date of collection
    CodeTotals fileTotals{}, existingTotals{};
    QList<CodeCounts> perCode; // in the order first met
    QList<NewMaster> newMasters;
    // Every value changed to fit and every row left out, by line (the first kKeptNotes).
    QList<ImportNote> notes;
    int notesLeftOut = 0;
    // The rows whose rate differs from the rate in force (the first kKeptNotes); only looked
    // for when the plan is given the year's rates.
    QList<RateNotice> rateNotices;
    int rateNoticesLeftOut = 0;
    QByteArray digest; // the file's, to know it again
    // The same file's latest import into the year, when it was imported before.
    std::optional<ImportRecord> earlier;
    std::optional<ImportFailure> failure;
    bool ok() const { return !failure.has_value(); }
    bool empty() const { return deposits == 0 && collections == 0; }
    // Whether the collections fall inside the open year (deposits are not checked).
    bool withinYear(const FinancialYear& year) const;
    bool existingData() const;
};

// Reads the file once, row by row, and checks and sums it. Reads (never writes) the company's
// collections of the period for the existing totals, its masters for the new ones and its
// imported files for an earlier import. Given the reference codes, a collection code may be a
// letter or its four-digit Form 143 code; the letter is what is stored. Given the year's
// rates, each collection's rate is compared with the rate in force on its date.
ImportPlan planImportFile(store::Tables& company, const FinancialYear& year, const QString& path,
                          const masters::CollectionCodes* codes = nullptr,
                          const YearRates* rates = nullptr);
// The same over a file already read whole.
ImportPlan planImport(store::Tables& company, const FinancialYear& year, const FileRead& file,
                      const masters::CollectionCodes* codes = nullptr,
                      const YearRates* rates = nullptr);

// Messages, as the import shows them.
inline const QString kOutsideYearMessage =
    QStringLiteral("Date is not within Financial Year, Cant'Proceed ");
inline const QString kContinueQuestion = QStringLiteral(" Continue Data Import in Software");
inline const QString kImportedMessage = QStringLiteral("DATA import successfully !");
inline const QString kNoQuarterFileMessage =
    QStringLiteral("Please create file through EXCEL first for the selected quarter");
inline const QString kChangedToFitHeading =
    QStringLiteral("The import changes these values to fit:");
inline const QString kRateDiffersHeading =
    QStringLiteral("These rates differ from the rate in force on the collection's date; the "
                   "file's rate and tax are imported as they are:");
QString proceedQuestion(int quarter); // "Quarter selected to Import APR - JUN Proceed "
QString datesMessage(const ImportPlan& plan);
// Empty when the company has nothing for the period.
QString existingDataMessage(const CodeTotals& totals);
QString fileTotalsMessage(const CodeTotals& totals);
// What will be written: counts per code, then the new masters by code and name (at most
// maxMasters of them and a line for the rest; all when negative).
QString summaryMessage(const ImportPlan& plan, int maxMasters = -1);
// The notes as lines "Line 12, column G (amount): ...", at most maxLines of them and a line
// for the rest.
QString notesText(const QList<ImportNote>& notes, int maxLines = -1);
QString notesText(const ImportPlan& plan, int maxLines = -1);
// The rate notices as lines "Line 12: Q_ABCDE1234F Ravi Kumar, 01/10/2023: 5% in the file,
// 20% in force", at most maxLines of them and a line for the rest.
QString rateNoticesText(const ImportPlan& plan, int maxLines = -1);
QString emptyFileMessage(const QString& path);

// The rules that turn one row of the file into a deposit or a collection, shared by the
// checking pass and the writing pass so both read every row alike.
class RowReader {
public:
    enum class Kind { Skipped, Deposit, Collection, Undated, Failed };
    using NoteSink = std::function<void(const ImportNote&)>;
    RowReader(const QString& year, const masters::CollectionCodes& codes, NoteSink notes);

    Kind read(const FileRow& row);
    const DepositRow& deposit() const { return deposit_; }
    const CollectionRow& collection() const { return collection_; }
    // For an undated row collection() holds only its letter and tax, which still count in
    // the file totals.
    const std::optional<ImportFailure>& failure() const { return failure_; }
    // The first collection row, and whether any collection row had a tax; a file without
    // one was made wrong (its tax would go in as 0 everywhere).
    int firstCollectionLine() const { return firstCollection_; }
    bool anyTax() const { return anyTax_; }

private:
    Kind collectionRow(const FileRow& r);
    Kind depositRow(const FileRow& r);
    bool heading(const FileRow& r, bool deposits);
    bool fail(const FileRow& r, const QString& column, const QString& message);
    void note(const FileRow& r, const QString& text);
    QString cut(const FileRow& r, const QString& value, int width, const QString& what);
    bool number(const FileRow& r, char column, const QString& caption, int decimals, bool percent,
                qint64& out, bool blankNoted);
    QString codeLetter(const QString& value, const QString& legacy) const;

    QString year_;
    const masters::CollectionCodes& codes_;
    NoteSink notes_;
    DepositRow deposit_;
    CollectionRow collection_;
    std::optional<ImportFailure> failure_;
    int firstCollection_ = 0;
    bool anyTax_ = false;
};

// The master each collection goes to, worked out against the year's masters (read in one
// query): by its code, else by PAN and code letter, else a new one.
class MasterResolver {
public:
    MasterResolver(store::Tables& company, const QString& year);
    struct Resolved {
        QString ocode;
        std::optional<NewMaster> added; // the master this row creates
    };
    // `notes` hears of a PAN replaced by the placeholder on a new master.
    Resolved resolve(const CollectionRow& c, const RowReader::NoteSink& notes = {});

private:
    QSet<QString> codes_;
    QHash<QString, QString> byPan_; // PAN + code letter -> the first such master's code
};

} // namespace nimbral::import
