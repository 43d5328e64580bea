#pragma once
// The Bank Master screen: the BSR codes the deposit screens offer.
#include "core/company/bank_master.h"
#include "ui/common/screen.h"

#include <memory>
#include <optional>

class QPushButton;
class QTableView;

namespace nimbral::ui {

class EntryForm;
class ListModel;

class BankMasterScreen : public Screen {
    Q_OBJECT
public:
    explicit BankMasterScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~BankMasterScreen() override;

private:
    company::Bank typed() const;
    void showGrid(bool picking);
    void refreshGrid();
    void pick(int row, bool hideGrid);
    void resetButtons();
    void addition();
    void modify();
    void remove();
    void cancel();
    // Another user changed or deleted the picked bank: say so and show what is stored.
    void changedMeanwhile(Refusal what);

    std::unique_ptr<store::Tables> global_;
    std::unique_ptr<company::BankMaster> banks_;
    std::unique_ptr<EntryForm> form_;
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    ListModel* rows_ = nullptr;
    QTableView* grid_ = nullptr;
    std::optional<company::Bank> picked_; // as the list showed it
    bool picking_ = false;
};

} // namespace nimbral::ui
