#pragma once
// A collectee master added as the master screen adds one: its rates from the year's rate
// table at the category chosen, a lower rate of 1% when the choice is the certificate's.
#include "core/masters/master_book.h"
#include "core/masters/master_checks.h"
#include "core/masters/master_rules.h"

#include "support/company_store.h"

namespace nimbral::test {

inline void addRatedMaster(CompanyStore& c, const QString& year, const QString& code,
                           const QString& pan, int sno, masters::RateChoice choice,
                           const QString& section = QStringLiteral("Q")) {
    masters::MasterEntry e;
    e.ocode = code;
    e.name = QStringLiteral("Party ") + code;
    e.section = section;
    e.panno = pan;
    e.status = masters::statusFromPan(pan);
    e.sStatus = sno;
    e.tdsRAt = choice;
    e.lrate = choice == masters::RateChoice::Lower ? *Rate::parse(QStringLiteral("1")) : Rate();
    e.certNo = QStringLiteral("ABCDE12345");
    const auto rows = masters::rateRows(c.global, year, section);
    masters::putRates(e, masters::masterRates(e, rows.value(masters::rateRowIndex(rows, sno))));
    masters::MasterBook(c.t, c.ccode, year).add(e);
}

} // namespace nimbral::test
