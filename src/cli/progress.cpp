#include "cli/progress.h"

#include "cli/console.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define NIMBRAL_ISATTY _isatty
#define NIMBRAL_FILENO _fileno
#else
#include <unistd.h>
#define NIMBRAL_ISATTY isatty
#define NIMBRAL_FILENO fileno
#endif

namespace nimbral::cli {

namespace {
constexpr qint64 kQuietMs = 1000;
}

bool errIsTerminal() {
    return NIMBRAL_ISATTY(NIMBRAL_FILENO(stderr)) != 0;
}

Progress::Progress(QTextStream& to, bool shown) : to_(to), shown_(shown) {
    since_.start();
}

Progress::Progress() : Progress(err(), errIsTerminal()) {}

Progress::~Progress() {
    done();
}

void Progress::show(const QString& line) {
    if (!shown_ || since_.elapsed() < kQuietMs) return;
    // Blanks cover what a longer line before left.
    to_ << '\r' << line.leftJustified(width_) << Qt::flush;
    width_ = std::max(width_, int(line.size()));
    drawn_ = true;
}

void Progress::step(const QString& what, int n, int total, const QString& name) {
    QString line = QStringLiteral("%1 %2 of %3").arg(what).arg(n).arg(total);
    if (!name.isEmpty()) line += QStringLiteral(": ") + name;
    show(line);
}

void Progress::done() {
    if (!drawn_) return;
    to_ << '\r' << QString(width_, u' ') << '\r' << Qt::flush;
    drawn_ = false;
    width_ = 0;
}

} // namespace nimbral::cli
