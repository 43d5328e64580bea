#pragma once
// The collection codes of the reference `section` table with what the 2025 Act gives each:
// its four-digit Form 143 code and its s.394(1) Table serial and text. The letter stays the
// key in every table; the four-digit code is only shown and written into Form 143.
#include <QList>
#include <QString>

namespace nimbral::store {
class Row;
class Tables;
} // namespace nimbral::store

namespace nimbral::masters {

struct CollectionCode {
    QString code;    // the letter(s): "E", "MA"
    QString desc;    // "Scrap"
    QString section; // the 1961 Act's section, "206C(1)"
    QString code143; // "1073"; empty for a code the 2025 Act has no place for
    QString sl394;   // Table serial, "4"
    QString desc394; // the Table's words
    bool act2025Only = false;
};

// A row of the reference table as a code; a table that predates the Form 143 fields gives
// them empty.
CollectionCode collectionCodeOf(const store::Row& row);

class CollectionCodes {
public:
    // One read of the reference table, in table order.
    static CollectionCodes load(store::Tables& global);

    const QList<CollectionCode>& all() const { return codes_; }
    const CollectionCode* find(const QString& code) const;
    // "1073" for "E"; empty when the code is unknown or has no Form 143 code.
    QString code143(const QString& code) const;
    // The letter a four-digit code stands for, or the letter itself when given one (in any
    // case); empty when neither is known.
    QString letterOf(const QString& letterOrCode) const;
    // codeLabel of the code of this letter; the letter itself when the table lacks it.
    QString label(const QString& year, const QString& letter) const;
    // codeOpenIn of the code of this letter; a letter the table lacks is judged by the
    // calendar's withdrawn codes alone.
    bool openIn(const QString& year, const QString& letter) const;

private:
    QList<CollectionCode> codes_;
};

// Whether a year offers the code: not one whose provision was omitted, not one of the 2025
// Act in a year under the 1961 Act, not one without a Form 143 code in a year of that form.
bool codeOpenIn(const QString& year, const CollectionCode& code);
// What screens and reports show for a code: the letter alone under the 1961 Act, the letter
// with its four-digit code and "394(1)" under the 2025 Act ("E 1073 394(1)").
QString codeLabel(const QString& year, const CollectionCode& code);

// The label of one code by its letter, read from the reference table (a per-code screen's
// caption).
QString codeLabelOf(store::Tables& global, const QString& year, const QString& letter);

} // namespace nimbral::masters
