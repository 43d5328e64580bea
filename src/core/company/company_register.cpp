#include "core/company/company_register.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/store/catalogue.h"
#include "core/store/company_tables.h"
#include "core/text/pan_tan.h"

#include <QFileInfo>

namespace nimbral::company {

namespace {
const QString kCompany = QStringLiteral("company");
const QString kCompany2 = QStringLiteral("company2");

store::Where codeAndYear(const QString& ccode, const QString& year) {
    return store::Where::equals(
        {{QStringLiteral("ccode"), ccode.trimmed().toUpper()}, {QStringLiteral("year"), year}});
}

QList<ListEntry> readList(store::Tables& global, const QString& table) {
    QList<ListEntry> out;
    for (const store::Row& r : global.select(table))
        out.append({r.text(QStringLiteral("name")), r.text(QStringLiteral("code"))});
    return out;
}

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}
} // namespace

const QList<Category>& categories() {
    static const QList<Category> list = {
        {QStringLiteral("A - Central Government"), u'A'},
        {QStringLiteral("S - State Government"), u'S'},
        {QStringLiteral("D - Statutory Body  - Central Government"), u'D'},
        {QStringLiteral("E - Statutory Body  - State   Government"), u'E'},
        {QStringLiteral("G - Autonomous Body - Central Government"), u'G'},
        {QStringLiteral("H - Autonomous Body - State   Government"), u'H'},
        {QStringLiteral("L - Local Authority - Central Government"), u'L'},
        {QStringLiteral("N - Local Authority - State   Government"), u'N'},
        {QStringLiteral("K - Company"), u'K'},
        {QStringLiteral("M - Branch/Division of Company"), u'M'},
        {QStringLiteral("P - Association of Person (AOP)"), u'P'},
        {QStringLiteral("T - Association of Person (Trust)"), u'T'},
        {QStringLiteral("J - Artificial Juridical Person"), u'J'},
        {QStringLiteral("B - Bodu of Individuals"), u'B'},
        {QStringLiteral("Q - Individual/HUF"), u'Q'},
        {QStringLiteral("F - Firm"), u'F'},
    };
    return list;
}

QString categoryLetter(int position) {
    if (position < 1 || position > categories().size()) return {};
    return QString(categories().at(position - 1).letter);
}

bool enablesGovernmentFields(int position) {
    return position == 1 || position == 3 || position == 5;
}
bool isGovernment(int position) {
    return position == 1 || position == 2;
}

QList<ListEntry> stateList(store::Tables& global) {
    return readList(global, QStringLiteral("state"));
}
QList<ListEntry> ministryList(store::Tables& global) {
    return readList(global, QStringLiteral("ministry"));
}

int indexOfCode(const QList<ListEntry>& list, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].code == c || (list[i].code.toInt() == c.toInt() && c.toInt() != 0)) return i;
    return -1;
}

QString wordCapitals(const QString& text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

std::optional<QString> codeCheck(const QString& ccode, bool newCompany, bool codeTaken) {
    const QString c = ccode.trimmed();
    if (c.isEmpty()) return QStringLiteral("Code can't be blank");
    if (c.size() < 5) return QStringLiteral("Code can't be Less than 5 Characters");
    if (newCompany && codeTaken) return QStringLiteral("This code is already entered");
    return std::nullopt;
}

CompanyFormCheck checkCompanyForm(const CompanyDetails& d, bool newCompany, bool codeTaken) {
    CompanyFormCheck r;
    Checks& c = r.collected;
    const QString code = d.ccode.trimmed();
    if (code.isEmpty())
        c.add(QStringLiteral("=> Code can't be Blank "), QStringLiteral("ccode"));
    else if (code.size() < 5)
        c.add(QStringLiteral("=> Code can't be Less than 5 Characters "), QStringLiteral("ccode"));
    else if (newCompany && codeTaken)
        c.add(QStringLiteral("=>This code is already entered"), QStringLiteral("ccode"));
    if (blank(d.cname)) c.add(QStringLiteral("=> Name can't be Blank"), QStringLiteral("cname"));
    if (blank(d.cpin))
        c.add(QStringLiteral("=> Pin Number can't be Blank"), QStringLiteral("cpin"));
    else if (d.cpin.trimmed().size() < 6)
        c.add(QStringLiteral("=> Enter proper Pin Number"), QStringLiteral("cpin"));
    if (blank(d.cfax)) c.add(QStringLiteral("=> Enter STD Code"), QStringLiteral("cfax"));
    // These two lines change case once another line is ahead of them.
    if (blank(d.ctele))
        c.add(c.ok() ? QStringLiteral("=> Enter Telephone No")
                     : QStringLiteral("=> Enter Telephone no"),
              QStringLiteral("ctele"));
    if (blank(d.c_r_tele))
        c.add(c.ok() ? QStringLiteral("=> Enter Mobile No") : QStringLiteral("=> Enter Mobile no"),
              QStringLiteral("c_r_tele"));
    if (blank(d.c1)) c.add(QStringLiteral("=> Enter proper Email address"), QStringLiteral("c1"));
    if (blank(d.tan_no))
        c.add(QStringLiteral("=> TAN Number is Blank"), QStringLiteral("tan_no"));
    else if (d.tan_no.trimmed().size() != 10)
        c.add(QStringLiteral("=> Enter proper TAN Number"), QStringLiteral("tan_no"));
    if (blank(d.cpan_no))
        c.add(QStringLiteral("=> PAN Number is Blank"), QStringLiteral("cpan_no"));
    else if (d.cpan_no.trimmed().size() < 10)
        c.add(QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("cpan_no"));
    if (blank(d.c_r_pan)) {
        c.add(QStringLiteral("=> PAN Number is Blank"), QStringLiteral("c_r_pan"));
    } else if (d.c_r_pan.trimmed().size() < 10) {
        c.add(QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("c_r_pan"));
    } else if (const auto pan = text::panchk(d.c_r_pan.trimmed()); !pan.ok) {
        r.before << pan.message;
        c.add(QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("c_r_pan"));
    }
    if (const auto tan = text::tanchk(d.tan_no.trimmed()); !tan.ok) r.tanMessage = tan.message;
    return r;
}

CompanyRegister::CompanyRegister(store::Tables& global, store::WorkFolder work,
                                 Credentials& credentials)
    : global_(global), work_(std::move(work)), credentials_(credentials) {}

QStringList CompanyRegister::afreshYears() {
    const QString first = calendar::kSourceYear;
    const QString second = nextYearOf(first);
    return {first, second, nextYearOf(second)};
}

void CompanyRegister::prepareForm() {
    const auto tags = store::catalogue::quietRebuildTags();
    store::Transaction tx(global_.db());
    for (const QString& t : {kCompany, kCompany2}) {
        global_.pack(t);
        for (const auto& tag : store::catalogue::tagsOf(tags, t))
            global_.makeTag(tag);
    }
    tx.commit();
}

bool CompanyRegister::hasRecord(const QString& ccode, const QString& year) {
    return global_.count(kCompany, codeAndYear(ccode, year)) > 0;
}

bool CompanyRegister::keptDataExists(const QString& ccode) const {
    const QString path = work_.companyDatabase(ccode);
    if (ccode.trimmed().isEmpty() || !QFileInfo::exists(path)) return false;
    auto db = store::Database::open(path);
    return store::Tables(*db).exists(QStringLiteral("ot_mast"));
}

QList<CompanyListEntry> companyList(store::Tables& global, const QString& year) {
    QList<CompanyListEntry> out;
    for (const store::Row& r :
         global.select(kCompany, store::Where::equals({{QStringLiteral("year"), year}}),
                       {QStringLiteral("cname")}))
        out.append({r.text(QStringLiteral("ccode")), r.text(QStringLiteral("cname")),
                    int(r.number(QStringLiteral("cat")))});
    return out;
}

LoadedCompany CompanyRegister::load(const QString& ccode, const QString& year) {
    LoadedCompany out;
    CompanyDetails& d = out.details;
    d.ccode = ccode.trimmed().toUpper();
    if (const auto r = global_.first(kCompany, codeAndYear(ccode, year))) {
        out.hasCompany = true;
        auto t = [&](const char* f) { return r->text(QString::fromLatin1(f)); };
        d.cname = t("cname");
        d.cbname = t("cbname");
        d.cadd1 = t("cadd1");
        d.cadd2 = t("cadd2");
        d.cadd3 = t("cadd3");
        d.cadd4 = t("cadd4");
        d.ccity = t("ccity");
        d.cpin = t("cpin");
        d.cstate = t("cstate");
        d.cstatecode = t("cstatecode");
        d.caddchange = r->logical(QStringLiteral("caddchange"));
        d.tan_no = t("tan_no");
        d.tds_circle = t("tds_circle");
        d.cpan_no = t("cpan_no");
        d.ccircle = t("ccircle");
        d.cat = int(r->number(QStringLiteral("cat")));
        d.userid = t("userid");
        const auto pw = credentials_.tryReveal(t("password"));
        const auto itpw = credentials_.tryReveal(t("itpassword"));
        out.credentialsReadable = pw.has_value() && itpw.has_value();
        d.password = pw.value_or(QString());
        d.itpassword = itpw.value_or(QString());
        d.c_r_person = t("c_r_person");
        d.c_r_design = t("c_r_design");
        d.c_r_add1 = t("c_r_add1");
        d.c_r_add2 = t("c_r_add2");
        d.c_r_add3 = t("c_r_add3");
        d.c_r_add4 = t("c_r_add4");
        d.c_r_state = t("c_r_state");
        d.c_r_stcode = t("c_r_stcode");
        d.c_r_pin = t("c_r_pin");
        d.c_r_pan = t("c_r_pan");
        d.c_r_adchan = r->logical(QStringLiteral("c_r_adchan"));
    }
    if (const auto r = global_.first(kCompany2, codeAndYear(ccode, year))) {
        out.hasCompany2 = true;
        auto t = [&](const char* f) { return r->text(QString::fromLatin1(f)); };
        d.ctele = t("ctele");
        d.cfax = t("cfax");
        d.aocode = t("aocode");
        d.c_r_son = t("c_r_son");
        d.c_r_tele = t("c_r_tele");
        d.c_r_fax = t("c_r_fax");
        d.c1 = t("c1");
        d.c14 = t("c14");
        d.n2 = int(r->number(QStringLiteral("n2")));
        d.c18 = t("c18");
        d.c19 = t("c19");
        d.n1 = int(r->number(QStringLiteral("n1")));
        d.c16 = t("c16");
        d.c20 = t("c20");
        d.c21 = t("c21");
        d.c22 = t("c22");
    }
    return out;
}

QVariantMap CompanyRegister::companyValues(const CompanyDetails& d, const QString& year) const {
    return {
        {QStringLiteral("year"), year},
        {QStringLiteral("ccode"), d.ccode.trimmed().toUpper()},
        {QStringLiteral("cname"), d.cname.toUpper()},
        {QStringLiteral("cbname"), d.cbname.toUpper()},
        {QStringLiteral("cadd1"), d.cadd1},
        {QStringLiteral("cadd2"), d.cadd2},
        {QStringLiteral("cadd3"), d.cadd3},
        {QStringLiteral("cadd4"), d.cadd4},
        {QStringLiteral("cadd5"), d.ccity},
        {QStringLiteral("ccity"), d.ccity},
        {QStringLiteral("cpin"), d.cpin},
        {QStringLiteral("cstate"), d.cstate},
        {QStringLiteral("cstatecode"), d.cstatecode},
        {QStringLiteral("caddchange"), d.caddchange},
        {QStringLiteral("tan_no"), d.tan_no},
        {QStringLiteral("tds_circle"), d.tds_circle},
        {QStringLiteral("cpan_no"), d.cpan_no},
        {QStringLiteral("ccircle"), d.ccircle},
        {QStringLiteral("cat"), d.cat},
        // A saved company always returns to the last day of its own financial year.
        {QStringLiteral("l_date"), FinancialYear(year).fcdate()},
        {QStringLiteral("c_r_person"), d.c_r_person},
        {QStringLiteral("c_r_design"), d.c_r_design},
        {QStringLiteral("c_r_add1"), d.c_r_add1},
        {QStringLiteral("c_r_add2"), d.c_r_add2},
        {QStringLiteral("c_r_add3"), d.c_r_add3},
        {QStringLiteral("c_r_add4"), d.c_r_add4},
        {QStringLiteral("c_r_state"), d.c_r_state},
        {QStringLiteral("c_r_stcode"), d.c_r_stcode},
        {QStringLiteral("c_r_pin"), d.c_r_pin},
        {QStringLiteral("c_r_pan"), d.c_r_pan},
        {QStringLiteral("c_r_adchan"), d.c_r_adchan},
    };
}

QVariantMap CompanyRegister::company2Values(const CompanyDetails& d, const QString& year) const {
    const bool government = enablesGovernmentFields(d.cat);
    auto gov = [&](const QString& v) { return government ? v : QString(); };
    return {
        {QStringLiteral("year"), year},
        {QStringLiteral("ccode"), d.ccode.trimmed().toUpper()},
        {QStringLiteral("ctele"), d.ctele},
        {QStringLiteral("cfax"), d.cfax},
        {QStringLiteral("aocode"), d.aocode},
        {QStringLiteral("c_r_son"), d.c_r_son},
        {QStringLiteral("c_r_tele"), d.c_r_tele},
        {QStringLiteral("c_r_fax"), d.c_r_fax},
        {QStringLiteral("c1"), d.c1},
        {QStringLiteral("c14"), d.c14},
        {QStringLiteral("n2"), d.n2},
        {QStringLiteral("c24"), categoryLetter(d.cat)},
        {QStringLiteral("c18"), gov(d.c18)},
        {QStringLiteral("c19"), gov(d.c19)},
        {QStringLiteral("n1"), government ? d.n1 : 0},
        {QStringLiteral("c16"), gov(d.c16)},
        {QStringLiteral("c20"), gov(d.c20)},
        {QStringLiteral("c21"), gov(d.c21)},
        {QStringLiteral("c22"), gov(d.c22)},
    };
}

QVariantMap CompanyRegister::credentialValues(const CompanyDetails& d) {
    return {{QStringLiteral("userid"), d.userid},
            {QStringLiteral("password"), credentials_.protect(d.password)},
            {QStringLiteral("itpassword"), credentials_.protect(d.itpassword.left(15))}};
}

void CompanyRegister::writePair(const CompanyDetails& d, const QString& year,
                                const QVariantMap& credentials) {
    QVariantMap values = companyValues(d, year);
    values.insert(credentials);
    // A year that still holds the code (left over from before a delete) is taken over
    // rather than doubled.
    if (const auto r = global_.first(kCompany, codeAndYear(d.ccode, year)))
        global_.update(kCompany, r->recno(), values);
    else
        global_.append(kCompany, values);
}

QStringList CompanyRegister::createCompany(const CompanyDetails& d, const QString& sessionYear,
                                           NewStart start) {
    const QVariantMap creds = credentialValues(d);
    const QStringList years = start == NewStart::Afresh ? afreshYears() : QStringList{sessionYear};
    store::Transaction tx(global_.db());
    for (const QString& y : years)
        writePair(d, y, creds);
    if (start == NewStart::Afresh) store::createCompanyTables(work_, d.ccode);
    for (const QString& y : years) {
        QVariantMap values = company2Values(d, y);
        if (const auto r = global_.first(kCompany2, codeAndYear(d.ccode, y))) {
            // The tables are new, so their indexes have to be made again.
            values.insert(QStringLiteral("l1"), false);
            global_.update(kCompany2, r->recno(), values);
        } else {
            global_.append(kCompany2, values);
        }
    }
    tx.commit();
    return years;
}

void CompanyRegister::modifyCompany(const CompanyDetails& d, const QString& year) {
    const QVariantMap creds = credentialValues(d);
    const QString code = d.ccode.trimmed().toUpper();
    store::Transaction tx(global_.db());
    for (const store::Row& r :
         global_.select(kCompany, store::Where::equals({{QStringLiteral("ccode"), code}})))
        global_.update(kCompany, r.recno(), creds);
    if (const auto r = global_.first(kCompany, codeAndYear(code, year)))
        global_.update(kCompany, r->recno(), companyValues(d, year));
    if (const auto r = global_.first(kCompany2, codeAndYear(code, year)))
        global_.update(kCompany2, r->recno(), company2Values(d, year));
    tx.commit();
}

void CompanyRegister::deleteCompany(const QString& ccode, const QString& year) {
    store::Transaction tx(global_.db());
    global_.removeWhere(kCompany, codeAndYear(ccode, year));
    global_.removeWhere(kCompany2, codeAndYear(ccode, year));
    tx.commit();
}

} // namespace nimbral::company
