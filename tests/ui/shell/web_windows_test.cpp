// The news strip, the tax diary of the tool window and the web-site pad: their windows'
// captions, sizes and frames, the choice of the embedded browser, and the system's browser
// (the tests' path: the embedded one never starts offscreen).
#include "support/local_http_server.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/tool_window.h"
#include "ui/shell/web_windows.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

using namespace nimbral;
using Answer = test::LocalHttpServer::Answer;

namespace {

struct Env : test::UiFixture {
    test::LocalHttpServer server;
    Env() {
        ui::registerWebWindows(screens);
        ctx.settings.allowPlainHttp = true;
        ctx.settings.webTimeoutMs = 5000;
    }
    ~Env() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::WebWindow*>(w)) delete w;
    }
    static ui::WebWindow* window(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                if (auto* web = qobject_cast<ui::WebWindow*>(w)) return web;
        return nullptr;
    }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->geometry(); }
};

const Qt::WindowFlags kMinMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

} // namespace

class WebWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void eachPageHasTheSizeCaptionAndFrameOfItsWindow() {
        AppSettings s;
        s.makerName = QStringLiteral("Maker & Sons");
        const QRect screen(0, 0, 1920, 1080);
        const auto news = ui::webWindowShape(ui::WebPage::News, s, screen);
        QCOMPARE(news.geometry, QRect(0, 1080 - 270, 1920, 150));
        QVERIFY(news.flags & Qt::FramelessWindowHint);
        QCOMPARE(news.address, QUrl(s.newsUrl));
        const auto diary = ui::webWindowShape(ui::WebPage::TaxDiary, s, screen);
        const auto site = ui::webWindowShape(ui::WebPage::WebSite, s, screen);
        QCOMPARE(diary.caption, QStringLiteral("IT"));
        QCOMPARE(diary.address, s.taxDiaryUrl());
        QCOMPARE(site.caption, s.makerName);
        QCOMPARE(site.address, QUrl(s.webSiteUrl));
        for (const auto& shape : {diary, site}) {
            QCOMPARE(shape.geometry, QRect(320, 156, 1280, 768));
            QVERIFY(shape.flags & Qt::WindowTitleHint);
            QVERIFY(!(shape.flags & kMinMax));
            QVERIFY(!(shape.flags & Qt::WindowSystemMenuHint));
            // The window takes the shape and keeps its size.
            ui::WebWindow w(shape, new QWidget);
            QCOMPARE(w.windowTitle(), shape.caption);
            QCOMPARE(w.objectName(), shape.name);
            QCOMPARE(w.geometry(), shape.geometry);
            QCOMPARE(w.minimumSize(), w.maximumSize());
            QVERIFY(!(w.windowFlags() & kMinMax));
            QCOMPARE(w.browser()->parentWidget(), &w);
        }
    }

    void theEmbeddedBrowserIsUsedOnlyWhereItCanStart() {
        const ui::BrowserHost usable{.built = true,
                                     .platform = QStringLiteral("xcb"),
                                     .sharedContexts = true,
                                     .root = false,
                                     .sandboxOff = false,
                                     .rendererFound = true};
        const struct {
            const char* label;
            std::function<void(ui::BrowserHost&)> change;
            bool embedded;
        } cases[] = {
            {"a desktop user", [](ui::BrowserHost&) {}, true},
            {"wayland", [](ui::BrowserHost& h) { h.platform = QStringLiteral("wayland"); }, true},
            {"built without it", [](ui::BrowserHost& h) { h.built = false; }, false},
            {"offscreen (tests)",
             [](ui::BrowserHost& h) { h.platform = QStringLiteral("offscreen"); }, false},
            {"minimal", [](ui::BrowserHost& h) { h.platform = QStringLiteral("minimal"); }, false},
            {"contexts not shared", [](ui::BrowserHost& h) { h.sharedContexts = false; }, false},
            {"renderer missing", [](ui::BrowserHost& h) { h.rendererFound = false; }, false},
            {"root", [](ui::BrowserHost& h) { h.root = true; }, false},
            {"root, sandbox turned off",
             [](ui::BrowserHost& h) {
                 h.root = true;
                 h.sandboxOff = true;
             },
             true},
        };
        for (const auto& c : cases) {
            ui::BrowserHost host = usable;
            c.change(host);
            QVERIFY2(ui::embeddedBrowserUsable(host) == c.embedded, c.label);
        }
        // The tests' own process never starts the browser's renderer.
        QVERIFY(!ui::embeddedBrowser());
        QCOMPARE(ui::currentBrowserHost().platform, QStringLiteral("offscreen"));
    }

    void theTaxDiaryButtonAndTheWebSitePadOpenTheirPages() {
        Env env;
        env.ctx.settings.webSiteName = QStringLiteral("nimbral.example");
        ui::ToolWindow tool(env.ctx, {}, nullptr);
        auto* diary = tool.findChild<QPushButton*>(QStringLiteral("taxdiary"));
        QVERIFY(diary);
        QCOMPARE(diary->text(), QStringLiteral("TAX DIARY"));
        QMenuBar bar;
        ui::MainMenu menu(env.ctx, &bar, {});
        QAction* site = nullptr;
        for (QAction* a : bar.actions())
            if (a->objectName() == u"website") site = a;
        QVERIFY(site);
        QCOMPARE(site->text().remove(u'&'), env.ctx.settings.webSiteName);

        const struct {
            const char* name;
            std::function<void()> press;
            QString caption;
            QUrl address;
        } cases[] = {
            {"taxdiary", [&] { diary->click(); }, QStringLiteral("IT"),
             env.ctx.settings.taxDiaryUrl()},
            {"website", [&] { site->trigger(); }, env.ctx.settings.makerName,
             QUrl(env.ctx.settings.webSiteUrl)},
        };
        for (const auto& c : cases) {
            env.opener.opened.clear();
            c.press();
            // The tests run offscreen, where the pages go to the system's browser.
            QCOMPARE(env.opener.opened, QStringList{c.address.toString()});
            QVERIFY(!Env::window(QString::fromLatin1(c.name)));
            QVERIFY2(env.messages.shown.isEmpty(), c.name);
        }
        QCOMPARE(env.ctx.settings.taxDiaryUrl().path(), QStringLiteral("/Pages/deadline.aspx"));
        QCOMPARE(env.ctx.settings.taxDiaryUrl().query(), QStringLiteral("lang=eng"));
    }

    void aBrowserThatCannotOpenThePageIsSaidOnce() {
        Env env;
        env.opener.succeed = false;
        QVERIFY(!env.ctx.open(QStringLiteral("taxdiary"))); // nothing of the main window's
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown.first().text.contains(env.ctx.settings.taxDiaryUrl().host()));
        QVERIFY(env.messages.shown.first().text.startsWith(
            QStringLiteral("No web browser is set up on this system")));
    }

    void theNewsStripAppearsAtTheBottomOnceThePageHasArrived() {
        Env env;
        env.server.serve("/news.html", Answer::ok("<p>Returns for the quarter are due</p>"));
        env.ctx.settings.newsUrl = env.server.address(QStringLiteral("news.html"));
        env.ctx.open(QStringLiteral("news"));
        // Start-up goes on at once: the strip is not shown before the page is there.
        ui::WebWindow* strip = Env::window(QStringLiteral("news"));
        QVERIFY(strip && !strip->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 30000);
        const QRect screen = Env::screenArea();
        QCOMPARE(strip->geometry(),
                 QRect(screen.left(), screen.bottom() + 1 - 270, screen.width(), 150));
        QVERIFY(strip->windowFlags() & Qt::FramelessWindowHint);
        auto* text = strip->findChild<QTextBrowser*>();
        QVERIFY(text);
        QVERIFY(text->toPlainText().contains(QStringLiteral("Returns for the quarter")));
        QVERIFY(env.messages.shown.isEmpty());
        // One strip, however often start-up asks.
        env.ctx.open(QStringLiteral("news"));
        int strips = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            strips += w->objectName() == u"news";
        QCOMPARE(strips, 1);
    }

    void theNewsStripShowsNothingWhenOffline() {
        const struct {
            const char* label;
            bool listening;
            Answer answer;
        } cases[] = {
            {"no server", false, Answer::ok("x")},
            {"404", true, Answer{404, "gone", {}, false}},
        };
        for (const auto& c : cases) {
            Env env;
            env.server.serve("/news.html", c.answer);
            if (c.listening) {
                env.ctx.settings.newsUrl = env.server.address(QStringLiteral("news.html"));
            } else {
                QTcpServer closed;
                closed.listen(QHostAddress::LocalHost, 0);
                env.ctx.settings.newsUrl =
                    QStringLiteral("http://127.0.0.1:%1/news.html").arg(closed.serverPort());
            }
            env.ctx.open(QStringLiteral("news"));
            QPointer<ui::WebWindow> strip = Env::window(QStringLiteral("news"));
            QVERIFY2(strip, c.label);
            QTRY_VERIFY_WITH_TIMEOUT(
                (QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), !strip),
                30000);
            QVERIFY2(env.messages.shown.isEmpty(), c.label);
        }
    }
};

QTEST_MAIN(WebWindowsTest)
#include "web_windows_test.moc"
