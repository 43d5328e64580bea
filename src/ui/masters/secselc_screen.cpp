#include "ui/masters/secselc_screen.h"

#include "core/base/release_calendar.h"
#include "core/masters/collection_code.h"
#include "core/store/fields.h"
#include "ui/common/app_context.h"
#include "ui/common/list_model.h"
#include "ui/masters/list_sizes.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui::masters {

namespace F = fld::section;

QTableView* makeSectionList(QWidget* parent, const QString& name, const QList<store::Row>& sections,
                            const QString& year) {
    const bool labelled = !year.isEmpty() && calendar::underAct2025(year);
    auto* model = new ListModel({{QStringLiteral("code"), labelled ? 14 : 4},
                                 {QStringLiteral("Description"), 30},
                                 {QStringLiteral("Category"), 12}},
                                parent);
    QList<ListRow> rows;
    rows.reserve(sections.size());
    for (int i = 0; i < sections.size(); ++i) {
        const auto code = nimbral::masters::collectionCodeOf(sections[i]);
        // Under the 2025 Act the category is the code's serial in the Table of s.394(1).
        const QString category = labelled && !code.sl394.isEmpty()
                                     ? QStringLiteral("Table Sl. ") + code.sl394
                                     : sections[i].text(F::section);
        rows.append(
            {i,
             {labelled ? nimbral::masters::codeLabel(year, code) : sections[i].text(F::code),
              sections[i].text(F::desc), category}});
    }
    model->setRows(std::move(rows));
    QTableView* view = makeListView(parent, name, model);
    // A click on a cell chooses by its column, so cells are selected, not rows.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    fitColumns(view);
    askRoomFor(view, int(sections.size()));
    return view;
}

// Columns 0 and 1 choose, so a click at row 3, column 1 gives 3, while row 3, column 2 gives -1,
// as does an invalid index.
int chosenSection(const QModelIndex& index) {
    return index.isValid() && index.column() <= 1 ? index.row() : -1;
}

SecselcScreen::SecselcScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("secselc"), Needs::Nothing, parent) {
    // The same caption whatever screen follows.
    setWindowTitle(QStringLiteral("Select Section for Master entry"));
    sections_ = store::Tables(ctx_.global).select(QStringLiteral("section"));
    grid_ = makeSectionList(this, QStringLiteral("section"), sections_, ctx.session.xyear);
    if (!sections_.isEmpty()) grid_->setCurrentIndex(grid_->model()->index(0, 0));
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { choose(chosenSection(i)); });
    grid_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    watchControls();
    grid_->setFocus();
}

bool SecselcScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == grid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = chosenSection(grid_->currentIndex());
            // On the category column Enter is not consumed and goes on to the base class filter.
            if (row >= 0) {
                choose(row);
                return true;
            }
        }
    }
    return Screen::eventFilter(obj, ev);
}

void SecselcScreen::choose(int row) {
    if (row < 0 || row >= sections_.size()) return;
    const QString code = sections_[row].text(F::code).trimmed();
    ctx_.session.xsec = code;
    ctx_.session.xsecd = sections_[row].text(F::desc);
    AppContext& ctx = ctx_;
    closeScreen();
    // A withdrawn code, and one the year's law does not have, open nothing.
    if (!nimbral::masters::codeOpenIn(ctx.session.xyear,
                                      nimbral::masters::collectionCodeOf(sections_[row]))) {
        ctx.messages.info(QStringLiteral("Section not available in this year"));
        return;
    }
    ctx.open(ctx.session.xsecselc);
}

} // namespace nimbral::ui::masters
