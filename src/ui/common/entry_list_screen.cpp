#include "ui/common/entry_list_screen.h"

#include "ui/common/app_context.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace nimbral::ui {

namespace {
const QString kTitle = QStringLiteral("NIMBRAL");
}

void setEditable(QWidget* control, bool on) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setReadOnly(!on);
    if (qobject_cast<QComboBox*>(control)) control->setEnabled(on);
    control->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

EntryListScreen::EntryListScreen(AppContext& ctx, const QString& name, Needs needs, QWidget* parent)
    : Screen(ctx, name, needs, parent) {}

EntryListScreen::~EntryListScreen() = default;

QPushButton* EntryListScreen::flowButton(QPushButton*& slot, const QString& name,
                                         const QString& caption, QBoxLayout* row,
                                         void (EntryListScreen::*run)()) {
    slot = button(name, caption, row);
    connect(slot, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
    return slot;
}

QPushButton* EntryListScreen::addButton(const QString& name, const QString& caption,
                                        QBoxLayout* row) {
    return flowButton(add_, name, caption, row, &EntryListScreen::add);
}

QPushButton* EntryListScreen::modifyButton(const QString& name, const QString& caption,
                                           QBoxLayout* row) {
    return flowButton(modify_, name, caption, row, &EntryListScreen::modify);
}

QPushButton* EntryListScreen::deleteButton(const QString& name, const QString& caption,
                                           QBoxLayout* row) {
    return flowButton(delete_, name, caption, row, &EntryListScreen::remove);
}

QPushButton* EntryListScreen::cancelButton(const QString& name, const QString& caption,
                                           QBoxLayout* row) {
    return flowButton(cancel_, name, caption, row, &EntryListScreen::cancel);
}

QString EntryListScreen::unsavedWork() const {
    if (mode_ != Mode::Changing && mode_ != Mode::Restricted) return {};
    return QStringLiteral("%1 is being changed").arg(recordName());
}

void EntryListScreen::setMode(Mode m) {
    mode_ = m;
    const bool loadedForChange = m == Mode::Changing || m == Mode::Restricted;
    if (add_) add_->setEnabled(m == Mode::Adding);
    if (modify_) modify_->setEnabled(loadedForChange);
    if (delete_) delete_->setEnabled(m == Mode::Changing);
    if (m == Mode::Adding) {
        loaded_ = 0;
        loadedRow_ = {};
    }
    modeChanged(m);
}

void EntryListScreen::setLoaded(qint64 key, store::Row asRead) {
    loaded_ = key;
    loadedRow_ = std::move(asRead);
}

bool EntryListScreen::askDelete() {
    return ctx_.messages.show(
        {MessageKind::Question, kTitle, QStringLiteral("Delete this record ?"), true, 0, true},
        this);
}

std::optional<qint64> EntryListScreen::appended(const std::function<qint64()>& write,
                                                const QString& keyField, bool clearKey) {
    try {
        return write();
    } catch (const store::TakenMeanwhile& taken) {
        if (clearKey)
            if (auto* key = findChild<QWidget*>(keyField))
                if (auto* box = qobject_cast<QLineEdit*>(key)) box->clear();
        focusField(keyField);
        ctx_.messages.stop(taken.message(), kTitle, this);
        return std::nullopt;
    }
}

bool EntryListScreen::changedMeanwhile(Refusal what) {
    if (what != Refusal::Gone && what != Refusal::Changed) return false;
    const qint64 key = loaded_;
    ctx_.messages.info(what == Refusal::Gone ? store::kDeletedByAnotherUser
                                             : store::kChangedByAnotherUser,
                       kTitle, this);
    putLine(key);
    afresh();
    if (what == Refusal::Changed) load(key);
    return true;
}

void EntryListScreen::listenTo(const QString& table, const void* ownBook, bool ofCompany) {
    table_ = table;
    ownBook_ = ownBook;
    ofCompany_ = ofCompany;
    listening_ = std::make_unique<Listening>(ctx_.changes, [this](const Change& c) { heard(c); });
}

void EntryListScreen::heard(const Change& change) {
    if (change.by == ownBook_ || change.table != table_) return;
    const Session& s = ctx_.session;
    if (ofCompany_ && !change.concerns(s.xccode, s.xyear, table_)) return;
    if (change.recnos.isEmpty())
        reloadList();
    else
        for (const qint64 key : change.recnos)
            putLine(key);
    if (loaded_ && mode_ != Mode::Adding && change.covers(loaded_)) loadedChanged();
}

} // namespace nimbral::ui
