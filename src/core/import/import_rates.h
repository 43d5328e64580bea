#pragma once
// The rate in force on each imported collection's date, to tell the user where the file's
// rate differs from it. The file's rate and tax are still what is stored: they agree with
// each other and with what was collected; the notice lets the user look the rows over.
#include "core/import/import_plan.h"
#include "core/masters/master_book.h"
#include "core/transactions/collection_amounts.h"

#include <QHash>
#include <QPair>

namespace nimbral::import {

// The year's rate table, read in one query: for each collection code and category its first
// rates and the rates it takes from later days of the year.
class YearRates {
public:
    YearRates() = default;
    static YearRates load(store::Tables& global, const QString& year);

    struct Category {
        std::optional<masters::RateRow> first;
        QList<transactions::RateChange> later; // oldest first, as the table gives them
    };
    // Null when the year has no row for the code and category.
    const Category* category(const QString& section, int sno) const;
    bool empty() const { return rows_.isEmpty(); }

private:
    QHash<QPair<QString, int>, Category> rows_;
};

// The rates a collection takes on its date, worked out by the collection screen's rules
// (status, rate choice, the no-PAN rate, later rates of the year, the 2020-21 cut) for the
// year's masters (read in one query) and the masters the import makes.
class RatesInForce {
public:
    RatesInForce(store::Tables& company, const YearRates& rates, const QString& year);

    // The rates in force for a row going to the master it resolved to. A master the import
    // makes gets its code's first category at full rate, as one made on the screen would, and
    // is known from then on. Null when the master is not known.
    std::optional<transactions::CollectionRates> on(const CollectionRow& c,
                                                    const MasterResolver::Resolved& to);
    // The notice for the row when its rate differs from the rate in force.
    std::optional<RateNotice> check(const CollectionRow& c, const MasterResolver::Resolved& to);

private:
    void add(const NewMaster& n);

    const YearRates& rates_;
    QHash<QString, transactions::MasterRates> masters_; // by code, with their later rates
};

// Whether the row's rate is the rate in force. A rate worked out from tax and amount (column
// H empty) is rounded as the tax was, so there the tax at the rate in force decides.
bool rateAgrees(const CollectionRow& c, const transactions::CollectionRates& inForce);

} // namespace nimbral::import
