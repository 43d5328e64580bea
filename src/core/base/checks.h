#pragma once
// The result of the checks before a save: the "=> " lines in the order the checks ran
// and the field of the first failure. Screens show it in one box and move the focus;
// the command line prints it; tests compare it.
#include <QString>
#include <QStringList>

namespace nimbral {

struct Checks {
    QStringList lines;
    QString firstField; // the control of the first failure; empty when all passed

    bool ok() const { return lines.isEmpty(); }
    void add(const QString& line, const QString& field) {
        if (lines.isEmpty()) firstField = field;
        lines << line;
    }
    // The lines as one message, one per line.
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

} // namespace nimbral
