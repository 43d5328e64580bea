#include "cli/console.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace nimbral::cli {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

namespace {
void restore() {
    out().flush();
    err().flush();
    static QFile stdoutFile, stderrFile;
    if (!stdoutFile.isOpen()) stdoutFile.open(stdout, QIODevice::WriteOnly);
    if (!stderrFile.isOpen()) stderrFile.open(stderr, QIODevice::WriteOnly);
    out().setDevice(&stdoutFile);
    err().setDevice(&stderrFile);
}
QJsonArray linesOf(const QString& text) {
    QJsonArray a;
    for (const QString& l : text.split(u'\n', Qt::SkipEmptyParts))
        a.append(l);
    return a;
}
} // namespace

JsonCapture::JsonCapture(QString command) : command_(std::move(command)) {
    out().flush();
    err().flush();
    out().setString(&out_);
    err().setString(&err_);
}

JsonCapture::~JsonCapture() {
    if (!finished_) finish(1);
}

int JsonCapture::finish(int exitStatus) {
    if (finished_) return exitStatus;
    finished_ = true;
    out().flush();
    err().flush();
    restore();
    QJsonObject doc;
    doc.insert(QStringLiteral("command"), command_);
    doc.insert(QStringLiteral("exit"), exitStatus);
    doc.insert(QStringLiteral("output"), linesOf(out_));
    doc.insert(QStringLiteral("errors"), linesOf(err_));
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    out().flush();
    return exitStatus;
}

} // namespace nimbral::cli
