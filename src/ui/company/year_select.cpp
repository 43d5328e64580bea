#include "ui/company/year_select.h"

#include "core/base/release_calendar.h"
#include "core/company/company_register.h"
#include "ui/common/app_context.h"
#include "ui/common/list_model.h"
#include "ui/company/company_opening.h"
#include "ui/company/company_screens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {

const QString kHeading = QStringLiteral("Select Assesment Year & Company");
const QString kHeadingNoCompany = QStringLiteral("        Select Assessment Year");
const QString kNoCompany = QStringLiteral("No Company Exists");

} // namespace

namespace {
QString screenName(YearSelect::Kind kind) {
    switch (kind) {
    case YearSelect::Kind::Open:
        return QStringLiteral("yearselc");
    case YearSelect::Kind::Modify:
        return QStringLiteral("yearselcm");
    case YearSelect::Kind::Delete:
        break;
    }
    return QStringLiteral("yearselcd");
}
} // namespace

YearSelect::YearSelect(AppContext& ctx, Kind kind, QWidget* parent)
    : Screen(ctx, screenName(kind), Needs::Nothing, parent), kind_(kind) {
    if (kind == Kind::Open) {
        // No title bar and no close box: it is left only through its buttons.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    } else {
        setWindowTitle(kind == Kind::Modify ? QStringLiteral("Modify Company")
                                            : QStringLiteral("Delete Company"));
    }

    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(kHeading, this);
    heading_->setObjectName(QStringLiteral("heading"));
    QFont f = heading_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading_->setFont(f);
    layout->addWidget(heading_);

    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("year"));
    year_->addItems(calendar::yearList());
    layout->addWidget(year_);

    companies_ = new ListModel({{QStringLiteral("Code"), 10}, {QStringLiteral("Name"), 0}}, this);
    grid_ = makeListView(this, QStringLiteral("grid"), companies_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setMinimumSize(420, 240);
    // Lets eventFilter see Enter before the grid does.
    grid_->installEventFilter(this);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text) {
        return Screen::button(QString::fromLatin1(name), QString::fromLatin1(text), buttons);
    };
    if (kind == Kind::Open) {
        open_ = button("openCompany", "Open Company");
        modify_ = button("modifyCompany", "Modify Company");
        delete_ = button("deleteCompany", "Delete Company");
        new_ = button("newCompany", "New Company");
        connect(open_, &QPushButton::clicked, this, &YearSelect::openCompany);
        connect(new_, &QPushButton::clicked, this, [this] { toForm(1); });
    } else if (kind == Kind::Modify) {
        modify_ = button("modifyCompany", "Modify Company");
    } else {
        delete_ = button("deleteCompany", "Delete Company");
    }
    // Buttons that this kind lacks keep their null pointers, so these two lines serve all three
    // kinds.
    if (modify_) connect(modify_, &QPushButton::clicked, this, [this] { toForm(2); });
    if (delete_) connect(delete_, &QPushButton::clicked, this, [this] { toForm(3); });
    layout->addLayout(buttons);
    // A click on a company moves the focus on to the main button, which a key can then press.
    connect(grid_, &QTableView::clicked, this, [this] { mainButton()->setFocus(); });
    watchControls();

    // Taken before listYear overwrites the session year; closeEvent needs the old value.
    yearBefore_ = ctx_.session.xyear;
    try {
        // A company whose creation was cut short is put in place before it can be chosen.
        store::Tables global(ctx_.global);
        company::settleUnfinishedCreations(global, ctx_.work);
    } catch (const store::StoreError& e) {
        // A failure is reported, but the screen still goes on to list the companies.
        ctx_.messages.stop(e.message());
    }
    const QString year = calendar::selectionYear(ctx_.clock.today());
    // indexOf gives -1 for a year that is not in the list, and max turns that into 0, the first
    // entry.
    year_->setCurrentIndex(std::max(0, int(calendar::yearList().indexOf(year))));
    listYear(year);
    // With companies to open, the focus starts in the grid for the target year and otherwise in
    // the year box, so that the year can be changed first. With none, listYear has already put it
    // on New Company.
    if (kind == Kind::Open && companies_->rowCount() > 0) {
        if (year == calendar::kTargetYear)
            grid_->setFocus();
        else
            year_->setFocus();
    } else if (kind == Kind::Delete && companies_->rowCount() > 0) {
        grid_->setFocus();
    } else if (kind != Kind::Open) {
        year_->setFocus();
    }
    // Connected last, so that setting the index above does not list the year a second time or move
    // the focus.
    connect(year_, &QComboBox::currentIndexChanged, this, [this] {
        listYear(year_->currentText());
        if (companies_->rowCount() > 0) grid_->setFocus();
    });
}

void YearSelect::listYear(const QString& year) {
    // Stored before the companies are read, so an empty year becomes the session year too.
    ctx_.session.xyear = year;
    store::Tables global(ctx_.global);
    const auto list = company::companyList(global, year);
    QList<ListRow> rows;
    rows.reserve(list.size());
    // A row's key is its position plus one: the first company gets key 1, which is the one
    // selected below.
    for (int i = 0; i < list.size(); ++i)
        rows.append({i + 1, {list[i].ccode, list[i].cname}});
    companies_->setRows(std::move(rows));
    if (!list.isEmpty()) selectKey(grid_, 1);
    // Just the Open kind has all these buttons; in the other kinds some of the pointers are null.
    // New Company is left enabled, since it is what remains to do in an empty year.
    if (kind_ == Kind::Open) {
        const bool any = !list.isEmpty();
        for (QPushButton* b : {open_, modify_, delete_})
            b->setEnabled(any);
        heading_->setText(any ? kHeading : kHeadingNoCompany);
        if (!any) new_->setFocus();
    }
    ctx_.changed();
}

QString YearSelect::currentCode() const {
    const int row = companies_->rowOfKey(currentKey(grid_));
    // No current row gives an empty code, which the callers take to mean that there is no company.
    if (row < 0) return {};
    return companies_->rowAt(row).cells.value(0).trimmed();
}

QPushButton* YearSelect::mainButton() const {
    // Open has modify_ and delete_ as well, so the kind decides and not which pointers are set.
    return kind_ == Kind::Open ? open_ : kind_ == Kind::Modify ? modify_ : delete_;
}

bool YearSelect::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == grid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            mainButton()->setFocus();
            // The key is used up here: Enter in the grid just moves the focus, and a second key
            // press is needed to act.
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void YearSelect::closeByButton() {
    // Must be set before the close, as closeEvent reads it to let the Open kind go and to keep the
    // chosen year.
    byButton_ = true;
    // The frame goes at once too, so no empty frame is left while opening runs.
    closeScreen();
}

void YearSelect::closeEvent(QCloseEvent* e) {
    if (kind_ == Kind::Open && !byButton_) {
        e->ignore();
        return;
    }
    // Closing without a choice changes nothing: an open company keeps the year it was
    // opened for, not the one last listed here.
    if (!byButton_ && ctx_.session.xyear != yearBefore_) {
        ctx_.session.xyear = yearBefore_;
        ctx_.changed();
    }
    QWidget::closeEvent(e);
}

void YearSelect::toForm(int choice) {
    if (choice != 1) {
        const QString code = currentCode();
        if (code.isEmpty()) {
            if (kind_ == Kind::Open) new_->setFocus();
            ctx_.messages.warning(kNoCompany);
            return;
        }
        // The form works on the chosen company; the one open before is closed first,
        // with its screens, unless one of them holds unsaved work.
        if (!ctx_.closeCompany()) return;
        ctx_.session.xccode = code;
    }
    ctx_.session.xchoice = choice;
    AppContext& ctx = ctx_;
    closeByButton();
    ctx.open(QStringLiteral("ncomp"));
}

void YearSelect::openCompany() {
    const QString code = currentCode();
    if (code.isEmpty()) {
        ctx_.messages.warning(kNoCompany);
        return;
    }
    // A local reference for the same reason as in toForm; code is a local copy too.
    AppContext& ctx = ctx_;
    // Opening may run screens of its own; this one is gone before they start.
    closeByButton();
    // The result is not needed, because a failure has already been shown to the user there.
    openCompanyAndYear(ctx, code);
}

} // namespace nimbral::ui
