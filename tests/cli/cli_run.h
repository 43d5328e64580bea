#pragma once
// nimbral-cli started as a program with its own home folder: its exit status and what it wrote.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace nimbral::test {

struct CliRun {
    int exit = -1;
    QString out, err;
    QJsonObject json() const {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(out.toUtf8(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << out.toStdString();
        return d.object();
    }
};

// Runs nimbral-cli in the working folder `root` with `home` as the user's home (settings and
// keys stay out of the real one).
inline CliRun runCli(const QString& home, const QString& root, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NIMBRAL_CLI), QStringList{QStringLiteral("--dir"), root} + args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace nimbral::test
