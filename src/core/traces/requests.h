#pragma once
// What a TRACES request carries (the receipt number of the quarter's statement, one challan
// of the quarter and up to three PAN-and-tax pairs of its collections), gathered from the
// company's tables, and the requests the tool returned: listed until the user confirms
// that their file was downloaded.
#include "core/base/money.h"
#include "core/traces/tool.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace nimbral::store {
class Tables;
}

namespace nimbral::traces {

inline const QString kRequestTitle = QStringLiteral("NIMBRAL");
inline const QString kShortReceipt = QStringLiteral("Please Enter 15 Digit Proper Receipt NO");
inline const QString kNoReceipt = QStringLiteral("Sorry..., No record found");
inline const QString kNoUserId = QStringLiteral("Please Provide \"CPC USER ID\"");

// The requests of a financial year ("2025-26") read the records of the year after it
// ("2026-27"), the year the program files them under.
QString dataYearOf(const QString& financialYear);

// Receipt numbers, kept in the company record of the data year, field P26Q1..P26Q4.
// A stored number of 14 characters lost its leading zero and gets it back.
QString receiptShown(const QString& stored);
bool isFullReceipt(const QString& receipt); // 15 characters, blanks aside
QString readReceipt(store::Tables& global, const QString& ccode, const QString& financialYear,
                    int quarter);
// False when the company has no record for the data year.
bool storeReceipt(store::Tables& global, const QString& ccode, const QString& financialYear,
                  int quarter, const QString& receipt);

// A challan deposit of the quarter and how many adjustment rows link to it.
struct QuarterChallan {
    QString dno;
    QString bsr;     // bankcode, trimmed
    QString challan; // the serial number as stored, trimmed
    QDate date;
    Money amount;
    int links = 0;
};
// The deposits of the data year whose month lies in the quarter, by year and collection
// code (record order within), with their link counts.
QList<QuarterChallan> quarterChallans(store::Tables& company, const QString& dataYear, int quarter);
// The first with at least 3 links, else at least 2, else at least 1, else the last;
// -1 for none.
int chosenChallan(const QList<int>& links);
// Zero-filled on the left to five characters, or cut to its first five.
QString serialText(const QString& challan);

// A collection of the quarter with its collectee's PAN.
struct CollectionPan {
    QString pan;
    Money tax;
};
inline const QString kNoPan = QStringLiteral("PANNOTAVBL");
// Pairs from collections in entry order: collections without a PAN are left out; each pair
// is the first collection left, and every later one with the same PAN and the same tax is
// passed over. Missing pairs are an empty PAN and 0.
std::array<PanAmount, 3> choosePairs(const QList<CollectionPan>& rows);

// What a request of one mode sends, or why none can be sent.
struct Gathering {
    bool ok = false;
    QString message; // when not ok
    RequestValues values;
};
// Modes 4 and 5 need a receipt number. A quarter without a challan deposit or without a
// collection gives nothing to send. The challan and pairs are the same for all three modes.
Gathering gatherRequest(store::Tables& company, ToolMode mode, const QString& financialYear,
                        int quarter, const QString& receipt);

// What the closing request screen makes of request.txt.
struct RequestsTaken {
    int stored = 0;
    QList<RequestProblem> problems;
    // The lines left out, one per line ("Line 3: ..."), for the user; empty when none.
    QString problemText() const;
};
// Appends the well-formed lines of the working folder's request.txt to reqcpc in one
// transaction. The file is removed when every line was stored; one with a bad line is left
// for the user to look at (the screen removes it when it opens again).
RequestsTaken takeRequestFile(store::Tables& company, const QString& workDir);
// Removes a request.txt left from before.
void clearRequestFile(const QString& workDir);

// Requests whose file has not been confirmed as downloaded.
struct PendingRequest {
    qint64 recno = 0;
    QString finyr, formno, qrtr, requestty, requestno, requestdt;
};
// In record order; none when the company has no request table yet.
QList<PendingRequest> pendingRequests(store::Tables& company);
void markDownloaded(store::Tables& company, qint64 recno, QDate today);

// The one request whose download is waiting for the user's word.
class DownloadConfirmation {
public:
    // A later request replaces the one waiting.
    void remember(qint64 recno, const QString& requestNo);
    bool waiting() const { return recno_ > 0; }
    const QString& requestNo() const { return requestNo_; }
    QString question() const;
    // Yes marks the request downloaded today and forgets it; No keeps it waiting, to be
    // asked about again. True when the list changed.
    bool answer(store::Tables& company, bool yes, QDate today);

private:
    qint64 recno_ = 0;
    QString requestNo_;
};

} // namespace nimbral::traces
