#pragma once
// The TRACES requests, downloads and demand status of the CPC - TRACES pad: `requestcpc`,
// `downcpc`, `demandstatus` (an action: the tool started in mode 7) and `demandshow` (the
// files the tool left in the traces folder, opened with the system's program).
#include "ui/common/screen.h"

class QTableView;

namespace nimbral::ui {

class ListModel;
class ScreenRegistry;
struct AppContext;

void registerTracesRequestScreens(ScreenRegistry& registry);

// Demand Status Download: Caps Lock off and the tool started in mode 7; a missing tool is told.
void demandStatusDownload(AppContext& ctx);

namespace traces {

class DemandShowScreen : public Screen {
    Q_OBJECT
public:
    explicit DemandShowScreen(AppContext& ctx, QWidget* parent = nullptr);
    // The screen, or nothing (and a message) when the traces folder holds no file.
    static QWidget* open(AppContext& ctx);

private:
    void openCurrent();

    ListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QStringList paths_;
};

} // namespace traces
} // namespace nimbral::ui
