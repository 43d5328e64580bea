#pragma once
// The Bank Master screen: the BSR codes the deposit screens offer.
#include "core/company/bank_master.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nimbral::ui {

struct AppContext;
class FieldHooks;

class BankMasterScreen : public QWidget {
    Q_OBJECT
public:
    explicit BankMasterScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~BankMasterScreen() override;

private:
    company::Bank typed() const;
    void showGrid(bool picking);
    void refreshGrid();
    void pick(int row, bool hideGrid);
    void clearBoxes();
    void resetButtons();
    void addition();
    void modify();
    void remove();
    void cancel();

    AppContext& ctx_;
    std::unique_ptr<store::Tables> global_;
    std::unique_ptr<company::BankMaster> banks_;
    FieldHooks* hooks_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QTableWidget* grid_ = nullptr;
    bool picking_ = false;
};

} // namespace nimbral::ui
