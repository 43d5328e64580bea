/*
 * Ties the name "trindex" to a factory that builds a new IndexingScreen from the context it is
 * given.
 */
#include "ui/shell/shell_screens.h"

#include "ui/common/app_context.h"
#include "ui/shell/trindex_screen.h"

namespace nimbral::ui {

void registerShellScreens(ScreenRegistry& screens) {
    screens.add(QStringLiteral("trindex"),
                [](AppContext& ctx) -> QWidget* { return new IndexingScreen(ctx); });
}

} // namespace nimbral::ui
