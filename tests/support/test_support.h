#pragma once
// Shared test helpers: a temporary working folder per test.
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

} // namespace nimbral::test
