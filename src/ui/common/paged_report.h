#pragma once
// A drawn table report for row sets too big to hold as a document: the rows are streamed
// twice (once for the totals and the page count, once to draw), so memory stays small
// however many rows there are. Every page repeats the title block and the column
// headings and says "Page n of m"; the money columns are totalled at the end, per group
// (the collection code) and in all.
#include "core/base/money.h"
#include "ui/common/report_preview.h"

#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QPainter;
class QPrinter;

namespace nimbral::ui {

class Messages;

// Two decimals with the Indian grouping of digits: 1234567.89 -> "12,34,567.89".
QString indianMoney(Money m);

struct PagedColumn {
    QString heading; // "\n" splits it over two heading lines
    int chars = 10;  // width in average characters, scaled to the page
    Qt::Alignment align = Qt::AlignLeft;
    bool summed = false; // a money column totalled at the end
};

struct PagedRow {
    QStringList cells;    // one per column, already formatted
    QList<Money> amounts; // one per summed column, in column order
    QString group;        // the key of the totals by group; empty when not grouped
};

// Calls the sink with every row in order; stops early when the sink returns false.
using RowSink = std::function<bool(const PagedRow&)>;
using RowStream = std::function<void(const RowSink&)>;

struct PagedReport {
    QString name; // the layout's name, e.g. "tdssw"
    QString title;
    QStringList subtitles; // company, TAN, year, range: under the title on every page
    QList<PagedColumn> columns;
    RowStream rows;
    // Caption of the totals by group ("Collection Code"); empty = no such totals.
    QString groupCaption;
    // What the rows are, for the count on the total line ("Collections").
    QString countCaption = QStringLiteral("Entries");
    // Lines under the grand total, for figures the columns do not carry.
    QStringList closing;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal fontPoints = 9;
};

// What the first pass found.
struct PagedSummary {
    std::int64_t rows = 0;
    QList<Money> totals; // per summed column
    struct Group {
        std::int64_t rows = 0;
        QList<Money> totals;
    };
    QMap<QString, Group> groups;
};

// The report measured for one paint device: where the columns go, how many lines fit a
// page, and the page count. Made once per print (it reads the rows once).
class PagedLayout {
public:
    PagedLayout(const PagedReport& report, QPrinter& printer);

    const PagedSummary& summary() const { return summary_; }
    int linesPerPage() const { return linesPerPage_; }
    int pageCount() const { return pageCount_; }
    // Lines drawn after the rows: the group totals and the grand total.
    int closingLines() const;

    // Draws the pages on the printer (which must be the one measured), at most maxPages
    // of them (all when 0); a cut report says so on its last page. Returns pages drawn.
    int paint(QPrinter& printer, int maxPages = 0) const;

private:
    struct Placed {
        qreal x = 0, width = 0;
    };
    void measure(QPrinter& printer);
    void drawPageTop(QPainter& p, int page) const;
    qreal drawCells(QPainter& p, qreal y, const QStringList& cells, bool bold) const;
    QStringList totalCells(const QString& label, const QList<Money>& totals) const;

    const PagedReport& report_;
    PagedSummary summary_;
    QList<Placed> placed_;
    qreal pageWidth_ = 0, pageHeight_ = 0, lineHeight_ = 0, topHeight_ = 0;
    int headingLines_ = 1;
    int linesPerPage_ = 1;
    int pageCount_ = 1;
    qreal fontPoints_ = 9;
};

// Prints every page. Returns the number of pages.
int printPaged(const PagedReport& report, QPrinter& printer);
// False when the file cannot be written.
bool savePagedPdf(const PagedReport& report, const QString& path);

// The print preview of a paged report, with printing and "Save as PDF". The preview
// draws at most previewPages pages (a preview draws every page before it shows); printing
// and the PDF always have them all.
class PagedPreview : public PreviewDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewPages = 200;
    PagedPreview(PagedReport report, Messages* messages, QWidget* parent = nullptr,
                 int previewPages = kPreviewPages);
    const PagedReport& report() const { return report_; }
    // Pages the preview drew and the report has.
    int drawnPages() const { return drawn_; }
    int reportPages() const { return pages_; }

protected:
    bool writePdf(const QString& path) const override;

private:
    PagedReport report_;
    int previewPages_;
    int drawn_ = 0;
    int pages_ = 0;
};

// Shows the preview without waiting; it deletes itself when closed.
PagedPreview* previewPaged(const PagedReport& report, Messages* messages,
                           QWidget* parent = nullptr);

} // namespace nimbral::ui
