#pragma once
// secselc: the choice of collection code that comes before every per-code screen.
#include "core/store/table.h"
#include "ui/common/screen.h"

class QTableView;

namespace nimbral::ui::masters {

// The collection codes as a list: code, description, category; row i is sections[i].
// Clicking (or Enter on) the code or the description chooses; the category column does
// not. Given a year, the code column shows the year's label of each code ("E 1073 394(1)"
// under the 2025 Act).
QTableView* makeSectionList(QWidget* parent, const QString& name, const QList<store::Row>& sections,
                            const QString& year = {});
// The row a click or Enter on the list chooses; -1 for the category column.
int chosenSection(const QModelIndex& index);

class SecselcScreen : public Screen {
    Q_OBJECT
public:
    explicit SecselcScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void choose(int row);

    QList<store::Row> sections_;
    QTableView* grid_ = nullptr;
};

} // namespace nimbral::ui::masters
