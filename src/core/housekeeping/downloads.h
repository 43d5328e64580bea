#pragma once
// Fetching the outside utilities and web pages: HTTPS only (redirects too), a timeout on a
// silent server, the body written beside the target and put in place only when complete
// and its SHA-256 digest matches the one published in SHA256SUMS beside the files.
#include "core/base/settings.h"
#include "core/platform/platform.h"
#include "core/store/paths.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace nimbral::housekeeping {

// May this address be fetched: HTTPS, or plain HTTP when the settings allow it (tests).
bool fetchable(const QUrl& url, const AppSettings& settings);

// A file of the download folder of the settings.
QUrl downloadAddress(const AppSettings& settings, const QString& fileName);

// The name of the digest list published beside the utilities.
inline const QString kDigestList = QStringLiteral("SHA256SUMS");

// The lower-case hex digest a SHA256SUMS text gives for the file name ("<hex>  name" or
// "<hex> *name" lines); empty when the list has none.
QByteArray publishedDigest(const QByteArray& sums, const QString& fileName);

enum class UtilityOpens { File, Folder };

struct Utility {
    QString screen;      // the registered name its menu entry opens
    QString caption;     // the menu entry
    QString fileName;    // fetched from the download address into download/
    QString waitingText; // shown before the download starts
    UtilityOpens opens = UtilityOpens::File;
};

// The utilities of the "NSDL Downloads" pad, in menu order.
const QList<Utility>& utilities();
const Utility* findUtility(const QString& screen);

struct DownloadResult {
    enum class Outcome {
        Saved,     // fetched, checked and in download/
        NotSecure, // the address, or a redirect, is not HTTPS
        NoAnswer,  // no connection, refused, too many redirects
        HttpError, // the server answered with an error status
        TimedOut,  // the server stopped sending
        TooLarge,  // more than a digest list or page may hold
        NoDigest,  // the digest list has no line for the file
        BadDigest, // the file is not the published one
        NotSaved,  // the download folder could not take the file
    };
    Outcome outcome = Outcome::NoAnswer;
    QString message; // the one message for the user, what happened and why
    QString path;    // the file in download/, when saved
    bool ok() const { return outcome == Outcome::Saved; }
};

// The message of a saved download.
QString savedMessage(const store::WorkFolder& work);

// Fetches the utility's digest line, then the file into download/ under the working folder.
// The file of that name already there stays until a checked one replaces it; a failing one
// is deleted. `done` runs once, from the event loop, unless `context` is deleted first
// (which stops the transfer).
void downloadUtility(const store::WorkFolder& work, const AppSettings& settings,
                     const Utility& utility, QObject* context,
                     std::function<void(const DownloadResult&)> done);

// Opens a saved utility as its menu entry says (the file itself or the download folder)
// without waiting for it; nothing for one that failed. True when something was opened.
bool openDownloaded(const Utility& utility, const DownloadResult& result,
                    const store::WorkFolder& work, platform::Opener& opener);

// Fetches a page (up to 1 MiB) under the same rules; `done` gets nothing on any failure.
void fetchPage(const QUrl& url, const AppSettings& settings, QObject* context,
               std::function<void(std::optional<QByteArray>)> done);

} // namespace nimbral::housekeeping
