#pragma once
// Cancelling every adjustment of a collection code's deposits of one month: the code is
// chosen here, then the month, then UNADJUST.
#include "core/store/table.h"
#include "ui/common/screen.h"

class QListWidget;
class QPushButton;
class QTableView;

namespace nimbral::ui::transactions {

class MonthUnadjustScreen : public Screen {
    Q_OBJECT
public:
    explicit MonthUnadjustScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void chooseSection(int row);
    void unadjust();

    QList<store::Row> sections_;
    QString code_; // the chosen code; empty until one is chosen
    QTableView* grid_ = nullptr;
    QListWidget* months_ = nullptr;
    QPushButton* unadjust_ = nullptr;
};

} // namespace nimbral::ui::transactions
