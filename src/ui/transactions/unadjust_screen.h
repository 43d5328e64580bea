#pragma once
// Cancelling adjustments of one collection code: a deposit is chosen, then either one of
// its collections at a time (entry-wise) or all of its links at once (document-wise).
#include "core/store/table.h"
#include "core/transactions/adjustment.h"
#include "ui/common/screen.h"

#include <QHash>
#include <memory>

class QTableView;

namespace nimbral {
class Listening;
}
namespace nimbral::ui {
class ListModel;
}

namespace nimbral::ui::transactions {

class UnadjustScreen : public Screen {
    Q_OBJECT
public:
    // Entry and Document work within the chosen code; Mixed releases a mixed deposit's links
    // of every code at once and lists no collections.
    enum class Mode { Entry, Document, Mixed };
    // Drops the links of no amount, then tells the user and opens nothing when the year holds
    // no deposit of the code.
    static QWidget* create(AppContext& ctx, Mode mode);
    UnadjustScreen(AppContext& ctx, Mode mode, QWidget* parent = nullptr);
    ~UnadjustScreen() override;

private:
    void buildControls();
    void buildMixedControls();
    void loadDeposits();
    void clearCollections();
    // Lists the collections adjusted against the deposit; false when there are none.
    bool listAdjusted(const QString& dno);

    void depositChosen(int row);
    void collectionChosen(int row);
    // Another screen changed collections or deposits: both lists as they now are.
    void reload();
    // The mixed screen shows whole rupees.
    nimbral::transactions::Paise paise() const {
        return mode_ == Mode::Mixed ? nimbral::transactions::Paise::Rounded
                                    : nimbral::transactions::Paise::Shown;
    }

    Mode mode_;
    store::Tables company_;
    nimbral::transactions::Adjustment adjustment_;
    QHash<qint64, nimbral::transactions::DepositState> shown_;
    QHash<qint64, nimbral::transactions::CandidateLine> adjusted_;
    QString chosen_;
    ListModel* depositModel_ = nullptr;
    ListModel* collectionModel_ = nullptr;
    QTableView* deposits_ = nullptr;
    QTableView* collections_ = nullptr;
    std::unique_ptr<Listening> listening_;
};

} // namespace nimbral::ui::transactions
