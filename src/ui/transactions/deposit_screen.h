#pragma once
// Challan deposit entry: the challans by which one collection code's tax was paid into a bank,
// one after another, with the year's list of them in order of the date of deposit.
#include "core/company/bank_master.h"
#include "core/transactions/deposit_book.h"
#include "ui/common/screen.h"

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

class DepositScreen : public Screen {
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
    // Adding; Changing a loaded deposit; Restricted: a loaded deposit that is adjusted, of
    // which only the date, the bank, the BSR code and the challan serial may change.
    enum class Mode { Adding, Changing, Restricted };

    void buildControls();
    void wireRules();
    QLineEdit* box(const QString& name) const;
    QComboBox* banks() const;

    void loadBanks();
    void chooseBank(int index);
    void applyBookEntry();
    bool bookEntry() const;
    int bankIndexFor(const nimbral::transactions::DepositEntry& e);
    void showTotal();
    bool dnoOnMonth();

    nimbral::transactions::DepositEntry entry() const;
    void setMode(Mode m);
    void clearForNext();
    void loadList();
    void putLine(qint64 recno);

    void add();
    void modify();
    void remove();
    void cancel();
    void load(qint64 recno);
    // Another user changed the loaded deposit: say so and show what is stored.
    void changedMeanwhile();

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
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cancel_ = nullptr;

    Mode mode_ = Mode::Adding;
    qint64 loaded_ = 0;
    nimbral::store::Row loadedRow_; // as read, so a change by another user is seen
};

} // namespace nimbral::ui::transactions
