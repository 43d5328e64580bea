/*
 * Builds a frameless, always-on-top window with product, version, folder, machine and user
 * details, and closes it by timer. The constructor reads the global tables once into plain labels.
 * showFor stores the callback and the window to follow, then starts the timer; the event filter
 * re-centres while that window moves, and closeEvent detaches the filter and queues the callback.
 * The widget deletes itself on close, so create it with new and do not touch it afterwards.
 */
#include "ui/shell/about_screen.h"

#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/company/startup.h"
#include "ui/common/app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
QLabel* value(const QString& name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

// Takes the first variable that is not empty, in list order: with USERNAME unset and USER=anna the
// result is anna. If all three are empty the label simply stays blank.
QString systemUserName() {
    for (const char* var : {"USERNAME", "USER", "LOGNAME"})
        if (const QString u = qEnvironmentVariable(var); !u.isEmpty()) return u;
    return {};
}
} // namespace

AboutScreen::AboutScreen(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("about"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);

    store::Tables global(ctx.global);
    QString release, releaseDate;
    // The version is stored before the date is read, so a store error in the date lookup still
    // leaves the version on show. An empty version table raises nothing here and leaves release
    // empty.
    try {
        if (const auto row = global.first(QStringLiteral("version")))
            release = formatScaled(row->number(QStringLiteral("version")), 2);
        releaseDate = dmy(company::releaseDate(global));
    } catch (const store::StoreError&) {
        // The About screen shows what it can; start-up reports a broken table itself.
    }

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/index.png")));

    auto* product = new QLabel(QStringLiteral("NIMBRAL"));
    product->setObjectName(QStringLiteral("product"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    product->setFont(big);

    auto* text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(new QLabel(QStringLiteral("(Software on Tax  Collected at Source)")));
    text->addSpacing(8);
    text->addWidget(value(QStringLiteral("makerName"), ctx.settings.makerName));
    text->addWidget(value(QStringLiteral("makerAddress"), ctx.settings.makerAddress));
    text->addWidget(value(QStringLiteral("supportContacts"), ctx.settings.supportContacts));
    text->addSpacing(8);
    auto* facts = new QFormLayout;
    facts->addRow(QStringLiteral("ver "), value(QStringLiteral("version"), release));
    facts->addRow(QStringLiteral("Release Date : "),
                  value(QStringLiteral("releaseDate"), releaseDate));
    facts->addRow(QStringLiteral("Software Path"),
                  value(QStringLiteral("softwarePath"), QDir::toNativeSeparators(ctx.work.root())));
    text->addLayout(facts);
    text->addWidget(value(QStringLiteral("machineName"), QSysInfo::machineHostName()));
    text->addWidget(value(QStringLiteral("userName"), systemUserName()));
    text->addStretch();

    // Without a title bar the screen draws its own edge.
    auto* edge = new QFrame;
    edge->setFrameShape(QFrame::Box);
    edge->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    // No outer margin puts the frame's line right at the window's border; the inner 24 pixels keep
    // the content off it.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(edge);
    auto* row = new QHBoxLayout(edge);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(text);
}

void AboutScreen::showFor(int ms, QWidget* over, std::function<void()> done) {
    done_ = std::move(done);
    // The size must be settled first, because centre() works from rect().
    adjustSize();
    // At start-up the main window is still on its way to its maximised size, which the
    // system gives it only later.
    over_ = over;
    if (over) over->installEventFilter(this);
    centre();
    show();
    raise();
    // With this as context the timer dies with the widget, so closing the screen early leaves no
    // late call behind.
    QTimer::singleShot(ms, this, &QWidget::close);
}

void AboutScreen::centre() {
    // over_ turns null when the followed window is destroyed, and the screen then serves instead.
    // For a 1000 x 800 area at 0,0 and a 400 x 300 window the centres are 499,399 and 199,149, so
    // it moves to 300,250.
    const QRect area = over_ ? over_->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}

bool AboutScreen::eventFilter(QObject* watched, QEvent* e) {
    if (watched == over_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize ||
                             e->type() == QEvent::WindowStateChange))
        centre();
    return QWidget::eventFilter(watched, e);
}

void AboutScreen::closeEvent(QCloseEvent* e) {
    // The exchange below empties done_, so a second close event cannot run the callback twice. Its
    // timer hangs on qApp, not on this widget, which is about to be deleted.
    if (over_) over_->removeEventFilter(this);
    QWidget::closeEvent(e);
    // Carry on once the screen is really gone, not while it still shows under a message.
    if (auto done = std::exchange(done_, {})) QTimer::singleShot(0, qApp, std::move(done));
}

} // namespace nimbral::ui
