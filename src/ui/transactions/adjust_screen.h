#pragma once
// Adjustment of one collection code's collections against its challan deposits: a deposit
// is chosen on the left, its collections that fit are matched one by one on the right, or
// all of its month at once by a right click.
#include "core/store/table.h"
#include "core/transactions/adjustment.h"
#include "ui/common/screen.h"

#include <QHash>
#include <memory>
#include <optional>

class QTableView;

namespace nimbral {
class Listening;
}
namespace nimbral::ui {
class ListModel;
}

namespace nimbral::ui::transactions {

class AdjustScreen : public Screen {
    Q_OBJECT
public:
    // PerCode: the chosen code's deposits, collections and links. Mixed: every deposit of the
    // year against collections of every code, amounts shown in whole rupees.
    enum class Kind { PerCode, Mixed };
    // Tells the user and opens nothing when the year holds no deposit of the scope.
    static QWidget* create(AppContext& ctx, Kind kind = Kind::PerCode);
    explicit AdjustScreen(AppContext& ctx, Kind kind = Kind::PerCode, QWidget* parent = nullptr);
    ~AdjustScreen() override;

private:
    void buildControls();
    void loadDeposits();
    void clearCollections();
    // Lists the collections that fit the deposit; false when there are none.
    bool listCandidates(const QString& dno);
    std::optional<nimbral::transactions::DepositState> depositAt(int row) const;

    void depositChosen(int row);
    void collectionChosen(int row);
    void announceAdjusted(const QList<qint64>& collections);
    void autoAdjust(const QPoint& at);
    // Another screen changed collections or deposits: both lists as they now are.
    void reload();

    Kind kind_;
    nimbral::transactions::Paise paise_;
    store::Tables company_;
    nimbral::transactions::Adjustment adjustment_;
    QHash<qint64, nimbral::transactions::DepositState> shown_;
    QString chosen_; // the deposit whose collections are listed
    ListModel* depositModel_ = nullptr;
    ListModel* collectionModel_ = nullptr;
    QTableView* deposits_ = nullptr;
    QTableView* collections_ = nullptr;
    std::unique_ptr<Listening> listening_;
};

} // namespace nimbral::ui::transactions
