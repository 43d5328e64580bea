#pragma once
// `server-password`: keeps the PostgreSQL password of the folder's server for this user,
// sealed (read from standard input, so it is in no process list or shell history).
#include <QTextStream>

namespace nimbral::store {
class WorkFolder;
}

namespace nimbral::cli {

// 0 when kept (or forgotten, given an empty line); 1 when the folder uses no server or the
// password cannot be sealed.
int serverPasswordCommand(const store::WorkFolder& work, QTextStream& in, QTextStream& out,
                          QTextStream& err);

} // namespace nimbral::cli
