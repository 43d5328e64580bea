#pragma once
// bdoth and ytrans: the two bulk tools over a year's masters, each a marked list.
#include "core/masters/master_utilities.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace nimbral::ui {
class FocusReasons;
struct AppContext;
} // namespace nimbral::ui

namespace nimbral::ui::masters {

// A grid whose first column is the selection mark, toggled by a click (or X / Space).
class MarkGrid : public QWidget {
    Q_OBJECT
public:
    MarkGrid(const QStringList& headers, QWidget* parent);
    void setRows(const QList<nimbral::masters::WorkRow>& rows, const QList<QStringList>& cells);
    QList<nimbral::masters::WorkRow> rows() const { return rows_; }
    bool anyMarked() const;
    void toggle(int row);
    void markAll(bool on);
    QTableWidget* table() const { return table_; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QTableWidget* table_ = nullptr;
    QList<nimbral::masters::WorkRow> rows_;
};

// "Bulk Delete Other Master".
class BdothScreen : public QWidget {
    Q_OBJECT
public:
    explicit BdothScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void remove();
    AppContext& ctx_;
    MarkGrid* grid_ = nullptr;
};

// " Master Transfer from Last Year".
class YtransScreen : public QWidget {
    Q_OBJECT
public:
    explicit YtransScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    bool refuseEmpty();
    void transfer();
    AppContext& ctx_;
    MarkGrid* grid_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* transfer_ = nullptr;
    FocusReasons* reasons_ = nullptr;
};

} // namespace nimbral::ui::masters
