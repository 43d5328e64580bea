#pragma once
// The command line's two streams, shared by every command so their buffers never interleave.
#include <QTextStream>

namespace nimbral::cli {

QTextStream& out();
QTextStream& err();

} // namespace nimbral::cli
