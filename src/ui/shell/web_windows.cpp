#include "ui/shell/web_windows.h"

#include "core/housekeeping/downloads.h"
#include "ui/common/app_context.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>
#ifdef NIMBRAL_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace nimbral::ui {

namespace {

constexpr int kNewsAboveBottom = 270; // the strip's top edge above the screen's bottom
constexpr int kNewsHeight = 150;
constexpr QSize kPageSize(1280, 768);

QRect screenArea() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(QPoint(0, 0), kPageSize);
}

WebWindow* openWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            if (auto* web = qobject_cast<WebWindow*>(w)) return web;
    return nullptr;
}

// These windows have no parent; they go when they are closed or the program ends.
void endWithProgram(QWidget* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, &QObject::deleteLater);
}

} // namespace

WebWindowShape webWindowShape(WebPage page, const AppSettings& settings, const QRect& screen) {
    // No minimise or maximise buttons; the size is fixed.
    const Qt::WindowFlags framed =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kPageSize, screen);
    switch (page) {
    case WebPage::News:
        return {QStringLiteral("news"), QString(), QUrl(settings.newsUrl),
                QRect(screen.left(), screen.bottom() + 1 - kNewsAboveBottom, screen.width(),
                      kNewsHeight),
                Qt::Window | Qt::FramelessWindowHint};
    case WebPage::TaxDiary:
        return {QStringLiteral("taxdiary"), QStringLiteral("IT"), settings.taxDiaryUrl(), centred,
                framed};
    case WebPage::WebSite:
        break;
    }
    return {QStringLiteral("website"), settings.makerName, QUrl(settings.webSiteUrl), centred,
            framed};
}

BrowserHost currentBrowserHost() {
    BrowserHost host;
#ifdef NIMBRAL_HAVE_WEBENGINE
    host.built = true;
#endif
    host.platform = QGuiApplication::platformName();
    host.sharedContexts = QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    host.root = ::geteuid() == 0;
#endif
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    host.sandboxOff = (!disable.isEmpty() && disable != "0") ||
                      qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox") ||
                      QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
    // Where the browser looks for its renderer; a missing one would end the program.
#ifdef Q_OS_WIN
    const QString renderer = QStringLiteral("QtWebEngineProcess.exe");
#else
    const QString renderer = QStringLiteral("QtWebEngineProcess");
#endif
    const QString given = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    host.rendererFound =
        given.isEmpty()
            ? QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath))
                                    .filePath(renderer)) ||
                  QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(renderer))
            : QFileInfo(given).isExecutable();
    return host;
}

bool embeddedBrowserUsable(const BrowserHost& host) {
    if (!host.built || !host.sharedContexts || !host.rendererFound) return false;
    if (host.platform == u"offscreen" || host.platform == u"minimal") return false;
    return !host.root || host.sandboxOff;
}

bool embeddedBrowser() {
    return embeddedBrowserUsable(currentBrowserHost());
}

void prepareEmbeddedBrowser() {
#ifdef NIMBRAL_HAVE_WEBENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

WebWindow::WebWindow(const WebWindowShape& shape, QWidget* browser)
    : QWidget(nullptr, shape.flags) {
    setObjectName(shape.name);
    setWindowTitle(shape.caption);
    setGeometry(shape.geometry);
    setFixedSize(shape.geometry.size());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (browser) setBrowser(browser);
}

void WebWindow::setBrowser(QWidget* browser) {
    delete browser_;
    browser_ = browser;
    browser_->setParent(this);
    layout()->addWidget(browser_);
}

namespace {

void showInSystemBrowser(AppContext& ctx, const QUrl& address) {
    if (!ctx.platform.opener.open(address.toString()))
        ctx.messages.warning(
            QStringLiteral("No web browser is set up on this system to show the page.\n"
                           "Its address is %1")
                .arg(address.toDisplayString()));
}

#ifdef NIMBRAL_HAVE_WEBENGINE
// A view whose renderer dies (it could not start, or crashed) gives up its window; the
// caller then falls back to what the program does without the embedded browser.
QWebEngineView* newView(WebWindow* window, std::function<void()> fallBack) {
    auto* view = new QWebEngineView;
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, window,
                     [window, fallBack = std::move(fallBack)](
                         QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         window->close();
                         if (fallBack) fallBack();
                     });
    return view;
}
#endif

} // namespace

void showWebPage(AppContext& ctx, WebPage page) {
    const WebWindowShape shape = webWindowShape(page, ctx.settings, screenArea());
    if (!embeddedBrowser()) {
        showInSystemBrowser(ctx, shape.address);
        return;
    }
#ifdef NIMBRAL_HAVE_WEBENGINE
    if (WebWindow* open = openWindow(shape.name)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new WebWindow(shape);
    endWithProgram(window);
    const QUrl address = shape.address;
    QWebEngineView* view = newView(window, [&ctx, address] { showInSystemBrowser(ctx, address); });
    window->setBrowser(view);
    view->load(address);
    window->show();
#endif
}

namespace {

// Without an embedded browser the strip shows the page's text; links go to the browser.
void startNewsText(AppContext& ctx, WebWindow* strip) {
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("newsText"));
    text->setOpenLinks(false);
    text->setFrameShape(QFrame::NoFrame);
    strip->setBrowser(text);
    platform::Opener& opener = ctx.platform.opener;
    const QUrl base = webWindowShape(WebPage::News, ctx.settings, screenArea()).address;
    QObject::connect(text, &QTextBrowser::anchorClicked, strip, [&opener, base](const QUrl& link) {
        const QUrl to = base.resolved(link);
        if (to.scheme() == u"https" || to.scheme() == u"http") opener.open(to.toString());
    });
    housekeeping::fetchPage(base, ctx.settings, strip,
                            [strip, text, base](std::optional<QByteArray> page) {
                                // Offline or refused: no strip and no message.
                                if (!page) {
                                    strip->deleteLater();
                                    return;
                                }
                                text->document()->setBaseUrl(base);
                                text->setHtml(QString::fromUtf8(*page));
                                strip->show();
                            });
}

} // namespace

void startNewsStrip(AppContext& ctx) {
    if (openWindow(QStringLiteral("news"))) return;
    const WebWindowShape shape = webWindowShape(WebPage::News, ctx.settings, screenArea());
    if (!housekeeping::fetchable(shape.address, ctx.settings)) return;
    auto* strip = new WebWindow(shape);
    // The keyboard stays with the main window's screens.
    strip->setAttribute(Qt::WA_ShowWithoutActivating);
    endWithProgram(strip);
    if (!embeddedBrowser()) {
        startNewsText(ctx, strip);
        return;
    }
#ifdef NIMBRAL_HAVE_WEBENGINE
    // A renderer that cannot start leaves no strip, as being offline does.
    QWebEngineView* view = newView(strip, nullptr);
    strip->setBrowser(view);
    QObject::connect(view, &QWebEngineView::loadFinished, strip, [strip](bool ok) {
        if (strip->isVisible()) return;
        if (ok)
            strip->show();
        else
            strip->deleteLater();
    });
    view->load(shape.address);
#endif
}

void registerWebWindows(ScreenRegistry& registry) {
    // Windows of their own, not screens of the main window: the factories show them.
    registry.add(QStringLiteral("news"), [](AppContext& ctx) -> QWidget* {
        startNewsStrip(ctx);
        return nullptr;
    });
    registry.add(QStringLiteral("taxdiary"), [](AppContext& ctx) -> QWidget* {
        showWebPage(ctx, WebPage::TaxDiary);
        return nullptr;
    });
    registry.add(QStringLiteral("website"), [](AppContext& ctx) -> QWidget* {
        showWebPage(ctx, WebPage::WebSite);
        return nullptr;
    });
}

} // namespace nimbral::ui
