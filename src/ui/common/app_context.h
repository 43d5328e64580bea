#pragma once
// What every screen is handed: the session, the open databases, the clock, the
// message service and the platform services. No screen looks any of these up.
#include "core/base/book.h"
#include "core/base/clock.h"
#include "core/base/settings.h"
#include "core/company/lifecycle.h"
#include "core/company/session.h"
#include "core/platform/platform.h"
#include "core/store/database.h"
#include "core/store/paths.h"
#include "ui/common/messages.h"
#include "ui/common/screen_registry.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace nimbral::ui {

// The platform services, never null: host ones in the program, fakes in tests.
struct Platform {
    platform::Launcher& launcher;
    platform::Opener& opener;
    platform::Drives& drives;
    platform::KeyStore& keys;
};

struct AppContext {
    store::WorkFolder work;
    Session& session;
    store::Database& global;
    const Clock& clock;
    Messages& messages;
    Platform platform;
    AppSettings settings = {};
    ScreenRegistry* screens = nullptr;
    // Shows a screen as a sub-window of the main window (or top-level when there is none).
    std::function<void(QWidget*)> showScreen = {};
    // Called whenever the session changes in a way the menu and caption reflect.
    std::function<void()> sessionChanged = {};
    // The open company: database and session values together.
    std::shared_ptr<company::CompanyLifecycle> companies =
        std::make_shared<company::CompanyLifecycle>();
    // Every screen shown through show(), so closing a company can close its screens.
    std::shared_ptr<QList<QPointer<QWidget>>> shown = std::make_shared<QList<QPointer<QWidget>>>();
    // What the books' committed units changed, for the open screens whose lists show it.
    std::shared_ptr<Changes> changes = std::make_shared<Changes>();

    bool companyOpen() const { return companies->isOpen(); }
    // The open company's database; a StoreError when none is open.
    store::Database& company() const { return companies->database(); }

    // Opens a company for session.xyear; the screens of the one open before close first.
    company::OpenOutcome openCompany(const QString& ccode, const company::OpenSteps& steps = {});
    // Closes every screen that needs the company, then the company. Each screen is asked
    // first: when one holds work not yet saved nothing is closed, the user is told, and false
    // is returned.
    bool closeCompany();
    // Why the company cannot close now (a screen's unsaved work); empty when it can.
    QString companyCloseRefusal() const;
    // Closes it whatever the screens hold: the program is ending.
    void closeCompanyNow();

    // Creates the named screen and shows it; false when it does not exist or cannot
    // open now (a screen that needs a company when none is open says so).
    bool open(const QString& name);
    // Shows a screen made by a screen.
    void show(QWidget* screen);
    void changed() {
        if (sessionChanged) sessionChanged();
    }
    // Tells the open screens what a committed unit changed.
    void announce(const Change& change) const { changes->announce(change); }
};

// Marks a screen as one that works on the open company.
void setNeedsCompany(QWidget* screen, bool needs = true);
bool needsCompany(const QWidget* screen);
// Closes the screen, and its sub-window when it has one, at once.
void closeScreenNow(QWidget* screen);

inline const QString kNoCompanyOpen = QStringLiteral("Please open a company first");

} // namespace nimbral::ui
