#pragma once
// An entry form described by a table of fields: it makes the boxes (named after their
// fields, sized from the catalogue), lays them out, copies a record into the boxes and
// the boxes into a record, and applies each field's letter case and allowed characters.
// A screen keeps only its rules and its wiring.
#include "core/text/letter_case.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace nimbral::ui {

class Screen;

enum class FieldKind {
    Text,   // QLineEdit; the record holds QString
    Number, // QLineEdit; the record holds the integer scaled by the field's decimals
    Date,   // QLineEdit dd/mm/yyyy; the record holds QDate (null = empty)
    List,   // QComboBox; the record holds the item's value (or its index without values)
};

struct FieldSpec {
    QString name;    // the control's objectName and the record's field
    QString caption; // the label beside it; empty = none
    FieldKind kind = FieldKind::Text;
    int width = -1;    // characters that can be typed; -1 = the catalogue's width
    int decimals = -1; // for numbers; -1 = the catalogue's
    text::LetterCase letterCase = text::LetterCase::None;
    QString allowed;     // regular expression of what may be typed; empty = anything
    QString status;      // the status-bar text while the control has the focus
    QStringList items;   // a list's entries
    QVariantList values; // the value stored for each entry; empty = its index
    bool secret = false; // typed characters are hidden
    QString table;       // the catalogue table of this field; empty = the form's
    bool pick = false;   // a list made as a PickList, telling a pick from stepping
};

// Field-table rows in one line each, for the screens' tables.
FieldSpec entryField(const QString& name, const QString& caption, FieldKind kind = FieldKind::Text,
                     int width = -1, const QString& allowed = {});
// A number typed with up to `whole` digits before the point and `decimals` after it.
FieldSpec numberField(const QString& name, const QString& caption, int whole, int decimals);
// A list of choices; when `values` are given they are stored in place of the texts.
FieldSpec listField(const QString& name, const QString& caption, QStringList items,
                    QVariantList values = {});
FieldSpec dateField(const QString& name, const QString& caption);

class EntryForm {
public:
    // table names the catalogue table the widths and decimals come from (may be empty).
    EntryForm(Screen& screen, const QString& table, QList<FieldSpec> fields);

    const QList<FieldSpec>& fields() const { return fields_; }
    const FieldSpec* fieldSpec(const QString& name) const;
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;

    // A form layout of the named fields (all when empty), caption beside control.
    QFormLayout* layout(const QStringList& names = {}) const;

    // Boxes from a record: fields the record lacks are left as they are.
    void fill(const QVariantMap& record);
    // The record the boxes hold, letter cases applied.
    QVariantMap record() const;
    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& v);
    // Replaces a list's entries (a list that depends on other choices); none is current.
    void setItems(const QString& name, const QStringList& items, const QVariantList& values = {});
    // Empties every box and sets every list to its first entry.
    void clear();

private:
    QWidget* make(FieldSpec& f);
    Screen& screen_;
    QList<FieldSpec> fields_;
    QHash<QString, QWidget*> controls_;
};

} // namespace nimbral::ui
