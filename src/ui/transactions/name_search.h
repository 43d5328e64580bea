#pragma once
// A box where a few letters of a collectee's name are typed, and the list of the masters
// whose name holds them; Tab or Enter in the box goes to the first match, a double click or
// Enter on a match chooses it.
#include <QObject>

class QLineEdit;
class QTableView;

namespace nimbral::transactions {
class Totmast;
}

namespace nimbral::ui {
class ListModel;
}

namespace nimbral::ui::transactions {

class NameSearch : public QObject {
    Q_OBJECT
public:
    // The box and list are made as children of parent, named boxName and listName; the list
    // starts hidden.
    NameSearch(QWidget* parent, const nimbral::transactions::Totmast& masters,
               const QString& boxName, const QString& listName);

    QLineEdit* box() const { return box_; }
    QTableView* list() const { return list_; }
    // Whether the match list is up (text typed and something matches).
    bool showing() const { return showing_; }
    // Empties the box and puts the list away.
    void clear();

signals:
    // A master was chosen: its position in the collectee list.
    void chosen(int index);
    // Nothing matched what was typed.
    void noMatch();
    // The match list came up or went away.
    void showingChanged(bool showing);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void filter(const QString& text);
    void setShowing(bool on);
    const nimbral::transactions::Totmast& masters_;
    QLineEdit* box_;
    QTableView* list_;
    ListModel* model_;
    bool showing_ = false;
};

} // namespace nimbral::ui::transactions
