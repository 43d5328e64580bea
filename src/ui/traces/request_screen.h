#pragma once
// `requestcpc`: asks the TRACES portal, through the TRACES tool, for a filed statement's
// collectee certificates (Form 16A), consolidated file or justification report, and records
// the request numbers the tool returns when the screen closes.
#include "ui/common/screen.h"

#include <memory>

class QPushButton;

namespace nimbral::traces {
enum class ToolMode;
}

namespace nimbral::ui {
class EntryForm;
}

namespace nimbral::ui::traces {

// The requests and downloads need the company's CPC user id: without one the user is told
// and the company form opens for it to be given (or the open form comes forward); once it is
// saved the company opens again with the id. False then.
bool hasCpcUser(AppContext& ctx);

class RequestScreen : public Screen {
    Q_OBJECT
public:
    explicit RequestScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~RequestScreen() override;
    // The screen, or nothing when the company has no CPC user id.
    static QWidget* open(AppContext& ctx);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString financialYear() const;
    int quarter() const;
    void loadReceipt();
    // Reports a short receipt number and stores the box's value either way.
    void keepReceipt();
    void request(nimbral::traces::ToolMode mode);
    void takeRequests();

    std::unique_ptr<EntryForm> form_;
    bool taken_ = false;
};

} // namespace nimbral::ui::traces
