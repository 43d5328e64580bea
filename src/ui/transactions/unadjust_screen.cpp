#include "ui/transactions/unadjust_screen.h"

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
const QString kNothingToUnadjust = QStringLiteral("No TDS to unadjust !");
const QString kNoAdjustment = QStringLiteral("No adjustment");
const QString kAskDocument = QStringLiteral("Do you want to  Unadjust this Document ?");

// Used by create() for its check and by the constructor for the screen's own member, so both look
// at the same deposits. Mixed ignores the session's code here; the other modes are tied to the
// code held at the time of the call.
Adjustment adjustmentOf(store::Tables& t, const AppContext& ctx, UnadjustScreen::Mode mode) {
    return Adjustment(t, ctx.session.xccode, ctx.session.xyear,
                      mode == UnadjustScreen::Mode::Mixed ? AdjustScope::mixedDeposits()
                                                          : AdjustScope::perCode(ctx.session.xsec));
}

// Mixed leaves the switch and takes the final return, so the function ends in a value on every
// path without a default case.
QString nameOf(UnadjustScreen::Mode mode) {
    switch (mode) {
    case UnadjustScreen::Mode::Entry:
        return QStringLiteral("unadjust");
    case UnadjustScreen::Mode::Document:
        return QStringLiteral("unadjdoc");
    case UnadjustScreen::Mode::Mixed:
        break;
    }
    return QStringLiteral("consunadjust");
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// Returns null, after a message, when the scope has no deposits. The tables and adjustment opened
// here serve this check alone; the screen opens its own.
QWidget* UnadjustScreen::create(AppContext& ctx, Mode mode) {
    // Set before the deposit check, so the session keeps this code even when no screen is opened.
    if (mode == Mode::Mixed) ctx.session.xsec = kMixedSection;
    store::Tables t(ctx.company());
    Adjustment a = adjustmentOf(t, ctx, mode);
    a.purgeEmptyLinks();
    if (!a.hasDeposits()) {
        ctx.messages.info(kNoDeposits);
        return nullptr;
    }
    return new UnadjustScreen(ctx, mode);
}

UnadjustScreen::UnadjustScreen(AppContext& ctx, Mode mode, QWidget* parent)
    : Screen(ctx, nameOf(mode), Needs::Company, parent), mode_(mode), company_(ctx.company()),
      adjustment_(adjustmentOf(company_, ctx, mode)) {
    if (mode == Mode::Mixed)
        setWindowTitle(QStringLiteral(
            "Unadjustment of Tax Deducted with Deposits - Single deposit for Sections"));
    else
        setWindowTitle(QStringLiteral("Unadjustment of Tax Deducted with Deposits - ") +
                       ctx.session.xsecd.trimmed() + QStringLiteral(" - Code (") + codeLabel(ctx) +
                       QStringLiteral(")"));
    buildControls();
    // Escape closes it as it closes the other screens, whatever list has the keyboard.
    closeOnEscape(this);
    clearCollections();
    loadDeposits();
    deposits_->setFocus();
    listening_ = listenToLinks(ctx, this, [this] { reload(); });
}

UnadjustScreen::~UnadjustScreen() = default;

void UnadjustScreen::reload() {
    loadDeposits();
    if (!chosen_.isEmpty() && collectionModel_ && !listAdjusted(chosen_)) chosen_.clear();
}

void UnadjustScreen::buildControls() {
    depositModel_ = new ListModel(adjustedDepositColumns(paise()), this);
    deposits_ = makeAdjustList(this, QStringLiteral("deposits"), depositModel_);
    if (mode_ == Mode::Mixed) {
        buildMixedControls();
        return;
    }
    collectionModel_ = new ListModel(adjustedCollectionColumns(), this);
    collections_ = makeAdjustList(this, QStringLiteral("collections"), collectionModel_, 24);

    connect(deposits_, &QTableView::clicked, this, [this](const QModelIndex&) {
        chosen_.clear();
        clearCollections();
    });
    connect(deposits_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { depositChosen(i.row()); });
    onEnter(deposits_, [this](int row) { depositChosen(row); });
    if (mode_ == Mode::Entry) {
        connect(collections_, &QTableView::doubleClicked, this,
                [this](const QModelIndex& i) { collectionChosen(i.row()); });
        onEnter(collections_, [this](int row) { collectionChosen(row); });
    }

    auto* grid = new QGridLayout;
    grid->addWidget(heading(this, QStringLiteral("Amount Deposited")), 0, 0);
    grid->addWidget(heading(this, QStringLiteral("Tax Adjusted")), 0, 1);
    grid->addWidget(deposits_, 1, 0);
    grid->addWidget(collections_, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(
        QStringLiteral("Double Click on the Deposit Document Number you want to unadjust than "
                       "Double click on the Tax Adjusted Payment Document No which are to be "
                       "unadjusted"),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);
    layout->addLayout(grid, 1);
    watchControls();
}

void UnadjustScreen::buildMixedControls() {
    connect(deposits_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { depositChosen(i.row()); });
    onEnter(deposits_, [this](int row) { depositChosen(row); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Double Click on the Deposit Document Number you want to unadjust"), this));
    layout->addWidget(heading(this, QStringLiteral("Amount Deposited")));
    layout->addWidget(deposits_, 1);
    watchControls();
}

void UnadjustScreen::loadDeposits() {
    const qint64 selected = currentKey(deposits_);
    shown_.clear();
    QList<ListRow> rows;
    for (const DepositState& d : adjustment_.deposits()) {
        shown_.insert(d.recno, d);
        rows.append({d.recno, adjustedDepositCells(d, paise())});
    }
    depositModel_->setRows(std::move(rows));
    selectKey(deposits_, selected);
}

// Shows one blank row. Its key finds nothing in the emptied adjusted_, so choosing that row does
// nothing.
void UnadjustScreen::clearCollections() {
    adjusted_.clear();
    if (!collectionModel_) return;
    collectionModel_->setRows(emptyRows(1));
}

bool UnadjustScreen::listAdjusted(const QString& dno) {
    const QList<CandidateLine> lines = adjustment_.adjustedAgainst(dno);
    if (lines.isEmpty()) {
        clearCollections();
        return false;
    }
    adjusted_.clear();
    QList<ListRow> rows;
    for (const CandidateLine& c : lines) {
        adjusted_.insert(c.recno, c);
        rows.append({c.recno, adjustedCollectionCells(c)});
    }
    collectionModel_->setRows(std::move(rows));
    return true;
}

void UnadjustScreen::depositChosen(int row) {
    const qint64 key = keyAt(deposits_, row);
    // A deposit with nothing adjusted under this code cannot be chosen.
    if (!shown_.contains(key) || shown_.value(key).adjusted.isZero()) return;
    chosen_ = shown_.value(key).dno;
    if (!adjustment_.hasLinks(chosen_)) {
        ctx_.messages.info(kNothingToUnadjust, QStringLiteral("NIMBRAL"), this);
        clearCollections();
        return;
    }
    if (mode_ == Mode::Mixed) {
        // The whole challan is released at once, whatever the codes of its collections.
        adjustment_.cancelMixed(chosen_);
        announceLinks(ctx_, {}, this);
        chosen_.clear();
        loadDeposits();
        return;
    }
    if (!listAdjusted(chosen_)) {
        ctx_.messages.stop(kNoAdjustment, QStringLiteral("NIMBRAL"), this);
        return;
    }
    if (mode_ != Mode::Document) return;
    if (!ctx_.messages.ask(kAskDocument, QStringLiteral("NIMBRAL"), this)) return;
    const QList<qint64> released = adjusted_.keys();
    adjustment_.cancelDocument(chosen_);
    announceLinks(ctx_, released, this);
    // What is left are the links of other codes.
    listAdjusted(chosen_);
    loadDeposits();
}

void UnadjustScreen::collectionChosen(int row) {
    const qint64 key = keyAt(collections_, row);
    if (!adjusted_.contains(key) || chosen_.isEmpty()) return;
    adjustment_.cancelEntry(chosen_, adjusted_.value(key).dno);
    announceLinks(ctx_, {key}, this);
    loadDeposits();
    if (!listAdjusted(chosen_))
        ctx_.messages.info(kNothingToUnadjust, QStringLiteral("NIMBRAL"), this);
}

} // namespace nimbral::ui::transactions
