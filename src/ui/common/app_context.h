#pragma once
// What every screen is handed: the session, the open databases, the clock, the
// message service and the platform services. No screen looks any of these up.
#include "core/base/clock.h"
#include "core/base/settings.h"
#include "core/company/session.h"
#include "core/platform/platform.h"
#include "core/store/database.h"
#include "core/store/paths.h"
#include "ui/common/messages.h"
#include "ui/common/screen_registry.h"

#include <functional>
#include <memory>

class QWidget;
class QMdiArea;

namespace nimbral::ui {

struct AppContext {
    store::WorkFolder work;
    Session& session;
    store::Database& global;
    const Clock& clock;
    Messages& messages;
    platform::Services platform;
    AppSettings settings;
    // The open company's database, opened by the company selection; null when none.
    std::unique_ptr<store::Database> company;
    // Shows a screen as a sub-window of the main window (or top-level when there is none).
    std::function<void(QWidget*)> showScreen;
    // Called whenever the session changes in a way the menu and caption reflect.
    std::function<void()> sessionChanged;
    ScreenRegistry* screens = nullptr;

    // Creates the named screen and shows it; false when no such screen exists.
    bool open(const QString& name) {
        if (!screens) return false;
        QWidget* w = screens->create(name, *this);
        if (!w) return false;
        if (showScreen) showScreen(w);
        return true;
    }
    void changed() {
        if (sessionChanged) sessionChanged();
    }
};

} // namespace nimbral::ui
