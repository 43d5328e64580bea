#include "ui/housekeeping/download_screens.h"

#include "ui/common/app_context.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui::housekeeping {

namespace dl = nimbral::housekeeping;

DownloadScreen::DownloadScreen(AppContext& ctx, const dl::Utility& utility)
    : Screen(ctx, utility.screen), utility_(utility) {
    setWindowTitle(QStringLiteral("NIMBRAL"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(utility_.waitingText, this);
    text->setObjectName(QStringLiteral("waiting"));
    text->setAlignment(Qt::AlignCenter);
    QFont big = text->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    text->setFont(big);
    column->addWidget(text);
    status_ = new QLabel(utility_.fileName, this);
    status_->setObjectName(QStringLiteral("statusbar"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_);
    wait_ = new QTimer(this);
    wait_->setSingleShot(true);
    wait_->setInterval(kWaitMs);
    connect(wait_, &QTimer::timeout, this, &DownloadScreen::startDownload);
    wait_->start();
}

void DownloadScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    setFocus(Qt::OtherFocusReason); // so a key press reaches the wait
}

void DownloadScreen::keyPressEvent(QKeyEvent* e) {
    if (!started_) {
        startDownload();
        e->accept();
        return;
    }
    Screen::keyPressEvent(e);
}

void DownloadScreen::startDownload() {
    if (started_) return;
    started_ = true;
    wait_->stop();
    showStatus(QStringLiteral("Fetching %1").arg(utility_.fileName));
    dl::downloadUtility(ctx_.work, ctx_.settings, utility_, this,
                        [this](const dl::DownloadResult& r) { finished(r); });
}

void DownloadScreen::finished(const dl::DownloadResult& result) {
    AppContext& ctx = ctx_;
    const dl::Utility utility = utility_;
    closeScreen();
    if (!result.ok()) {
        ctx.messages.warning(result.message, QStringLiteral("NIMBRAL"));
        return;
    }
    ctx.messages.info(result.message, QStringLiteral("NIMBRAL"));
    if (!dl::openDownloaded(utility, result, ctx.work, ctx.platform.opener))
        ctx.messages.warning(QStringLiteral("%1 was downloaded but could not be opened.")
                                 .arg(QDir::toNativeSeparators(result.path)),
                             QStringLiteral("NIMBRAL"));
}

} // namespace nimbral::ui::housekeeping

namespace nimbral::ui {

void registerDownloadScreens(ScreenRegistry& registry) {
    for (const nimbral::housekeeping::Utility& u : nimbral::housekeeping::utilities())
        registry.add(u.screen, [u](AppContext& ctx) -> QWidget* {
            return new housekeeping::DownloadScreen(ctx, u);
        });
}

} // namespace nimbral::ui
