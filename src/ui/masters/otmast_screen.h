#pragma once
// otmast: the collectee masters of the open company and year under one collection code.
#include "core/masters/master_book.h"
#include "core/masters/master_checks.h"
#include "core/store/table.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nimbral::ui {
struct AppContext;
class FieldHooks;
class FocusReasons;
class PickList;
} // namespace nimbral::ui

namespace nimbral::ui::masters {

class OtmastScreen : public QWidget {
    Q_OBJECT
public:
    explicit OtmastScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~OtmastScreen() override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    enum class Mode { Adding, Showing, Editing };

    void buildControls();
    void wireRules();
    void hook(QWidget* control, const QString& statusText, std::function<void()> onEnter = {});

    // Lists and rates
    void setSection(const QString& code, const QString& description);
    void fillCategories(int sno = -1);
    void loadCategoryRates();
    void showTotal();
    void setRateBoxesEnabled(bool on);
    void applyRateChoice(bool clicked);
    void applyChoiceEnables();
    void statusLeft();
    void fillMasters();

    // PAN
    bool panLeft();
    void takePlaceholder(bool moveOn);

    // Entry and records
    nimbral::masters::MasterEntry entry() const;
    void showEntry(const nimbral::masters::MasterEntry& e);
    void loadMaster(int row, bool forEditing);
    void clearEntry();
    void setMode(Mode m);
    void focusField(const QString& field);

    // Save, Modify, Delete
    bool runSaveChecks();
    bool runModifyChecks();
    void showChecks(const nimbral::masters::Checks& c);
    void applyNoPanRule(bool withMessage);
    void save();
    void modify();
    bool refuseDelete(const QString& message);
    void remove();
    void cancel();
    void showSectionGrid();
    void chooseSection(int row);

    AppContext& ctx_;
    store::Tables company_;
    store::Tables global_;
    nimbral::masters::MasterBook book_;
    FieldHooks* hooks_ = nullptr;
    FocusReasons* reasons_ = nullptr;

    QList<store::Row> states_;
    QList<store::Row> sections_;
    QList<nimbral::masters::RateRow> rates_;
    Mode mode_ = Mode::Adding;
    qint64 loadedRecno_ = 0;
    QString loadedCode_;
    bool saveChecked_ = false;   // the checks ran when Save was reached
    bool modifyChecked_ = false; // likewise for Modify

    QLineEdit* category_ = nullptr;
    QLineEdit* ocode_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* add_[4] = {};
    QLineEdit* pinno_ = nullptr;
    QComboBox* state_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QLineEdit* panno_ = nullptr;
    PickList* panList_ = nullptr;
    PickList* status_ = nullptr;
    PickList* sStatus_ = nullptr;
    PickList* tdsRAt_ = nullptr;
    QLineEdit* trate_ = nullptr;
    QLineEdit* surcharge_ = nullptr;
    QLineEdit* cess_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* lrate_ = nullptr;
    QLineEdit* certNo_ = nullptr;
    QComboBox* nri_ = nullptr;
    QComboBox* bac_ = nullptr;
    QComboBox* sortBy_ = nullptr;
    QTableWidget* list_ = nullptr;
    QTableWidget* sectionGrid_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* other_ = nullptr;
    QLabel* statusBar_ = nullptr;
};

} // namespace nimbral::ui::masters
