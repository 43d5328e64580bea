#include "ui/common/paged_report.h"

#include "ui/common/messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>

namespace nimbral::ui {

QString indianMoney(Money m) {
    const std::int64_t paise = m.paise();
    const std::uint64_t abs = paise < 0 ? std::uint64_t(-(paise + 1)) + 1 : std::uint64_t(paise);
    QString rest = QString::number(abs / 100);
    QString out = rest.right(3);
    rest.chop(3);
    while (rest.size() > 2) {
        out = rest.right(2) + QLatin1Char(',') + out;
        rest.chop(2);
    }
    if (!rest.isEmpty()) out = rest + QLatin1Char(',') + out;
    out += QStringLiteral(".%1").arg(int(abs % 100), 2, 10, QLatin1Char('0'));
    return paise < 0 ? QLatin1Char('-') + out : out;
}

namespace {

constexpr qreal kMinPoints = 5.5;
constexpr qreal kLineSpacing = 1.3;

QFont reportFont(qreal points, bool bold = false) {
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

int summedCount(const PagedReport& r) {
    return int(std::count_if(r.columns.cbegin(), r.columns.cend(),
                             [](const PagedColumn& c) { return c.summed; }));
}

void addInto(QList<Money>& sums, const QList<Money>& amounts) {
    for (int i = 0; i < sums.size() && i < amounts.size(); ++i)
        sums[i] += amounts[i];
}

PagedSummary summarise(const PagedReport& r) {
    PagedSummary s;
    const int n = summedCount(r);
    s.totals = QList<Money>(n);
    if (!r.rows) return s;
    const bool grouped = !r.groupCaption.isEmpty();
    r.rows([&](const PagedRow& row) {
        ++s.rows;
        addInto(s.totals, row.amounts);
        if (grouped) {
            auto it = s.groups.find(row.group);
            if (it == s.groups.end()) it = s.groups.insert(row.group, {0, QList<Money>(n)});
            ++it->rows;
            addInto(it->totals, row.amounts);
        }
        return true;
    });
    return s;
}

// A preview is drawn on a recording engine; a real print on the printer's own.
bool previewing(QPrinter& printer) {
    const QPaintEngine* e = printer.paintEngine();
    return e && e->type() == QPaintEngine::Picture;
}

} // namespace

PagedLayout::PagedLayout(const PagedReport& report, QPrinter& printer)
    : report_(report), summary_(summarise(report)) {
    measure(printer);
}

int PagedLayout::closingLines() const {
    int lines = 2; // a blank line, the grand total
    if (summary_.groups.size() > 1) lines += 2 + int(summary_.groups.size()); // caption, blank
    if (!report_.closing.isEmpty()) lines += 1 + int(report_.closing.size());
    return lines;
}

void PagedLayout::measure(QPrinter& printer) {
    printer.setPageOrientation(report_.orientation);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    pageWidth_ = page.width();
    pageHeight_ = page.height();

    // Each column is as wide as its characters (digit widths) or its heading, whichever is
    // more, with a digit's gap after it; a table wider than the page takes a smaller font.
    auto natural = [&](qreal points, QList<qreal>& widths, qreal& gap) {
        const QFontMetricsF fm(reportFont(points), &printer);
        const QFontMetricsF bold(reportFont(points, true), &printer);
        gap = fm.horizontalAdvance(QLatin1Char('0'));
        widths.clear();
        qreal total = 0;
        for (const PagedColumn& c : report_.columns) {
            qreal w = c.chars * gap;
            for (const QString& line : c.heading.split(QLatin1Char('\n')))
                w = std::max(w, bold.horizontalAdvance(line));
            widths << w;
            total += w + gap;
        }
        return report_.columns.isEmpty() ? 0 : total - gap;
    };
    fontPoints_ = report_.fontPoints;
    QList<qreal> widths;
    qreal gap = 0;
    qreal total = natural(fontPoints_, widths, gap);
    if (total > pageWidth_) {
        fontPoints_ = std::max(kMinPoints, fontPoints_ * pageWidth_ / total);
        total = natural(fontPoints_, widths, gap);
    }
    // What is left over is spread over the columns, so the table fills the width; a table
    // still too wide at the smallest font is narrowed to the page (its cells are clipped)
    // rather than running off it.
    const qreal stretch = total > 0 ? pageWidth_ / total : 1.0;
    placed_.clear();
    headingLines_ = 1;
    qreal x = 0;
    for (int i = 0; i < report_.columns.size(); ++i) {
        placed_.append({x * stretch, widths[i] * stretch});
        x += widths[i] + gap;
        headingLines_ =
            std::max(headingLines_, int(report_.columns[i].heading.count(QLatin1Char('\n'))) + 1);
    }
    const QFontMetricsF fm(reportFont(fontPoints_), &printer);
    lineHeight_ = fm.height() * kLineSpacing;
    const QFontMetricsF titleFm(reportFont(fontPoints_ * 1.4, true), &printer);
    topHeight_ = titleFm.height() * kLineSpacing + lineHeight_ * report_.subtitles.size() +
                 lineHeight_ * 0.5 + lineHeight_ * headingLines_ + lineHeight_ * 0.3;
    const qreal footer = lineHeight_ * 1.5;
    linesPerPage_ = std::max(1, int((pageHeight_ - topHeight_ - footer) / lineHeight_));
    const std::int64_t lines = summary_.rows + closingLines();
    pageCount_ = int(std::max<std::int64_t>(1, (lines + linesPerPage_ - 1) / linesPerPage_));
}

void PagedLayout::drawPageTop(QPainter& p, int page) const {
    qreal y = 0;
    p.setFont(reportFont(fontPoints_ * 1.4, true));
    const qreal titleHeight = p.fontMetrics().height() * kLineSpacing;
    p.drawText(QRectF(0, y, pageWidth_, titleHeight), Qt::AlignHCenter | Qt::AlignVCenter,
               report_.title);
    y += titleHeight;
    p.setFont(reportFont(fontPoints_));
    for (const QString& line : report_.subtitles) {
        p.drawText(QRectF(0, y, pageWidth_, lineHeight_), Qt::AlignHCenter | Qt::AlignVCenter,
                   line);
        y += lineHeight_;
    }
    y += lineHeight_ * 0.5;
    p.setFont(reportFont(fontPoints_, true));
    const qreal headHeight = lineHeight_ * headingLines_;
    for (int i = 0; i < report_.columns.size(); ++i)
        p.drawText(QRectF(placed_[i].x, y, placed_[i].width, headHeight),
                   report_.columns[i].align | Qt::AlignBottom, report_.columns[i].heading);
    y += headHeight + lineHeight_ * 0.15;
    p.drawLine(QPointF(0, y), QPointF(pageWidth_, y));

    p.setFont(reportFont(fontPoints_));
    const qreal bottom = pageHeight_ - lineHeight_;
    p.drawText(QRectF(0, bottom, pageWidth_, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(page).arg(pageCount_));
}

qreal PagedLayout::drawCells(QPainter& p, qreal y, const QStringList& cells, bool bold) const {
    if (bold) p.setFont(reportFont(fontPoints_, true));
    for (int i = 0; i < placed_.size() && i < cells.size(); ++i) {
        if (cells[i].isEmpty()) continue;
        p.drawText(QRectF(placed_[i].x, y, placed_[i].width, lineHeight_),
                   report_.columns[i].align | Qt::AlignVCenter | Qt::TextSingleLine, cells[i]);
    }
    if (bold) p.setFont(reportFont(fontPoints_));
    return y + lineHeight_;
}

QStringList PagedLayout::totalCells(const QString& label, const QList<Money>& totals) const {
    QStringList cells;
    int summed = 0;
    for (const PagedColumn& c : report_.columns)
        cells << (c.summed && summed < totals.size() ? indianMoney(totals[summed++]) : QString());
    if (!cells.isEmpty()) cells[0] = label;
    return cells;
}

int PagedLayout::paint(QPrinter& printer, int maxPages) const {
    QPainter p(&printer);
    if (!p.isActive()) return 0;
    const qreal top = topHeight_;
    int page = 1;
    int line = 0;
    bool cut = false;
    drawPageTop(p, page);
    // Moves to the next line, turning the page when this one is full; false once the
    // pages allowed are drawn.
    auto nextLine = [&]() {
        if (line < linesPerPage_) return true;
        if (maxPages > 0 && page >= maxPages) {
            cut = true;
            return false;
        }
        printer.newPage();
        ++page;
        line = 0;
        drawPageTop(p, page);
        return true;
    };
    auto y = [&] { return top + line * lineHeight_; };
    // The label of a total runs over the columns before the first summed one.
    const auto firstSummed = std::find_if(report_.columns.cbegin(), report_.columns.cend(),
                                          [](const PagedColumn& c) { return c.summed; });
    const qreal labelWidth =
        firstSummed == report_.columns.cend()
            ? pageWidth_
            : placed_[int(firstSummed - report_.columns.cbegin())].x - placed_[0].width * 0.1;
    auto drawTotal = [&](const QString& label, const QList<Money>& totals, bool rule) {
        if (rule) p.drawLine(QPointF(0, y()), QPointF(pageWidth_, y()));
        QStringList cells = totalCells(QString(), totals);
        drawCells(p, y(), cells, true);
        p.setFont(reportFont(fontPoints_, true));
        p.drawText(QRectF(0, y(), labelWidth, lineHeight_),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        p.setFont(reportFont(fontPoints_));
        ++line;
    };

    if (report_.rows) {
        report_.rows([&](const PagedRow& row) {
            if (!nextLine()) return false;
            drawCells(p, y(), row.cells, false);
            ++line;
            return true;
        });
    }
    const QString& what = report_.countCaption;
    if (!cut && summary_.groups.size() > 1) {
        if (nextLine()) ++line; // blank
        if (!cut && nextLine()) {
            p.setFont(reportFont(fontPoints_, true));
            p.drawText(QRectF(0, y(), pageWidth_, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Totals by ") + report_.groupCaption);
            p.setFont(reportFont(fontPoints_));
            ++line;
        }
        for (auto it = summary_.groups.cbegin(); !cut && it != summary_.groups.cend(); ++it)
            if (nextLine())
                drawTotal(QStringLiteral("%1  (%2 %3)")
                              .arg(it.key().isEmpty() ? QStringLiteral("-") : it.key())
                              .arg(it->rows)
                              .arg(what),
                          it->totals, false);
    }
    if (!cut && nextLine()) ++line; // blank
    if (!cut && nextLine())
        drawTotal(QStringLiteral("Total  (%1 %2)").arg(summary_.rows).arg(what), summary_.totals,
                  true);
    if (!cut && !report_.closing.isEmpty() && nextLine()) ++line; // blank
    for (const QString& text : report_.closing) {
        if (cut || !nextLine()) break;
        p.drawText(QRectF(0, y(), pageWidth_, lineHeight_),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        ++line;
    }
    if (cut) {
        p.setFont(reportFont(fontPoints_, true));
        p.drawText(QRectF(0, pageHeight_ - lineHeight_, pageWidth_, lineHeight_),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("The preview shows the first %1 of %2 pages; print or save as "
                                  "PDF for every page.")
                       .arg(page)
                       .arg(pageCount_));
    }
    return page;
}

int printPaged(const PagedReport& report, QPrinter& printer) {
    printer.setPageOrientation(report.orientation);
    printer.setDocName(report.title);
    const PagedLayout layout(report, printer);
    return layout.paint(printer);
}

bool savePagedPdf(const PagedReport& report, const QString& path) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    if (printPaged(report, pdf) == 0) return false;
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}

PagedPreview::PagedPreview(PagedReport report, Messages* messages, QWidget* parent,
                           int previewPages)
    : PreviewDialog(report.name, report.title, messages, parent), report_(std::move(report)),
      previewPages_(previewPages) {
    printer()->setPageSize(QPageSize(QPageSize::A4));
    printer()->setPageOrientation(report_.orientation);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        const PagedLayout layout(report_, *p);
        if (previewing(*p)) {
            pages_ = layout.pageCount();
            drawn_ = layout.paint(*p, previewPages_);
        } else {
            layout.paint(*p);
        }
    });
}

bool PagedPreview::writePdf(const QString& path) const {
    return savePagedPdf(report_, path);
}

PagedPreview* previewPaged(const PagedReport& report, Messages* messages, QWidget* parent) {
    auto* dlg = new PagedPreview(report, messages, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

} // namespace nimbral::ui
