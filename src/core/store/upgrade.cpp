#include "core/store/upgrade.h"

#include "core/store/fields.h"
#include "core/store/rebuild.h"

namespace nimbral::store {

namespace {
const QString kPayment = QStringLiteral("payment");
const QString kDpTrans = QStringLiteral("dp_trans");
const QString kDepAdj = QStringLiteral("dep_adj");
const QString kOtMast = QStringLiteral("ot_mast");

// The name must exist in def, because the lookup result is dereferenced directly. Returning a copy
// lets callers pass a temporary layout.
FieldDef currentField(const TableDef& def, const QString& name) {
    return *def.field(name);
}

void addUserAndWidenAdjusted(Tables& t, const QString& table, const TableDef& current) {
    Transaction tx(t.db());
    t.addField(table, currentField(current, QStringLiteral("user")));
    t.changeField(table, currentField(current, QStringLiteral("adj_amt")));
    tx.commit();
}

bool hasField(Tables& t, const QString& table, const QString& field) {
    return t.layout(table).field(field).has_value();
}

// Adds the named current fields a table lacks, in one unit; true when any was added.
bool addMissing(Tables& t, const QString& table, const TableDef& current,
                const QStringList& names) {
    QStringList missing;
    for (const QString& n : names)
        if (!hasField(t, table, n)) missing << n;
    if (missing.isEmpty()) return false;
    Transaction tx(t.db());
    for (const QString& n : missing)
        t.addField(table, currentField(current, n));
    tx.commit();
    return true;
}
} // namespace

bool upgradeGlobalLayouts(Tables& global) {
    namespace s = fld::section;
    bool done = false;
    if (global.exists(QStringLiteral("section")))
        done |= addMissing(global, QStringLiteral("section"), catalogue::section(),
                           {s::code143, s::sl394, s::desc394, s::law});
    if (global.exists(QStringLiteral("company2")))
        done |= addMissing(global, QStringLiteral("company2"), catalogue::company2(),
                           {fld::company2::c_r_email});
    // The day a rate starts when it changes inside a year; older rows apply all year.
    for (const QString& t : {QStringLiteral("trate"), QStringLiteral("TTRATE")})
        if (global.exists(t))
            done |= addMissing(global, t, catalogue::trate(t), {fld::trate::from_date});
    return done;
}

bool upgradeCompanyLayout(Tables& global) {
    if (global.fieldCount(QStringLiteral("company")) != 54) return false;
    // The added field takes the width the protected password form needs.
    global.addField(QStringLiteral("company"),
                    currentField(catalogue::company(), QStringLiteral("itpassword")));
    return true;
}

// In "ABCPK1234L" the fourth character is P, which gives 2. Text shorter than four characters
// leaves c null and falls through to 10. The CASE in upgradeCompanyTables carries the same mapping
// in SQL, so the two must be changed together.
int statusFromPan(const QString& pan) {
    const QChar c = pan.size() >= 4 ? pan.at(3).toUpper() : QChar();
    if (c == u'P') return 2;
    if (c == u'C') return 1;
    if (c == u'H') return 3;
    if (c == u'F') return 7;
    return 10;
}

CompanyUpgrade upgradeCompanyTables(Tables& t) {
    CompanyUpgrade done;
    if (t.fieldWidth(kPayment, QStringLiteral("section")) == 1) {
        Transaction tx(t.db());
        const FieldDef wide{QStringLiteral("section"), FieldType::Text, 2, 0};
        for (const QString& table : {kPayment, kDpTrans, kDepAdj})
            if (t.fieldWidth(table, QStringLiteral("section")) < 2) t.changeField(table, wide);
        tx.commit();
        done.sectionWidened = true;
    }
    if (t.fieldCount(kDepAdj) == 15) {
        addUserAndWidenAdjusted(t, kDepAdj, catalogue::depAdj());
        done.depAdjUpgraded = true;
    }
    if (t.fieldCount(kPayment) == 33) {
        addUserAndWidenAdjusted(t, kPayment, catalogue::payment());
        done.paymentUpgraded = true;
    }
    if (t.fieldCount(kOtMast) == 29) {
        const TableDef current = catalogue::otMast();
        Transaction tx(t.db());
        t.addField(kOtMast, currentField(current, QStringLiteral("nri")));
        t.addField(kOtMast, currentField(current, QStringLiteral("bac")));
        t.changeField(kOtMast, currentField(current, QStringLiteral("status")));
        // One statement per table, deleted rows included: a row restored later must come
        // back in the new meaning too. Each expression reads the row as it was.
        const QString status = quoted(QStringLiteral("status"));
        const QString fourth =
            QStringLiteral("upper(substr(%1, 4, 1))").arg(quoted(QStringLiteral("panno")));
        for (const QString& table : {kOtMast, recycleName(kOtMast)})
            t.db().exec(
                QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 = 3 THEN 'Y' ELSE 'N' END, "
                               "%3 = CASE %4 WHEN 'P' THEN 2 WHEN 'C' THEN 1 WHEN 'H' THEN 3 "
                               "WHEN 'F' THEN 7 ELSE 10 END, %5 = 'N'")
                    .arg(quoted(table), quoted(QStringLiteral("nri")), status, fourth,
                         quoted(QStringLiteral("bac"))));
        tx.commit();
        done.otMastUpgraded = true;
    }
    // The fields the 2025 Act's statement needs, empty in the rows already stored.
    if (t.exists(kOtMast))
        done.form143Fields |= addMissing(t, kOtMast, catalogue::otMast(), {fld::ot_mast::pe});
    if (t.exists(kDpTrans))
        done.form143Fields |=
            addMissing(t, kDpTrans, catalogue::dpTrans(), {fld::dp_trans::book_entry});
    // Added to the catalogue after companies were made: an older company gets it empty.
    if (const TableDef added = catalogue::impFile(); !t.exists(added.name)) t.create(added);
    makeReadIndexes(t);
    return done;
}

} // namespace nimbral::store
