#pragma once
// The register selections written as the .xls files accountants open in a spreadsheet:
// OTHER_mast.xls (masters), tcs_ded.xls (tax collected), tds_dp.xls (tax deposited), with
// the sheet names, bold headings, number formats, totals and widths done while writing.
#include "core/reports/register.h"
#include "core/reports/xls_writer.h"

#include <QString>

namespace nimbral::reports {

inline const QString kMastersFile = QStringLiteral("OTHER_mast.xls");
inline const QString kCollectedFile = QStringLiteral("tcs_ded.xls");
inline const QString kDepositedFile = QStringLiteral("tds_dp.xls");
inline const QString kNoEntry = QStringLiteral("No entry to display");

struct FileResult {
    bool ok = false;
    bool empty = false; // nothing selected: the message is kNoEntry and no file was written
    QString path;
    QString message; // " Excel file created at <path> ." when ok, else why not
    qint64 rows = 0; // data rows written
};

// " Excel file created at " + the full file name + " ."
QString createdMessage(const QString& path);

// Field names in row 1, then the masters' ocode, name, panno, section; sheet "OTHER_mast".
FileResult writeMastersFile(const RowSet& masters, const QString& path);
// Sheet "TCS Collected": the 14 headings in bold, then the collections that carry tax in date
// order; ".00" on columns G, I, K and ".000" on H; with N the collections selected (those
// without tax included), "TOTAL" in F of row N+3 and the sums of G, I and K beside it, F..K
// bold.
FileResult writeCollectedFile(const RowSet& collected, const QString& path);
// Sheet "MyData": the 12 headings in bold, then the deposits in dp_date order.
FileResult writeDepositedFile(const RowSet& deposited, const QString& path);

// A plain export of other reports: one sheet, the headings in row 1 (bold when asked), then
// every row of the set with the named fields in order. kNoEntry when there are no rows.
struct FileField {
    QString field;
    QString heading;
    XlsFormat format = XlsFormat::General;
};
FileResult writeRowsFile(const RowSet& rows, const QString& path, const QString& sheet,
                         const QList<FileField>& fields, bool boldHeadings = false);

} // namespace nimbral::reports
