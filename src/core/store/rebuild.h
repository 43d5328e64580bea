#pragma once
// The two index rebuilds: the quiet one after the company form, and the Indexing one
// that also packs and clears adjustments without a collection number.
#include "core/store/table.h"

#include <functional>

namespace nimbral::store {

// What a rebuild is working on, for a screen to show.
struct RebuildStep {
    QString table; // as named in the catalogue: "payment"
    QString tag;   // empty while packing
};
using RebuildProgress = std::function<void(const RebuildStep&)>;

// Tags of company, company2 and trate in the global database, then of the company's
// payment, dep_adj, dp_trans and ot_mast. Packs nothing.
void ncindex(Tables& global, Tables& company, const RebuildProgress& progress = {});

// Sets company2.l1 of the company and year, packs and re-tags company, company2,
// payment, dep_adj (after dropping rows with a blank pdno) and ot_mast, tags trate.
void trindex(Tables& global, Tables& company, const QString& ccode, const QString& year,
             const RebuildProgress& progress = {});

// Makes the catalogue's read indexes the company's tables lack; `again` drops and makes each
// afresh, as a rebuild does.
void makeReadIndexes(Tables& company, bool again = false);

// Takes the planner's statistics of the tables afresh, for tables just filled in bulk (a copy,
// an import): on a server fresh tables without them can be planned a hundred times slower.
void refreshStatistics(Database& db, const QStringList& tables);

// "Source File" and "Target File" texts for a step: the folder, the table in capitals,
// then a separator and the tag in capitals.
QString rebuildSourceText(const QString& folder, const RebuildStep& step);
QString rebuildTargetText(const QString& folder, const RebuildStep& step);

} // namespace nimbral::store
