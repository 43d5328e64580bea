#pragma once
// A new company's folder and tables.
#include "core/store/paths.h"

namespace nimbral::store {

// Makes <ccode>/ when missing, its five tables empty (an existing table of the same name is
// replaced), and <ccode>/RETURN/27EQ. The new tables carry no tags until a rebuild.
void createCompanyTables(const WorkFolder& work, const QString& ccode);

} // namespace nimbral::store
