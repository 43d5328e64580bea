#pragma once
// A report as data (title, headings, rows) turned into a document that is previewed,
// printed or saved as PDF. Every report of the program goes through here.
#include <QList>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

namespace nimbral::ui {

class Messages;

struct ReportColumn {
    QString heading;
    Qt::Alignment align = Qt::AlignLeft;
};

struct Report {
    QString name; // the layout's name, e.g. "dupdetail"
    QString title;
    QStringList subtitles; // lines under the title
    QList<ReportColumn> columns;
    QList<QStringList> rows;
    QStringList footer; // lines after the table
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // A form drawn on one page (a challan) in place of the table: the painter and the
    // page's printable rectangle in device pixels. The title still names the document.
    std::function<void(QPainter&, const QRectF&)> paint = {};
    QPageSize::PageSizeId pageSize = QPageSize::A4;
};

std::unique_ptr<QTextDocument> reportDocument(const Report& report);
void printReport(const Report& report, QPrinter& printer);
// False when the file cannot be written.
bool saveReportPdf(const Report& report, const QString& path);

// "The report was printed into the file ..." when the printer chosen was a file (as it is
// where no printer is set up); empty for a real printer.
QString printedIntoFile(const QPrinter& printer);

// What every print preview of the program shares: printing (the system dialog), "Save as
// PDF" on its toolbar, and the user told where a file went.
class PreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // messages: where a save or a print into a file is told; may be null.
    PreviewDialog(const QString& name, const QString& title, Messages* messages,
                  QWidget* parent = nullptr);

public slots:
    // Asks for a file name, writes the report there and says where.
    void savePdf();
    void savePdfAs(const QString& path);
    void done(int result) override;

protected:
    // False when the file cannot be written.
    virtual bool writePdf(const QString& path) const = 0;

private:
    Messages* messages_;
};

// The print preview of a report.
class ReportPreview : public PreviewDialog {
    Q_OBJECT
public:
    ReportPreview(Report report, Messages* messages, QWidget* parent = nullptr);
    ~ReportPreview() override;
    const Report& report() const { return report_; }
    const QTextDocument& document() const { return *document_; }

protected:
    bool writePdf(const QString& path) const override;

private:
    Report report_;
    std::unique_ptr<QTextDocument> document_;
};

// Shows the preview without waiting for it; it deletes itself when closed.
ReportPreview* previewReport(const Report& report, Messages* messages, QWidget* parent = nullptr);

} // namespace nimbral::ui
