#include "core/masters/master_record.h"

#include "core/store/fields.h"
#include "core/text/letter_case.h"

#include <algorithm>

namespace nimbral::masters {

namespace {
namespace F = fld::ot_mast;

QString yesNo(bool v) {
    return v ? QStringLiteral("Y") : QStringLiteral("N");
}
} // namespace

QStringList statusNames() {
    // Other code refers to these places by number: statusFromPan returns 1, 2, 3, 7 or 10, and
    // kHufStatus is 3. Reordering the list would change the meaning of stored masters, and its
    // length is the upper limit entryFromValues clamps to.
    return {QStringLiteral("Corporate"),
            QStringLiteral("Individual"),
            QStringLiteral("HUF"),
            QStringLiteral("AOP-Non Company"),
            QStringLiteral("AOP-Company"),
            QStringLiteral("Co-operative Society"),
            QStringLiteral("Firm"),
            QStringLiteral("Body of individuals"),
            QStringLiteral("Artificial juridical person"),
            QStringLiteral("Othes")};
}

QStringList rateChoiceNames() {
    // The order must follow the RateChoice values 1 to 3.
    return {QStringLiteral("Full Rate"), QStringLiteral("Lower Rate  - u/s 206C (9)"),
            QStringLiteral("No TDS - u/s 206C (1A)")};
}

QStringList panPlaceholders() {
    return {kPanNotAvailable, kPanApplied, kPanInvalid};
}

bool isPanPlaceholder(const QString& pan) {
    return panPlaceholders().contains(pan);
}

QString properCase(const QString& name) {
    return text::properCase(name.trimmed());
}

int statusFromPan(const QString& pan) {
    // Guards the read of the fourth character; a blank or half-typed PAN falls in the last status.
    if (pan.size() < 4) return 10;
    switch (pan.at(3).toUpper().unicode()) {
    case 'C':
        return 1;
    case 'P':
        return 2;
    case 'H':
        return 3;
    case 'F':
        return 7;
    default:
        return 10;
    }
}

QString remarkOrNr(const QString& remark) {
    const QString r = remark.trimmed();
    return r.isEmpty() ? QStringLiteral("N.R.") : r;
}

Rate totalRate(const MasterEntry& e) {
    return e.trate + e.surcharge + e.cess + e.lrate;
}

QString stateCodeOf(const store::Row& stateRow) {
    return stateRow.text(QStringLiteral("code")).trimmed();
}

int stateIndexForCode(const QList<store::Row>& states, const QString& statecode) {
    const QString code = statecode.trimmed();
    // A blank code is turned away first, or it would match a state row whose own code is blank.
    if (code.isEmpty()) return -1;
    for (int i = 0; i < states.size(); ++i)
        if (stateCodeOf(states[i]) == code) return i;
    return -1;
}

MasterEntry entryFromValues(const QVariantMap& v) {
    auto text = [&v](const QString& f) { return v.value(f).toString(); };
    auto rate = [&v](const QString& f) { return Rate::fromThousandths(v.value(f).toLongLong()); };
    MasterEntry e;
    e.ocode = text(F::ocode).trimmed().toUpper();
    e.name = text(F::name);
    e.add1 = text(F::add1);
    e.add2 = text(F::add2);
    e.add3 = text(F::add3);
    e.add4 = text(F::add4);
    e.state = text(F::state);
    e.statecode = text(F::statecode);
    e.pinno = text(F::pinno);
    e.remark = text(F::remark);
    e.panno = text(F::panno).trimmed().toUpper();
    e.section = text(F::section);
    e.nri = text(F::nri) != u"N";
    e.pe = text(F::pe).trimmed().toUpper() == u"Y";
    e.bac = text(F::bac) != u"N";
    e.status = std::clamp(v.value(F::status).toInt(), 1, int(statusNames().size()));
    e.sStatus = v.value(F::s_status).toInt();
    e.trate = rate(F::trate);
    e.surcharge = rate(F::surcharge);
    e.cess = rate(F::cess);
    e.lrate = rate(F::lrate);
    const int choice = v.value(F::tds_r_at).toInt();
    e.tdsRAt = choice >= 1 && choice <= 3 ? RateChoice(choice) : RateChoice::Full;
    e.certNo = text(F::cert_no);
    return e;
}

QVariantMap entryValues(const MasterEntry& e) {
    auto rate = [](Rate r) { return QVariant::fromValue<qint64>(r.thousandths()); };
    return {
        {F::ocode, e.ocode},
        {F::name, e.name},
        {F::add1, e.add1},
        {F::add2, e.add2},
        {F::add3, e.add3},
        {F::add4, e.add4},
        {F::state, e.state},
        {F::statecode, e.statecode},
        {F::pinno, e.pinno},
        {F::remark, e.remark},
        {F::panno, e.panno},
        {F::section, e.section},
        {F::nri, yesNo(e.nri)},
        {F::pe, yesNo(e.pe)},
        {F::bac, yesNo(e.bac)},
        {F::status, e.status},
        {F::s_status, e.sStatus},
        {F::trate, rate(e.trate)},
        {F::surcharge, rate(e.surcharge)},
        {F::cess, rate(e.cess)},
        {F::lrate, rate(e.lrate)},
        {F::total_rat, rate(totalRate(e))},
        {F::tds_r_at, int(e.tdsRAt)},
        {F::cert_no, e.certNo},
    };
}

QString peValue(const MasterEntry& e) {
    return yesNo(e.nri && e.pe);
}

QVariantMap masterFields(const MasterEntry& e) {
    QVariantMap v = entryValues(e);
    v[F::pe] = peValue(e);
    v.remove(F::ocode);
    v[F::name] = properCase(e.name);
    for (const QString& f : {F::add1, F::add2, F::add3, F::add4, F::pinno, F::section, F::cert_no})
        v[f] = v.value(f).toString().trimmed();
    v[F::remark] = remarkOrNr(e.remark);
    v[F::panno] = e.panno.trimmed().toUpper();
    return v;
}

// Starts from the cleaned fields, so a new master and a modified one are shaped alike. The code is
// upper-cased here as entryFromValues does on reading.
QVariantMap newMasterFields(const MasterEntry& e, const QString& ccode, const QString& year) {
    QVariantMap v = masterFields(e);
    v.insert(F::ccode, ccode);
    v.insert(F::year, year);
    v.insert(F::ocode, e.ocode.trimmed().toUpper());
    return v;
}

MasterEntry entryFromRow(const store::Row& row) {
    // entryFromValues takes rates as plain thousandths, so the four rates must be replaced in the
    // map before it is called.
    QVariantMap v = row.values();
    // Rates as the row's layout reads them, whatever decimals an older layout has.
    for (const QString& f : {F::trate, F::surcharge, F::cess, F::lrate})
        v[f] = QVariant::fromValue<qint64>(row.rate(f).thousandths());
    return entryFromValues(v);
}

} // namespace nimbral::masters
