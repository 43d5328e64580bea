#include "ui/common/entry_form.h"

#include "core/base/money.h"
#include "core/store/catalogue.h"
#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/screen.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace nimbral::ui {

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
}

FieldSpec entryField(const QString& name, const QString& caption, FieldKind kind, int width,
                     const QString& allowed) {
    FieldSpec f;
    f.name = name;
    f.caption = caption;
    f.kind = kind;
    f.width = width;
    f.allowed = allowed;
    return f;
}

FieldSpec numberField(const QString& name, const QString& caption, int whole, int decimals) {
    FieldSpec f = entryField(
        name, caption, FieldKind::Number, decimals > 0 ? whole + decimals + 1 : whole,
        decimals > 0 ? QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?").arg(whole).arg(decimals)
                     : QStringLiteral("\\d{0,%1}").arg(whole));
    f.decimals = decimals;
    return f;
}

FieldSpec listField(const QString& name, const QString& caption, QStringList items,
                    QVariantList values) {
    FieldSpec f = entryField(name, caption, FieldKind::List);
    f.items = std::move(items);
    f.values = std::move(values);
    return f;
}

FieldSpec dateField(const QString& name, const QString& caption) {
    return entryField(name, caption, FieldKind::Date);
}

EntryForm::EntryForm(Screen& screen, const QString& table, QList<FieldSpec> fields)
    : screen_(screen), fields_(std::move(fields)) {
    const auto def = table.isEmpty() ? std::nullopt : store::catalogue::find(table);
    // Taken by reference so that the settled decimals stay in fields_, where value and setValue
    // scale numbers by them.
    for (FieldSpec& f : fields_) {
        // A form may span tables: a field can name its own.
        const auto own = f.table.isEmpty() ? def : store::catalogue::find(f.table);
        if (own) {
            // The catalogue only fills what the field left negative; a width or decimals given in
            // the field wins.
            if (const auto stored = own->field(f.name)) {
                if (f.width < 0) f.width = stored->width;
                if (f.decimals < 0) f.decimals = stored->decimals;
            }
        }
        // Comes after the catalogue look-up, so a field unknown there counts as a whole number.
        if (f.decimals < 0) f.decimals = 0;
        controls_.insert(f.name, make(f));
    }
}

QWidget* EntryForm::make(FieldSpec& f) {
    QWidget* w = nullptr;
    if (f.kind == FieldKind::List) {
        auto* c = f.pick ? new PickList(&screen_) : new QComboBox(&screen_);
        c->addItems(f.items);
        w = c;
    } else {
        auto* e = new QLineEdit(&screen_);
        if (f.kind == FieldKind::Date) {
            e->setInputMask(QStringLiteral("99/99/9999"));
            // An impossible date is told as such before any rule of the screen reads the box
            // as empty.
            screen_.hooks().onLeave(e, [this, e] {
                const QString typed = e->text();
                if (typed.trimmed() == u"//" || QDate::fromString(typed, kDateFormat).isValid())
                    return true;
                screen_.ctx().messages.warning(
                    QStringLiteral("%1 is not a date: type it as dd/mm/yyyy.")
                        .arg(e->displayText().trimmed()));
                return false;
            });
        } else if (f.width > 0) {
            e->setMaxLength(f.width);
        }
        QString allowed = f.allowed;
        if (allowed.isEmpty() && f.kind == FieldKind::Number)
            allowed = f.decimals > 0 ? QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(f.decimals)
                                     : QStringLiteral("-?\\d*");
        if (!allowed.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), e));
        if (f.secret) e->setEchoMode(QLineEdit::Password);
        if (f.letterCase == text::LetterCase::Upper) screen_.hooks().upperCase(e);
        if (f.kind != FieldKind::Date) screen_.hooks().autoAdvance(e);
        if (f.letterCase != text::LetterCase::None && f.letterCase != text::LetterCase::Upper) {
            const text::LetterCase c = f.letterCase;
            screen_.hooks().onLeave(e, [e, c] {
                e->setText(text::applyCase(e->text(), c));
                return true;
            });
        }
        w = e;
    }
    w->setObjectName(f.name);
    screen_.hooks().watch(w);
    if (!f.status.isEmpty()) screen_.statusOnEnter(w, f.status);
    return w;
}

const FieldSpec* EntryForm::fieldSpec(const QString& name) const {
    for (const FieldSpec& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

QLineEdit* EntryForm::box(const QString& name) const {
    return qobject_cast<QLineEdit*>(control(name));
}

QComboBox* EntryForm::list(const QString& name) const {
    return qobject_cast<QComboBox*>(control(name));
}

// Rows follow the order of fields_, not that of names, and names without a field are ignored.
QFormLayout* EntryForm::layout(const QStringList& names) const {
    auto* form = new QFormLayout;
    for (const FieldSpec& f : fields_) {
        if (!names.isEmpty() && !names.contains(f.name)) continue;
        form->addRow(f.caption, controls_.value(f.name));
    }
    return form;
}

// The static casts below hold because make chose the control by the same kind. An unknown name
// gives an invalid value.
QVariant EntryForm::value(const QString& name) const {
    const FieldSpec* f = fieldSpec(name);
    if (!f) return {};
    QWidget* w = controls_.value(name);
    switch (f->kind) {
    case FieldKind::Text:
        return text::applyCase(static_cast<QLineEdit*>(w)->text(), f->letterCase);
    case FieldKind::Number: {
        // The number comes back as a scaled integer: with two decimals "12.50" is 1250. Text that
        // cannot be parsed gives 0, so the record cannot tell it from a typed zero.
        const auto n = parseScaled(static_cast<QLineEdit*>(w)->text().trimmed(), f->decimals);
        return QVariant::fromValue<qint64>(n.value_or(0));
    }
    case FieldKind::Date: {
        const QString t = static_cast<QLineEdit*>(w)->text();
        // An empty masked box still returns its separators, hence the test for "//" instead of for
        // an empty text. An impossible date such as 31/02 also ends as an invalid QDate.
        if (t.trimmed() == u"//") return QDate();
        return QDate::fromString(t, kDateFormat);
    }
    case FieldKind::List: {
        const int i = static_cast<QComboBox*>(w)->currentIndex();
        if (f->values.isEmpty()) return i;
        // With no entry chosen the index is -1, which must not reach the values; the result is
        // then an invalid value.
        return i >= 0 && i < f->values.size() ? f->values[i] : QVariant();
    }
    }
    return {};
}

void EntryForm::setValue(const QString& name, const QVariant& v) {
    const FieldSpec* f = fieldSpec(name);
    if (!f) return;
    QWidget* w = controls_.value(name);
    switch (f->kind) {
    case FieldKind::Text:
        static_cast<QLineEdit*>(w)->setText(v.toString());
        break;
    case FieldKind::Number:
        static_cast<QLineEdit*>(w)->setText(formatScaled(v.toLongLong(), f->decimals));
        break;
    case FieldKind::Date: {
        const QDate d = v.toDate();
        static_cast<QLineEdit*>(w)->setText(d.isValid() ? d.toString(kDateFormat) : QString());
        break;
    }
    case FieldKind::List: {
        auto* c = static_cast<QComboBox*>(w);
        // A stored value is turned back into its position: with values 10 and 20, 20 selects entry
        // 1. A value not among them gives -1 and leaves nothing chosen.
        const int i = f->values.isEmpty() ? v.toInt() : int(f->values.indexOf(v));
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
        break;
    }
    }
}

void EntryForm::setItems(const QString& name, const QStringList& items,
                         const QVariantList& values) {
    auto* c = list(name);
    if (!c) return;
    // The field is updated along with the control, since value and setValue translate positions
    // through its values; old ones would pair the new entries with wrong values.
    for (FieldSpec& f : fields_)
        if (f.name == name) {
            f.items = items;
            f.values = values;
        }
    // Keeps the refill silent: clearing and adding would otherwise signal index changes while the
    // list is half built.
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(items);
    // Needed because a combo box selects its first entry when entries are added to an empty one.
    c->setCurrentIndex(-1);
}

void EntryForm::fill(const QVariantMap& record) {
    // Only a missing key leaves a control alone; a key holding a null value still overwrites it,
    // emptying a text box.
    for (const FieldSpec& f : fields_)
        if (auto it = record.constFind(f.name); it != record.cend()) setValue(f.name, it.value());
}

QVariantMap EntryForm::record() const {
    QVariantMap out;
    for (const FieldSpec& f : fields_)
        out.insert(f.name, value(f.name));
    return out;
}

void EntryForm::clear() {
    for (const FieldSpec& f : fields_) {
        QWidget* w = controls_.value(f.name);
        // A cleared number box is blank yet reads as 0, while setValue with 0 writes a formatted
        // number into it.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
}

} // namespace nimbral::ui
