#pragma once
// Challan deposit entry: the challans by which one collection code's tax was paid into a bank,
// one after another, with the year's list of them in order of the date of deposit.
#include "core/company/bank_master.h"
#include "core/transactions/deposit_book.h"
#include "ui/common/entry_list_screen.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nimbral::ui {
class EntryForm;
class ListModel;
} // namespace nimbral::ui

namespace nimbral::ui::transactions {

class DepositScreen : public EntryListScreen {
    Q_OBJECT
public:
    // PerCode: the deposits of the chosen code. Mixed: single challans that pay several codes,
    // kept under their own code; their numbers are not held back for imports.
    enum class Kind { PerCode, Mixed };
    explicit DepositScreen(AppContext& ctx, Kind kind = Kind::PerCode, QWidget* parent = nullptr);
    ~DepositScreen() override;

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    // Restricted: a loaded deposit that is adjusted, of which only the date, the bank, the BSR
    // code and the challan serial may change.
    void buildControls();
    void wireRules();
    QLineEdit* box(const QString& name) const;
    QComboBox* banks() const;

    void loadBanks();
    // The bank master changed elsewhere: the list offers its banks again, keeping the bank
    // now chosen (offered as it is when it left the master, so nothing typed is lost).
    void banksChanged();
    void chooseBank(int index);
    void applyBookEntry();
    bool bookEntry() const;
    int bankIndexFor(const nimbral::transactions::DepositEntry& e);
    void showTotal();
    bool dnoOnMonth();

    nimbral::transactions::DepositEntry entry() const;
    void modeChanged(Mode m) override;
    QString recordName() const override { return QStringLiteral("a deposit"); }
    void clearForNext();
    void loadList();
    void putLine(qint64 recno) override;
    void reloadList() override { loadList(); }

    void add() override;
    void modify() override;
    void remove() override;
    void cancel() override;
    void load(qint64 recno) override;

    Kind kind_;
    store::Tables company_;
    store::Tables global_;
    nimbral::transactions::DepositBook book_;
    nimbral::transactions::DepositList lines_;
    QList<company::Bank> banks_;
    std::unique_ptr<EntryForm> form_;
    QCheckBox* bookEntry_ = nullptr;
    ListModel* deposits_ = nullptr;
    QTableView* list_ = nullptr;
    std::unique_ptr<Listening> bankNotices_;
};

} // namespace nimbral::ui::transactions
