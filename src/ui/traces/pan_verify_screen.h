#pragma once
// `panverify`: one PAN handed to the TRACES tool (mode 2), which shows the result itself.
#include "ui/common/screen.h"

#include <memory>

class QPushButton;

namespace nimbral::ui {
class EntryForm;
}

namespace nimbral::ui::traces {

class PanVerifyScreen : public Screen {
    Q_OBJECT
public:
    explicit PanVerifyScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~PanVerifyScreen() override;

private:
    void verify();

    std::unique_ptr<EntryForm> form_;
    QPushButton* verify_ = nullptr;
};

} // namespace nimbral::ui::traces
