#pragma once
// The Bank Master screen: the BSR codes the deposit screens offer.
#include "core/company/bank_master.h"
#include "ui/common/entry_list_screen.h"

#include <memory>
#include <optional>

class QPushButton;
class QTableView;

namespace nimbral::ui {

class EntryForm;
class ListModel;

class BankMasterScreen : public EntryListScreen {
    Q_OBJECT
public:
    explicit BankMasterScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~BankMasterScreen() override;

private:
    company::Bank typed() const;
    void showGrid(bool picking);
    void refreshGrid();
    void pick(int row, bool hideGrid);
    void modeChanged(Mode m) override;
    QString recordName() const override { return QStringLiteral("a bank"); }
    void add() override;
    void modify() override;
    void remove() override;
    // Leaves the screen, as Escape does.
    void cancel() override;
    void afresh() override;
    // The bank last picked, found again in the list re-read.
    void load(qint64 key) override;
    void putLine(qint64) override { refreshGrid(); }
    void reloadList() override { refreshGrid(); }

    std::unique_ptr<store::Tables> global_;
    std::unique_ptr<company::BankMaster> banks_;
    std::unique_ptr<EntryForm> form_;
    ListModel* rows_ = nullptr;
    QTableView* grid_ = nullptr;
    std::optional<company::Bank> picked_; // as the list showed it
    QString lastPicked_;                  // its code, kept when the entry starts afresh
    // True while rows can be picked for a change, false while the list is for viewing.
    bool picking_ = false;
};

} // namespace nimbral::ui
