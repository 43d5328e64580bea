#pragma once
// `pdatf27eq`: the quarter, the person responsible, the date of the return and the previous
// quarter's acknowledgement number (Form 143: the previous statement's token) for the
// quarterly e-return of the year's form. View checks them, keeps them
// in the company records, writes the statement and starts the validator on it.
#include "core/base/checks.h"
#include "ui/common/screen.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace nimbral::ui {
class EntryForm;
class PressChecks;
} // namespace nimbral::ui

namespace nimbral::ui::returns {

class EReturnScreen : public Screen {
    Q_OBJECT
public:
    explicit EReturnScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~EReturnScreen() override;

    // Asks for the CSI file downloaded by hand; empty when none is chosen. A file dialog
    // unless replaced (tests).
    std::function<QString(QWidget*)> chooseCsiFile;

    // The screen's checks on what the boxes hold, in the order they are made.
    Checks checks();
    int quarter() const;

protected:
    void showEvent(QShowEvent* ev) override;

private:
    void build();
    void wireRules();
    void loadAck();
    // Quarter 1 of the first Form 143 year: the acknowledgement box is not asked for.
    bool noEarlierStatement() const;
    void keepEntries();
    void view();
    void adoptCsi();

    std::unique_ptr<EntryForm> form_;
    QPushButton* view_ = nullptr;
    QPushButton* csi_ = nullptr;
    PressChecks* viewChecks_ = nullptr;
    bool shown_ = false;
};

} // namespace nimbral::ui::returns
