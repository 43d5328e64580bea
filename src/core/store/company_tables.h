#pragma once
// A company's folder and tables. A new folder is built under a name no company code can
// take and gets the code's name only once it is whole, so a creation cut short never
// leaves a folder that passes for a company's.
#include "core/store/paths.h"

#include <QStringList>

namespace nimbral::store {

// Five letters or digits and nothing else: the code names a folder directly under the
// working folder and can never point at the working folder itself or outside it.
bool isCompanyCode(const QString& code);

// Where a new folder of the code is built before it is put in place.
QString unfinishedCompanyDir(const WorkFolder& work, const QString& ccode);
// The codes with a folder built and not yet put in place.
QStringList unfinishedCompanies(const WorkFolder& work);
// Builds the code's folder afresh at unfinishedCompanyDir: its five tables empty and
// RETURN/27EQ. Nothing under the code's own name changes. Returns the folder.
QString buildCompanyFolder(const WorkFolder& work, const QString& ccode);
// Puts the folder built for the code in place: the whole folder when the code has none,
// else its tables over the existing ones (other files stay). False when none is built.
bool placeCompanyFolder(const WorkFolder& work, const QString& ccode);
void discardUnfinishedCompany(const WorkFolder& work, const QString& ccode);

// Builds and places at once: <ccode>/ with its five tables empty (an existing company.db
// is replaced whole) and <ccode>/RETURN/27EQ. The new tables carry no tags until a
// rebuild.
void createCompanyTables(const WorkFolder& work, const QString& ccode);

} // namespace nimbral::store
