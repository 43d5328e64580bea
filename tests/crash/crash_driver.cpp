// Kills the heavy writes part-way and checks what they leave. For each kind of write a folder
// is prepared once and the write timed to its end in the child program; then each run copies
// the folder, starts the child, kills it (SIGKILL) after a random delay within that time,
// checks the invariants and the kind's all-or-nothing facts, does the write again and checks
// that it ends where an uninterrupted one ended.
//
//   nimbral_crash_driver [--runs N] [--seed S] [--size small|large] [--kinds a,b,..]
//                        [--delay-us US] [--keep DIR]
// Prints every failure with the run, kind, delay and seed, then "runs R, kills K, invariant
// failures F". Exit 1 when any failed. A failed run is replayed with --kinds KIND --delay-us US
// --runs 1; --seed S repeats a series' draws (the spans are measured afresh).
#ifdef _WIN32
#include <cstdio>
int main() {
    std::puts("the crash driver needs SIGKILL; skipped on Windows");
    return 77;
}
#else
#include "crash/crash_checks.h"
#include "crash/crash_work.h"

#include "core/store/database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <exception>
#include <random>

using namespace nimbral;
using namespace nimbral::crash;

namespace {

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi :
         src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

struct ChildRun {
    bool started = false;
    bool killed = false;   // it was still running when the kill came
    bool finished = false; // it printed "done" and ended well
    qint64 spanUs = 0;     // from "go" to its end
    QString errors;
};

// Starts the child on the run folder; with a delay, kills it that many microseconds after "go".
ChildRun runChild(const QString& child, Kind kind, const QString& run, std::optional<int> killUs) {
    ChildRun r;
    QProcess p;
    p.start(child, {kindName(kind), run});
    if (!p.waitForStarted(10000)) return r;
    r.started = true;
    QByteArray out;
    while (!out.contains("go\n") && p.state() == QProcess::Running && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    QElapsedTimer t;
    t.start();
    if (killUs) {
        QThread::usleep(static_cast<unsigned long>(*killUs));
        r.killed = p.state() == QProcess::Running;
        p.kill();
    }
    p.waitForFinished(600000);
    r.spanUs = t.nsecsElapsed() / 1000;
    out += p.readAllStandardOutput();
    r.errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.killed = r.killed && p.exitStatus() == QProcess::CrashExit;
    r.finished =
        p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains("done\n");
    return r;
}

struct Prepared {
    QString folder;
    Facts before, after;
    int spanUs = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kills the heavy writes part-way."));
    parser.addHelpOption();
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs in all."),
                                     QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                     QStringLiteral("n"));
    const QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("small or large."),
                                     QStringLiteral("size"), QStringLiteral("small"));
    const QCommandLineOption kindsOpt(QStringLiteral("kinds"),
                                      QStringLiteral("Kinds of write: ") + kindNames().join(u','),
                                      QStringLiteral("list"));
    const QCommandLineOption delayOpt(QStringLiteral("delay-us"),
                                      QStringLiteral("Kill every run after this delay."),
                                      QStringLiteral("us"));
    const QCommandLineOption keepOpt(QStringLiteral("keep"),
                                     QStringLiteral("Keep the folders of failed runs here."),
                                     QStringLiteral("dir"));
    const QCommandLineOption childOpt(QStringLiteral("child"), QStringLiteral("The child program."),
                                      QStringLiteral("path"), QStringLiteral(NIMBRAL_CRASH_CHILD));
    parser.addOptions({runsOpt, seedOpt, sizeOpt, kindsOpt, delayOpt, keepOpt, childOpt});
    parser.process(app);

    const int runs = parser.value(runsOpt).toInt();
    const unsigned seed =
        parser.isSet(seedOpt) ? parser.value(seedOpt).toUInt() : std::random_device{}();
    const Size size = parser.value(sizeOpt) == u"large" ? Size::large() : Size::small();
    QList<Kind> kinds;
    for (const QString& name : parser.isSet(kindsOpt)
                                   ? parser.value(kindsOpt).split(u',', Qt::SkipEmptyParts)
                                   : kindNames()) {
        const auto k = kindOf(name.trimmed());
        if (!k) {
            std::fprintf(stderr, "unknown kind %s\n", qPrintable(name));
            return 2;
        }
        kinds << *k;
    }
    const QString child = parser.value(childOpt);

    QTemporaryDir scratch;
    // The backup's staging copies go to the temporary folder; keep those of killed runs here.
    const QString tmp = QDir(scratch.path()).filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    qputenv("TMPDIR", tmp.toLocal8Bit());
    std::printf("crash runs: %d, seed %u, size %s\n", runs, seed,
                qPrintable(parser.value(sizeOpt)));
    std::fflush(stdout);

    QHash<int, Prepared> prepared;
    try {
        for (Kind k : kinds) {
            Prepared p;
            p.folder = QDir(scratch.path()).filePath(QStringLiteral("template-") + kindName(k));
            prepare(k, p.folder, size);
            p.before = facts(k, p.folder);
            // One write to its end tells how long the moments to kill at last.
            const QString ref =
                QDir(scratch.path()).filePath(QStringLiteral("whole-") + kindName(k));
            copyTree(p.folder, ref);
            const ChildRun whole = runChild(child, k, ref, std::nullopt);
            if (!whole.finished) {
                std::fprintf(stderr, "%s: the write does not run to its end: %s\n",
                             qPrintable(kindName(k)), qPrintable(whole.errors));
                return 1;
            }
            p.after = facts(k, ref);
            if (p.after == p.before) {
                std::fprintf(stderr, "%s: the write changes nothing\n", qPrintable(kindName(k)));
                return 1;
            }
            if (const QStringList bad = invariants(ref); !bad.isEmpty()) {
                std::fprintf(stderr, "%s: a whole write breaks an invariant: %s\n",
                             qPrintable(kindName(k)), qPrintable(bad.join(u"; ")));
                return 1;
            }
            p.spanUs = int(std::max<qint64>(1000, whole.spanUs));
            std::printf("  %-13s whole write %.1f ms\n", qPrintable(kindName(k)),
                        p.spanUs / 1000.0);
            prepared.insert(int(k), p);
        }
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "preparing: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::fflush(stdout);

    std::mt19937 random(seed);
    int kills = 0, failedRuns = 0, failures = 0;
    struct Tally {
        int runs = 0, kills = 0, untouched = 0, part = 0, whole = 0;
    };
    QHash<int, Tally> perKind;
    const QString run = QDir(scratch.path()).filePath(QStringLiteral("run"));
    for (int r = 0; r < runs; ++r) {
        const Kind k = kinds.at(r % kinds.size());
        const Prepared& p = prepared[int(k)];
        std::uniform_int_distribution<int> delay(0, p.spanUs);
        const int us = parser.isSet(delayOpt) ? parser.value(delayOpt).toInt() : delay(random);
        QDir(run).removeRecursively();
        copyTree(p.folder, run);
        const ChildRun c = runChild(child, k, run, us);
        QStringList bad;
        if (!c.started) bad << QStringLiteral("the child does not start");
        if (!c.killed && !c.finished)
            bad << QStringLiteral("the child failed on its own: ") + c.errors;
        Tally& tally = perKind[int(k)];
        try {
            // Where the kill left it: before the write, part-way (between units), or done.
            const Facts left = facts(k, run);
            tally.untouched += left == p.before;
            tally.whole += left == p.after;
            tally.part += left != p.before && left != p.after;
            bad << invariants(run) << afterKill(k, run, p.before, p.after);
            if (bad.isEmpty()) bad << afterResume(k, run, p.before, p.after) << invariants(run);
        } catch (const store::StoreError& e) {
            bad << QStringLiteral("checking: ") + e.message();
        }
        kills += c.killed;
        tally.runs++;
        tally.kills += c.killed;
        if (!bad.isEmpty()) {
            ++failedRuns;
            failures += int(bad.size());
            for (const QString& b : bad)
                std::printf("FAIL run %d %s killed after %d us (seed %u): %s\n", r,
                            qPrintable(kindName(k)), us, seed, qPrintable(b));
            if (parser.isSet(keepOpt))
                copyTree(run, QDir(parser.value(keepOpt))
                                  .filePath(QStringLiteral("run%1-%2").arg(r).arg(kindName(k))));
            std::fflush(stdout);
        }
        if ((r + 1) % 100 == 0 && r + 1 < runs) {
            std::printf("  ... %d runs, %d kills, %d failures\n", r + 1, kills, failures);
            std::fflush(stdout);
        }
    }
    for (Kind k : kinds)
        std::printf("  %-13s runs %d, kills %d; left as before %d, part-way %d, whole %d\n",
                    qPrintable(kindName(k)), perKind[int(k)].runs, perKind[int(k)].kills,
                    perKind[int(k)].untouched, perKind[int(k)].part, perKind[int(k)].whole);
    std::printf("runs %d, kills %d, invariant failures %d (in %d runs), seed %u\n", runs, kills,
                failures, failedRuns, seed);
    return failures ? 1 : 0;
}
#endif
