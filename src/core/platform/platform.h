#pragma once
// Everything outside the process goes through these interfaces; tests hand in fakes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace nimbral::platform {

// Starts a program with an argument list and does not wait. Never a shell string.
class Launcher {
public:
    virtual ~Launcher() = default;
    // False when the program could not be started (missing file, refused).
    virtual bool start(const QString& program, const QStringList& args,
                       const QString& workingDir) = 0;
};

// Opens a file, folder or address with the system's default program.
class Opener {
public:
    virtual ~Opener() = default;
    virtual bool open(const QString& pathOrUrl) = 0;
};

// Where backups may go.
class Drives {
public:
    virtual ~Drives() = default;
    // Candidate backup roots in order of preference; each exists and is a fixed disk.
    virtual QStringList backupRoots() const = 0;
};

// Keeps the key that protects stored portal passwords, outside the tables.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The key, made on first use. Empty on failure.
    virtual QByteArray key() = 0;
};

// The services a screen or core routine may need, handed in as one bundle.
struct Services {
    Launcher* launcher = nullptr;
    Opener* opener = nullptr;
    Drives* drives = nullptr;
    KeyStore* keys = nullptr;
};

// A program the user supplies, looked for in the working folder under its name and,
// off Windows, under the same name without ".exe". Empty when absent.
std::optional<QString> findSuppliedProgram(const QString& workDir, const QString& relativePath);

} // namespace nimbral::platform
