#include "ui/common/report_preview.h"

#include "ui/common/messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QToolBar>

namespace nimbral::ui {

namespace {

QTextCharFormat bold(qreal scale = 1.0) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    // At scale 1.0 the size stays unset and the document's 10 point font applies; 1.4 gives 14
    // points. The 10 here must match the one in reportDocument.
    if (scale != 1.0) f.setFontPointSize(10 * scale);
    return f;
}

void insertLines(QTextCursor& c, const QStringList& lines, Qt::Alignment align) {
    QTextBlockFormat block;
    block.setAlignment(align);
    for (const QString& line : lines) {
        c.insertBlock(block);
        c.insertText(line);
    }
}

} // namespace

std::unique_ptr<QTextDocument> reportDocument(const Report& report) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(10);
    doc->setDefaultFont(font);
    QTextCursor c(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already holds one empty block; formatting it in place puts the title on the
    // first line.
    c.setBlockFormat(centred);
    c.insertText(report.title, bold(1.4));
    // Without this reset the subtitles would take on the title's bold, large letters.
    c.setCharFormat(QTextCharFormat());
    insertLines(c, report.subtitles, Qt::AlignHCenter);
    c.insertBlock(QTextBlockFormat());

    const int cols = int(report.columns.size());
    if (cols > 0) {
        QTextTableFormat tf;
        // The heading row repeats at the top of each page the table runs onto.
        tf.setHeaderRowCount(1);
        tf.setCellPadding(3);
        tf.setCellSpacing(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorder(0.5);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable* table = c.insertTable(int(report.rows.size()) + 1, cols, tf);
        auto put = [&](int row, int col, const QString& text, const QTextCharFormat& fmt) {
            QTextTableCell cell = table->cellAt(row, col);
            QTextCursor cc = cell.firstCursorPosition();
            QTextBlockFormat bf;
            bf.setAlignment(report.columns[col].align);
            cc.setBlockFormat(bf);
            cc.insertText(text, fmt);
        };
        for (int col = 0; col < cols; ++col)
            put(0, col, report.columns[col].heading, bold());
        // Table row 0 holds the headings, so data row r goes to r + 1. Short rows are filled with
        // empty cells, and cells past the last column are left out.
        for (int r = 0; r < report.rows.size(); ++r)
            for (int col = 0; col < cols; ++col)
                put(r + 1, col, col < report.rows[r].size() ? report.rows[r][col] : QString(),
                    QTextCharFormat());
        // insertTable leaves the cursor in the first cell; without this move the footer would be
        // written inside the table.
        c.movePosition(QTextCursor::End);
    }
    insertLines(c, report.footer, Qt::AlignLeft);
    return doc;
}

namespace {
void paintPage(const Report& report, QPrinter& printer) {
    QPainter p(&printer);
    // The painter's origin is already the corner of the printable area, while pageRect is offset
    // by the margins, so just its size is used. The painter's end, on return, finishes the page.
    report.paint(p, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()));
}
} // namespace

void printReport(const Report& report, QPrinter& printer) {
    printer.setPageOrientation(report.orientation);
    if (report.paint) {
        // Page size and orientation must be set before a painter starts on the printer, as
        // paintPage reads the page rectangle from it.
        printer.setPageSize(QPageSize(report.pageSize));
        paintPage(report, printer);
        return;
    }
    reportDocument(report)->print(&printer);
}

bool saveReportPdf(const Report& report, const QString& path) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setDocName(report.title);
    printReport(report, pdf);
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}

PreviewDialog::PreviewDialog(const QString& name, const QString& title, Messages* messages,
                             QWidget* parent)
    : QPrintPreviewDialog(parent), messages_(messages) {
    setObjectName(name);
    setWindowTitle(title);
    printer()->setDocName(title);
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(tr("Save as PDF"));
        pdf->setObjectName(QStringLiteral("savePdf"));
        connect(pdf, &QAction::triggered, this, &PreviewDialog::savePdf);
    }
    // Page Down and End turn the pages from the start, without a click on them first.
    if (auto* pages = findChild<QPrintPreviewWidget*>()) pages->setFocus();
}

void PreviewDialog::savePdf() {
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save as PDF"), objectName() + QStringLiteral(".pdf"), tr("PDF files (*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    savePdfAs(path);
}

void PreviewDialog::savePdfAs(const QString& path) {
    const bool written = writePdf(path);
    if (!messages_) return;
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (written)
        messages_->info(tr("The report was saved as %1").arg(shown));
    else
        messages_->warning(tr("The report could not be saved as %1").arg(shown));
}

QString printedIntoFile(const QPrinter& printer) {
    const QString file = printer.outputFileName();
    if (file.isEmpty()) return {};
    return QStringLiteral("The report was printed into the file %1")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

void PreviewDialog::done(int result) {
    // Printing ends the preview; printed into a file, it says where.
    const QString told = result == QDialog::Accepted ? printedIntoFile(*printer()) : QString();
    QPrintPreviewDialog::done(result);
    if (!told.isEmpty() && messages_) messages_->info(told);
}

ReportPreview::ReportPreview(Report report, Messages* messages, QWidget* parent)
    : PreviewDialog(report.name, report.title, messages, parent), report_(std::move(report)),
      document_(reportDocument(report_)) {
    printer()->setPageOrientation(report_.orientation);
    if (report_.paint) printer()->setPageSize(QPageSize(report_.pageSize));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        if (report_.paint)
            paintPage(report_, *p);
        else
            document_->print(p);
    });
}

// Defined here, where QTextDocument is a complete type, as the unique_ptr needs to delete it.
ReportPreview::~ReportPreview() = default;

bool ReportPreview::writePdf(const QString& path) const {
    return saveReportPdf(report_, path);
}

// The returned pointer dangles once the user closes the dialog, so a caller that keeps it needs a
// QPointer. messages must outlive the dialog.
ReportPreview* previewReport(const Report& report, Messages* messages, QWidget* parent) {
    auto* dlg = new ReportPreview(report, messages, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

} // namespace nimbral::ui
