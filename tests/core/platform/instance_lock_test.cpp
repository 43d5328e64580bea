/*
 * Checks that one working folder admits one running copy at a time, using real lock files in
 * temporary folders. The first test plays two copies inside one process with two InstanceLock
 * objects; the second forges the lock file of a holder that is gone and expects it to be taken
 * over.
 */
#include "core/platform/instance_lock.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace nimbral::platform;
using Outcome = InstanceLock::Outcome;

TEST(InstanceLock, aSecondCopyInTheSameFolderIsToldAndAnotherFolderIsFree) {
    nimbral::test::TempWorkFolder one, two;
    auto first = std::make_unique<InstanceLock>(one.path());
    ASSERT_EQ(first->tryLock(), Outcome::Taken);
    EXPECT_TRUE(first->message().isEmpty());
    EXPECT_EQ(first->tryLock(), Outcome::Taken) << "asking again while held";

    InstanceLock second(one.path());
    EXPECT_EQ(second.tryLock(), Outcome::AlreadyRunning);
    EXPECT_EQ(second.message(), QStringLiteral("NIMBRAL is already running in this folder"));
    EXPECT_FALSE(second.isLocked());
    // A failed attempt must leave the holder's file alone, or a third copy could start beside the
    // first.
    EXPECT_TRUE(QFile::exists(first->path())) << "the second copy removed the first one's lock";

    InstanceLock elsewhere(two.path());
    EXPECT_EQ(elsewhere.tryLock(), Outcome::Taken);

    // Destroying the holder releases the folder, and the object that was refused earlier can then
    // take it without being made anew.
    first.reset();
    EXPECT_EQ(second.tryLock(), Outcome::Taken);
}

TEST(InstanceLock, aLockLeftByAStoppedCopyIsTakenOver) {
    // A process id that has just ended.
    QProcess gone;
#ifdef Q_OS_WIN
    gone.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
    gone.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
#endif
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the QProcess still knows it: processId() returns 0 once the process has finished.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());

    const struct {
        const char* what;
        bool otherComputer;
    } cases[] = {{"a dead process on this computer", false}, {"a copy on another computer", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nimbral::test::TempWorkFolder folder;
        InstanceLock lock(folder.path());
        // The lock file as QLockFile writes it, then naming the stopped holder.
        QByteArray content;
        {
            // The file is read while the model lock is held, because QLockFile deletes it on
            // unlocking at the end of this block. The forged copy is then written to a free path.
            QLockFile model(lock.path());
            ASSERT_TRUE(model.tryLock(0));
            QFile f(lock.path());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            content = f.readAll();
        }
        QList<QByteArray> lines = content.split('\n');
        ASSERT_GE(lines.size(), 3);
        // The first line of a QLockFile file is the holder's process id.
        lines[0] = QByteArray::number(deadPid);
        if (c.otherComputer) // its name, machine id and boot id
            for (qsizetype i = 2; i < qMin(lines.size(), qsizetype(5)); ++i)
                lines[i] = "another-computer-" + QByteArray::number(i);
        QFile f(lock.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n'));
        f.close();

        EXPECT_EQ(lock.tryLock(), Outcome::Taken);
        qint64 pid = 0;
        QString host, app;
        QLockFile reader(lock.path());
        // Reading the holder back proves the file was rewritten for this process and the forged
        // content did not merely get ignored.
        ASSERT_TRUE(reader.getLockInfo(&pid, &host, &app));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
    }
}
