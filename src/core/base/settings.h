#pragma once
// Settings whose values are ours to choose: the maker's details, the web site, the
// offset of old-release passwords, where backups may go. Read once at start.
#include <QString>
#include <QStringList>
#include <QUrl>

class QSettings;

namespace nimbral {

struct AppSettings {
    QString makerName = QStringLiteral("Nimbral Software");
    QString makerAddress = QStringLiteral("Support desk");
    QString supportContacts = QStringLiteral("support@nimbral.example");
    QString webSiteName = QStringLiteral("nimbral.example");
    QString webSiteUrl = QStringLiteral("https://nimbral.example/");
    // Old-release accounts kept each password character raised by this much.
    int legacyPasswordOffset = 10;
    // Off Windows: the folders a backup may go to, first existing one wins (empty = home).
    QStringList backupFolders;
    // The folder of the 1.x validator of Form 143, when it is not in the working folder.
    QString fvuFolder;

    // The web: every address the program reaches is one of these.
    // The folder the outside utilities and their SHA256SUMS list are fetched from.
    QString downloadUrl = QStringLiteral("https://nimbral.example/downloads/");
    QString newsUrl = QStringLiteral("https://nimbral.example/news.html");
    QString incomeTaxHost = QStringLiteral("www.incometaxindia.gov.in");
    // A transfer that receives nothing for this long is given up.
    int webTimeoutMs = 30000;
    int webMaxRedirects = 5;
    // Plain HTTP, for the local server of the tests only: never read from the store, so a
    // user cannot turn the HTTPS rule off.
    bool allowPlainHttp = false;

    // The Income Tax Department's page of due dates.
    QUrl taxDiaryUrl() const;

    // Reads values present in the store, keeping the defaults for the others.
    static AppSettings load(QSettings& s);
};

} // namespace nimbral
