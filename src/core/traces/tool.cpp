#include "core/traces/tool.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"

#include "core/platform/caps_lock.h"
#include "core/platform/platform.h"
#include "core/store/catalogue.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QDir>
#include <QFile>

namespace nimbral::traces {

namespace {

// The month names the tool expects, whatever language the system speaks.
const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ToolStart make(ToolMode mode, QStringList values, WindowState window) {
    return {mode, std::move(values), window, mode == ToolMode::CsiDownload};
}

QStringList commonList(const Common& c) {
    return {c.folder, c.folder, c.user, c.password, c.tan};
}

} // namespace

Common commonValues(const QString& workDir, const Session& session) {
    return {QDir::toNativeSeparators(workDir), session.xuserid.trimmed(),
            session.xpassword.trimmed(), session.xtanno.trimmed()};
}

QStringList ToolStart::arguments() const {
    return QStringList{QString::number(int(mode))} + values;
}

QString dayText(QDate d) {
    return QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString monthText(QDate d) {
    return d.isValid() ? QString::fromLatin1(kMonths[size_t(d.month() - 1)]) : QString();
}

QString yearText(QDate d) {
    return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString dashedDate(QDate d) {
    return dayText(d) + u'-' + monthText(d) + u'-' + yearText(d);
}

QString amountText(Money m, bool stripped) {
    const QString whole = QString::number(m.rupees());
    return (stripped ? whole : whole.rightJustified(10, u' ')) + QStringLiteral(".00");
}

QString subFolder(const QString& folder, const QString& name) {
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
    // Keep the separator the folder is written with.
    const QChar sep = folder.contains(u'\\') ? u'\\' : u'/';
    return folder + sep + name;
}

ToolStart loginStart(const Common& c) {
    return make(ToolMode::Login, commonList(c), WindowState::Normal);
}

ToolStart panVerifyStart(const Common& c, const QString& pan) {
    return make(ToolMode::PanVerify, commonList(c) << pan.trimmed().toUpper(),
                WindowState::Minimised);
}

QString requestForm(const QString& financialYear) {
    // The data of a financial year are filed under the assessment year after it.
    return calendar::rules(nextYearOf(financialYear)).formNumber;
}

ToolStart requestStart(ToolMode mode, const Common& c, const RequestValues& r) {
    // The consolidated file and the justification report take their amounts unpadded.
    const bool stripped = mode != ToolMode::Form16A;
    QStringList v = commonList(c);
    v << r.financialYear.left(4) << QStringLiteral("Q%1").arg(r.quarter)
      << requestForm(r.financialYear) << r.receipt << r.bsr << dashedDate(r.challanDate)
      << QStringLiteral("%1").arg(r.serial, 5, 10, QLatin1Char('0'))
      << amountText(r.challanAmount, stripped);
    for (const PanAmount& p : r.pairs)
        v << p.pan << amountText(p.amount, stripped);
    return make(mode, v, WindowState::Minimised);
}

ToolStart downloadStart(const Common& c, const QString& requestNo) {
    const QString traces = subFolder(c.folder, QStringLiteral("traces"));
    return make(ToolMode::Download,
                {traces, traces, c.user, c.password, c.tan, requestNo.trimmed()},
                WindowState::Normal);
}

ToolStart demandStatusStart(const Common& c) {
    return make(ToolMode::DemandStatus, commonList(c), WindowState::Normal);
}

ToolStart csiStart(const QString& csiFolder, const QString& tan, QDate from, QDate to) {
    return make(ToolMode::CsiDownload,
                {QDir::toNativeSeparators(csiFolder), tan.trimmed(), dayText(from), monthText(from),
                 yearText(from), dayText(to), monthText(to), yearText(to)},
                WindowState::Normal);
}

ToolOutcome startTool(platform::Launcher& launcher, const QString& workDir,
                      const ToolStart& start) {
    const auto program = platform::findSuppliedProgram(workDir, kToolProgram);
    if (!program) return {false, kMissingTool};
    platform::setCapsLock(start.capsLock);
    if (!launcher.start(*program, start.arguments(), workDir)) return {false, kToolRefused};
    return {true, {}};
}

namespace {

// A logical as the tool may write it; nullopt when it is none.
std::optional<bool> logicalOf(const QString& t) {
    const QString u = t.trimmed().toUpper().remove(u'.');
    if (u.isEmpty() || u == u"F" || u == u"N" || u == u"FALSE") return false;
    if (u == u"T" || u == u"Y" || u == u"TRUE") return true;
    return std::nullopt;
}

// dd/mm/yyyy, yyyymmdd or yyyy-mm-dd; an empty date is no date.
std::optional<QDate> dateOf(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return QDate();
    for (const char* f : {"dd/MM/yyyy", "yyyyMMdd", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

} // namespace

RequestFile parseRequests(const QByteArray& text) {
    const store::TableDef def = store::catalogue::reqcpc();
    const int textFields = 6; // finyr .. requestdt
    RequestFile out;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty()) continue;
        const int number = i + 1;
        QStringList parts = line.split(u'^');
        // A "^" after the last field, as the statement files write them.
        if (parts.size() > textFields && parts.last().trimmed().isEmpty()) parts.removeLast();
        if (parts.size() < textFields || parts.size() > def.fields.size()) {
            out.problems.append({number, QStringLiteral("%1 fields, expected %2 to %3")
                                             .arg(parts.size())
                                             .arg(textFields)
                                             .arg(def.fields.size())});
            continue;
        }
        QString problem;
        for (int f = 0; f < textFields && problem.isEmpty(); ++f) {
            const QString v = parts[f].trimmed();
            if (v.size() > def.fields[f].width)
                problem = QStringLiteral("%1 longer than %2 characters")
                              .arg(def.fields[f].name)
                              .arg(def.fields[f].width);
            parts[f] = v;
        }
        if (problem.isEmpty() && parts[4].isEmpty()) problem = QStringLiteral("no request number");
        std::optional<bool> done = false;
        std::optional<QDate> doneOn = QDate();
        if (problem.isEmpty() && parts.size() > 6 && !(done = logicalOf(parts[6])))
            problem = QStringLiteral("download is not T or F");
        if (problem.isEmpty() && parts.size() > 7 && !(doneOn = dateOf(parts[7])))
            problem = QStringLiteral("downloaddt is not a date");
        if (!problem.isEmpty()) {
            out.problems.append({number, problem});
            continue;
        }
        out.rows.append(
            {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], *done, *doneOn});
    }
    return out;
}

RequestFile readRequestFile(const QString& workDir) {
    QFile f(QDir(workDir).filePath(kRequestFile));
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly))
        return {{}, {{0, QStringLiteral("%1 cannot be read").arg(kRequestFile)}}};
    return parseRequests(f.readAll());
}

void appendRequests(store::Tables& company, const QList<ToolRequest>& rows) {
    namespace F = fld::reqcpc;
    const QString table = QStringLiteral("reqcpc");
    store::Transaction tx(company.db());
    // Companies made before the TRACES requests have no table for them yet.
    if (!company.exists(table)) company.create(store::catalogue::reqcpc());
    store::Inserter put(company, table);
    for (const ToolRequest& r : rows)
        put.append(QVariantMap{{F::finyr, r.finyr},
                               {F::formno, r.formno},
                               {F::qrtr, r.qrtr},
                               {F::requestty, r.requestty},
                               {F::requestno, r.requestno},
                               {F::requestdt, r.requestdt},
                               {F::download, r.download},
                               {F::downloaddt, r.downloaddt}});
    tx.commit();
}

} // namespace nimbral::traces
