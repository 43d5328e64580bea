#pragma once
// `detail`: the challan ITNS 281 filled in on one screen; View checks it, makes the
// challan record, closes the screen and previews the printed challan.
#include "core/returns/challan281.h"
#include "ui/common/screen.h"

#include <memory>

class QLabel;
class QPushButton;

namespace nimbral::ui {
class EntryForm;
class PressChecks;
} // namespace nimbral::ui

namespace nimbral::ui::returns {

class ChallanScreen : public Screen {
    Q_OBJECT
public:
    explicit ChallanScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~ChallanScreen() override;

    // What the boxes hold, and the record View would make of it.
    nimbral::returns::ChallanEntry entry() const;
    nimbral::returns::Challan challan() const;

protected:
    void showEvent(QShowEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void build();
    void wireRules();
    void chooseSection(int index);
    void showWayOfPayment();
    void showTotal();
    void warn(const QString& text, const QString& field);
    bool reachView();
    void view();

    std::unique_ptr<EntryForm> form_;
    QLabel* numberLabel_ = nullptr;
    QLabel* drawnLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* cancel_ = nullptr;
    PressChecks* viewChecks_ = nullptr;
    QString sectionHint_;
    // A leave rule has just sent the cursor back; the button it passed is not reached.
    bool redirected_ = false;
    bool framed_ = false;
};

} // namespace nimbral::ui::returns
