#include "ui/traces/traces_screens.h"

#include "core/platform/caps_lock.h"
#include "core/traces/tool.h"
#include "ui/common/app_context.h"
#include "ui/traces/demand_screens.h"
#include "ui/traces/pan_verify_screen.h"

namespace nimbral::ui {

namespace {
namespace tool = nimbral::traces;
}

void tracesLogin(AppContext& ctx) {
    platform::setCapsLock(false);
    const QString workDir = ctx.work.root();
    const tool::ToolOutcome out = tool::startTool(
        ctx.platform.launcher, workDir, tool::loginStart(tool::commonValues(workDir, ctx.session)));
    if (!out.started) ctx.messages.warning(out.message);
}

void registerTracesScreens(ScreenRegistry& registry) {
    // An action, not a window: the context shows nothing for a null screen.
    registry.add(QStringLiteral("cpclogin"), [](AppContext& ctx) -> QWidget* {
        tracesLogin(ctx);
        return nullptr;
    });
    registry.add(QStringLiteral("panverify"),
                 [](AppContext& ctx) -> QWidget* { return new traces::PanVerifyScreen(ctx); });
    registerTracesRequestScreens(registry);
}

} // namespace nimbral::ui
