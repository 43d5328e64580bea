#pragma once
// The text of a written PDF, read back through pdftotext.
#include <QProcess>
#include <QString>

namespace nimbral::test {

// As pdftotext lays it out; empty when the file cannot be read.
inline QString pdfLayoutText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The same with every run of white space made one space, for finding phrases.
inline QString pdfText(const QString& path) {
    return pdfLayoutText(path).simplified();
}

} // namespace nimbral::test
