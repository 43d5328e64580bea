#pragma once
// The screen that keeps a list of a book's records beside an entry form: Add, Modify, Delete
// and Cancel with their states, the record loaded for changing (as read, so a change by
// another user is seen), the delete question, "changed by another user", the line re-read
// after a write, and the list read again when another screen's unit changes the book.
// A screen built on it keeps its form, its rules and its list's look.
#include "core/base/book.h"
#include "core/store/table.h"
#include "ui/common/screen.h"

#include <functional>
#include <memory>
#include <optional>

#include <QVariant>

class QBoxLayout;
class QPushButton;

namespace nimbral::ui {

// A box or list that takes typing or a choice, or only shows its value (and takes no focus,
// so the keyboard walks past it).
void setEditable(QWidget* control, bool on);
// A scaled whole number (paise, rupees, thousandths of a percent) as a number box takes it.
inline QVariant scaledValue(qint64 v) {
    return QVariant::fromValue<qint64>(v);
}

class EntryListScreen : public Screen {
    Q_OBJECT
public:
    // Adding a new record; Showing a record picked from the list, not to be changed;
    // Changing a loaded record; Restricted: loaded, only part of it may change (no Delete).
    enum class Mode { Adding, Showing, Changing, Restricted };

    EntryListScreen(AppContext& ctx, const QString& name, Needs needs, QWidget* parent = nullptr);
    ~EntryListScreen() override;

    Mode mode() const { return mode_; }
    // A record loaded for changing is work not yet saved: the company is not closed under it.
    QString unsavedWork() const override;

protected:
    // What one of the screen's records is called in a message ("a deposit").
    virtual QString recordName() const { return QStringLiteral("a record"); }
    // The flow's buttons, made with the screen's names and captions; a click runs add(),
    // modify(), remove() or cancel(). Added to `row` when given.
    QPushButton* addButton(const QString& name, const QString& caption, QBoxLayout* row = nullptr);
    QPushButton* modifyButton(const QString& name, const QString& caption,
                              QBoxLayout* row = nullptr);
    QPushButton* deleteButton(const QString& name, const QString& caption,
                              QBoxLayout* row = nullptr);
    QPushButton* cancelButton(const QString& name, const QString& caption,
                              QBoxLayout* row = nullptr);
    QPushButton* addButton() const { return add_; }
    QPushButton* modifyButton() const { return modify_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Sets the buttons for the mode (Add while adding, Modify while changing, Delete unless
    // restricted), forgets the loaded record when adding, then tells modeChanged.
    void setMode(Mode m);
    virtual void modeChanged(Mode) {}

    // The record loaded for changing (0 = none) and its row as read.
    qint64 loaded() const { return loaded_; }
    const store::Row* loadedRow() const { return loaded_ ? &loadedRow_ : nullptr; }
    void setLoaded(qint64 key, store::Row asRead = {});

    // "Delete this record ?", No by default; true on Yes.
    bool askDelete();
    // Runs an append that may find its number taken meanwhile by another user: then the
    // message is shown, the key box (emptied when asked) takes the focus and none is returned.
    std::optional<qint64> appended(const std::function<qint64()>& write, const QString& keyField,
                                   bool clearKey = false);
    // Another user changed or deleted the loaded record (said by a book's refusal): said so,
    // its line read again, the entry started afresh, and a changed one loaded again.
    // False for any other refusal, which the screen answers itself.
    bool changedMeanwhile(Refusal what);

    // The book's announcements this screen hears: those of the table for the open company
    // and year (or, for a table of no company, any), except its own book's.
    void listenTo(const QString& table, const void* ownBook, bool ofCompany = true);

    // What the screen supplies.
    virtual void add() = 0;
    virtual void modify() = 0;
    virtual void remove() = 0;
    virtual void cancel() = 0;
    // Back to adding, without leaving the screen (Cancel may close it).
    virtual void afresh() { cancel(); }
    // Shows a stored record for changing.
    virtual void load(qint64 key) = 0;
    // The record as the list shows it: in its place, changed, or gone.
    virtual void putLine(qint64 key) = 0;
    virtual void reloadList() = 0;
    // The loaded record was changed elsewhere; by default nothing until the next write,
    // which the book refuses.
    virtual void loadedChanged() {}

private:
    void heard(const Change& change);
    // A flow button kept in `slot` whose click runs `run` (as the screen overrides it).
    QPushButton* flowButton(QPushButton*& slot, const QString& name, const QString& caption,
                            QBoxLayout* row, void (EntryListScreen::*run)());

    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cancel_ = nullptr;
    Mode mode_ = Mode::Adding;
    qint64 loaded_ = 0;
    store::Row loadedRow_;
    QString table_;
    const void* ownBook_ = nullptr;
    bool ofCompany_ = true;
    std::unique_ptr<Listening> listening_;
};

} // namespace nimbral::ui
