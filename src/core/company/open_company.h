#pragma once
// The steps of opening a company and year that need no screen: the session values,
// the company2 record, whether the Indexing screen has to run, the company2 reminders,
// and the duplicate collectee-code check.
#include "core/company/credentials.h"
#include "core/company/session.h"
#include "core/store/table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nimbral::company {

enum class FillResult { Filled, NoRecord, CredentialsUnreadable };

// Fills the company part of the session from the company record of code and
// session.xyear (passwords decrypted), storing the last day of the financial year in
// an empty l_date first. xchoice becomes 0. NoRecord leaves the session as it was.
FillResult fillSession(store::Tables& global, Credentials& credentials, Session& session,
                       const QString& ccode);

// Told when a stored portal password cannot be opened (another key): it must be given again.
QString unreadableCredentialsMessage();

// The question shown after the collectee master gained its new fields.
QString otMastChangesMessage();

// Adds the company2 record (code and year only) when missing. True when the Indexing
// screen has still to run for this company and year (l1 false).
bool ensureCompany2(store::Tables& global, const QString& ccode, const QString& year);

// The reminders for company2 data never given, in their order; empty when complete.
QStringList company2Messages(store::Tables& global, const QString& ccode, const QString& year);

// A collectee code held by more than one master of the year.
struct DupRow {
    QString ocode;
    QString name;
    QString panno;
    QString section;
};
// The rows the dupdetail report shows; masters without a PAN (PANNOTAVBL) never count.
QList<DupRow> duplicateCodes(store::Tables& company, const QString& year);
QString duplicateMessage();

// Masters of the year stored at lower rate (2) or no collection (3) with a placeholder PAN:
// such a certificate or declaration is void, so the user is told which to correct.
struct DeclarationRow {
    QString ocode;
    QString name;
    QString panno;
    QString section;
    int tdsRAt = 0;
};
QList<DeclarationRow> declarationsWithoutPan(store::Tables& company, const QString& year);
// One message naming them, by code; empty when there are none.
QString declarationsWithoutPanMessage(const QList<DeclarationRow>& rows, const QString& year);

} // namespace nimbral::company
