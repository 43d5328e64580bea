#pragma once
// `copy`: an office's data moved between a working folder and a PostgreSQL server in one run.
#include <QString>
#include <QTextStream>

namespace nimbral::cli {

struct CopyOptions {
    QString from; // a working folder, or a server's connection (postgres://... or key=value)
    QString to;
    bool replace = false;
};

// 0 when copied with every count matching; 1 when nothing was copied; 2 on a bad request;
// 3 when the program runs in a folder of the copy.
int copyCommand(const CopyOptions& options, QTextStream& out, QTextStream& err);

} // namespace nimbral::cli
