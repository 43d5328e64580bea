#pragma once
// otmast: the collectee masters of the open company and year under one collection code.
#include "core/masters/collection_code.h"
#include "core/masters/master_book.h"
#include "core/masters/master_checks.h"
#include "core/masters/master_rules.h"
#include "core/store/table.h"
#include "ui/common/entry_list_screen.h"

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTableView;

namespace nimbral::ui {
class EntryForm;
class ListModel;
class PickList;
class PressChecks;
} // namespace nimbral::ui

namespace nimbral::ui::masters {

class OtmastScreen : public EntryListScreen {
    Q_OBJECT
public:
    explicit OtmastScreen(AppContext& ctx, QWidget* parent = nullptr);
    // Defined out of line because form_ is a unique_ptr to EntryForm, which is only forward
    // declared here; deleting it needs the complete type.
    ~OtmastScreen() override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void buildControls();
    void wireRules();
    // An entering rule that runs only when the user (not a returning window) enters.
    void onUserEnter(QWidget* control, std::function<void()> fn);
    QLineEdit* box(const QString& field) const;
    PickList* pickList(const QString& field) const;
    int status() const;
    nimbral::masters::RateChoice rateChoice() const;

    // Lists and rates
    void setSection(const QString& code, const QString& description);
    void fillCategories(int sno = -1);
    nimbral::masters::RateRow category() const;
    std::optional<nimbral::masters::RateRow> chosenCategory() const;
    void setDefaults();
    void loadCategoryRates();
    void showRates(const nimbral::masters::EntryRates& r);
    void showTotal();
    void setRateBoxesEnabled(bool on);
    void applyRateChoice(bool clicked);
    void applyChoiceEnables();
    void applyResidence();
    void statusLeft();
    void fillMasters();
    void sortMasters();
    void putMaster(qint64 recno);
    void putLine(qint64 recno) override { putMaster(recno); }
    void reloadList() override { fillMasters(); }
    qint64 keyAt(const QModelIndex& index) const;

    // PAN
    bool panLeft();
    void takePlaceholder(bool moveOn);

    // Entry and records
    nimbral::masters::MasterEntry entry() const;
    void showEntry(const nimbral::masters::MasterEntry& e);
    void loadMaster(qint64 recno, bool forEditing);
    void load(qint64 recno) override { loadMaster(recno, true); }
    void clearEntry();
    void modeChanged(Mode m) override;
    QString recordName() const override { return QStringLiteral("a collectee"); }

    // Save, Modify, Delete
    bool runSaveChecks();
    bool runModifyChecks();
    void showMasterChecks(const nimbral::masters::MasterChecks& c);
    void showWrittenRates(const nimbral::masters::MasterEntry& e, bool tell);
    nimbral::masters::MasterEntry entryToWrite(const nimbral::masters::MasterEntry& e) const;
    void afterWrite(qint64 recno);
    void add() override { save(); }
    void save();
    void modify() override;
    void remove() override;
    void cancel() override;
    void showSectionGrid();
    void hideSectionGrid();
    void chooseSection(int row);

    // Members are built in the order they are declared, so both table sets exist before book_ is
    // constructed and are destroyed after it. Keep them above it.
    store::Tables company_;
    store::Tables global_;
    nimbral::masters::MasterBook book_;

    QList<store::Row> states_;
    QList<store::Row> sections_;
    nimbral::masters::CollectionCodes codes_;
    QList<nimbral::masters::RateRow> rates_;
    QString loadedCode_;

    std::unique_ptr<EntryForm> form_;
    QLineEdit* category_ = nullptr;
    PickList* panList_ = nullptr;
    QComboBox* sortBy_ = nullptr;
    ListModel* masters_ = nullptr;
    QTableView* list_ = nullptr;
    QTableView* sectionGrid_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QPushButton* other_ = nullptr;
    PressChecks* saveChecks_ = nullptr;
    PressChecks* modifyChecks_ = nullptr;
};

} // namespace nimbral::ui::masters
