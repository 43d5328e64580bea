#include "core/returns/csi.h"

#include "core/company/startup.h"
#include "core/platform/fakes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

namespace {

const QString kTan = QStringLiteral("PNEA12345B");

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Csi : ::testing::Test {
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    platform::RecordingLauncher launcher;

    QStringList csiFiles() const {
        return QDir(csiFolder(work)).entryList(QDir::Files, QDir::Name);
    }
    QString chosen(const QByteArray& bytes, const QString& name = QStringLiteral("portal.csi")) {
        const QString path = folder.file(QStringLiteral("Downloads/") + name);
        write(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(Csi, oneNamingWithTheEReturn) {
    const QDate day(2025, 7, 15);
    EXPECT_EQ(csiFileOfDay(work, kTan, day), company::csiFilePath(work, kTan, day));
    EXPECT_EQ(QFileInfo(csiFileOfDay(work, kTan, day)).fileName(), u"PNEA12345B150725.csi");
}

TEST_F(Csi, onlyTheTansCsiFilesAreRemoved) {
    for (const char* name : {"PNEA12345B010425.csi", "PNEA12345B020425.CSI", "PNEA12345B.txt",
                             "MUMA99999C010425.csi", "notes.csi"})
        write(QDir(csiFolder(work)).filePath(QString::fromLatin1(name)), "x");
    EXPECT_TRUE(removeOldCsiFiles(csiFolder(work), kTan).isEmpty());
    EXPECT_EQ(csiFiles(), QStringList({"MUMA99999C010425.csi", "PNEA12345B.txt", "notes.csi"}));
    // A blank TAN would match every file.
    EXPECT_TRUE(removeOldCsiFiles(csiFolder(work), QString()).isEmpty());
    EXPECT_EQ(csiFiles().size(), 3);
}

TEST_F(Csi, adoptingTwiceADayLeavesOneFileAndALaterDayReplacesIt) {
    const QDate first(2025, 7, 15);
    CsiAdoption a = adoptCsiFile(work, kTan, first, chosen("0510001^15072025^1^100.00^\r\n"));
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_EQ(a.path, csiFileOfDay(work, kTan, first));
    EXPECT_TRUE(a.message.contains(QDir::toNativeSeparators(a.path)));
    a = adoptCsiFile(work, kTan, first, chosen("0510001^15072025^2^200.00^\r\n"));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(csiFiles(), QStringList({"PNEA12345B150725.csi"}));
    EXPECT_EQ(readAll(a.path), "0510001^15072025^2^200.00^\r\n");

    // The next day's file replaces it, and is the one the e-return of that day finds.
    const QDate next(2025, 7, 16);
    a = adoptCsiFile(work, kTan, next, chosen("0510001^16072025^3^300.00^\r\n"));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(csiFiles(), QStringList({"PNEA12345B160725.csi"}));
    Session s;
    s.xcat = 5;
    s.xtanno = kTan;
    EXPECT_EQ(company::eReturnStep(true, s, work, next), company::EReturnStep::EReturn);
}

TEST_F(Csi, anOlderFileOfTheFolderCanBeTakenAsTodays) {
    const QString old = QDir(csiFolder(work)).filePath(QStringLiteral("PNEA12345B140725.csi"));
    write(old, "0510001^14072025^4^400.00^\r\n");
    const CsiAdoption a = adoptCsiFile(work, kTan, QDate(2025, 7, 15), old);
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_EQ(csiFiles(), QStringList({"PNEA12345B150725.csi"}));
    EXPECT_EQ(readAll(a.path), "0510001^14072025^4^400.00^\r\n");
    // Today's file chosen again stays as it is.
    EXPECT_TRUE(adoptCsiFile(work, kTan, QDate(2025, 7, 15), a.path).ok);
    EXPECT_EQ(readAll(a.path), "0510001^14072025^4^400.00^\r\n");
}

TEST_F(Csi, whatIsNotATextFileIsRefusedAndTheOldFileKept) {
    const QDate day(2025, 7, 15);
    const QString kept = csiFileOfDay(work, kTan, day.addDays(-1));
    write(kept, "good\r\n");
    QByteArray binary("PK\x03\x04", 4);
    binary.append('\0').append("rest");
    struct Case {
        const char* name;
        QString file;
        const char* says;
    };
    const QList<Case> cases = {
        {"missing", folder.file(QStringLiteral("none.csi")), "does not exist"},
        {"empty", chosen(QByteArray(), QStringLiteral("empty.csi")), "empty"},
        {"binary", chosen(binary, QStringLiteral("zip.csi")), "not a text file"},
        {"folder", folder.file(QStringLiteral("Downloads")), "does not exist"},
        {"nothing chosen", QString(), "does not exist"},
        {"other text", chosen("hello world\r\n", QStringLiteral("hello.csi")),
         "not a challan status (CSI) file"},
        {"a date that is none", chosen("0510001^31022025^11^500.00^\r\n", QStringLiteral("d.csi")),
         "not a challan status (CSI) file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsiAdoption a = adoptCsiFile(work, kTan, day, c.file);
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.message.contains(QString::fromLatin1(c.says))) << a.message.toStdString();
        EXPECT_TRUE(a.path.isEmpty());
        EXPECT_EQ(readAll(kept), "good\r\n");
    }
    EXPECT_EQ(csiFiles(), QStringList({QFileInfo(kept).fileName()}));
}

TEST_F(Csi, datesInTheFormsOfEachTool) {
    const QDate from(2025, 4, 1);
    const QDate to(2025, 6, 30);
    const QString file = csiFileOfDay(work, kTan, QDate(2025, 7, 15));
    EXPECT_EQ(mainExeArguments(kTan, QStringLiteral("It#2"), file, from, to),
              QStringList({"15", "-t", kTan, "-p", "It#2", "-cof", QDir::toNativeSeparators(file),
                           "-sd", "2025-04-01", "-ed", "2025-06-30"}));
    EXPECT_EQ(csiToolStart(work, kTan, from, to).arguments(),
              QStringList({"8", QDir::toNativeSeparators(csiFolder(work)), kTan, "01", "Apr",
                           "2025", "30", "Jun", "2025"}));
}

TEST_F(Csi, downloadsClearOldFilesOnlyWhenTheToolIsThere) {
    const QDate today(2025, 7, 15);
    const QString old = csiFileOfDay(work, kTan, today.addDays(-3));
    write(old, "old\r\n");
    const QDate from(2025, 4, 1);
    CsiDownload d = downloadThroughTraces(launcher, work, kTan, from, today);
    EXPECT_FALSE(d.started);
    EXPECT_TRUE(d.message.contains(u"login.exe"));
    d = downloadThroughMainExe(launcher, work, kTan, QStringLiteral("pw"), today, from, today);
    EXPECT_FALSE(d.started);
    EXPECT_TRUE(d.message.contains(u"main.exe"));
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_TRUE(launcher.starts.isEmpty());

    write(work.file(QStringLiteral("main.exe")), "");
    write(work.file(QStringLiteral("login.exe")), "");
    d = downloadThroughMainExe(launcher, work, kTan, QStringLiteral("pw"), today, from, today);
    EXPECT_TRUE(d.started);
    EXPECT_FALSE(QFile::exists(old));
    write(old, "old\r\n");
    d = downloadThroughTraces(launcher, work, kTan, from, today);
    EXPECT_TRUE(d.started);
    EXPECT_FALSE(QFile::exists(old));
    ASSERT_EQ(launcher.starts.size(), 2);
    EXPECT_EQ(launcher.starts[0].program, work.file(QStringLiteral("main.exe")));
    EXPECT_EQ(
        launcher.starts[0].args,
        mainExeArguments(kTan, QStringLiteral("pw"), csiFileOfDay(work, kTan, today), from, today));
    EXPECT_EQ(launcher.starts[1].program, work.file(QStringLiteral("login.exe")));
    EXPECT_EQ(launcher.starts[1].args, csiToolStart(work, kTan, from, today).arguments());
    EXPECT_EQ(launcher.starts[1].workingDir, work.root());
}
