#pragma once
// Line-printed output: written to report.rpt in the working folder, then either shown as a
// copy named by the company code in the text editor, printed, previewed or saved as PDF.
// Pages break at form feeds; lines end in CR LF or LF.
#include "ui/common/report_preview.h"

#include <QFile>
#include <QFont>
#include <QString>

class QPrinter;

namespace nimbral::ui {

struct AppContext;
class Messages;

class TextReport {
public:
    // Starts report.rpt afresh.
    explicit TextReport(AppContext& ctx);
    ~TextReport();

    bool isOpen() const { return file_.isOpen(); }
    QIODevice& device() { return file_; }
    QString path() const { return file_.fileName(); }
    // Ends the output (report.rpt stays).
    void finish();
    // Copies report.rpt to <company code>.txt and opens that through the platform opener,
    // with the main window's menu bar (of `near`'s window, when there is one) hidden while
    // it works. False when the copy or the opening failed.
    bool show(QWidget* near = nullptr);
    QString shownPath() const;

private:
    AppContext& ctx_;
    QFile file_;
};

// "Courier New" where installed, else the system's fixed-pitch font; 6 points, bold.
QFont lineReportFont();
// Prints the lines of a file, one page per form feed (and more when a page is too long).
// False when the file cannot be read.
bool printLineFile(const QString& path, QPrinter& printer);
// Landscape A4 PDF of the file. False when it cannot be written.
bool saveLineFilePdf(const QString& path, const QString& pdf);

// Print preview of a line file with printing and "Save as PDF"; the file is read again on
// every repaint, never held.
class LinePreview : public PreviewDialog {
    Q_OBJECT
public:
    LinePreview(QString path, const QString& title, Messages* messages, QWidget* parent = nullptr);
    const QString& path() const { return path_; }

protected:
    bool writePdf(const QString& pdf) const override;

private:
    QString path_;
};

} // namespace nimbral::ui
