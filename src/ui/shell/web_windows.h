#pragma once
// The three web pages: the news strip at start-up, the tax diary of the tool window and
// the maker's web site of its menu pad. With an embedded browser each has its own window;
// without one the tax diary and the web site open in the system's browser, and the news
// strip shows the page's text. The news never delays start-up and shows nothing offline.
#include "core/base/settings.h"

#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace nimbral::ui {

struct AppContext;
class ScreenRegistry;

enum class WebPage { News, TaxDiary, WebSite };

// How a page's window looks on a screen of the given geometry.
struct WebWindowShape {
    QString name; // the registered name, also the window's object name
    QString caption;
    QUrl address;
    QRect geometry;
    Qt::WindowFlags flags;
};
WebWindowShape webWindowShape(WebPage page, const AppSettings& settings, const QRect& screen);

// What decides whether a run shows the pages in the embedded browser.
struct BrowserHost {
    bool built = false;          // the program has the embedded browser
    QString platform;            // the window-system plug-in in use
    bool sharedContexts = false; // GL contexts shared, asked for before the application began
    bool root = false;           // running as the superuser
    bool sandboxOff = false;     // the user turned the renderer's sandbox off himself
    bool rendererFound = false;  // the browser's renderer program is installed
};
BrowserHost currentBrowserHost();

// The embedded browser is used only where it can start: a real window system (never the
// offscreen one of the tests), shared contexts, its renderer installed, and not as root
// unless the user has turned the sandbox off knowingly; a renderer without its sandbox
// would read the pages with the superuser's rights. Elsewhere the system's browser.
bool embeddedBrowserUsable(const BrowserHost& host);

// True when this run shows the pages in the embedded browser.
bool embeddedBrowser();

// For main(), before the application object exists: what the embedded browser needs then.
void prepareEmbeddedBrowser();

// A page's window: top-level, placed and sized by its shape, the browser filling it.
class WebWindow : public QWidget {
    Q_OBJECT
public:
    WebWindow(const WebWindowShape& shape, QWidget* browser = nullptr);
    void setBrowser(QWidget* browser);
    QWidget* browser() const { return browser_; }

private:
    QWidget* browser_ = nullptr;
};

// Shows the tax diary or the web site: raises the window already open, opens a new one, or
// hands the address to the system's browser; without one says so and gives the address.
void showWebPage(AppContext& ctx, WebPage page);

// Starts fetching the news; its strip appears only once the page has arrived.
void startNewsStrip(AppContext& ctx);

// "news", "taxdiary", "website".
void registerWebWindows(ScreenRegistry& registry);

} // namespace nimbral::ui
