#pragma once
// The command line's two streams, shared by every command so their buffers never interleave.
#include <QString>
#include <QTextStream>

namespace nimbral::cli {

QTextStream& out();
QTextStream& err();

// While alive, out() and err() write into strings; finish() then writes one JSON document
// with the command, its exit status and the lines each stream would have shown (--json for
// the commands whose facts are their messages).
class JsonCapture {
public:
    explicit JsonCapture(QString command);
    ~JsonCapture();
    int finish(int exitStatus);

private:
    QString command_;
    QString out_, err_;
    bool finished_ = false;
};

} // namespace nimbral::cli
