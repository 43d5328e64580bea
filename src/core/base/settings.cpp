/*
 * Fills the program's settings from the stored values; each key falls back to the default a fresh
 * AppSettings holds, so an empty store leaves those defaults unchanged.
 */
#include "core/base/settings.h"

#include <QSettings>

namespace nimbral {

AppSettings AppSettings::load(QSettings& s) {
    AppSettings a;
    a.makerName = s.value(QStringLiteral("maker/name"), a.makerName).toString();
    a.makerAddress = s.value(QStringLiteral("maker/address"), a.makerAddress).toString();
    a.supportContacts = s.value(QStringLiteral("maker/support"), a.supportContacts).toString();
    a.webSiteName = s.value(QStringLiteral("maker/webSiteName"), a.webSiteName).toString();
    a.webSiteUrl = s.value(QStringLiteral("maker/webSiteUrl"), a.webSiteUrl).toString();
    // Stored text that is not a number gives 0 here, not the default.
    a.legacyPasswordOffset =
        s.value(QStringLiteral("users/legacyOffset"), a.legacyPasswordOffset).toInt();
    a.backupFolders = s.value(QStringLiteral("backup/folders"), a.backupFolders).toStringList();
    return a;
}

} // namespace nimbral
