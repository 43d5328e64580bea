#pragma once
// `import`: a quarter's spreadsheet file brought into a company's year without a window.
#include <QString>
#include <QTextStream>

namespace nimbral::store {
class WorkFolder;
}

namespace nimbral::cli {

struct ImportOptions {
    QString ccode;
    QString year; // assessment year "2026-27"
    QString file;
    bool yes = false; // without it the summaries are printed and nothing is written
    // A file whose record shows it was imported into the year before is refused without it.
    bool again = false;
};

// 0 when imported (or only shown, without yes); 1 when the import was refused (a file
// imported before, without again) or failed, nothing written; 2 on a bad request. Messages go to
// `err`, summaries to `out`.
int importCommand(const store::WorkFolder& work, const ImportOptions& options, QTextStream& out,
                  QTextStream& err);

} // namespace nimbral::cli
