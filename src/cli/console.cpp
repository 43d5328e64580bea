#include "cli/console.h"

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

} // namespace nimbral::cli
