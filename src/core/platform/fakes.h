#pragma once
// Recording stand-ins for the host services, for tests.
#include "core/platform/platform.h"

#include <QList>

namespace nimbral::platform {

class RecordingLauncher final : public Launcher {
public:
    struct Start {
        QString program;
        QStringList args;
        QString workingDir;
    };
    bool start(const QString& program, const QStringList& args,
               const QString& workingDir) override {
        starts.append({program, args, workingDir});
        return succeed;
    }
    QList<Start> starts;
    bool succeed = true;
};

class RecordingOpener final : public Opener {
public:
    bool open(const QString& p) override {
        opened << p;
        return succeed;
    }
    QStringList opened;
    bool succeed = true;
};

class FixedDrives final : public Drives {
public:
    explicit FixedDrives(QStringList roots = {}) : roots_(std::move(roots)) {}
    QStringList backupRoots() const override { return roots_; }
    QStringList roots_;
};

class MemoryKeyStore final : public KeyStore {
public:
    QByteArray key() override {
        if (key_.isEmpty()) key_ = QByteArray(32, '\x5a');
        return key_;
    }
    QByteArray key_;
};

} // namespace nimbral::platform
