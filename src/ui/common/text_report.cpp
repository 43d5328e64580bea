#include "ui/common/text_report.h"

#include "ui/common/app_context.h"
#include "ui/common/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>

namespace nimbral::ui {

namespace {

QMainWindow* mainWindowOf(QWidget* near) {
    if (near)
        if (auto* m = qobject_cast<QMainWindow*>(near->window())) return m;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
}

// Hides the menu bar for as long as it lives, then restores it as it was.
class MenuBarAway {
public:
    explicit MenuBarAway(QWidget* near) {
        if (QMainWindow* m = mainWindowOf(near); m && m->menuWidget()) {
            bar_ = m->menuWidget();
            wasVisible_ = bar_->isVisible();
            bar_->hide();
        }
    }
    ~MenuBarAway() {
        if (bar_ && wasVisible_) bar_->show();
    }

private:
    QPointer<QWidget> bar_;
    bool wasVisible_ = false;
};

} // namespace

TextReport::TextReport(AppContext& ctx) : ctx_(ctx), file_(ctx.work.file("report.rpt")) {
    file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

TextReport::~TextReport() = default;

void TextReport::finish() {
    if (file_.isOpen()) file_.close();
}

QString TextReport::shownPath() const {
    return ctx_.work.file(ctx_.session.xccode.trimmed() + QStringLiteral(".txt"));
}

bool TextReport::show(QWidget* near) {
    finish();
    MenuBarAway away(near);
    const QString copy = shownPath();
    QFile::remove(copy);
    if (!QFile::copy(path(), copy)) return false;
    return ctx_.platform.opener.open(copy);
}

QFont lineReportFont() {
    const QString courier = QStringLiteral("Courier New");
    QFont f = QFontDatabase::families().contains(courier)
                  ? QFont(courier)
                  : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(6);
    f.setBold(true);
    f.setFixedPitch(true);
    return f;
}

namespace {

// The most lines any page of the file holds.
int tallestPage(QFile& in) {
    int most = 0, lines = 0;
    while (!in.atEnd()) {
        const QByteArray raw = in.readLine();
        const qsizetype feeds = raw.count('\f');
        if (feeds > 0) {
            most = std::max(most, lines);
            lines = 0;
        }
        if (!(feeds > 0 && in.atEnd() && raw.trimmed().isEmpty())) ++lines;
    }
    in.seek(0);
    return std::max(most, lines);
}

} // namespace

bool printLineFile(const QString& path, QPrinter& printer) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QPainter p;
    if (!p.begin(&printer)) return false;
    QFont font = lineReportFont();
    const qreal bottom = printer.pageRect(QPrinter::DevicePixel).height();
    const int tallest = tallestPage(in);
    const auto emOf = [&printer](const QFont& f) {
        return f.pointSizeF() * printer.resolution() / 72.0;
    };
    // A page taller than even one em a line holds (many parties under one challan, many
    // challans on the main page) prints in a smaller letter: its last line, the page
    // number, stays on its page instead of taking a sheet of its own.
    for (int tries = 0; tallest > 1 && tries < 8; ++tries) {
        const QFontMetricsF m(font, &printer);
        const qreal need = m.height() + (tallest - 1) * std::max(emOf(font), m.lineSpacing() / 2);
        if (need <= bottom) break;
        font.setPointSizeF(font.pointSizeF() * bottom / need * 0.97);
    }
    p.setFont(font);
    const QFontMetricsF m(p.font(), &printer);
    // A full page of the annexure is a few lines taller than A4 landscape holds at the
    // font's own spacing: the lines move closer, down to one em apart.
    const qreal em = emOf(p.font());
    qreal step = m.lineSpacing();
    if (tallest > 1 && m.height() + (tallest - 1) * step > bottom)
        // A hair short of the exact fit, so rounding cannot push the last line over.
        step = std::max(em, (bottom - m.height()) / (tallest - 1) * 0.999);
    qreal y = m.ascent();
    bool breakPending = false;
    while (!in.atEnd()) {
        QByteArray raw = in.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        // Form feeds begin the line that starts a page; one left at the end prints nothing.
        while (raw.startsWith('\f')) {
            breakPending = true;
            raw.remove(0, 1);
        }
        if (raw.isEmpty() && in.atEnd()) break;
        if (breakPending || y + m.descent() > bottom) {
            printer.newPage();
            y = m.ascent();
            breakPending = false;
        }
        p.drawText(QPointF(0, y), QString::fromUtf8(raw));
        y += step;
    }
    p.end();
    return true;
}

bool saveLineFilePdf(const QString& path, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    if (!printLineFile(path, printer)) return false;
    const QFileInfo written(pdf);
    return written.exists() && written.size() > 0;
}

LinePreview::LinePreview(QString path, const QString& title, Messages* messages, QWidget* parent)
    : PreviewDialog(QFileInfo(path).completeBaseName(), title, messages, parent),
      path_(std::move(path)) {
    printer()->setPageSize(QPageSize(QPageSize::A4));
    printer()->setPageOrientation(QPageLayout::Landscape);
    printer()->setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { printLineFile(path_, *p); });
}

bool LinePreview::writePdf(const QString& pdf) const {
    return saveLineFilePdf(path_, pdf);
}

} // namespace nimbral::ui
