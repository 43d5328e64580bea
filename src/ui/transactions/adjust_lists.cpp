/*
 * Builds lists whose rows are single lines of ready-made text, kept in column by one fixed-pitch
 * font for cells and header. A model from makeLineModel goes into a view from makeLineList;
 * onEnter then adds the keyboard choice, and keyAt turns a row back into its record number.
 */
#include "ui/transactions/adjust_lists.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace nimbral::ui::transactions {

namespace {
class EnterFilter : public QObject {
public:
    // The view becomes the filter's parent, so the filter lives and dies with the list and nobody
    // else has to delete it.
    EnterFilter(QTableView* view, std::function<void(int)> fn)
        : QObject(view), view_(view), fn_(std::move(fn)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == view_ && ev->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(ev)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                view_->currentIndex().isValid()) {
                fn_(view_->currentIndex().row());
                // Swallows the key, so the view does not handle the same Enter again. With no
                // current row the event passes on untouched.
                return true;
            }
        }
        return false;
    }

private:
    QTableView* view_;
    std::function<void(int)> fn_;
};
} // namespace

void onEnter(QTableView* view, std::function<void(int row)> fn) {
    view->installEventFilter(new EnterFilter(view, std::move(fn)));
}

QString headerLine(const QList<LineColumn>& columns) {
    QStringList parts;
    // Padding never cuts: "Amount" at 12 characters gains six spaces, while "Document No" at 10
    // keeps its 11. A width of 0 leaves the title as it is.
    for (const LineColumn& c : columns)
        parts << (c.chars > 0 ? c.title.leftJustified(c.chars) : c.title);
    return parts.join(u'|');
}

ListModel* makeLineModel(const QList<LineColumn>& columns, QObject* parent) {
    return new ListModel({{headerLine(columns), 0}}, parent);
}

QTableView* makeLineList(QWidget* parent, const QString& name, ListModel* model) {
    QTableView* view = makeListView(parent, name, model);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view->setFont(fixed);
    view->horizontalHeader()->setFont(fixed);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    return view;
}

QList<ListRow> emptyRows(int count) {
    QList<ListRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({-qint64(i), {QString()}});
    return rows;
}

qint64 keyAt(const QTableView* view, int row) {
    const auto* model = qobject_cast<const ListModel*>(view->model());
    if (!model || row < 0 || row >= model->rowCount()) return 0;
    // Folds filler keys into one value: a key of -3 comes back as 0, so callers need only one
    // test.
    return std::max<qint64>(model->rowAt(row).key, 0);
}

} // namespace nimbral::ui::transactions
