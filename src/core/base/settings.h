#pragma once
// Settings whose values are ours to choose: the maker's details, the web site, the
// offset of old-release passwords, where backups may go. Read once at start.
#include <QString>
#include <QStringList>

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

    // Reads values present in the store, keeping the defaults for the others.
    static AppSettings load(QSettings& s);
};

} // namespace nimbral
