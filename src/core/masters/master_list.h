#pragma once
// The lines of the master screen's list, read without building whole rows: a year may
// hold a hundred thousand masters.
#include "core/store/table.h"

#include <QList>
#include <QString>

namespace nimbral::masters {

struct MasterLine {
    qint64 recno = 0;
    QString name;
    QString ocode;
};

// The year's masters of one collection code in stored order; the list sorts them.
QList<MasterLine> masterLines(store::Tables& company, const QString& year, const QString& section);

} // namespace nimbral::masters
