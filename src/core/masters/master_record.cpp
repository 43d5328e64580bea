#include "core/masters/master_record.h"

namespace nimbral::masters {

namespace {
QString yesNo(bool v) {
    return v ? QStringLiteral("Y") : QStringLiteral("N");
}
} // namespace

QStringList statusNames() {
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
    QString out = name.trimmed().toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c == u' ') {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

int statusFromPan(const QString& pan) {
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
    if (code.isEmpty()) return -1;
    for (int i = 0; i < states.size(); ++i)
        if (stateCodeOf(states[i]) == code) return i;
    return -1;
}

QVariantMap masterFields(const MasterEntry& e) {
    return {
        {QStringLiteral("name"), properCase(e.name)},
        {QStringLiteral("add1"), e.add1.trimmed()},
        {QStringLiteral("add2"), e.add2.trimmed()},
        {QStringLiteral("add3"), e.add3.trimmed()},
        {QStringLiteral("add4"), e.add4.trimmed()},
        {QStringLiteral("state"), e.state},
        {QStringLiteral("statecode"), e.statecode},
        {QStringLiteral("pinno"), e.pinno.trimmed()},
        {QStringLiteral("remark"), remarkOrNr(e.remark)},
        {QStringLiteral("panno"), e.panno.trimmed().toUpper()},
        {QStringLiteral("section"), e.section.trimmed()},
        {QStringLiteral("nri"), yesNo(e.nri)},
        {QStringLiteral("bac"), yesNo(e.bac)},
        {QStringLiteral("status"), e.status},
        {QStringLiteral("s_status"), e.sStatus},
        {QStringLiteral("trate"), qint64(e.trate.thousandths())},
        {QStringLiteral("surcharge"), qint64(e.surcharge.thousandths())},
        {QStringLiteral("cess"), qint64(e.cess.thousandths())},
        {QStringLiteral("lrate"), qint64(e.lrate.thousandths())},
        {QStringLiteral("total_rat"), qint64(totalRate(e).thousandths())},
        {QStringLiteral("tds_r_at"), int(e.tdsRAt)},
        {QStringLiteral("cert_no"), e.certNo.trimmed()},
    };
}

QVariantMap newMasterFields(const MasterEntry& e, const QString& ccode, const QString& year) {
    QVariantMap v = masterFields(e);
    v.insert(QStringLiteral("ccode"), ccode);
    v.insert(QStringLiteral("year"), year);
    v.insert(QStringLiteral("ocode"), e.ocode.trimmed().toUpper());
    return v;
}

MasterEntry entryFromRow(const store::Row& row) {
    MasterEntry e;
    e.ocode = row.text(QStringLiteral("ocode"));
    e.name = row.text(QStringLiteral("name"));
    e.add1 = row.text(QStringLiteral("add1"));
    e.add2 = row.text(QStringLiteral("add2"));
    e.add3 = row.text(QStringLiteral("add3"));
    e.add4 = row.text(QStringLiteral("add4"));
    e.state = row.text(QStringLiteral("state"));
    e.statecode = row.text(QStringLiteral("statecode"));
    e.pinno = row.text(QStringLiteral("pinno"));
    e.remark = row.text(QStringLiteral("remark"));
    e.panno = row.text(QStringLiteral("panno"));
    e.section = row.text(QStringLiteral("section"));
    // Anything but "N" shows as YES.
    e.nri = row.text(QStringLiteral("nri")) != u"N";
    e.bac = row.text(QStringLiteral("bac")) != u"N";
    e.status = int(row.number(QStringLiteral("status")));
    e.sStatus = int(row.number(QStringLiteral("s_status")));
    e.trate = row.rate(QStringLiteral("trate"));
    e.surcharge = row.rate(QStringLiteral("surcharge"));
    e.cess = row.rate(QStringLiteral("cess"));
    e.lrate = row.rate(QStringLiteral("lrate"));
    const int choice = int(row.number(QStringLiteral("tds_r_at")));
    e.tdsRAt = choice >= 1 && choice <= 3 ? RateChoice(choice) : RateChoice::Full;
    e.certNo = row.text(QStringLiteral("cert_no"));
    return e;
}

} // namespace nimbral::masters
