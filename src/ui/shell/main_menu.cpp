#include "ui/shell/main_menu.h"

#include "core/base/release_calendar.h"
#include "core/company/startup.h"
#include "core/returns/csi.h"
#include "ui/common/app_context.h"
#include "ui/transactions/import_screen.h"

#include <QEvent>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace nimbral::ui {

namespace {
const QString kSecselc = QStringLiteral("secselc");
const QString kUseDownloadedCsiQuestion =
    QStringLiteral("Use a CSI file downloaded from the portal by hand ?");

// Ampersands in the text are doubled first so that they show as characters; doing it after the
// insert would spoil the access mark. "R&D Data" with the letter a becomes "R&&D D&ata". If the
// letter does not occur, the prompt gets no mark.
QString withAccessLetter(QString prompt, QChar letter) {
    prompt.replace(u'&', QStringLiteral("&&"));
    const int at = prompt.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0) prompt.insert(at, u'&');
    return prompt;
}
} // namespace

MainMenu::MainMenu(AppContext& ctx, QMenuBar* bar, ShellActions actions)
    : QObject(bar), ctx_(ctx), bar_(bar), actions_(std::move(actions)) {
    chooseCsiFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Downloaded CSI File"), {},
                                            QStringLiteral("CSI files (*.csi);;All files (*)"));
    };
    bar_->clear();
    buildCompany();
    if (has(kSecselc) && has(QStringLiteral("MASTER"))) {
        QAction* masters = bar_->addAction(QStringLiteral("&Masters"));
        masters->setObjectName(QStringLiteral("Masters"));
        connect(masters, &QAction::triggered, this, [this] {
            ctx_.session.xsecselc = QStringLiteral("MASTER");
            ctx_.open(kSecselc);
        });
    }
    buildTransaction();
    buildReport();
    buildCsi();
    buildTraces();
    buildDownloads();
    buildHousekeeping();
    buildDirectPads();
    for (QAction* a : bar_->actions())
        if (a->menu()) hideIfEmpty(a->menu());
    bar_->installEventFilter(this);
    refresh();
}

// A pop-up whose screens all belong to later work stays out of sight rather than open empty.
bool MainMenu::hideIfEmpty(QMenu* menu) {
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The call also sets the visibility of the nested menu, so the loop must not stop early
        // once any is true; later submenus would then keep their default state.
        if (a->menu() && !hideIfEmpty(a->menu())) continue;
        any = true;
    }
    menu->menuAction()->setVisible(any);
    return any;
}

// Without a registry the answer is false for each name, so entry() and selection() add nothing,
// while the shell's own actions still appear.
bool MainMenu::has(const QString& screen) const {
    return ctx_.screens && ctx_.screens->has(screen);
}

// The name goes on the menu's action as well as on the menu, because refresh() looks for QAction
// objects and enabling that action is what greys the pad.
QMenu* MainMenu::pad(const QString& name, const QString& prompt) {
    QMenu* m = bar_->addMenu(prompt);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    connect(m, &QMenu::aboutToShow, this, &MainMenu::refresh);
    return m;
}

QAction* MainMenu::action(QMenu* menu, const QString& name, const QString& prompt,
                          std::function<void()> fn) {
    // Separators are collapsed by the menu, so a left-out entry leaves no double line.
    menu->addSeparator();
    // The object name is what refresh() searches for, so renaming an entry such as pcsi or detail
    // here would silently stop it from being greyed.
    QAction* a = menu->addAction(prompt);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
    return a;
}

// Returns null and leaves the menu untouched when the screen is not registered, so a caller that
// uses the result must test it. The optional before runs ahead of the opening; New uses it to set
// xchoice to 1 before ncomp opens.
QAction* MainMenu::entry(QMenu* menu, const QString& prompt, const QString& screen,
                         std::function<void()> before) {
    if (!has(screen)) return nullptr;
    return action(menu, screen, prompt, [this, screen, before = std::move(before)] {
        if (before) before();
        ctx_.open(screen);
    });
}

// An entry that goes through the collection-code selection to the named screen.
QAction* MainMenu::selection(QMenu* menu, const QString& prompt, const QString& next) {
    // Both screens must exist, since the first would otherwise lead nowhere. Payment, for example,
    // stores PAYMENT in xsecselc and opens secselc.
    if (!has(kSecselc) || !has(next)) return nullptr;
    return action(menu, next, prompt, [this, next] {
        ctx_.session.xsecselc = next;
        ctx_.open(kSecselc);
    });
}

void MainMenu::buildCompany() {
    QMenu* m = pad(QStringLiteral("Company"), QStringLiteral("&Company"));
    entry(m, QStringLiteral("&New"), QStringLiteral("ncomp"), [this] { ctx_.session.xchoice = 1; });
    entry(m, QStringLiteral("&Open"), QStringLiteral("yearselc"));
    entry(m, QStringLiteral("&Modify"), QStringLiteral("yearselcm"));
    entry(m, QStringLiteral("&Delete"), QStringLiteral("yearselcd"));
    // The same names are tested as are added below, so neither the separator nor the submenu is
    // created when both screens are absent.
    if (has(QStringLiteral("bankmaster")) || has(QStringLiteral("lastdate"))) {
        m->addSeparator();
        QMenu* pref = m->addMenu(QStringLiteral("&Preference"));
        pref->setObjectName(QStringLiteral("Preference"));
        entry(pref, QStringLiteral("Bank Master"), QStringLiteral("bankmaster"));
        entry(pref, QStringLiteral("Last Date"), QStringLiteral("lastdate"));
    }
    // About, Disclaimer and Exit run the shell's callbacks and need no registered screen, so the
    // Company pad always has something to show.
    action(m, QStringLiteral("about"), QStringLiteral("&About"), [this] { actions_.about(); });
    action(m, QStringLiteral("disclaimer"), QStringLiteral("&Disclaimer"),
           [this] { actions_.disclaimer(); });
    QAction* exit =
        action(m, QStringLiteral("exit"), QStringLiteral("E&xit"), [this] { actions_.exit(); });
    exit->setIcon(QIcon(QStringLiteral(":/assets/exit.png")));
}

void MainMenu::buildTransaction() {
    QMenu* m = pad(QStringLiteral("Transaction"), QStringLiteral("&Transaction"));
    QMenu* sub = m->addMenu(QStringLiteral("&Transaction"));
    sub->setObjectName(QStringLiteral("TransactionSub"));
    selection(sub, QStringLiteral("&Payment"), QStringLiteral("PAYMENT"));
    entry(sub, QStringLiteral("&Summary Quarterly"), QStringLiteral("summary_q"));
    sub->addSeparator();
    // This does not go through selection(), because deposits() has a check to make before the
    // selection screen may open.
    if (has(kSecselc) && has(QStringLiteral("DEPOSIT")))
        action(sub, QStringLiteral("DEPOSIT"), QStringLiteral("&Deposits"), [this] { deposits(); });
    sub->addSeparator();
    selection(sub, QStringLiteral("&Adjustment"), QStringLiteral("ADJUST"));
    sub->addSeparator();
    selection(sub, QStringLiteral("&Cancel Adjustment Entry wise"), QStringLiteral("UNADJUST"));
    entry(sub, QStringLiteral("&Cancel Adjustment Month wise"), QStringLiteral("secselccmadj"));
    selection(sub, QStringLiteral("&Cancel Adjustment Document wise"), QStringLiteral("UNADJDOC"));
    sub->addSeparator();
    // Both spreadsheet entries come with the import screen they prepare for.
    if (has(QStringLiteral("nxl"))) {
        action(sub, QStringLiteral("prepareexcel"), QStringLiteral("&Prepare Excel"),
               [this] { prepareExcel(); });
        action(sub, QStringLiteral("nxl"), QStringLiteral("&Import Excel Data TXT File"),
               [this] { importExcel(); });
    }
    sub->addSeparator();
    if (has(QStringLiteral("consdeposit")) || has(QStringLiteral("consadjust")) ||
        has(QStringLiteral("consunadjust"))) {
        QMenu* mix = sub->addMenu(QStringLiteral("&Single Challan (MIX Deposit )"));
        mix->setObjectName(QStringLiteral("MixDeposit"));
        entry(mix, QStringLiteral("Deposit"), QStringLiteral("consdeposit"));
        entry(mix, QStringLiteral("Adjustment"), QStringLiteral("consadjust"));
        entry(mix, QStringLiteral("Cancel Adjustment"), QStringLiteral("consunadjust"));
    }
    // The nested menu is not made by pad(), so it needs its own connection to have the conditions
    // checked when it opens.
    connect(sub, &QMenu::aboutToShow, this, &MainMenu::refresh);
    // The ampersand gives an access letter inside the open menu; the shortcut makes Alt+2 work
    // without opening it. refresh() also greys this entry by its name, detail.
    if (QAction* challan = entry(m, QStringLiteral("Challan &281"), QStringLiteral("detail")))
        challan->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
}

void MainMenu::buildReport() {
    QMenu* m = pad(QStringLiteral("Report"), QStringLiteral("&Report"));
    // eReturn() may end in either of these screens, so the entry needs both.
    if (has(QStringLiteral("pdatf27eq")) && has(QStringLiteral("print27eq")))
        action(m, QStringLiteral("ereturn"), QStringLiteral("&E Return"), [this] { eReturn(); });
    entry(m, QStringLiteral("&Paper Return"), QStringLiteral("print27eq"));
    entry(m, QStringLiteral("&Summary Quarterly"), QStringLiteral("summary_q"));
    entry(m, QStringLiteral("&Masters"), QStringLiteral("podetail"));
    entry(m, QStringLiteral("&Tax Deducted"), QStringLiteral("ptcs"));
    entry(m, QStringLiteral("T&DS Deposited"), QStringLiteral("ptdsdps"));
    entry(m, QStringLiteral("TDS to &be Deposited"), QStringLiteral("ptbd_sw"));
    entry(m, QStringLiteral("&Unadjusted Deposits"), QStringLiteral("ppend_ad"));
    entry(m, QStringLiteral("&Late Depositds"), QStringLiteral("platedpsw"));
    entry(m, QStringLiteral("&After Validation Tool"), QStringLiteral("repw"));
}

void MainMenu::buildCsi() {
    QMenu* m = pad(QStringLiteral("DownloadCSI"), QStringLiteral("&Download CSI File"));
    entry(m, QStringLiteral("CSI for HDFC/SBI/P&&SIND Bank"), QStringLiteral("pcsi"));
    entry(m, QStringLiteral("CSI for Others"), QStringLiteral("npcsi"));
}

void MainMenu::buildTraces() {
    QMenu* m = pad(QStringLiteral("CPCTRACES"), QStringLiteral("C&PC - TRACES"));
    entry(m, QStringLiteral("Login"), QStringLiteral("cpclogin"));
    entry(m, QStringLiteral("Pan &Verify"), QStringLiteral("panverify"));
    entry(m, QStringLiteral("Request Conso, Form 27 D, Justi"), QStringLiteral("requestcpc"));
    entry(m, QStringLiteral("Download Conso, Form 27 D, Justi"), QStringLiteral("downcpc"));
    entry(m, QStringLiteral("Demand Status Download"), QStringLiteral("demandstatus"));
    entry(m, QStringLiteral("Demand Status Show"), QStringLiteral("demandshow"));
}

void MainMenu::buildDownloads() {
    QMenu* m = pad(QStringLiteral("NSDLDownloads"), QStringLiteral("&NSDL Downloads"));
    entry(m, QStringLiteral("R P U"), QStringLiteral("rpu"));
    entry(m, QStringLiteral("PDF Converter - Form 27D"), QStringLiteral("pdfconverter27d"));
    entry(m, QStringLiteral("Justification Report Utility"),
          QStringLiteral("justificationutility"));
}

void MainMenu::buildHousekeeping() {
    QMenu* m = pad(QStringLiteral("Housekeeping"), QStringLiteral("&Housekeeping"));
    action(m, QStringLiteral("userm"), QStringLiteral("User/Passwords"),
           [this] { ctx_.open(QStringLiteral("userm")); });
    action(m, QStringLiteral("trindex"), QStringLiteral("&Indexing"),
           [this] { ctx_.open(QStringLiteral("trindex")); });
    entry(m, QStringLiteral("B&ulk Master Delete"), QStringLiteral("bdoth"));
    entry(m, QStringLiteral("&Master Transfer from Last Year"), QStringLiteral("ytrans"));
    entry(m, QStringLiteral("Restore Backup"), QStringLiteral("restore"));
    entry(m, QStringLiteral("Bring in Earlier Release Data"), QStringLiteral("migrate"));
}

void MainMenu::buildDirectPads() {
    QAction* support = bar_->addAction(QStringLiteral("&SUPPORT"));
    support->setObjectName(QStringLiteral("SUPPORT"));
    connect(support, &QAction::triggered, this, [this] { actions_.support(); });
    if (has(QStringLiteral("website"))) {
        // The prompt comes from the settings, so its text and letters are not known in advance.
        const QString prompt = withAccessLetter(ctx_.settings.webSiteName, u'a');
        QAction* site = bar_->addAction(prompt);
        site->setObjectName(QStringLiteral("website"));
        // A name such as "Shop" has no a to mark, so the pad gets Alt+A as a shortcut instead.
        // With a mark present the shortcut is left out, as the letter already serves the same key.
        if (!prompt.contains(QRegularExpression(QStringLiteral("&[^&]"))))
            site->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
        connect(site, &QAction::triggered, this, [this] { ctx_.open(QStringLiteral("website")); });
    }
}

void MainMenu::refresh() {
    const Session& s = ctx_.session;
    auto enable = [this](const QString& name, bool on) {
        for (QAction* a : bar_->findChildren<QAction*>(name))
            a->setEnabled(on);
    };
    enable(QStringLiteral("Company"), s.loggedIn());
    enable(QStringLiteral("CPCTRACES"), s.loggedIn());
    // The company's pads ask for the login too: the login screen shown again after the
    // accounts screen ends the last one, with the company still open behind it.
    for (const char* p :
         {"Masters", "Transaction", "Report", "DownloadCSI", "Housekeeping", "detail"})
        enable(QString::fromLatin1(p), s.loggedIn() && s.companyOpen());
    enable(QStringLiteral("pcsi"), !calendar::csiEntryGreyed(s.xyear));
}

bool MainMenu::eventFilter(QObject* obj, QEvent* ev) {
    // The conditions are looked at again whenever the bar is about to open a pad.
    if (obj == bar_ && (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::Shortcut ||
                        ev->type() == QEvent::KeyPress))
        refresh();
    // The event is passed on and not consumed, so the bar still opens the pad, now with fresh
    // states.
    return QObject::eventFilter(obj, ev);
}

void MainMenu::deposits() {
    // The target is stored before the check, so the session holds DEPOSIT on both paths, also when
    // the bank master opens in place of the selection.
    ctx_.session.xsecselc = QStringLiteral("DEPOSIT");
    store::Tables global(ctx_.global);
    if (company::depositNeedsBankCodes(global, ctx_.session.xcat)) {
        ctx_.messages.note(company::kNoBankCodeMessage);
        ctx_.open(QStringLiteral("bankmaster"));
        return;
    }
    ctx_.open(kSecselc);
}

void MainMenu::eReturn() {
    const bool proceed = ctx_.messages.ask(company::kEReturnQuestion);
    switch (company::eReturnStep(proceed, ctx_.session, ctx_.work, ctx_.clock.today())) {
    case company::EReturnStep::PaperReturn:
        ctx_.open(QStringLiteral("print27eq"));
        break;
    case company::EReturnStep::EReturn:
        ctx_.open(QStringLiteral("pdatf27eq"));
        break;
    case company::EReturnStep::CsiMissing: {
        ctx_.messages.info(company::kCsiMissingMessage, QStringLiteral("NIMBRAL"));
        // Without the download tools a file fetched from the portal by hand is the only way
        // to reach the e-return, so it is offered here.
        if (!ctx_.messages.ask(kUseDownloadedCsiQuestion)) break;
        const QString chosen = chooseCsiFile ? chooseCsiFile(bar_->window()) : QString();
        if (chosen.isEmpty()) break;
        const returns::CsiAdoption taken =
            returns::adoptCsiFile(ctx_.work, ctx_.session.xtanno, ctx_.clock.today(), chosen);
        if (!taken.ok) {
            ctx_.messages.warning(taken.message);
            break;
        }
        ctx_.messages.info(taken.message);
        ctx_.open(QStringLiteral("pdatf27eq"));
        break;
    }
    }
}

void MainMenu::prepareExcel() {
    transactions::prepareExcel(ctx_);
}

void MainMenu::importExcel() {
    // Without import files the user gets the message and is then taken to the spreadsheet step,
    // the same one that Prepare Excel runs.
    if (company::importFilesPresent(ctx_.work)) {
        ctx_.open(QStringLiteral("nxl"));
        return;
    }
    ctx_.messages.info(company::kNoImportFileMessage);
    prepareExcel();
}

} // namespace nimbral::ui
