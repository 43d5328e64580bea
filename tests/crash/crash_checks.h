#pragma once
// What a killed write may leave: the invariants every folder keeps, and the facts of a folder
// (sums, counts, file digests) that tell the state before the write from the state after it.
#include "crash/crash_work.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace nimbral::crash {

using Facts = QMap<QString, QString>;

// The kind's facts of a run folder, read without writing.
Facts facts(Kind kind, const QString& run);

// Kept by every folder at every moment: each database passes its integrity check, each
// collection's adjusted amount is the sum of its links, no deposit has more linked than it
// holds, and every archive in a backup folder reads back whole. Empty when all hold.
QStringList invariants(const QString& run);

// Right after the kill: the write is there whole or not at all, as the kind counts it.
QStringList afterKill(Kind kind, const QString& run, const Facts& before, const Facts& after);

// The write done again from where the kill left it ends where an uninterrupted one ended.
QStringList afterResume(Kind kind, const QString& run, const Facts& before, const Facts& after);

} // namespace nimbral::crash
