#include "core/company/company_record.h"

#include "core/store/company_tables.h"
#include "core/store/fields.h"

#include <QRegularExpression>
#include <algorithm>

namespace nimbral::company {

namespace {
namespace F = fld::company;
namespace F2 = fld::company2;

// The state entry a stored code names, or the default row for an unknown one.
const ListEntry* stateFor(const QList<ListEntry>& states, const QString& code) {
    // The result points into the caller's list, so it is good only while that list lives
    // unchanged. Null comes back just for an empty list.
    if (states.isEmpty()) return nullptr;
    const int i = indexOfCode(states, code);
    if (i >= 0) return &states[i];
    // The default row counts from 1, hence the minus one: row 9 is index 8. A list of 5 states
    // gives min(8, 4) = 4, its last entry.
    return &states[std::min<int>(kDefaultStateRow - 1, int(states.size()) - 1)];
}
} // namespace

bool codeComplete(const QString& ccode) {
    return ccode.trimmed().size() >= kCodeLength;
}
bool codeShaped(const QString& ccode) {
    return store::isCompanyCode(ccode.trimmed());
}
bool pinComplete(const QString& pin) {
    return pin.trimmed().size() >= kPinLength;
}
bool gstnComplete(const QString& gstn) {
    return gstn.trimmed().size() >= kGstnLength;
}
bool emailShaped(const QString& email) {
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return shape.match(email.trimmed()).hasMatch();
}

bool gstApplies(int n2) {
    return n2 != 2;
}

const QStringList& governmentFields() {
    // n1 is the one number among these fields: company2Values resets it to 0 and the others to an
    // empty string when the category does not use them.
    static const QStringList list = {F2::c18, F2::c19, F2::n1, F2::c16, F2::c20, F2::c21, F2::c22};
    return list;
}

const QList<AddressCopy>& addressCopies() {
    static const QList<AddressCopy> list = {{F::cadd1, F::c_r_add1},
                                            {F::cadd2, F::c_r_add2},
                                            {F::cadd3, F::c_r_add3},
                                            {F::cadd4, F::c_r_add4},
                                            {F::cpin, F::c_r_pin}};
    return list;
}

QString copiedWhenEmpty(const QString& target, const QString& source) {
    return target.trimmed().isEmpty() ? source : target;
}

const QList<DetailText>& detailTexts() {
    using D = CompanyDetails;
    static const QList<DetailText> list = {
        {&D::ccode, F::ccode, Stored::Company},
        {&D::cname, F::cname, Stored::Company},
        {&D::cbname, F::cbname, Stored::Company},
        {&D::cadd1, F::cadd1, Stored::Company},
        {&D::cadd2, F::cadd2, Stored::Company},
        {&D::cadd3, F::cadd3, Stored::Company},
        {&D::cadd4, F::cadd4, Stored::Company},
        {&D::ccity, F::ccity, Stored::Company},
        {&D::cpin, F::cpin, Stored::Company},
        {&D::cstate, F::cstate, Stored::Company},
        {&D::cstatecode, F::cstatecode, Stored::Company},
        {&D::tan_no, F::tan_no, Stored::Company},
        {&D::tds_circle, F::tds_circle, Stored::Company},
        {&D::cpan_no, F::cpan_no, Stored::Company},
        {&D::ccircle, F::ccircle, Stored::Company},
        {&D::userid, F::userid, Stored::Credential},
        {&D::password, F::password, Stored::Credential},
        {&D::itpassword, F::itpassword, Stored::Credential},
        {&D::c_r_person, F::c_r_person, Stored::Company},
        {&D::c_r_design, F::c_r_design, Stored::Company},
        {&D::c_r_add1, F::c_r_add1, Stored::Company},
        {&D::c_r_add2, F::c_r_add2, Stored::Company},
        {&D::c_r_add3, F::c_r_add3, Stored::Company},
        {&D::c_r_add4, F::c_r_add4, Stored::Company},
        {&D::c_r_state, F::c_r_state, Stored::Company},
        {&D::c_r_stcode, F::c_r_stcode, Stored::Company},
        {&D::c_r_pin, F::c_r_pin, Stored::Company},
        {&D::c_r_pan, F::c_r_pan, Stored::Company},
        {&D::ctele, F2::ctele, Stored::Company2},
        {&D::cfax, F2::cfax, Stored::Company2},
        {&D::aocode, F2::aocode, Stored::Company2},
        {&D::c_r_son, F2::c_r_son, Stored::Company2},
        {&D::c_r_tele, F2::c_r_tele, Stored::Company2},
        {&D::c_r_fax, F2::c_r_fax, Stored::Company2},
        {&D::c1, F2::c1, Stored::Company2},
        {&D::c14, F2::c14, Stored::Company2},
        {&D::c18, F2::c18, Stored::Company2},
        {&D::c19, F2::c19, Stored::Company2},
        {&D::c16, F2::c16, Stored::Company2},
        {&D::c20, F2::c20, Stored::Company2},
        {&D::c21, F2::c21, Stored::Company2},
        {&D::c22, F2::c22, Stored::Company2},
        {&D::c_r_email, F2::c_r_email, Stored::Company2},
    };
    return list;
}

CompanyLists companyLists(store::Tables& global) {
    return {stateList(global), ministryList(global)};
}

QVariantMap formRecord(const CompanyDetails& d, const CompanyLists& lists) {
    QVariantMap r;
    for (const DetailText& t : detailTexts())
        r.insert(t.field, d.*t.member);
    const ListEntry* state = stateFor(lists.states, d.cstatecode);
    const ListEntry* rState = stateFor(lists.states, d.c_r_stcode);
    // These replace the state names that the loop put under the same two fields, because the
    // form's lists work with codes.
    r.insert(F::cstate, state ? state->code : QString());
    r.insert(F::c_r_state, rState ? rState->code : QString());
    r.insert(F::caddchange, d.caddchange);
    r.insert(F::c_r_adchan, d.c_r_adchan);
    r.insert(F::cat, d.cat >= 1 && d.cat <= categories().size() ? d.cat : kDefaultCategory);
    r.insert(F2::n2, d.n2 == 2 ? 2 : 1);
    // Ministry 0 is looked up as "0", which matches only an entry with exactly that code; without
    // one the first ministry is taken. An empty list leaves 0.
    int ministry = 0;
    if (const int i = indexOfCode(lists.ministries, QString::number(d.n1)); i >= 0)
        ministry = lists.ministries[i].code.toInt();
    else if (!lists.ministries.isEmpty())
        ministry = lists.ministries.first().code.toInt();
    r.insert(F2::n1, ministry);
    return r;
}

CompanyDetails fromFormRecord(const QVariantMap& r, const CompanyLists& lists) {
    CompanyDetails d;
    for (const DetailText& t : detailTexts())
        d.*t.member = r.value(t.field).toString();
    d.ccode = d.ccode.trimmed().toUpper();
    // The text loop has left the form's state code in the name member, so both members are cleared
    // before the search. An empty or unlisted code leaves them empty: the default row of
    // formRecord is not used on the way back.
    auto state = [&](const QString& field, QString& name, QString& code) {
        const QString c = r.value(field).toString();
        name.clear();
        code.clear();
        for (const ListEntry& s : lists.states)
            if (!c.isEmpty() && s.code == c) name = s.name, code = s.code;
    };
    state(F::cstate, d.cstate, d.cstatecode);
    state(F::c_r_state, d.c_r_state, d.c_r_stcode);
    d.caddchange = r.value(F::caddchange).toBool();
    d.c_r_adchan = r.value(F::c_r_adchan).toBool();
    // Not held to 1..16 as in formRecord; the default stands in only for a missing value.
    d.cat = r.value(F::cat, kDefaultCategory).toInt();
    d.n2 = r.value(F2::n2, 1).toInt() == 2 ? 2 : 1;
    d.n1 = r.value(F2::n1).toInt();
    return d;
}

} // namespace nimbral::company
