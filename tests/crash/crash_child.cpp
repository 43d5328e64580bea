// One heavy write on a prepared run folder, for the crash driver to kill part-way:
// nimbral_crash_child KIND RUN_FOLDER. Prints "go" once everything is open and the writing
// starts, "done" at its end.
#include "crash/crash_work.h"

#include "core/store/database.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

using namespace nimbral;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const auto kind = crash::kindOf(QString::fromLocal8Bit(argv[1]));
    if (!kind) return 2;
    try {
        crash::work(*kind, QString::fromLocal8Bit(argv[2]), [] {
            std::fputs("go\n", stdout);
            std::fflush(stdout);
        });
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    return 0;
}
