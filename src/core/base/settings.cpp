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
    a.legacyPasswordOffset =
        s.value(QStringLiteral("users/legacyOffset"), a.legacyPasswordOffset).toInt();
    a.backupFolders = s.value(QStringLiteral("backup/folders"), a.backupFolders).toStringList();
    a.fvuFolder = s.value(QStringLiteral("validator/fvuFolder"), a.fvuFolder).toString();
    a.downloadUrl = s.value(QStringLiteral("web/downloadUrl"), a.downloadUrl).toString();
    a.newsUrl = s.value(QStringLiteral("web/newsUrl"), a.newsUrl).toString();
    a.incomeTaxHost = s.value(QStringLiteral("web/incomeTaxHost"), a.incomeTaxHost).toString();
    a.webTimeoutMs = s.value(QStringLiteral("web/timeoutMs"), a.webTimeoutMs).toInt();
    a.webMaxRedirects = s.value(QStringLiteral("web/maxRedirects"), a.webMaxRedirects).toInt();
    return a;
}

QUrl AppSettings::taxDiaryUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(incomeTaxHost);
    url.setPath(QStringLiteral("/Pages/deadline.aspx"));
    url.setQuery(QStringLiteral("lang=eng"));
    return url;
}

} // namespace nimbral
