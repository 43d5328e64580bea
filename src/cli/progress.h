#pragma once
// Progress of a long command on standard error: shown only when standard error is a terminal
// and the command has run for more than a second, so scripts and logs never see it.
#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

namespace nimbral::cli {

class Progress {
public:
    // `shown`: whether lines may be written at all (tests pass false or a stream of their own).
    explicit Progress(QTextStream& to, bool shown);
    Progress(); // standard error, shown when it is a terminal
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Replaces the line shown; nothing while the first second has not passed.
    void show(const QString& line);
    // "company 2 of 40: ABC01"
    void step(const QString& what, int n, int total, const QString& name = {});
    // Clears the line, so what follows starts on a clean line.
    void done();

private:
    QTextStream& to_;
    bool shown_;
    bool drawn_ = false;
    int width_ = 0;
    QElapsedTimer since_;
};

// Whether standard error goes to a terminal.
bool errIsTerminal();

} // namespace nimbral::cli
