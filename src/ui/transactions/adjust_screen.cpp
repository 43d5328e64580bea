#include "ui/transactions/adjust_screen.h"

#include "core/masters/collection_code.h"
#include "ui/common/app_context.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/list_model.h"
#include "ui/transactions/adjust_lists.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui::transactions {

namespace {
// The chosen code as this year's law names it ("E 1073 394(1)" under the 2025 Act).
QString codeLabel(AppContext& ctx) {
    store::Tables global(ctx.global);
    return nimbral::masters::codeLabelOf(global, ctx.session.xyear, ctx.session.xsec);
}
} // namespace

using namespace nimbral::transactions;

namespace {
const QString kNoDeposits = QStringLiteral("No Deposits for adjustment !");
const QString kNoCandidates = QStringLiteral("No TDS for adjustment !");
const QString kAsk = QStringLiteral("Do you want to auto adjust this ?");
constexpr int kEmptyRows = 20;

// Used by create for its check and by the constructor for the screen's own object, so both work on
// the same scope. The code is read from the session at the time of the call.
Adjustment adjustmentOf(store::Tables& t, const AppContext& ctx, AdjustScreen::Kind kind) {
    return Adjustment(t, ctx.session.xccode, ctx.session.xyear,
                      kind == AdjustScreen::Kind::Mixed ? AdjustScope::mixed()
                                                        : AdjustScope::perCode(ctx.session.xsec));
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// Returns null when there is nothing to adjust, so the caller must test the result. The mixed kind
// empties the session's code itself, not a copy, and does so before the check.
QWidget* AdjustScreen::create(AppContext& ctx, Kind kind) {
    // The mixed screen works over every code.
    if (kind == Kind::Mixed) ctx.session.xsec.clear();
    // These tables serve only the check; the constructor makes its own set, which lives as long as
    // the screen.
    store::Tables t(ctx.company());
    if (!adjustmentOf(t, ctx, kind).hasDeposits()) {
        ctx.messages.info(kNoDeposits);
        return nullptr;
    }
    return new AdjustScreen(ctx, kind);
}

AdjustScreen::AdjustScreen(AppContext& ctx, Kind kind, QWidget* parent)
    : Screen(ctx, kind == Kind::Mixed ? QStringLiteral("consadjust") : QStringLiteral("oadjust"),
             Needs::Company, parent),
      kind_(kind), paise_(kind == Kind::Mixed ? Paise::Rounded : Paise::Shown),
      company_(ctx.company()), adjustment_(adjustmentOf(company_, ctx, kind)) {
    if (kind == Kind::Mixed)
        setWindowTitle(QStringLiteral("Adjustment of Tax Deducted with Deposits"));
    else
        setWindowTitle(QStringLiteral("Adjustment of Tax Deducted with Deposits - SECTION - ") +
                       ctx.session.xsecd.trimmed() + QStringLiteral(" - Code (") + codeLabel(ctx) +
                       QStringLiteral(")"));
    buildControls();
    closeOnEscape(this);
    clearCollections();
    loadDeposits();
    if (depositModel_->rowCount() > 0) deposits_->setCurrentIndex(depositModel_->index(0, 0));
    deposits_->setFocus();
    listening_ = listenToLinks(ctx, this, [this] { reload(); });
}

AdjustScreen::~AdjustScreen() = default;

void AdjustScreen::buildControls() {
    depositModel_ = new ListModel(pendingDepositColumns(paise_), this);
    deposits_ = makeAdjustList(this, QStringLiteral("deposits"), depositModel_);
    deposits_->setContextMenuPolicy(Qt::CustomContextMenu);
    collectionModel_ = new ListModel(candidateColumns(paise_), this);
    collections_ = makeAdjustList(this, QStringLiteral("collections"), collectionModel_, 24);

    connect(deposits_, &QTableView::clicked, this, [this](const QModelIndex&) {
        chosen_.clear();
        clearCollections();
    });
    connect(deposits_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { depositChosen(i.row()); });
    connect(deposits_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { autoAdjust(at); });
    connect(collections_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { collectionChosen(i.row()); });
    onEnter(deposits_, [this](int row) { depositChosen(row); });
    onEnter(collections_, [this](int row) { collectionChosen(row); });

    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    status->setFrameShape(QFrame::StyledPanel);

    auto* grid = new QGridLayout;
    grid->addWidget(heading(this, QStringLiteral("Amount Deposited")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("(Pending for Adjustment)"), this), 1, 0);
    grid->addWidget(heading(this, QStringLiteral("Tax Deducted")), 0, 1);
    grid->addWidget(deposits_, 2, 0);
    grid->addWidget(collections_, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    for (const QString& line :
         {QStringLiteral("Double Click on the Document Number you want to adjust or view "
                         "available TDS to adjust than Double click on the Tax Deducted Amount "
                         "which are to be adjusted"),
          QStringLiteral("For AUTO ADJUSTMENT  ---->>  RIGHT CLICK  on the DEPOSIT Document "
                         "Number")}) {
        auto* l = new QLabel(line, this);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    layout->addLayout(grid, 1);
    layout->addWidget(status);
    watchControls();
    statusOnEnter(
        deposits_,
        QStringLiteral("Double Click to adjust Manually, Right Click for Auto Adjustment"));
}

void AdjustScreen::loadDeposits() {
    shown_.clear();
    QList<ListRow> rows;
    for (const DepositState& d : adjustment_.pending()) {
        shown_.insert(d.recno, d);
        rows.append({d.recno, pendingDepositCells(d, paise_)});
    }
    depositModel_->setRows(std::move(rows));
}

void AdjustScreen::clearCollections() {
    collectionModel_->setRows(emptyRows(kEmptyRows));
}

// Returns a copy, so the result stays valid after loadDeposits has cleared shown_. A row without a
// key in shown_, such as -1 for no current row, gives nothing.
std::optional<DepositState> AdjustScreen::depositAt(int row) const {
    const qint64 key = keyAt(deposits_, row);
    if (!shown_.contains(key)) return std::nullopt;
    return shown_.value(key);
}

bool AdjustScreen::listCandidates(const QString& dno) {
    const std::optional<DepositState> d = adjustment_.deposit(dno);
    const QList<CandidateLine> lines =
        d && !d->unadjusted().isZero() ? adjustment_.candidates(*d) : QList<CandidateLine>{};
    if (lines.isEmpty()) {
        clearCollections();
        return false;
    }
    QList<ListRow> rows;
    rows.reserve(lines.size());
    for (const CandidateLine& c : lines)
        rows.append({c.recno, candidateCells(c, paise_)});
    collectionModel_->setRows(std::move(rows));
    return true;
}

void AdjustScreen::depositChosen(int row) {
    const std::optional<DepositState> d = depositAt(row);
    if (!d) return;
    // Set before listing and emptied again when nothing fits, so collectionChosen acts only while
    // real candidates are on show.
    chosen_ = d->dno;
    if (!listCandidates(chosen_)) {
        chosen_.clear();
        ctx_.messages.info(kNoCandidates, QStringLiteral("NIMBRAL"), this);
        deposits_->setFocus();
    }
}

void AdjustScreen::collectionChosen(int row) {
    const qint64 recno = keyAt(collections_, row);
    if (recno <= 0 || chosen_.isEmpty()) return;
    if (adjustment_.adjust(chosen_, recno)) announceAdjusted({recno});
    const qint64 selected = currentKey(deposits_);
    loadDeposits();
    selectKey(deposits_, selected);
    if (!listCandidates(chosen_)) {
        chosen_.clear();
        ctx_.messages.info(kNoCandidates, QStringLiteral("NIMBRAL"), this);
    }
}

// Open collection and deposit screens show the adjusted rows as they now are.
void AdjustScreen::announceAdjusted(const QList<qint64>& collections) {
    announceLinks(ctx_, collections, this);
}

void AdjustScreen::reload() {
    const qint64 selected = currentKey(deposits_);
    loadDeposits();
    selectKey(deposits_, selected);
    if (!chosen_.isEmpty() && !listCandidates(chosen_)) chosen_.clear();
}

void AdjustScreen::autoAdjust(const QPoint& at) {
    const QModelIndex under = deposits_->indexAt(at);
    if (under.isValid()) deposits_->setCurrentIndex(under);
    const std::optional<DepositState> d = depositAt(deposits_->currentIndex().row());
    if (!d) return;
    if (!ctx_.messages.ask(kAsk, QStringLiteral("NIMBRAL"), this)) return;
    const int taken = adjustment_.autoAdjust(d->dno);
    announceAdjusted({});
    // What was done is said: the list alone showed only that the deposit left it.
    const std::optional<DepositState> after = adjustment_.deposit(d->dno);
    const Money amount = after ? after->adjusted - d->adjusted : d->unadjusted();
    ctx_.messages.info(
        taken == 0 ? QStringLiteral("No collection could be adjusted with %1").arg(d->dno.trimmed())
                   : QStringLiteral("%1 collection(s) of %2 adjusted with %3")
                         .arg(taken)
                         .arg(amount.toString(), d->dno.trimmed()),
        QStringLiteral("NIMBRAL"), this);
    const qint64 selected = d->recno;
    loadDeposits();
    selectKey(deposits_, selected);
    chosen_.clear();
    clearCollections();
}

} // namespace nimbral::ui::transactions
