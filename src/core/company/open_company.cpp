#include "core/company/open_company.h"

#include "core/base/financial_year.h"

#include <QHash>
#include <algorithm>

namespace nimbral::company {

namespace {
store::Where codeAndYear(const QString& ccode, const QString& year) {
    return store::Where::equals(
        {{QStringLiteral("ccode"), ccode.trimmed().toUpper()}, {QStringLiteral("year"), year}});
}
} // namespace

FillResult fillSession(store::Tables& global, Credentials& credentials, Session& s,
                       const QString& ccode) {
    const auto r = global.first(QStringLiteral("company"), codeAndYear(ccode, s.xyear));
    if (!r) return FillResult::NoRecord;
    QDate last = r->date(QStringLiteral("l_date"));
    if (!last.isValid()) {
        last = FinancialYear(s.xyear).fcdate();
        global.update(QStringLiteral("company"), r->recno(), {{QStringLiteral("l_date"), last}});
    }
    const auto pw = credentials.tryReveal(r->text(QStringLiteral("password")));
    const auto itpw = credentials.tryReveal(r->text(QStringLiteral("itpassword")));
    s.xccode = r->text(QStringLiteral("ccode"));
    s.xcat = int(r->number(QStringLiteral("cat")));
    s.xtanno = r->text(QStringLiteral("tan_no")).trimmed();
    s.xpanno = r->text(QStringLiteral("cpan_no")).trimmed();
    s.xuserid = r->text(QStringLiteral("userid"));
    s.xpassword = pw.value_or(QString());
    s.xitpassword = itpw.value_or(QString());
    s.xl_date = last;
    s.xcname = r->text(QStringLiteral("cname"));
    s.xchoice = 0;
    return pw && itpw ? FillResult::Filled : FillResult::CredentialsUnreadable;
}

QString unreadableCredentialsMessage() {
    return QStringLiteral("The stored CPC and IT passwords of this company cannot be read here, "
                          "please enter them again through Modify Company");
}

QString otMastChangesMessage() {
    return QStringList{QStringLiteral("       CHANGES IN RETURN  "),
                       QStringLiteral("New Fields Added in Master"),
                       QStringLiteral("Resident / Non Resident"),
                       QStringLiteral("Opting u/s 115BAC (1A)"),
                       QStringLiteral("Status List Modified"),
                       QStringLiteral(" All relevent changes updated in Masters Accordingly"),
                       QStringLiteral("Please Check your Master Data and modify, if require"),
                       QStringLiteral("        CONTINUE ?")}
        .join(QStringLiteral("\n\n"));
}

bool ensureCompany2(store::Tables& global, const QString& ccode, const QString& year) {
    const auto r = global.first(QStringLiteral("company2"), codeAndYear(ccode, year));
    if (r) return !r->logical(QStringLiteral("l1"));
    global.append(QStringLiteral("company2"), {{QStringLiteral("ccode"), ccode.trimmed().toUpper()},
                                               {QStringLiteral("year"), year}});
    return true;
}

QStringList company2Messages(store::Tables& global, const QString& ccode, const QString& year) {
    QStringList out;
    const auto r = global.first(QStringLiteral("company2"), codeAndYear(ccode, year));
    if (!r) return out;
    if (r->text(QStringLiteral("c24")).trimmed().isEmpty())
        out << QStringLiteral("Please modify company and its category for new changes");
    if (r->number(QStringLiteral("n2")) == 0)
        out << QStringLiteral("Please modify company for GSTN");
    if (r->text(QStringLiteral("c1")).trimmed().isEmpty())
        out << QStringLiteral("It is now mandatory to enter \"EMAIL, Either Telephone No with STD "
                              "Code or Mobile No\" "
                              ",Please modify company");
    return out;
}

QList<DupRow> duplicateCodes(store::Tables& company, const QString& year) {
    const QList<store::Row> masters = company.select(
        QStringLiteral("ot_mast"), store::Where::equals({{QStringLiteral("year"), year}}));
    // temp1: the masters that have a PAN of some kind.
    QList<DupRow> temp1;
    QHash<QString, int> codeCount;
    for (const store::Row& m : masters) {
        if (m.text(QStringLiteral("panno")).trimmed() == u"PANNOTAVBL") continue;
        temp1.append({m.text(QStringLiteral("ocode")), m.text(QStringLiteral("name")),
                      m.text(QStringLiteral("panno")), m.text(QStringLiteral("section"))});
        ++codeCount[temp1.last().ocode];
    }
    // temp: for every master whose code is held twice, all rows of that code once more.
    QList<DupRow> temp;
    for (const store::Row& m : masters) {
        const QString code = m.text(QStringLiteral("ocode"));
        if (codeCount.value(code) < 2) continue;
        for (const DupRow& row : temp1)
            if (row.ocode == code) temp.append(row);
    }
    std::stable_sort(temp.begin(), temp.end(),
                     [](const DupRow& a, const DupRow& b) { return a.panno < b.panno; });
    QList<DupRow> out;
    for (const DupRow& row : temp) {
        if (!out.isEmpty() && out.last().panno == row.panno && out.last().section == row.section)
            continue;
        out.append(row);
    }
    return out;
}

QString duplicateMessage() {
    return QStringLiteral("You have some MASTER with same Code, Please contact Farlowe e Software "
                          "Pvt Ltd for assistance");
}

} // namespace nimbral::company
