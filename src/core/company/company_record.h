#pragma once
// CompanyDetails as a record keyed by field name and back (the company form's boxes and
// the register's rows use the same names), the lists the form offers, and the rules the
// form applies while the user moves between its boxes.
#include "core/company/company_register.h"

#include <QVariantMap>

namespace nimbral::company {

inline constexpr int kCodeLength = 5; // a code names the company's folder
inline constexpr int kPinLength = 6;
inline constexpr int kGstnLength = 15;
inline constexpr int kAinLength = 7; // the accounts office identification number

// The shape of an e-mail address: one "@" with something before it and a dotted domain
// after it, no blanks.
bool emailShaped(const QString& email);

// The code is long enough to look up (shorter ones are refused before any look-up).
bool codeComplete(const QString& ccode);
// Five letters or digits: the code names the company's folder in the working folder.
bool codeShaped(const QString& ccode);
bool pinComplete(const QString& pin);
bool gstnComplete(const QString& gstn);
// n2: 1 Yes, 2 No. Only a Yes opens the GSTN box.
bool gstApplies(int n2);

// The company2 fields that only the Central Government categories fill.
const QStringList& governmentFields();

// Leaving a company address box fills the responsible person's matching box when empty.
struct AddressCopy {
    QString from;
    QString to;
};
const QList<AddressCopy>& addressCopies();
// The responsible person's box after the company's was left: kept unless blank.
QString copiedWhenEmpty(const QString& target, const QString& source);

// A text of CompanyDetails and where it is stored.
enum class Stored { Company, Credential, Company2 };
struct DetailText {
    QString CompanyDetails::*member;
    QString field;
    Stored stored;
};
const QList<DetailText>& detailTexts();

// The lists the company form offers.
struct CompanyLists {
    QList<ListEntry> states;
    QList<ListEntry> ministries;
};
CompanyLists companyLists(store::Tables& global);

// The form's record: texts as QString under their own names, caddchange and c_r_adchan
// as bool, cat, n2 and n1 as int; the state lists cstate and c_r_state hold the state's
// code. Unknown states give the default row, an unknown ministry the first, a category
// outside 1..16 the default one.
QVariantMap formRecord(const CompanyDetails& d, const CompanyLists& lists);
// Back from the form's record: the state names come from the lists, the code is trimmed
// and in capitals.
CompanyDetails fromFormRecord(const QVariantMap& r, const CompanyLists& lists);

} // namespace nimbral::company
