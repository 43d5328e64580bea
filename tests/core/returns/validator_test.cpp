#include "core/platform/fakes.h"
#include "core/returns/ereturn.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

namespace {

const QString kFirst = QStringLiteral("/w/C0001/RETURN/27EQ/22345B.txt");
const QString kCsi = QStringLiteral("/w/CSI/PNEA12345B010725.csi");

EReturnResult written(Money deposited) {
    EReturnResult r;
    r.written = true;
    r.firstFile = kFirst;
    r.totals.deposited = deposited;
    return r;
}

void touch(const QString& path, bool executable = false) {
    ASSERT_TRUE(test::writeFile(path, "#!/bin/sh\n", executable));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Validator, eightArgumentsWithTheCsiFileOnlyForOthersThanGovernmentsWithDeposits) {
    const struct {
        const char* name;
        int xcat;
        Money deposited;
        QString csi;
    } cases[] = {
        {"company with deposits", 3, Money::fromRupees(500), kCsi},
        {"state government", 2, Money::fromRupees(500), QString()},
        {"central government", 1, Money::fromRupees(500), QString()},
        {"NIL statement", 7, Money(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EReturnRequest request;
        request.xcat = c.xcat;
        const QStringList args = validatorArguments(written(c.deposited), request, kCsi);
        const QString base =
            QDir::toNativeSeparators(QStringLiteral("/w/C0001/RETURN/27EQ/22345B"));
        EXPECT_EQ(args, (QStringList{base + QStringLiteral(".txt"), base + QStringLiteral(".err"),
                                     base + QStringLiteral(".fvu"), QStringLiteral("0"),
                                     QStringLiteral("9.2"), QStringLiteral("1"),
                                     QDir::toNativeSeparators(c.csi), QString()}));
    }
}

TEST(Validator, batchIsOneQuotedLineEndingInTwoLineBreaks) {
    const QStringList args{QStringLiteral("D:\\W\\A.txt"), QStringLiteral("0"), QString()};
    EXPECT_EQ(
        validatorBatch(args),
        QByteArray("start javaw -jar TDS_FVU_STANDALONE.jar \"D:\\W\\A.txt\" \"0\" \"\"\r\n\r\n"));
}

TEST(Validator, windowsRunsTheBatchFileByNameInTheWorkingFolder) {
    test::TempWorkFolder work;
    touch(work.file(QStringLiteral("tds_fvu_standalone.JAR")));
    platform::RecordingLauncher launcher;
    const QStringList args{QStringLiteral("A & B.txt"), QStringLiteral("0")};
    EXPECT_EQ(startValidator(launcher, work.path(), args, platform::HostKind::Windows), QString());
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, QStringLiteral("cmd.exe"));
    EXPECT_EQ(launcher.starts[0].args,
              (QStringList{QStringLiteral("/c"), QStringLiteral("TDS_FVU.bat")}));
    EXPECT_EQ(launcher.starts[0].workingDir, QDir(work.path()).absolutePath());
    EXPECT_EQ(readAll(work.file(QStringLiteral("TDS_FVU.bat"))), validatorBatch(args));

    launcher.succeed = false;
    EXPECT_FALSE(
        startValidator(launcher, work.path(), args, platform::HostKind::Windows).isEmpty());
}

TEST(Validator, elsewhereJavaRunsTheJarWithTheSameArgumentsAndTheBatchIsStillWritten) {
    test::TempWorkFolder work;
    test::TempWorkFolder bin;
    touch(bin.file(QStringLiteral("java")), true);
    touch(work.file(QStringLiteral("TDS_FVU_STANDALONE.jar")));
    const test::PathOverride path(bin.path());
    platform::RecordingLauncher launcher;
    const QStringList args{QStringLiteral("/w/A.txt"), QStringLiteral("/w/A.err")};

    EXPECT_EQ(startValidator(launcher, work.path(), args, platform::HostKind::Unix), QString());
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program,
              QDir(bin.path()).absoluteFilePath(QStringLiteral("java")));
    EXPECT_EQ(
        launcher.starts[0].args,
        (QStringList{QStringLiteral("-jar"), QStringLiteral("TDS_FVU_STANDALONE.jar")} + args));
    EXPECT_EQ(launcher.starts[0].workingDir, QDir(work.path()).absolutePath());
    EXPECT_EQ(readAll(work.file(QStringLiteral("TDS_FVU.bat"))), validatorBatch(args));
}

TEST(Validator, aMissingJarOrJavaIsToldAndNothingStarts) {
    test::TempWorkFolder emptyBin;
    test::TempWorkFolder bin;
    touch(bin.file(QStringLiteral("java")), true);
    const struct {
        const char* name;
        bool jar;
        QString path;
        const char* told;
    } cases[] = {
        {"no jar", false, bin.path(), "TDS_FVU_STANDALONE.jar is not in the working folder"},
        {"no java", true, emptyBin.path(), "Java is not installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkFolder work;
        if (c.jar) touch(work.file(QStringLiteral("TDS_FVU_STANDALONE.jar")));
        const test::PathOverride path(c.path);
        platform::RecordingLauncher launcher;
        const QString told =
            startValidator(launcher, work.path(), {QStringLiteral("x")}, platform::HostKind::Unix);
        EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        EXPECT_TRUE(launcher.starts.isEmpty());
        EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("TDS_FVU.bat"))));
    }
}
