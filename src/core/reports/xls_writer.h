#pragma once
// A small writer of legacy Excel 97-2003 workbooks (BIFF8 records inside a compound
// document), enough for the register files: text, numbers and dates, a bold font, the number
// formats ".00" and ".000", column widths fitted to the contents.
//
// Rows are streamed: each sheet's cell records go to a temporary spool file as they are
// written, and only the column widths and the sheet's extent are kept, because the sheet's
// head (DIMENSIONS, COLINFO) must come before its cells. Text goes inline as LABEL records,
// so no shared-string table is held for a large export. A sheet holds 65,536 rows; further
// rows continue on sheets named "<name> 2", "<name> 3", ..., each starting with the first
// sheet's repeated heading rows.
#include "core/base/money.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

namespace nimbral::reports {

enum class XlsFormat { General, TwoDecimals, ThreeDecimals, Date }; // ".00", ".000", dd/mm/yyyy

struct XlsStyle {
    bool bold = false;
    XlsFormat format = XlsFormat::General;
};

class XlsWriter {
public:
    static constexpr int kRowsPerSheet = 65536;
    static constexpr int kColumns = 256;

    XlsWriter();
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // Starts a sheet (name cut to Excel's 31 characters). The first repeatRows rows of it are
    // written again at the top of each continuation sheet.
    void beginSheet(const QString& name, int repeatRows = 0);

    // Cells of the current row, columns in increasing order.
    void text(int col, const QString& s, XlsStyle style = {}); // cut at 255 characters
    void number(int col, double v, XlsStyle style = {});
    void money(int col, Money m, XlsStyle style = {});
    void rate(int col, Rate r, XlsStyle style = {});
    void integer(int col, qint64 v, XlsStyle style = {});
    void date(int col, QDate d, XlsStyle style = {}); // an empty date leaves a blank cell
    void blank(int col, XlsStyle style = {});
    void endRow();
    void skipRows(int n);
    int row() const { return row_; } // 0-based row of the current sheet
    int sheetCount() const;

    // The whole workbook as a compound document. False (see error()) when writing fails.
    bool write(QIODevice& out);
    // Writes the file whole: nothing replaces an existing file unless all of it was written.
    bool save(const QString& path);
    const QString& error() const { return error_; }

private:
    struct Sheet;
    struct Cell;
    void room();
    void continueSheet();
    void cell(const Cell& c);
    void put(const Cell& c);
    void flushSpool();
    bool fail(const QString& message);

    std::unique_ptr<QTemporaryFile> spool_;
    QByteArray buffer_;
    std::vector<Sheet> sheets_;
    std::vector<Cell> repeated_;
    int repeatRows_ = 0;
    int row_ = 0;
    QString error_;
};

} // namespace nimbral::reports
