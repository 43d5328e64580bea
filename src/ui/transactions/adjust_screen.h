#pragma once
// Adjustment of one collection code's collections against its challan deposits: a deposit
// is chosen on the left, its collections that fit are matched one by one on the right, or
// all of its month at once by a right click.
#include "core/store/table.h"
#include "core/transactions/adjustment.h"
#include "ui/common/screen.h"

#include <QHash>
#include <optional>

class QTableView;

namespace nimbral::ui {
class ListModel;
}

namespace nimbral::ui::transactions {

class AdjustScreen : public Screen {
    Q_OBJECT
public:
    // Tells the user and opens nothing when the year holds no deposit of the code.
    static QWidget* create(AppContext& ctx);
    explicit AdjustScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void buildControls();
    void loadDeposits();
    void clearCollections();
    // Lists the collections that fit the deposit; false when there are none.
    bool listCandidates(const QString& dno);
    std::optional<nimbral::transactions::DepositState> depositAt(int row) const;

    void depositChosen(int row);
    void collectionChosen(int row);
    void autoAdjust(const QPoint& at);

    store::Tables company_;
    nimbral::transactions::Adjustment adjustment_;
    QHash<qint64, nimbral::transactions::DepositState> shown_;
    QString chosen_; // the deposit whose collections are listed
    ListModel* depositModel_ = nullptr;
    ListModel* collectionModel_ = nullptr;
    QTableView* deposits_ = nullptr;
    QTableView* collections_ = nullptr;
};

} // namespace nimbral::ui::transactions
