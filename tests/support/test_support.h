#pragma once
// Shared test helpers: a temporary working folder per test, files written for a case,
// and PATH pointed at a folder of stand-in programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace nimbral::test {

// A fresh, empty working folder that is removed when the object goes.
class TempWorkFolder {
public:
    TempWorkFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Writes a whole file, making its folder; executable marks it runnable by its owner.
// False when it could not be written.
bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false);

// PATH pointed at one folder while the object lives, so that a stand-in program there is
// found (or a real one is not).
class PathOverride {
public:
    explicit PathOverride(const QString& dir);
    ~PathOverride();
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    QByteArray old_;
};

} // namespace nimbral::test
