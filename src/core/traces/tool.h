#pragma once
// The TRACES tool login.exe of the working folder: the argument list of each of its eight
// modes, the forms its dates and amounts take, its start, and the request.txt it leaves
// behind after a request.
#include "core/base/money.h"
#include "core/company/session.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace nimbral::platform {
class Launcher;
}
namespace nimbral::store {
class Tables;
}

namespace nimbral::traces {

inline const QString kToolProgram = QStringLiteral("login.exe");
inline const QString kMissingTool =
    QStringLiteral("login.exe is not in the working folder, the TRACES tool cannot start");
inline const QString kToolRefused = QStringLiteral("login.exe could not be started");

enum class ToolMode {
    Login = 1,
    PanVerify = 2,
    Form16A = 3,
    Consolidated = 4,
    Justification = 5,
    Download = 6,
    DemandStatus = 7,
    CsiDownload = 8,
};

// The window the tool should open in. The launcher does not take it yet; a Windows
// launcher that can start minimised reads it from here.
enum class WindowState { Normal, Minimised };

// What every mode passes: F the working folder, U and P the CPC user id and password
// (trimmed), T the TAN.
struct Common {
    QString folder;
    QString user;
    QString password;
    QString tan;
};
// The session's values (blank when no company is open) and the working folder in the
// system's own separators.
Common commonValues(const QString& workDir, const Session& session);

// One start of the tool: the mode, the arguments after it, its window and whether Caps Lock
// is to be on (mode 8) or off (the others) when it starts.
struct ToolStart {
    ToolMode mode = ToolMode::Login;
    QStringList values;
    WindowState window = WindowState::Normal;
    bool capsLock = false;
    // The whole list handed to the program: the mode number, then the values.
    QStringList arguments() const;
};

// A PAN and an amount of the request forms.
struct PanAmount {
    QString pan;
    Money amount;
};
// The extra values of modes 3 to 5.
struct RequestValues {
    QString financialYear; // the chosen year; its first four digits are passed
    int quarter = 1;       // 1..4
    QString receipt;       // the statement's 15-digit receipt number
    QString bsr;           // BSR code
    QDate challanDate;
    int serial = 0; // challan serial number
    Money challanAmount;
    std::array<PanAmount, 3> pairs{};
};

// Forms of the values.
QString dayText(QDate d);    // "01"
QString monthText(QDate d);  // "Apr", English whatever the locale
QString yearText(QDate d);   // "2025"
QString dashedDate(QDate d); // "01-Apr-2025"
// Whole rupees right-aligned in ten characters and ".00"; stripped: no leading blanks.
QString amountText(Money m, bool stripped = false);
// A sub-folder of F, with one separator between them whether F ends in one or not.
QString subFolder(const QString& folder, const QString& name);

// The starts of each mode.
ToolStart loginStart(const Common& c);
// The statement form of a financial year's requests: "27EQ", or "143" under the 2025 Act.
QString requestForm(const QString& financialYear);
ToolStart panVerifyStart(const Common& c, const QString& pan);
// Form16A, Consolidated or Justification.
ToolStart requestStart(ToolMode mode, const Common& c, const RequestValues& r);
ToolStart downloadStart(const Common& c, const QString& requestNo);
ToolStart demandStatusStart(const Common& c);
// The CSI folder in full, the TAN and the period.
ToolStart csiStart(const QString& csiFolder, const QString& tan, QDate from, QDate to);

// Finds login.exe in the working folder, sets Caps Lock as the start asks and starts it
// without waiting. `started` false: `message` says why.
struct ToolOutcome {
    bool started = false;
    QString message;
};
ToolOutcome startTool(platform::Launcher& launcher, const QString& workDir, const ToolStart& start);

// request.txt: what the tool leaves in the working folder after modes 3 to 5.
inline const QString kRequestFile = QStringLiteral("request.txt");
struct ToolRequest {
    QString finyr;
    QString formno;
    QString qrtr;
    QString requestty;
    QString requestno;
    QString requestdt;
    bool download = false;
    QDate downloaddt;
};
struct RequestProblem {
    int line = 0; // 1-based
    QString text;
};
struct RequestFile {
    QList<ToolRequest> rows;
    QList<RequestProblem> problems; // malformed lines, left out of rows
};
// One request per line (CR LF or LF), fields separated by "^" in the order of reqcpc;
// blank lines are skipped.
RequestFile parseRequests(const QByteArray& text);
// The file of the working folder; no file is no requests.
RequestFile readRequestFile(const QString& workDir);
// Appends the rows to the company's reqcpc in one transaction.
void appendRequests(store::Tables& company, const QList<ToolRequest>& rows);

} // namespace nimbral::traces
