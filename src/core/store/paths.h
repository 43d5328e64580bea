#pragma once
// The working folder and everything that hangs from it. One spelling per folder.
#include <QDir>
#include <QString>

namespace nimbral::store {

class WorkFolder {
public:
    // The root is made absolute once, so a later change of current directory does not move it.
    explicit WorkFolder(QString root) : root_(QDir(root).absolutePath()) {}

    const QString& root() const { return root_; }
    QString file(const QString& name) const { return QDir(root_).filePath(name); }

    QString globalDatabase() const { return file(QStringLiteral("nimbral.db")); }
    QString companyDir(const QString& ccode) const { return file(ccode.trimmed().toUpper()); }
    QString companyDatabase(const QString& ccode) const {
        return QDir(companyDir(ccode)).filePath(QStringLiteral("company.db"));
    }
    QString returnDir(const QString& ccode) const {
        return QDir(companyDir(ccode)).filePath(QStringLiteral("RETURN"));
    }
    QString return27eqDir(const QString& ccode) const {
        return QDir(returnDir(ccode)).filePath(QStringLiteral("27EQ"));
    }
    QString return143Dir(const QString& ccode) const {
        return QDir(returnDir(ccode)).filePath(QStringLiteral("143"));
    }
    QString csiDir() const { return file(QStringLiteral("CSI")); }
    QString sampleDir() const { return file(QStringLiteral("sample")); }
    QString supportDir() const { return file(QStringLiteral("SUPPORT")); }
    QString downloadDir() const { return file(QStringLiteral("download")); }

private:
    QString root_;
};

} // namespace nimbral::store
