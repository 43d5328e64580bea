#include "ui/common/app_context.h"

#include "ui/common/screen.h"

#include <QMdiSubWindow>

namespace nimbral::ui {

namespace {
const char* const kNeedsCompany = "nimbralNeedsCompany";
}

void setNeedsCompany(QWidget* screen, bool needs) {
    screen->setProperty(kNeedsCompany, needs);
}

bool needsCompany(const QWidget* screen) {
    return screen->property(kNeedsCompany).toBool();
}

void closeScreenNow(QWidget* screen) {
    if (!screen) return;
    // Deleted at once, not later: the database it works on is about to go.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        // The result of close is ignored: a screen that declines to close is deleted all the same.
        // Deleting the sub-window deletes the screen as its child.
        screen->close();
        delete sub;
        return;
    }
    screen->close();
    delete screen;
}

company::OpenOutcome AppContext::openCompany(const QString& ccode,
                                             const company::OpenSteps& steps) {
    if (const QString why = companyCloseRefusal(); !why.isEmpty())
        return {company::OpenStatus::Refused, why, {}};
    closeCompanyNow();
    companies->setChanged([this] { changed(); });
    return companies->open(session, work, global, platform.keys, ccode, steps);
}

QString AppContext::companyCloseRefusal() const {
    if (!companyOpen()) return {};
    for (const QPointer<QWidget>& w : std::as_const(*shown)) {
        const auto* screen = qobject_cast<const Screen*>(w.data());
        if (!screen || !needsCompany(screen)) continue;
        if (const QString what = screen->unsavedWork(); !what.isEmpty())
            return QStringLiteral("The company stays open: %1 (%2). Save or cancel it, then try "
                                  "again.")
                .arg(what, screen->windowTitle());
    }
    return {};
}

bool AppContext::closeCompany() {
    if (const QString why = companyCloseRefusal(); !why.isEmpty()) {
        messages.warning(why);
        return false;
    }
    closeCompanyNow();
    return true;
}

void AppContext::closeCompanyNow() {
    auto list = shown;
    companies->setAboutToClose([list] {
        for (const QPointer<QWidget>& w : QList<QPointer<QWidget>>(*list))
            if (w && needsCompany(w)) closeScreenNow(w);
    });
    companies->setChanged([this] { changed(); });
    companies->close(session);
}

void AppContext::show(QWidget* screen) {
    if (!screen) return;
    shown->removeAll(QPointer<QWidget>());
    shown->append(screen);
    if (showScreen)
        showScreen(screen);
    else
        screen->show();
}

bool AppContext::open(const QString& name) {
    if (!screens || !screens->has(name)) return false;
    const bool needs = screens->needs(name) == Needs::Company;
    if (needs && !companyOpen()) {
        messages.warning(kNoCompanyOpen);
        return false;
    }
    QWidget* w = screens->create(name, *this);
    if (!w) return false;
    // Marked before it is shown, so a company closed from then on finds it.
    if (needs) setNeedsCompany(w);
    show(w);
    return true;
}

} // namespace nimbral::ui
