/*
 * Finds collectees by typed letters and reports the chosen one by its position in the masters.
 * Typing runs filter(), which fills the list and shows or hides it through setShowing(); the event
 * filter moves from the box into the list, and activating a row emits chosen. The masters are held
 * by reference and must outlive this object.
 */
#include "ui/transactions/name_search.h"

#include "core/transactions/collectees.h"
#include "ui/common/list_model.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace nimbral::ui::transactions {

NameSearch::NameSearch(QWidget* parent, const nimbral::transactions::Totmast& masters,
                       const QString& boxName, const QString& listName)
    : QObject(parent), masters_(masters) {
    box_ = new QLineEdit(parent);
    box_->setObjectName(boxName);
    box_->setMaxLength(5);
    box_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), box_));
    model_ = new ListModel({{QStringLiteral("Name"), 40}, {QStringLiteral("Code"), 16}}, this);
    list_ = makeListView(parent, listName, model_);
    list_->hide();
    // textEdited is raised by typing and not by clear(), so emptying the box in code does not run
    // the filter.
    connect(box_, &QLineEdit::textEdited, this, &NameSearch::filter);
    connect(list_, &QTableView::activated, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit chosen(int(model_->rowAt(i.row()).key));
    });
    box_->installEventFilter(this);
}

void NameSearch::filter(const QString& text) {
    if (text.isEmpty()) {
        setShowing(false);
        return;
    }
    const QList<int> found = masters_.matching(text);
    QList<ListRow> rows;
    rows.reserve(found.size());
    // The row's key is the position in the masters, which chosen passes on.
    for (int i : found)
        rows.append({i, {masters_.at(i).name, masters_.at(i).ocode}});
    model_->setRows(std::move(rows));
    setShowing(!found.isEmpty());
    if (found.isEmpty()) emit noMatch();
}

void NameSearch::setShowing(bool on) {
    list_->setVisible(on);
    // The signal goes out only on a real change, not on each letter typed.
    if (on == showing_) return;
    showing_ = on;
    emit showingChanged(on);
}

void NameSearch::clear() {
    box_->clear();
    setShowing(false);
}

bool NameSearch::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == box_ && ev->type() == QEvent::KeyPress && showing_) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            list_->setFocus(Qt::TabFocusReason);
            // Row 0 exists here, because the list shows only when something matched.
            list_->setCurrentIndex(model_->index(0, 0));
            return true;
        }
    }
    return QObject::eventFilter(obj, ev);
}

} // namespace nimbral::ui::transactions
