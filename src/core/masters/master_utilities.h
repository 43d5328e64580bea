#pragma once
// The two bulk tools over a year's masters: deleting many at once, and carrying
// chosen masters of the previous year into the open one.
#include "core/store/table.h"

#include <QString>
#include <QStringList>

namespace nimbral::masters {

// One row of a work list; `mark` is the selection mark.
struct WorkRow {
    QString mark;
    QString ocode;
    QString section;
    QString name;
    // A row counts as marked when its mark begins with a capital X.
    bool marked() const { return mark.startsWith(u'X'); }
};

// The open year's masters by collection code, then name, marks blank.
QList<WorkRow> bulkDeleteList(store::Tables& company, const QString& year);
// Deletes each marked row's masters (same code and collection code) unless the year's
// collections of that code and collection code add up to more than 0. Returns the
// refusal messages, in list order.
QStringList bdoth(store::Tables& company, const QString& year, const QList<WorkRow>& rows);

// The previous year's masters in stored order, marks blank.
QList<WorkRow> transferList(store::Tables& company, const QString& previousYear);
// Appends a copy in the open year of each marked row's master (its code under its
// collection code) whose code the open year lacks; full-rate masters take the open year's
// rates from trate (a master without a usable PAN the no-PAN rate of that row). Masters of
// a collection code the open year withdrew are left out and, when asked, put in
// `withdrawn` in list order. Returns how many were added.
int ytrans(store::Tables& company, store::Tables& global, const QString& ccode, const QString& year,
           const QString& previousYear, const QList<WorkRow>& rows,
           QList<WorkRow>* withdrawn = nullptr);

} // namespace nimbral::masters
