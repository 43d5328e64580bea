/*
 * Reads the list lines of one year and collection code in a single pass over ot_mast, taking three
 * values per row.
 */
#include "core/masters/master_list.h"

#include "core/store/fields.h"

namespace nimbral::masters {

namespace F = fld::ot_mast;

QList<MasterLine> masterLines(store::Tables& company, const QString& year, const QString& section) {
    QList<MasterLine> out;
    // The collection code is trimmed before matching; the year is matched as given.
    company.forEach(QStringLiteral("ot_mast"),
                    store::Where::equals({{F::year, year}, {F::section, section.trimmed()}}), {},
                    [&out](const store::Row& r) {
                        out.append({r.recno(), r.text(F::name), r.text(F::ocode)});
                    });
    return out;
}

} // namespace nimbral::masters
