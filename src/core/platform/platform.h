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

// What a key store found or did.
struct KeyLookup {
    enum class State {
        Found,      // the stored key
        Made,       // none was usable, a new one is stored
        Missing,    // none is stored
        Damaged,    // the stored one is not a key (wrong size, cannot be opened)
        Unreadable, // the stored one cannot be read now (permissions, a failing disk)
    };
    State state = State::Missing;
    QByteArray key; // when Found or Made
    // For the user, when there is something to tell: a repaired permission, why a key
    // cannot be read. The caller shows it; empty otherwise.
    QString notice;
    bool ok() const { return state == State::Found || state == State::Made; }
};

// Keeps the key that protects stored portal passwords, outside the tables.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The stored key. Never makes one: a new key would leave every value stored under the
    // lost one unreadable without a word, so reading says Missing or Damaged instead.
    virtual KeyLookup existingKey() = 0;
    // For storing a value: the stored key, or a new one put in place of a missing or
    // damaged one. A key that exists but cannot be read is never replaced.
    virtual KeyLookup existingOrNewKey() = 0;
    // The key for storing; empty on failure.
    QByteArray key() { return existingOrNewKey().key; }
};

// The services a screen or core routine may need, handed in as one bundle.
struct Services {
    Launcher* launcher = nullptr;
    Opener* opener = nullptr;
    Drives* drives = nullptr;
    KeyStore* keys = nullptr;
};

// The kind of system, for decisions tests make for another one than they run on.
enum class HostKind { Windows, Unix };
constexpr HostKind thisHost() {
#ifdef Q_OS_WIN
    return HostKind::Windows;
#else
    return HostKind::Unix;
#endif
}

// A program the user supplies, looked for in the working folder under its name and,
// off Windows, under the same name without ".exe". Empty when absent.
std::optional<QString> findSuppliedProgram(const QString& workDir, const QString& relativePath);

} // namespace nimbral::platform
