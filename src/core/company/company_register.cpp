#include "core/company/company_register.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/company/company_record.h"
#include "core/store/catalogue.h"
#include "core/store/company_tables.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/text/pan_tan.h"

namespace nimbral::company {

namespace {
const QString kCompany = QStringLiteral("company");
const QString kCompany2 = QStringLiteral("company2");
const QString kPassword = QStringLiteral("password");
const QString kItPassword = QStringLiteral("itpassword");

// Brings the code to the form companyValues and company2Values store, so " ab12c " finds AB12C.
// The year is compared as given.
store::Where codeAndYear(const QString& ccode, const QString& year) {
    return store::Where::equals(
        {{QStringLiteral("ccode"), ccode.trimmed().toUpper()}, {QStringLiteral("year"), year}});
}

QList<ListEntry> readList(store::Tables& global, const QString& table) {
    // No order is asked for here, yet stateFor picks its default by position, so the order of the
    // rows decides which state that is.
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
    // The position in this list, counted from 1, is what company.cat stores. Inserting or moving
    // an entry would change the meaning of saved rows, of kDefaultCategory and of the positions
    // tested in enablesGovernmentFields and isGovernment.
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
    // Position 9 reads index 8 and gives K; 0 and 17 give an empty string.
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
    // Codes match as text or as equal numbers, so "7" finds "07". Text that is no number converts
    // to 0, and the test against 0 keeps two such codes from matching each other; "0" itself
    // matches only as text. The first match wins.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].code == c || (list[i].code.toInt() == c.toInt() && c.toInt() != 0)) return i;
    return -1;
}

QString wordCapitals(const QString& text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        // Only white space starts a new word: "new DELHI" becomes "New Delhi", but "a-b" becomes
        // "A-b". A word that begins with a digit gets no capital, as its first character already
        // ends the start.
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

std::optional<QString> codeCheck(const QString& ccode, bool newCompany, bool codeTaken) {
    const QString c = ccode.trimmed();
    // Stops at the first failure, from the plainest to the most specific. A taken code matters
    // only for a new company, since an existing one is expected to have its record.
    if (c.isEmpty()) return QStringLiteral("Code can't be blank");
    if (!codeComplete(c)) return QStringLiteral("Code can't be Less than 5 Characters");
    if (!codeShaped(c)) return QStringLiteral("Code must be 5 letters or digits");
    if (newCompany && codeTaken) return QStringLiteral("This code is already entered");
    return std::nullopt;
}

CompanyFormCheck checkCompanyForm(const CompanyDetails& d, bool newCompany, bool codeTaken) {
    CompanyFormCheck r;
    Checks& c = r.collected;
    const QString code = d.ccode.trimmed();
    if (code.isEmpty())
        c.add(QStringLiteral("=> Code can't be Blank "), QStringLiteral("ccode"));
    else if (!codeComplete(code))
        c.add(QStringLiteral("=> Code can't be Less than 5 Characters "), QStringLiteral("ccode"));
    else if (!codeShaped(code))
        c.add(QStringLiteral("=> Code must be 5 letters or digits "), QStringLiteral("ccode"));
    else if (newCompany && codeTaken)
        c.add(QStringLiteral("=>This code is already entered"), QStringLiteral("ccode"));
    if (blank(d.cname)) c.add(QStringLiteral("=> Name can't be Blank"), QStringLiteral("cname"));
    if (blank(d.cpin))
        c.add(QStringLiteral("=> Pin Number can't be Blank"), QStringLiteral("cpin"));
    else if (!pinComplete(d.cpin))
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
    // Optional, but a statement carries it: when given it must be an address.
    if (!blank(d.c_r_email) && !emailShaped(d.c_r_email))
        c.add(QStringLiteral("=> Enter proper Email address of the Responsible Person"),
              QStringLiteral("c_r_email"));
    // The AIN is kept only for the categories that fill the government fields.
    if (enablesGovernmentFields(d.cat) && !blank(d.c22) && d.c22.trimmed().size() != kAinLength)
        c.add(QStringLiteral("=> AIN Reg No must be of 7 characters"), QStringLiteral("c22"));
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

// The tables and the credentials are held by reference and must outlive the register; the work
// folder is its own copy.
CompanyRegister::CompanyRegister(store::Tables& global, store::WorkFolder work,
                                 Credentials& credentials)
    : global_(global), work_(std::move(work)), credentials_(credentials) {}

QStringList CompanyRegister::afreshYears() {
    const QString first = calendar::kSourceYear;
    const QString second = nextYearOf(first);
    return {first, second, nextYearOf(second)};
}

void CompanyRegister::prepareForm() {
    // Done before the transaction opens, since it moves and removes folders, which a database
    // rollback could not bring back.
    settleUnfinishedCreations();
    const auto tags = store::catalogue::quietRebuildTags();
    store::Transaction tx(global_.db());
    // Packing and making the tags share one transaction, so a failure partway does not commit a
    // packed table without its tags.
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
    if (!store::isCompanyCode(ccode.trimmed())) return false;
    if (!store::companyStoreExists(work_, ccode)) return false;
    auto db = store::openCompanyDatabase(work_, ccode);
    store::Tables tables(*db);
    for (const store::TableDef& def : store::catalogue::companyTables())
        if (tables.exists(def.name) && tables.count(def.name) > 0) return true;
    return false;
}

QStringList CompanyRegister::yearsHolding(const QString& ccode) {
    QStringList out;
    const auto where = store::Where::equals({{QStringLiteral("ccode"), ccode.trimmed().toUpper()}});
    // Rows come sorted by year, and a year with several rows for the code is listed once.
    for (const store::Row& r : global_.select(kCompany, where, {QStringLiteral("year")}))
        if (const QString y = r.text(QStringLiteral("year")); !out.contains(y)) out << y;
    return out;
}

void settleUnfinishedCreations(store::Tables& global, const store::WorkFolder& work) {
    for (const QString& code : store::unfinishedCompanies(work)) {
        // createCompany commits the records before it places the folder, so a row under this code,
        // in whatever year, shows that the commit was reached.
        if (global.count(kCompany, store::Where::equals({{QStringLiteral("ccode"), code}})) > 0)
            store::placeCompanyFolder(work, code);
        store::discardUnfinishedCompany(work, code);
    }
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
    const auto r = global_.first(kCompany, codeAndYear(ccode, year));
    const auto r2 = global_.first(kCompany2, codeAndYear(ccode, year));
    out.hasCompany = r.has_value();
    out.hasCompany2 = r2.has_value();
    out.companyRow = r;
    out.company2Row = r2;
    for (const DetailText& t : detailTexts()) {
        const auto& row = t.stored == Stored::Company2 ? r2 : r;
        if (row && row->has(t.field)) d.*t.member = row->text(t.field);
    }
    d.ccode = ccode.trimmed().toUpper();
    if (r) {
        d.caddchange = r->logical(QStringLiteral("caddchange"));
        d.cat = int(r->number(QStringLiteral("cat")));
        d.c_r_adchan = r->logical(QStringLiteral("c_r_adchan"));
        const auto pw = credentials_.tryReveal(d.password);
        const auto itpw = credentials_.tryReveal(d.itpassword);
        out.credentialsReadable = pw.has_value() && itpw.has_value();
        d.password = pw.value_or(QString());
        d.itpassword = itpw.value_or(QString());
    }
    if (r2) {
        d.n2 = int(r2->number(QStringLiteral("n2")));
        d.n1 = int(r2->number(QStringLiteral("n1")));
    }
    return out;
}

QVariantMap CompanyRegister::companyValues(const CompanyDetails& d, const QString& year) const {
    QVariantMap v;
    // Credential texts are left out on purpose of this map: writePair merges them in, and
    // modifyCompany writes them separately for each row.
    for (const DetailText& t : detailTexts())
        if (t.stored == Stored::Company) v.insert(t.field, d.*t.member);
    // An insert replaces the value under the same key, so the capitals for code and names must
    // come after the loop.
    v.insert(QStringLiteral("year"), year);
    v.insert(QStringLiteral("ccode"), d.ccode.trimmed().toUpper());
    v.insert(QStringLiteral("cname"), d.cname.toUpper());
    v.insert(QStringLiteral("cbname"), d.cbname.toUpper());
    // The city is stored twice, under its own field by the loop and here as the fifth address
    // line.
    v.insert(QStringLiteral("cadd5"), d.ccity);
    v.insert(QStringLiteral("caddchange"), d.caddchange);
    v.insert(QStringLiteral("cat"), d.cat);
    // A saved company always returns to the last day of its own financial year.
    v.insert(QStringLiteral("l_date"), FinancialYear(year).fcdate());
    v.insert(QStringLiteral("c_r_adchan"), d.c_r_adchan);
    return v;
}

QVariantMap CompanyRegister::company2Values(const CompanyDetails& d, const QString& year) const {
    QVariantMap v;
    for (const DetailText& t : detailTexts())
        if (t.stored == Stored::Company2) v.insert(t.field, d.*t.member);
    v.insert(QStringLiteral("year"), year);
    v.insert(QStringLiteral("ccode"), d.ccode.trimmed().toUpper());
    v.insert(QStringLiteral("n2"), d.n2);
    v.insert(QStringLiteral("c_r_email"), d.c_r_email.trimmed().toLower());
    v.insert(QStringLiteral("c24"), categoryLetter(d.cat));
    v.insert(QStringLiteral("n1"), d.n1);
    // Only the Central Government categories keep the government fields.
    if (!enablesGovernmentFields(d.cat))
        for (const QString& f : governmentFields())
            v.insert(f, f == u"n1" ? QVariant(0) : QVariant(QString()));
    return v;
}

QVariantMap CompanyRegister::credentialValues(const CompanyDetails& d) {
    // Only the second password is cut, and before it is protected: 20 typed characters are saved
    // as the first 15.
    return {{QStringLiteral("userid"), d.userid},
            {kPassword, credentials_.protect(d.password)},
            {kItPassword, credentials_.protect(d.itpassword.left(15))}};
}

QVariantMap CompanyRegister::credentialsFor(const store::Row& record, const CompanyDetails& d,
                                            const QVariantMap& credentials) {
    // Decided row by row, because the rows of one code may hold different stored passwords. Taking
    // a field out of the map makes the update leave the stored value alone. An empty box over a
    // password that can be opened is written, and so clears it.
    QVariantMap out = credentials;
    for (const auto& [field, typed] :
         {std::pair{kPassword, d.password}, std::pair{kItPassword, d.itpassword}}) {
        // The form shows an unreadable password as an empty box: empty is "not retyped".
        const QString stored = record.text(field);
        if (typed.isEmpty() && Credentials::isProtected(stored) && !credentials_.tryReveal(stored))
            out.remove(field);
    }
    return out;
}

void CompanyRegister::writePair(const CompanyDetails& d, const QString& year,
                                const QVariantMap& credentials) {
    // Writes the company row only; createCompany writes the matching company2 row itself.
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
    // The code will name a folder, so its shape is tested before anything is written or built.
    const QString code = d.ccode.trimmed().toUpper();
    if (!codeShaped(code))
        throw store::StoreError(
            QStringLiteral("\"%1\" is not a company code of five letters or digits").arg(code));
    // Comes before the new folder is built, so that remains of an earlier attempt at the same code
    // are dealt with first.
    settleUnfinishedCreations();
    const bool afresh = start == NewStart::Afresh;
    // Only a fresh start is refused. With kept data the code may have rows in other years, and a
    // row for the session year is updated by writePair.
    if (const QStringList held = yearsHolding(code); afresh && !held.isEmpty())
        throw store::StoreError(
            QStringLiteral("Company %1 is kept for %2: it cannot be started afresh")
                .arg(code, held.join(QStringLiteral(", "))));
    // Protected once, then the same values go into each year's row.
    const QVariantMap creds = credentialValues(d);
    const QStringList years = afresh ? afreshYears() : QStringList{sessionYear};
    // The new folder is built aside and takes the code's name only after the records are
    // committed: a creation cut short leaves nothing that passes for a company.
    if (afresh) store::buildCompanyFolder(work_, code);
    try {
        // The transaction lives inside the try block, so it has ended before the handler below
        // touches the folder.
        store::Transaction tx(global_.db());
        for (const QString& y : years)
            writePair(d, y, creds);
        for (const QString& y : years) {
            QVariantMap values = company2Values(d, y);
            // A company2 row can be there even for a fresh start, because yearsHolding looks only
            // at the company table. It is updated so that the year does not get two.
            if (const auto r = global_.first(kCompany2, codeAndYear(code, y))) {
                // The tables are new, so their indexes have to be made again.
                values.insert(QStringLiteral("l1"), false);
                global_.update(kCompany2, r->recno(), values);
            } else {
                global_.append(kCompany2, values);
            }
        }
        tx.commit();
    } catch (const store::StoreError&) {
        // Only a fresh start has built a folder in this call; with kept data there is none to
        // remove. The error still reaches the caller.
        if (afresh) store::discardUnfinishedCompany(work_, code);
        throw;
    }
    if (afresh) store::placeCompanyFolder(work_, code);
    return years;
}

Refusal CompanyRegister::modifyCompany(const CompanyDetails& d, const QString& year,
                                       const LoadedCompany* asLoaded) {
    const QVariantMap creds = credentialValues(d);
    const QString code = d.ccode.trimmed().toUpper();
    store::Transaction tx(global_.db());
    if (asLoaded) {
        const auto same = [](const std::optional<store::Row>& now,
                             const std::optional<store::Row>& then) {
            return now.has_value() == then.has_value() && (!now || now->sameAs(*then));
        };
        if (!same(global_.first(kCompany, codeAndYear(code, year)), asLoaded->companyRow) ||
            !same(global_.first(kCompany2, codeAndYear(code, year)), asLoaded->company2Row))
            return Refusal::Changed;
    }
    for (const store::Row& r :
         global_.select(kCompany, store::Where::equals({{QStringLiteral("ccode"), code}})))
        global_.update(kCompany, r.recno(), credentialsFor(r, d, creds));
    if (const auto r = global_.first(kCompany, codeAndYear(code, year)))
        global_.update(kCompany, r->recno(), companyValues(d, year));
    if (const auto r = global_.first(kCompany2, codeAndYear(code, year)))
        global_.update(kCompany2, r->recno(), company2Values(d, year));
    tx.commit();
    announce(code, QString()); // the credentials went into every year
    return Refusal::None;
}

void CompanyRegister::deleteCompany(const QString& ccode, const QString& year) {
    store::Transaction tx(global_.db());
    global_.removeWhere(kCompany, codeAndYear(ccode, year));
    global_.removeWhere(kCompany2, codeAndYear(ccode, year));
    tx.commit();
    announce(ccode, year);
}

void CompanyRegister::keepReturnEntries(const QString& ccode, const QString& year,
                                        const ReturnEntries& e) {
    namespace C = fld::company;
    store::Transaction tx(global_.db());
    if (const auto row = global_.first(kCompany, codeAndYear(ccode, year))) {
        QVariantMap v{{C::c_r_date, e.date}, {C::c_r_person, e.person}, {C::c_r_design, e.design}};
        if (e.pan) v.insert(C::c_r_pan, e.pan->trimmed().toUpper());
        global_.update(kCompany, row->recno(), v);
    }
    if (e.ack)
        if (const auto row = global_.first(kCompany, codeAndYear(ccode, e.ack->year)))
            global_.update(kCompany, row->recno(), {{e.ack->field, e.ack->number.trimmed()}});
    tx.commit();
    // The acknowledgement may lie in another year's record.
    announce(ccode, e.ack && e.ack->year != year ? QString() : year);
}

void CompanyRegister::announce(const QString& ccode, const QString& year) {
    nimbral::announce(changes_, {ccode, year, kCompany, {}, this});
}

} // namespace nimbral::company
