#pragma once
// "Open Company" as the screens show it: the core opening with its questions, the
// Indexing screen when due, the reminders with the company form, the duplicate report.
#include <QString>

namespace nimbral::ui {

struct AppContext;

// Opens the code for the session year. False when the company could not be opened; then
// no company is open.
bool openCompanyAndYear(AppContext& ctx, const QString& ccode);

} // namespace nimbral::ui
