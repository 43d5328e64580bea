/*
 * Stands in for the launcher, the opener, the drives and the key store without touching the host.
 * The launcher and opener note each call, even one they refuse, and answer with succeed, which a
 * test sets to false to play a failure. The drives return the list they were given, and the key
 * sits in a public member, so it can be planted beforehand.
 */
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

// Holds the key in memory. Empty is no key, any other size than 32 a damaged one.
class MemoryKeyStore final : public KeyStore {
public:
    KeyLookup existingKey() override {
        using S = KeyLookup::State;
        if (key_.isEmpty()) return {S::Missing, {}, {}};
        return key_.size() == 32 ? KeyLookup{S::Found, key_, {}} : KeyLookup{S::Damaged, {}, {}};
    }
    KeyLookup existingOrNewKey() override {
        // A planted key of 10 bytes is Damaged, so it is replaced just like a missing one; later
        // calls then find the 32 bytes made here.
        if (auto k = existingKey(); k.ok()) return k;
        key_ = QByteArray(32, '\x5a');
        return {KeyLookup::State::Made, key_, {}};
    }
    QByteArray key_;
};

} // namespace nimbral::platform
