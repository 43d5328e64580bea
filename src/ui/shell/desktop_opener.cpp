/*
 * Hands a path or address to the desktop: an existing local path becomes an absolute file URL,
 * anything else is parsed as a URL.
 */
#include "ui/shell/desktop_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace nimbral::ui {

bool DesktopOpener::open(const QString& pathOrUrl) {
    const QFileInfo local(pathOrUrl);
    const QUrl url =
        local.exists() ? QUrl::fromLocalFile(local.absoluteFilePath()) : QUrl(pathOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace nimbral::ui
