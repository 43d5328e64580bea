#pragma once
// The real host services that need no window system.
#include "core/platform/platform.h"

namespace nimbral::platform {

class ProcessLauncher final : public Launcher {
public:
    bool start(const QString& program, const QStringList& args, const QString& workingDir) override;
};

// Backup roots: on Windows the fixed disks among D: to G:; elsewhere the configured
// folders that exist (default: the user's home folder).
class HostDrives final : public Drives {
public:
    explicit HostDrives(QStringList configured = {}) : configured_(std::move(configured)) {}
    QStringList backupRoots() const override;

private:
    QStringList configured_;
};

// A key file in the user's own configuration folder: readable by the user alone off
// Windows (a key file that others could read is made private again, and the user told);
// sealed to the user's Windows account by the system's data protection on Windows.
// Written whole or not at all.
class FileKeyStore final : public KeyStore {
public:
    explicit FileKeyStore(QString path = {});
    KeyLookup existingKey() override;
    KeyLookup existingOrNewKey() override;
    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace nimbral::platform
