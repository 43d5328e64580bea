#include "ui/shell/main_window.h"

#include "core/base/release_calendar.h"

#include "core/company/startup.h"
#include "core/housekeeping/backup.h"
#include "core/store/global_db.h"
#include "core/store/lock_wait.h"
#include "core/store/upgrade.h"
#include "ui/common/app_context.h"
#include "ui/shell/about_screen.h"
#include "ui/shell/disclaimer_screen.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/tool_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QThread>

// Stays outside the namespaces, because Q_INIT_RESOURCE declares a function that has to be found
// in the global one.
static void initAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace nimbral::ui {

namespace {

const QString kProduct = QStringLiteral("NIMBRAL - Software on Tax Collected At Source");

// The MDI area painted with the background picture, scaled to cover it.
class BackgroundArea final : public QMdiArea {
public:
    explicit BackgroundArea(QWidget* parent)
        : QMdiArea(parent), picture_(QStringLiteral(":/assets/background.png")) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (picture_.isNull()) {
            QMdiArea::paintEvent(e);
            return;
        }
        const QSize area = viewport()->size();
        // Smooth scaling is costly, so the result is kept and made again only when the area has
        // changed size.
        if (scaled_.isNull() || scaledFor_ != area) {
            scaled_ =
                picture_.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            scaledFor_ = area;
        }
        // Covering means one side may stick out, and a negative offset crops it evenly. A 1600 x
        // 800 picture in a 1000 x 1000 area is scaled to 2000 x 1000 and drawn at x = -500, y = 0.
        QPainter p(viewport());
        p.drawPixmap(
            QPoint((area.width() - scaled_.width()) / 2, (area.height() - scaled_.height()) / 2),
            scaled_);
    }

private:
    QPixmap picture_;
    QPixmap scaled_;
    QSize scaledFor_;
};

// Invalid UTF-8 decodes to the replacement character, which serves as the test: a lone byte E9
// fails as UTF-8 and is read again as Latin-1, giving é. A file that cannot be opened gives an
// empty string.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QByteArray bytes = f.readAll();
    const QString utf8 = QString::fromUtf8(bytes);
    // Files written by older editors are in a single-byte code page.
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

} // namespace

// An open company takes precedence over the flag. With name "Acme " and code 7 the caption begins
// "Acme - (7) | ". The version is shown in this case only; after the company form just the year
// precedes the product name.
QString mainCaption(const Session& s, bool afterCompanyForm) {
    if (s.companyOpen())
        return s.xcname.trimmed() + QStringLiteral(" - (") + s.xccode + QStringLiteral(") | ") +
               s.xtanno + QStringLiteral(" | ") + s.xyear + QStringLiteral(" |   ") + kProduct +
               QStringLiteral("  | Version ") + s.ver;
    if (afterCompanyForm)
        return QStringLiteral(" | ") + s.xyear + QStringLiteral(" |   ") + kProduct;
    return kProduct;
}

MainWindow::MainWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), quit_([](int code) { QCoreApplication::exit(code); }) {
    initAssets();
    setObjectName(QStringLiteral("mainwindow"));
    setWindowTitle(mainCaption(ctx_.session, false));
    setWindowIcon(QIcon(QStringLiteral(":/assets/doc.png")));
    mdi_ = new BackgroundArea(this);
    mdi_->setObjectName(QStringLiteral("mdi"));
    // A screen larger than the window is scrolled to, not cut off.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // Ctrl+A hides and shows this bar, so it must be ours on every platform.
    menuBar()->setNativeMenuBar(false);
    ctx_.showScreen = [this](QWidget* w) { showScreen(w); };
    ctx_.sessionChanged = [this] { sessionChanged(); };
    watchCompanyForm();
    // Closing a company closes its screens; the area then shows the background again.
    tool_ = new ToolWindow(
        ctx_, [this] { startSupport(); }, this);
    waitNote_ = new QLabel(this);
    waitNote_->setObjectName(QStringLiteral("lockwait"));
    waitNote_->setFrameShape(QFrame::Box);
    waitNote_->setMargin(6);
    waitNote_->setAutoFillBackground(true);
    waitNote_->hide();
    store::setLockWaitNotice([this](store::LockWait w) { showLockWait(w); });
}

MainWindow::~MainWindow() {
    store::setLockWaitNotice({});
    ctx_.showScreen = nullptr;
    ctx_.sessionChanged = nullptr;
}

// Writes run on this thread, so the note is painted at once rather than through the event loop
// (which would let other work start in the middle of the wait).
void MainWindow::showLockWait(store::LockWait w) {
    // Widgets belong to this thread; a write elsewhere waits without a note.
    if (QThread::currentThread() != thread()) return;
    if (w == store::LockWait::Ended) {
        if (!waitNote_->isVisible()) return;
        waitNote_->hide();
        QApplication::restoreOverrideCursor();
        return;
    }
    if (w == store::LockWait::Started) {
        waitNote_->setText(store::kWaitingForAnotherUser);
        waitNote_->adjustSize();
        waitNote_->move((width() - waitNote_->width()) / 2, height() - waitNote_->height() - 8);
        waitNote_->show();
        waitNote_->raise();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    waitNote_->repaint();
}

void MainWindow::showScreen(QWidget* screen) {
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that asks for its own frame (no title bar, say) keeps it inside the area.
    const Qt::WindowFlags own = screen->windowFlags() & ~Qt::WindowType_Mask;
    QMdiSubWindow* sub = own ? mdi_->addSubWindow(screen, own) : mdi_->addSubWindow(screen);
    // A screen that closes itself takes its frame with it.
    connect(
        screen, &QObject::destroyed, sub, [sub] { sub->close(); }, Qt::QueuedConnection);
    // The frame takes the size the screen asks for, so nothing of it is cut, within the area.
    // Wide enough for the whole title too: "EXCEL IMP..." said too little.
    QSize wanted = sub->sizeHint().expandedTo(sub->minimumSizeHint());
    // A screen that set its own size (a list whose columns want the room) gets it too.
    if (screen->testAttribute(Qt::WA_Resized))
        wanted = wanted.expandedTo(screen->size() + (sub->sizeHint() - screen->sizeHint()));
    if (!(sub->windowFlags() & Qt::FramelessWindowHint)) {
        const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        wanted.setWidth(std::max(
            wanted.width(), sub->fontMetrics().horizontalAdvance(screen->windowTitle()) + 4 * bar));
    }
    sub->resize(wanted.boundedTo(mdi_->viewport()->size().expandedTo(sub->minimumSizeHint())));
    sub->show();
    const QSize room = mdi_->viewport()->size() - sub->size();
    sub->move(std::max(0, room.width() / 2), std::max(0, room.height() / 2));
}

void MainWindow::sessionChanged() {
    // Once a company has been open the flag is gone, so closing it later brings back the plain
    // product caption without the year.
    if (ctx_.session.companyOpen()) afterCompanyForm_ = false;
    setWindowTitle(mainCaption(ctx_.session, afterCompanyForm_));
    if (menu_) menu_->refresh();
}

// The caption changes when the company form closes, whichever screen opened it.
void MainWindow::watchCompanyForm() {
    if (!ctx_.screens) return;
    ctx_.screens->setOnCreated([this](const QString& name, QWidget* w) {
        if (name != u"ncomp") return;
        // Waiting for the destruction covers every way the form can go, and by then the session
        // tells whether a company was opened. If so, the flag stays false and the full caption is
        // used.
        connect(w, &QObject::destroyed, this, [this] {
            afterCompanyForm_ = !ctx_.session.companyOpen();
            sessionChanged();
        });
    });
}

void MainWindow::showFilling() {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

// The result covers only what has run by the time it returns. With an About delay the second half
// comes later from the callback, and its failure shows through fail(), not through this value.
bool MainWindow::start() {
    failed_ = false;
    try {
        store::Tables global(ctx_.global);
        ctx_.session = company::startSession(ctx_.work, global, ctx_.clock.today());
        company::startInstallers(ctx_.work, ctx_.platform.launcher);
    } catch (const store::StoreError& e) {
        fail(e);
        return false;
    }
    afterCompanyForm_ = false;
    setWindowTitle(mainCaption(ctx_.session, false));
    if (aboutMs_ <= 0) {
        startAfterAbout();
    } else {
        auto* about = new AboutScreen(ctx_, this);
        about->showFor(aboutMs_, this, [this] { startAfterAbout(); });
    }
    return !failed_;
}

void MainWindow::startAfterAbout() {
    mdi_->viewport()->update();
    auto has = [this](const QString& name) { return ctx_.screens && ctx_.screens->has(name); };
    try {
        if (has(QStringLiteral("news"))) ctx_.open(QStringLiteral("news"));
        delete menu_;
        menu_ = new MainMenu(ctx_, menuBar(),
                             {[this] { showAbout(); }, [this] { showDisclaimer(); },
                              [this] { exitProgram(); }, [this] { startSupport(); }});
        store::Tables global(ctx_.global);
        // A release used past the years it knows says so and works in its newest year.
        if (calendar::pastNewestYear(ctx_.clock.today()))
            ctx_.messages.info(calendar::servedYearsNotice(), QStringLiteral("NIMBRAL"), this);
        if (company::packCompanyRegister(global) && has(QStringLiteral("upgrade")))
            ctx_.open(QStringLiteral("upgrade"));
        store::ensureTtrate(global);
        store::upgradeCompanyLayout(global);
        tool_->placeBy(this);
        tool_->show();
        activateWindow(); // the keyboard stays with the main window's screens
        if (company::firstScreen(global) == company::FirstScreen::Login) {
            ctx_.open(QStringLiteral("user"));
        } else {
            ctx_.messages.info(company::kNewUserMessage, QStringLiteral("NIMBRAL"), this);
            ctx_.open(QStringLiteral("userm"));
        }
        installHotKeys();
    } catch (const store::StoreError& e) {
        fail(e);
        return;
    }
    emit started();
}

void MainWindow::installHotKeys() {
    // A second start must not add the shortcuts again: Qt treats two equal ones as ambiguous and
    // would no longer emit activated.
    if (findChild<QShortcut*>(QStringLiteral("ctrlQ"))) return;
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("ctrlQ"));
    quit->setContext(Qt::ApplicationShortcut);
    // This ends the program directly, without the backup question that exitProgram() asks.
    connect(quit, &QShortcut::activated, this, [this] { quit_(0); });
    // Ctrl+A: the host's own (empty) menu bar in place of ours, and back.
    auto* bar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    bar->setObjectName(QStringLiteral("ctrlA"));
    bar->setContext(Qt::ApplicationShortcut);
    connect(bar, &QShortcut::activated, this,
            [this] { menuBar()->setVisible(!menuBar()->isVisible()); });
}

void MainWindow::fail(const store::StoreError& e) {
    // Set before the message and the exit request, so that start() can return false when the
    // second half ran within it.
    failed_ = true;
    ctx_.messages.stop(e.message(), QStringLiteral("NIMBRAL"), this);
    quit_(1);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The close box is Exit: the program ends through the backup question.
    e->ignore();
    exitProgram();
}

void MainWindow::exitProgram() {
    // The question and the backup can keep handling events, so another click on the close box may
    // arrive meanwhile; the flag turns it away.
    if (exiting_) return;
    exiting_ = true;
    try {
        store::Tables global(ctx_.global);
        if (company::backupOffered(ctx_.work) &&
            ctx_.messages.ask(company::exitQuestion(company::lastBackupDate(global)),
                              company::kExitTitle, this))
            runBackup();
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), QStringLiteral("NIMBRAL"), this);
    }
    // A store error above is reported but does not keep the program open. The default quit_ merely
    // asks the event loop to end and returns, so the flag is cleared afterwards.
    quit_(0);
    exiting_ = false;
}

void MainWindow::runBackup() {
    ctx_.messages.info(
        QStringLiteral("Backup in Progress \nSoftware will run in Minimise Mode, Before Closing"),
        QStringLiteral("NIMBRAL"), this);
    showMinimized();
    // The open company's tables are closed; the backup copies them through its own connection.
    ctx_.closeCompanyNow();
    QProgressDialog progress(QStringLiteral("Backup in Progress"), QString(), 0, 100);
    progress.setObjectName(QStringLiteral("backupProgress"));
    progress.setWindowTitle(QStringLiteral("NIMBRAL"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const platform::Drives& drives = ctx_.platform.drives;
    const auto result =
        housekeeping::ncback(ctx_.work, ctx_.global, ctx_.session.xyear, drives, ctx_.clock.today(),
                             [&](const housekeeping::BackupProgress& p) {
                                 progress.setLabelText(p.step);
                                 progress.setValue(p.percent);
                             });
    progress.close();
    if (!result.ok) {
        showNormal();
        ctx_.messages.stop(result.message, QStringLiteral("NIMBRAL"), this);
        return;
    }
    // Where the archive went, so it can be found for a restore on another machine; it closes
    // by itself, as the program is ending.
    ctx_.messages.show(
        {MessageKind::Information, QStringLiteral("NIMBRAL"),
         QStringLiteral("Backup taken in ") + QDir::toNativeSeparators(result.archive), false,
         4096});
}

void MainWindow::showAbout() {
    auto* about = new AboutScreen(ctx_, this);
    about->showFor(4000, this);
}

// The text is read afresh on each call, so a changed file shows the next time the window is
// opened.
void MainWindow::showDisclaimer() {
    const auto path = company::findWorkFile(ctx_.work, QStringLiteral("disclaim.txt"));
    if (!path) {
        ctx_.messages.warning(QStringLiteral("disclaim.txt is not in the working folder ") +
                                  QDir::toNativeSeparators(ctx_.work.root()),
                              QStringLiteral("NIMBRAL"), this);
        return;
    }
    ctx_.show(new DisclaimerScreen(readText(*path)));
}

// Serves both the menu's SUPPORT pad and the tool window. A missing program and one that will not
// start get separate warnings, so the user can tell which of the two happened.
void MainWindow::startSupport() {
    const QString tool = QStringLiteral("SUPPORT/anydesk.exe");
    const auto program = platform::findSuppliedProgram(ctx_.work.root(), tool);
    if (!program) {
        ctx_.messages.warning(
            QStringLiteral("The remote-support tool %1 is not in the working folder %2")
                .arg(QDir::toNativeSeparators(tool), QDir::toNativeSeparators(ctx_.work.root())),
            QStringLiteral("NIMBRAL"), this);
        return;
    }
    if (!ctx_.platform.launcher.start(*program, {}, ctx_.work.supportDir()))
        ctx_.messages.warning(QStringLiteral("The remote-support tool %1 could not be started")
                                  .arg(QDir::toNativeSeparators(*program)),
                              QStringLiteral("NIMBRAL"), this);
}

} // namespace nimbral::ui
