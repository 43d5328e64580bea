#include "ui/transactions/adjust_lists.h"

#include "core/base/financial_year.h"
#include "core/text/field_text.h"
#include "core/transactions/deposit_checks.h"
#include "ui/common/app_context.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

namespace nimbral::ui::transactions {

using nimbral::transactions::CandidateLine;
using nimbral::transactions::DepositState;
using nimbral::transactions::Paise;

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

// Wide enough that no amount is cut to "*": the column, not the text, has the width now.
constexpr int kRoom = 24;

QString rupees(Money m) {
    return text::ssall(m, kRoom).trimmed();
}
QString withPaise(Money m, Paise paise) {
    return paise == Paise::Shown ? text::ssall2(m, kRoom, 2).trimmed() : rupees(m);
}
QString trimmed(const QString& s) {
    return s.trimmed();
}

ListColumn text(const char* title, int chars) {
    return {QString::fromLatin1(title), chars};
}
ListColumn amount(const char* title, Paise paise) {
    return {QString::fromLatin1(title), paise == Paise::Shown ? 13 : 10, true};
}
constexpr int kDno = 11;
constexpr int kDate = 11;
constexpr int kMonth = 10;
} // namespace

QString monthName(int month) {
    return month >= 1 && month <= 12 ? nimbral::transactions::kMonthNames[month - 1] : QString();
}

QList<ListColumn> pendingDepositColumns(Paise paise) {
    return {text("Document No", kDno),
            text("Deposit Date", kDate),
            amount("Deposit Amount", Paise::Rounded),
            amount("Unadjusted Deposit", paise),
            amount("Interest", Paise::Rounded),
            text("Month (F.Y.)", kMonth)};
}

QStringList pendingDepositCells(const DepositState& d, Paise paise) {
    return {trimmed(d.dno),        dmy(d.dpDate),
            rupees(d.deposited()), withPaise(d.unadjusted(), paise),
            rupees(d.interest),    monthName(d.month)};
}

QList<ListColumn> candidateColumns(Paise paise) {
    return {text("Date of Deduction", kDate), amount("Amount", paise), text("Document No", kDno),
            text("Party Name", 0)};
}

QStringList candidateCells(const CandidateLine& c, Paise paise) {
    return {dmy(c.date), withPaise(c.totalTds, paise), trimmed(c.dno), trimmed(c.oname)};
}

QList<ListColumn> adjustedDepositColumns(Paise paise) {
    return {text("Deposit Document No", kDno), text("Deposit Date", kDate),
            amount("Deposit Amount", Paise::Rounded), amount("Amount Adjusted", paise)};
}

QStringList adjustedDepositCells(const DepositState& d, Paise paise) {
    return {trimmed(d.dno), dmy(d.dpDate), rupees(d.amount), withPaise(d.adjusted, paise)};
}

QList<ListColumn> adjustedCollectionColumns() {
    return {text("Payment Document No", kDno), text("Payment Date", kDate),
            amount("Amount", Paise::Shown), text("Party Name", 0)};
}

QStringList adjustedCollectionCells(const CandidateLine& c) {
    return {trimmed(c.dno), dmy(c.date), withPaise(c.adjAmt, Paise::Shown), trimmed(c.oname)};
}

QTableView* makeAdjustList(QWidget* parent, const QString& name, ListModel* model,
                           int stretchChars) {
    QTableView* view = makeListView(parent, name, model);
    view->horizontalHeader()->setSectionsMovable(false);
    // Whole columns at the least: the header texts are longer than most values.
    int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < model->columnCount(); ++c)
        width += model->columns().at(c).chars > 0
                     ? view->columnWidth(c)
                     : stretchChars * view->fontMetrics().averageCharWidth();
    view->setMinimumWidth(width);
    // A dozen rows in view: the screens have the height, and a deposit's quarter is long.
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth() +
                           12 * view->verticalHeader()->defaultSectionSize());
    return view;
}

void announceLinks(AppContext& ctx, const QList<qint64>& collections, const void* by) {
    const Session& s = ctx.session;
    ctx.announce({s.xccode, s.xyear, QStringLiteral("payment"), collections, by});
    ctx.announce({s.xccode, s.xyear, QStringLiteral("dp_trans"), {}, by});
}

std::unique_ptr<Listening> listenToLinks(AppContext& ctx, const void* self,
                                         std::function<void()> reload) {
    return std::make_unique<Listening>(
        ctx.changes, [&ctx, self, reload = std::move(reload)](const Change& c) {
            const Session& s = ctx.session;
            if (c.by == self) return;
            if (c.concerns(s.xccode, s.xyear, QStringLiteral("payment")) ||
                c.concerns(s.xccode, s.xyear, QStringLiteral("dp_trans")))
                reload();
        });
}

QList<ListRow> emptyRows(int count) {
    QList<ListRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(ListRow{-qint64(i), {}});
    return rows;
}

void onEnter(QTableView* view, std::function<void(int row)> fn) {
    view->installEventFilter(new EnterFilter(view, std::move(fn)));
}

qint64 keyAt(const QTableView* view, int row) {
    const auto* model = qobject_cast<const ListModel*>(view->model());
    if (!model || row < 0 || row >= model->rowCount()) return 0;
    // Folds filler keys into one value: a key of -3 comes back as 0, so callers need only one
    // test.
    return std::max<qint64>(model->rowAt(row).key, 0);
}

} // namespace nimbral::ui::transactions
