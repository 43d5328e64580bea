#pragma once
// The challan status input (CSI) file the validator checks the challans against: its
// folder and day's name, the clearing of a TAN's older files, the two outside tools that
// fetch it, and a file downloaded by hand taken in under the day's name.
#include "core/store/paths.h"
#include "core/traces/tool.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nimbral::platform {
class Launcher;
}

namespace nimbral::returns {

// <work>/CSI, the one folder the e-return looks in.
QString csiFolder(const store::WorkFolder& work);
// The day's file of a TAN in that folder (the e-return's name for it).
QString csiFileOfDay(const store::WorkFolder& work, const QString& tan, QDate day);

// A TAN keeps one CSI file: deletes the folder's files named TAN*.csi (extension in any
// case). Returns the files that could not be deleted.
QStringList removeOldCsiFiles(const QString& folder, const QString& tan);

// yyyy-mm-dd, as main.exe takes its dates.
QString isoDate(QDate day);
// main.exe's list: 15 -t TAN -p PASSWORD -cof FILE -sd FROM -ed TO.
QStringList mainExeArguments(const QString& tan, const QString& itPassword, const QString& csiFile,
                             QDate from, QDate to);
inline const QString kMainExe = QStringLiteral("main.exe");

// login.exe mode 8 for the TAN and period (the CSI folder first).
traces::ToolStart csiToolStart(const store::WorkFolder& work, const QString& tan, QDate from,
                               QDate to);

// A download through an outside tool: the old files cleared, the tool started.
// `started` false means nothing ran; `message` says why (a missing program).
struct CsiDownload {
    bool started = false;
    QString message;
};
// login.exe mode 8 (banks that send the file through the TRACES tool).
CsiDownload downloadThroughTraces(platform::Launcher& launcher, const store::WorkFolder& work,
                                  const QString& tan, QDate from, QDate to);
// main.exe of the working folder, naming today's file.
CsiDownload downloadThroughMainExe(platform::Launcher& launcher, const store::WorkFolder& work,
                                   const QString& tan, const QString& itPassword, QDate today,
                                   QDate from, QDate to);

// A CSI file downloaded by hand from the portal, taken in as the day's file.
struct CsiAdoption {
    bool ok = false;
    QString message; // for the user: where it went, or why it was refused
    QString path;    // the day's file when ok
};
// Checks the chosen file is there, readable, not empty and text (no NUL in its first few
// KB), removes the TAN's older files and copies it in under the day's name (through a
// temporary name, so a failed copy leaves no half file under the real one).
CsiAdoption adoptCsiFile(const store::WorkFolder& work, const QString& tan, QDate today,
                         const QString& chosenFile);

} // namespace nimbral::returns
