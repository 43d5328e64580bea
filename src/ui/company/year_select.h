#pragma once
// The company and year selection screens: yearselc (open, and the way to new, modify,
// delete), yearselcm (modify) and yearselcd (delete).
#include "ui/common/screen.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace nimbral::ui {

class ListModel;

class YearSelect : public Screen {
    Q_OBJECT
public:
    enum class Kind { Open, Modify, Delete };
    YearSelect(AppContext& ctx, Kind kind, QWidget* parent = nullptr);

    // Lists the companies of a year in the grid; the year becomes the session's.
    void listYear(const QString& year);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QString currentCode() const;
    QPushButton* mainButton() const;
    void openCompany();
    void toForm(int choice);
    void closeByButton();

    Kind kind_;
    QLabel* heading_ = nullptr;
    QComboBox* year_ = nullptr;
    ListModel* companies_ = nullptr;
    QTableView* grid_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* new_ = nullptr;
    bool byButton_ = false;
    QString yearBefore_; // the session year to give back when closed without a choice
};

} // namespace nimbral::ui
