#pragma once
// A collectee master as the master screen holds it, and the small rules that shape
// what is written: proper-cased names, status from the PAN, the state code, "N.R.".
#include "core/base/money.h"
#include "core/store/table.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace nimbral::masters {

// tds_r_at: the position in the rate-choice list.
enum class RateChoice : int { Full = 1, Lower = 2, NoCollection = 3 };

// The status list; position 1..10 is the stored `status`.
QStringList statusNames();
// The rate-choice list; position 1..3 is the stored `tds_r_at`.
QStringList rateChoiceNames();

inline const QString kPanNotAvailable = QStringLiteral("PANNOTAVBL");
inline const QString kPanApplied = QStringLiteral("PANAPPLIED");
inline const QString kPanInvalid = QStringLiteral("PANINVALID");
// The placeholders in the order the PAN drop-down offers them.
QStringList panPlaceholders();
bool isPanPlaceholder(const QString& pan);

struct MasterEntry {
    QString ocode;
    QString name;
    QString add1, add2, add3, add4;
    QString state;     // state name
    QString statecode; // the chosen state row's code
    QString pinno;
    QString remark;
    QString panno;
    QString section; // collection code
    bool nri = false;
    // A non-resident's permanent establishment in India; a resident never has one.
    bool pe = false;
    bool bac = false;
    int status = 1;
    int sStatus = 0; // sno of the chosen rate row
    Rate trate, surcharge, cess, lrate;
    RateChoice tdsRAt = RateChoice::Full;
    QString certNo;
};

// The name trimmed, each word starting with a capital and going on in small letters.
QString properCase(const QString& name);
// From the PAN's fourth character: C 1, P 2, H 3, F 7, anything else 10.
int statusFromPan(const QString& pan);
// Empty remarks are written as "N.R.".
QString remarkOrNr(const QString& remark);
// Rate plus surcharge plus cess plus low rate: the stored total.
Rate totalRate(const MasterEntry& e);

// The state code written for a state row: its own `code` field ("99" for OTHERS).
QString stateCodeOf(const store::Row& stateRow);
// Index into the state list of the row a stored state code names; -1 when none does.
int stateIndexForCode(const QList<store::Row>& states, const QString& statecode);

// An entry from field values named as in ot_mast (a stored row's or an entry form's):
// rates as thousandths, nri and bac "Y"/"N" (anything but "N" is yes), pe "Y" only (an
// older layout without it reads as "N"), status and rate choice brought into their lists'
// range.
MasterEntry entryFromValues(const QVariantMap& v);
// The entry as the same field values, as typed (nothing trimmed or recased); total_rat
// is the total that is stored, the low rate included.
QVariantMap entryValues(const MasterEntry& e);

// The permanent establishment as written: "Y" only for a non-resident who has one.
QString peValue(const MasterEntry& e);
// Every field the screen writes except ccode, year and ocode (what Modify rewrites).
QVariantMap masterFields(const MasterEntry& e);
// A new master of a company and year: masterFields plus ccode, year and ocode.
QVariantMap newMasterFields(const MasterEntry& e, const QString& ccode, const QString& year);
// A stored master as the screen shows it.
MasterEntry entryFromRow(const store::Row& row);

} // namespace nimbral::masters
