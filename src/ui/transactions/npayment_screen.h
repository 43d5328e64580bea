#pragma once
// Collection entry: one collection after another against the collectees of one collection
// code, with the tax worked out from the collectee's rates, and the year's list of them.
#include "core/transactions/collectees.h"
#include "core/transactions/collection_book.h"
#include "ui/common/entry_list_screen.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace nimbral::ui {
class EntryForm;
}

namespace nimbral::ui::transactions {

class CollectionModel;
class NameSearch;

class NpaymentScreen : public EntryListScreen {
    Q_OBJECT
public:
    explicit NpaymentScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~NpaymentScreen() override;

    // Whether the screen may close now (not while a collection is loaded, a match list is
    // up, the list is limited to one collectee or an adjusted collection was refused).
    bool closable() const;
    QString unsavedWork() const override;

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    using Order = nimbral::transactions::CollectionOrder;

    void buildControls();
    void wireRules();
    QLineEdit* box(const QString& name) const;
    void onUserEnter(QWidget* control, std::function<void()> fn);

    // Collectee
    void chooseCollectee(int index);
    bool collecteeChosen() const;
    void setRatesTyped(bool typed);

    // Amounts
    nimbral::transactions::CollectionRates rates() const;
    void showRates(const nimbral::transactions::CollectionRates& r);
    void showAmounts(const nimbral::transactions::CollectionAmounts& a);
    void amountLeft();
    void ratesLeft();
    void amountsLeft();
    void dateLeft();
    bool dnoOnDate();

    // Entry and list
    nimbral::transactions::CollectionEntry entry() const;
    void showStop(const Checks& checks);
    void modeChanged(Mode m) override;
    void clearAll();
    void clearForNext();
    Order order() const;
    void loadList();
    void sortList();
    void showOrder();
    void putLine(qint64 recno) override;
    void reloadList() override { loadList(); }
    void toLastRow();
    void showPrevious(const QString& ocode);
    void limitTo(int index);
    void showListPage();

    // Buttons and the list
    void add() override;
    void modify() override;
    void remove() override;
    void cancel() override;
    void clearSearch();
    void load(qint64 recno) override;
    // Shows why the book refused (adjusted: that message); false when it did not.
    bool refused(Refusal why, const QString& adjusted);
    // Changed elsewhere while loaded here: shown as it is now, refused when now adjusted.
    void loadedChanged() override;

    store::Tables company_;
    nimbral::transactions::CollectionBook book_;
    nimbral::transactions::Totmast totmast_;
    std::unique_ptr<EntryForm> form_;
    NameSearch* payeeSearch_ = nullptr;
    NameSearch* nameSearch_ = nullptr;
    CollectionModel* collections_ = nullptr;
    QTableView* list_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    QComboBox* sortBy_ = nullptr;
    QLabel* narrLabel_ = nullptr;
    QPushButton* clearSearch_ = nullptr;

    int status_ = 0;          // the chosen collectee's status; 0 when none is known
    bool ratesTyped_ = false; // the collectee now chosen has its rates typed
    QString limitedTo_;       // the collectee the list is limited to
    bool limited_ = false;
    bool held_ = false; // an adjusted collection was refused: open until Cancel
};

} // namespace nimbral::ui::transactions
