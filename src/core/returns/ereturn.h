#pragma once
// The quarterly e-return file (records FH, BH, CD and DD, CR LF after every line) in the form
// the year's calendar row names: Form 27EQ ("^" after every field) or Form 143 (fields joined
// by "^"), its totals, its self-check and the validator's start.
#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/platform/platform.h"
#include "core/returns/statement.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nimbral::store {
class Tables;
}

namespace nimbral::returns {

struct EReturnRequest {
    QString ccode;
    QString year; // assessment year "2026-27"
    int quarter = 1;
    QString ack;       // previous quarter's acknowledgement number, fifteen digits
    QString workDir;   // the working folder
    int xcat = 0;      // deductor category position: above 2 the validator gets the CSI file
    QString fvuFolder; // where the preferences say the 1.x validator is; empty: none set
    // Progress over the statement's collections; false stops the run (nothing is kept).
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct EReturnTotals {
    int deducteeRecords = 0; // DD records written
    Money amountPaid;        // sum of their collection amounts
    Money taxDeducted;       // sum of their total_tds
    int challans = 0;        // BH field 4
    Money deposited;         // BH field 47
    bool nil() const { return deposited.isZero(); }
    // The challans whose tax (collected part, surcharge and cess) is more than the
    // collections written under them: what is behind a "deposited more" warning.
    struct Excess {
        QString dno;
        QDate dpDate;
        Money deposited, collected;
    };
    QList<Excess> excess;
};

// A message for the user, in the order the run shows them.
struct EReturnMessage {
    enum class Kind { Information, Warning, Error };
    Kind kind = Kind::Information;
    QString text;
    QString title; // empty: the program's usual title
};

// One thing the self-check found: which record (line number), which field (1-based, 0 for
// the record as a whole) and what is wrong.
struct FileProblem {
    int line = 0;
    int field = 0;
    QString text;
};

struct EReturnResult {
    bool written = false;
    QString year; // the request's assessment year: it names the form
    // Not written because the quarter has no collection to report and the form needs one.
    bool nothingToReport = false;
    // When not written: the messages that stopped the run (missing mobile, PIN, masters).
    QList<EReturnMessage> stop;
    QString firstFile;  // <work>/<ccode>/RETURN/27EQ/<q><tan7>.txt (RETURN/143 for Form 143)
    QString secondFile; // <work>/<ccode>/RETURN/<xyear chars 3-4>-27EQ-Q<q>.txt (-143-)
    EReturnTotals totals;
    QList<FileProblem> problems; // the self-check of the first file
};

// The records of one quarter into a device; totals of what was written. Throws StoreError on
// a failed read. A refused run returns its messages through `stop` and zero totals; the checks
// of the company records come before anything is written, but a missing collectee master is
// found on the way, so after a stop the device may hold part of a file that must be thrown
// away (makeEReturn writes through temporary files and keeps nothing).
EReturnTotals writeEReturn(store::Tables& global, store::Tables& company,
                           const EReturnRequest& request, QIODevice& out,
                           QList<EReturnMessage>* stop);
// The whole run short of the validator: checks, both files (each written whole to a
// temporary file and moved into place), the self-check.
EReturnResult makeEReturn(store::Tables& global, store::Tables& company,
                          const EReturnRequest& request);
// The messages shown after the files are written: the file message, the validation notice,
// the totals box and the notes on NIL and excess deposits.
QList<EReturnMessage> afterMessages(const EReturnResult& result);
// Said once the validator has really started (never before it is found missing); empty
// for the years that say nothing of it.
QString validationInProgress(const QString& year);

// Reads an e-return file back and lists what the validator would refuse.
QList<FileProblem> checkEReturn(QIODevice& in);
// The same for a Form 143 file; its quarter and year are read from its BH record.
QList<FileProblem> checkEReturn143(QIODevice& in);

// "Form 143 for Tax Year 2026-27": the form and the twelve months as the year's row names
// them ("Form 27EQ for Financial Year 2025-26").
QString statementName(const QString& assessmentYear);

// The validator: TDS_FVU.bat written in the working folder with its eight arguments.
QStringList validatorArguments(const EReturnResult& result, const EReturnRequest& request,
                               const QString& csiFile);
QByteArray validatorBatch(const QStringList& args);
// Writes the batch file and starts it (Windows) or java -jar TDS_FVU_STANDALONE.jar with the
// same arguments; empty when started, else what to tell the user (no Java, no jar).
QString startValidator(platform::Launcher& launcher, const QString& workDir,
                       const QStringList& args, platform::HostKind host = platform::thisHost());

// The 1.x stand-alone utility of the 2025 Act's forms: TDS_STANDALONE_FVU_1.*.jar (any letter
// case) in the working folder, else in `fvuFolder`; the newest version when there are several.
std::optional<QString> findFvu1Jar(const QString& workDir, const QString& fvuFolder);

struct ValidatorOutcome {
    bool started = false;
    QString text; // when started: what to pick in the validator's window; else why not
};
// The year's validator on the first file: the 9.x batch with its eight arguments, or the 1.x
// utility started as java -jar <jar> without arguments (it publishes none), its window then
// asking for the statement file, the CSI file and the output folder that `text` names.
ValidatorOutcome runValidator(platform::Launcher& launcher, const EReturnResult& result,
                              const EReturnRequest& request, const QString& csiFile,
                              platform::HostKind host = platform::thisHost());

} // namespace nimbral::returns
