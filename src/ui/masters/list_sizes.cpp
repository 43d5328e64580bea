/*
 * Works out list sizes from fonts, contents and screen space. fitColumns sets the column widths,
 * which widthFor then adds up and askRoomFor turns into a minimum size, so the columns should be
 * fitted first.
 */
#include "ui/masters/list_sizes.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace nimbral::ui::masters {

void fitColumns(QTableView* view, int maxChars) {
    const QAbstractItemModel* m = view->model();
    const QFontMetrics fm = view->fontMetrics();
    const int most = maxChars * fm.averageCharWidth();
    const int pad =
        2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        // The title in the header's own (often bold) font, and room for the sort arrow.
        int width = QFontMetrics(header->font())
                        .horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) +
                    pad + 16;
        // Scanning stops once the column reaches the limit, which saves reading the remaining rows
        // of a long list.
        for (int r = 0; r < m->rowCount() && width < most; ++r)
            width = std::max(width, fm.horizontalAdvance(m->index(r, c).data().toString()) + pad);
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        // The limit cuts a long title too: at 80 characters of 7 pixels no column is set wider
        // than 560.
        view->setColumnWidth(c, std::min(width, most));
    }
    header->setStretchLastSection(true);
}

int widthFor(const QTableView* view) {
    int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < view->model()->columnCount(); ++c)
        width += view->columnWidth(c);
    return width;
}

void askRoomFor(QTableView* view, int rows, int otherRoom) {
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    const int frame = 2 * view->frameWidth();
    const int header = view->horizontalHeader()->sizeHint().height();
    int shown = rows;
    if (screen) {
        const int room = screen->availableGeometry().height() - otherRoom - frame - header;
        // With 854 pixels of room and rows of 30, 28 rows fit: a list of 50 shows 28, a list of 10
        // shows 10. An empty list or a tiny screen still gets one row, and the upper bound of at
        // least 1 keeps the clamp valid.
        shown = std::clamp(room / rowHeight, 1, std::max(rows, 1));
    }
    view->setMinimumSize(widthFor(view), frame + header + shown * rowHeight);
}

} // namespace nimbral::ui::masters
