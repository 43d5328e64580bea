#pragma once
// bdoth and ytrans: the two bulk tools over a year's masters, each a marked list.
#include "core/masters/master_utilities.h"
#include "ui/common/screen.h"

#include <QWidget>

class QPushButton;
class QTableView;

namespace nimbral::ui {
class ListModel;
class PressChecks;
} // namespace nimbral::ui

namespace nimbral::ui::masters {

// A list whose first column is the selection mark, toggled by a click; X marks the
// current row and Space unmarks it.
class MarkGrid : public QWidget {
    Q_OBJECT
public:
    // titles are the columns after the mark, each with its width in characters.
    MarkGrid(const QStringList& titles, QWidget* parent);
    // cells are each row's texts after the mark.
    void setRows(const QList<nimbral::masters::WorkRow>& rows, const QList<QStringList>& cells);
    QList<nimbral::masters::WorkRow> rows() const { return rows_; }
    bool anyMarked() const;
    void toggle(int row);
    void mark(int row, bool on);
    void markAll(bool on);
    QTableView* table() const { return table_; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void showRow(int row);
    ListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QList<nimbral::masters::WorkRow> rows_;
    QList<QStringList> cells_;
};

// "Bulk Delete Other Master".
class BdothScreen : public Screen {
    Q_OBJECT
public:
    explicit BdothScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void remove();
    MarkGrid* grid_ = nullptr;
};

// " Master Transfer from Last Year".
class YtransScreen : public Screen {
    Q_OBJECT
public:
    explicit YtransScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    bool refuseEmpty();
    void transfer();
    MarkGrid* grid_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* transfer_ = nullptr;
    PressChecks* transferChecks_ = nullptr;
};

} // namespace nimbral::ui::masters
