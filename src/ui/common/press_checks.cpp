#include "ui/common/press_checks.h"

#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/screen.h"

#include <QPushButton>

namespace nimbral::ui {

PressChecks::PressChecks(Screen& screen, QPushButton* button, std::function<bool()> check)
    : QObject(button) {
    FocusReasons& reasons = screen.reasons();
    screen.hooks().onEnter(button, [this, &reasons, button, check] {
        // A click is served by the press itself; a window coming back is not reaching it.
        if (reasons.movedOn(button)) noted_ = check();
    });
    screen.hooks().onLeave(button, [this, &reasons, button] {
        if (reasons.byUser(button)) noted_ = false;
        return true;
    });
    // Watched after the hooks, so its filter stands in front of theirs and they read the
    // reason of this focus change, not the one before.
    reasons.watch(button);
}

bool PressChecks::take() {
    const bool was = noted_;
    noted_ = false;
    return was;
}

} // namespace nimbral::ui
