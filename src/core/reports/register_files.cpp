#include "core/reports/register_files.h"

#include "core/reports/xls_writer.h"

#include <QDir>

namespace nimbral::reports {

namespace {

struct FileColumn {
    QString field;
    QString heading;
    XlsFormat format = XlsFormat::General;
};

FileResult failed(const QString& path, const QString& message) {
    FileResult r;
    r.path = path;
    r.message = message;
    return r;
}

FileResult nothing(const QString& path) {
    FileResult r = failed(path, kNoEntry);
    r.empty = true;
    return r;
}

std::vector<int> positions(const RowSet& set, const QList<FileColumn>& cols) {
    std::vector<int> at;
    for (const FileColumn& c : cols) {
        const int i = set.indexOf(c.field);
        if (i < 0)
            throw store::StoreError(QStringLiteral("The report has no column %1").arg(c.field));
        at.push_back(i);
    }
    return at;
}

void headings(XlsWriter& w, const QList<FileColumn>& cols, bool bold) {
    for (int c = 0; c < cols.size(); ++c)
        w.text(c, cols[c].heading, {bold, XlsFormat::General});
    w.endRow();
}

void dataRow(XlsWriter& w, const ReportRow& r, const QList<FileColumn>& cols,
             const std::vector<int>& at) {
    for (int c = 0; c < cols.size(); ++c) {
        const int i = at[c];
        const XlsStyle style{false, cols[c].format};
        switch (r.column(i).type) {
        case ColumnType::Text:
            if (const QString s = r.text(i); !s.isEmpty()) w.text(c, s, style);
            break;
        case ColumnType::Date:
            if (const QDate d = r.date(i); d.isValid()) w.date(c, d, {false, XlsFormat::Date});
            break;
        case ColumnType::Money:
            w.money(c, r.money(i), style);
            break;
        case ColumnType::Rate:
            w.rate(c, r.rate(i), style);
            break;
        case ColumnType::Integer:
            w.integer(c, r.integer(i), style);
            break;
        }
    }
    w.endRow();
}

FileResult save(XlsWriter& w, const QString& path, qint64 rows) {
    if (!w.save(path)) return failed(path, w.error());
    FileResult r;
    r.ok = true;
    r.path = path;
    r.rows = rows;
    r.message = createdMessage(path);
    return r;
}

} // namespace

QString createdMessage(const QString& path) {
    return QStringLiteral(" Excel file created at ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" .");
}

FileResult writeMastersFile(const RowSet& masters, const QString& path) {
    const QList<FileColumn> cols = {{QStringLiteral("ocode"), QStringLiteral("ocode")},
                                    {QStringLiteral("name"), QStringLiteral("name")},
                                    {QStringLiteral("panno"), QStringLiteral("panno")},
                                    {QStringLiteral("section"), QStringLiteral("section")}};
    const auto at = positions(masters, cols);
    XlsWriter w;
    w.beginSheet(QStringLiteral("OTHER_mast"), 1);
    headings(w, cols, false);
    qint64 rows = 0;
    masters.forEach([&](const ReportRow& r) {
        dataRow(w, r, cols, at);
        ++rows;
    });
    if (rows == 0) return nothing(path);
    return save(w, path, rows);
}

FileResult writeCollectedFile(const RowSet& collected, const QString& path) {
    using F = XlsFormat;
    const QList<FileColumn> cols = {
        {QStringLiteral("dno"), QStringLiteral("Document Number")},
        {QStringLiteral("date"), QStringLiteral("Date")},
        {QStringLiteral("section"), QStringLiteral("Section")},
        {QStringLiteral("ocode"), QStringLiteral("Code")},
        {QStringLiteral("oname"), QStringLiteral("Name")},
        {QStringLiteral("panno"), QStringLiteral("PAN Number")},
        {QStringLiteral("amount"), QStringLiteral("Amount Paid"), F::TwoDecimals},
        {QStringLiteral("total_rat"), QStringLiteral("Total Rate"), F::ThreeDecimals},
        {QStringLiteral("total_tds"), QStringLiteral("Total TCS"), F::TwoDecimals},
        {QStringLiteral("dp_date"), QStringLiteral("Deposit Date")},
        {QStringLiteral("adj_amt"), QStringLiteral("Amount Adjusted"), F::TwoDecimals},
        {QStringLiteral("bankcode"), QStringLiteral("BSR Code")},
        {QStringLiteral("challan"), QStringLiteral("Challan No.")},
        {QStringLiteral("cert_no"), QStringLiteral("Certificate No")},
    };
    // The TOTAL row's place counts the collections without tax too.
    const qint64 selected = collected.count();
    if (selected == 0) return nothing(path);
    const RowSet rows = withTax(collected);
    const auto at = positions(rows, cols);
    const int amount = at[6], tax = at[8], adjusted = at[10];
    XlsWriter w;
    w.beginSheet(QStringLiteral("TCS Collected"), 1);
    headings(w, cols, true);
    qint64 written = 0;
    Money sumAmount, sumTax, sumAdjusted;
    rows.forEach([&](const ReportRow& r) {
        dataRow(w, r, cols, at);
        sumAmount += r.money(amount);
        sumTax += r.money(tax);
        sumAdjusted += r.money(adjusted);
        ++written;
    });
    // Row N+3 (1-based) is 0-based N+2; the writer stands on row 1 + written.
    w.skipRows(int(selected + 2 - (1 + written)));
    const XlsStyle bold{true, F::General}, boldMoney{true, F::TwoDecimals};
    w.text(5, QStringLiteral("TOTAL"), bold);
    w.money(6, sumAmount, boldMoney);
    w.blank(7, {true, F::ThreeDecimals});
    w.money(8, sumTax, boldMoney);
    w.blank(9, bold);
    w.money(10, sumAdjusted, boldMoney);
    w.endRow();
    return save(w, path, written);
}

FileResult writeDepositedFile(const RowSet& deposited, const QString& path) {
    const QList<FileColumn> cols = {
        {QStringLiteral("dno"), QStringLiteral("Document Number")},
        {QStringLiteral("dp_date"), QStringLiteral("Deposit Date")},
        {QStringLiteral("section"), QStringLiteral("Section")},
        {QStringLiteral("month"), QStringLiteral("Month")},
        {QStringLiteral("bankcode"), QStringLiteral("BSR Code")},
        {QStringLiteral("challan"), QStringLiteral("Challan Number")},
        {QStringLiteral("tds"), QStringLiteral("TDS")},
        {QStringLiteral("surcharge"), QStringLiteral("Surcharge")},
        {QStringLiteral("cess"), QStringLiteral("Cess")},
        {QStringLiteral("interest"), QStringLiteral("Interest")},
        {QStringLiteral("others"), QStringLiteral("Other")},
        {QStringLiteral("amount"), QStringLiteral("Total Deposit")},
    };
    const auto at = positions(deposited, cols);
    XlsWriter w;
    w.beginSheet(QStringLiteral("MyData"), 1);
    headings(w, cols, true);
    qint64 rows = 0;
    deposited.forEach([&](const ReportRow& r) {
        dataRow(w, r, cols, at);
        ++rows;
    });
    if (rows == 0) return nothing(path);
    return save(w, path, rows);
}

FileResult writeRowsFile(const RowSet& rows, const QString& path, const QString& sheet,
                         const QList<FileField>& fields, bool boldHeadings) {
    QList<FileColumn> cols;
    for (const FileField& f : fields)
        cols.append({f.field, f.heading, f.format});
    const auto at = positions(rows, cols);
    XlsWriter w;
    w.beginSheet(sheet, 1);
    headings(w, cols, boldHeadings);
    qint64 written = 0;
    rows.forEach([&](const ReportRow& r) {
        dataRow(w, r, cols, at);
        ++written;
    });
    if (written == 0) return nothing(path);
    return save(w, path, written);
}

} // namespace nimbral::reports
