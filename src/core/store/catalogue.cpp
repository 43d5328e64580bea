#include "core/store/catalogue.h"

#include "core/store/fields.h"

#include <algorithm>
#include <iterator>

namespace nimbral::store {

// An exact match wins even when a name differing just in case stands earlier: with fields Date and
// date, asking for date gives 1, while DATE gives 0. The result is the position in the layout, or
// -1 when no field has the name.
int TableDef::indexOf(const QString& n) const {
    // The exact spelling first: it is the common case and the cheaper compare.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == n) return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::optional<FieldDef> TableDef::field(const QString& n) const {
    const int i = indexOf(n);
    if (i < 0) return std::nullopt;
    return fields[i];
}

namespace catalogue {
namespace {

FieldDef C(const QString& n, int w) {
    return {n, FieldType::Text, w, 0};
}
// w is the width and d the number of decimals; leaving d out makes a field of whole numbers.
FieldDef N(const QString& n, int w, int d = 0) {
    return {n, FieldType::Number, w, d};
}
FieldDef D(const QString& n) {
    return {n, FieldType::Date, 8, 0};
}
FieldDef T(const QString& n) {
    return {n, FieldType::DateTime, 8, 0};
}
FieldDef L(const QString& n) {
    return {n, FieldType::Logical, 1, 0};
}

// Fields kept only so that each current layout has the field count that earlier
// releases' layouts are told apart by.
void addSpares(QList<FieldDef>& fields, int count) {
    namespace F = fld::spare;
    const QString* spares[] = {&F::spare1, &F::spare2, &F::spare3, &F::spare4,
                               &F::spare5, &F::spare6, &F::spare7};
    // The second bound keeps the loop inside the seven names, so asking for more still adds just
    // seven. The spares go at the end, which leaves the positions of the real fields alone.
    for (int i = 0; i < count && i < int(std::size(spares)); ++i)
        fields.append(C(*spares[i], 20));
}

// Works on its own copy and keeps the order of the remaining fields. Names are compared exactly,
// and one that is not in the layout is passed over without a word.
TableDef without(TableDef def, const QStringList& names) {
    def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                    [&](const FieldDef& f) { return names.contains(f.name); }),
                     def.fields.end());
    return def;
}

// Replaces the field of the same name where it stands, so order and field count stay as they were.
// When no field has that exact name the layout comes back unchanged; nothing is added.
TableDef withField(TableDef def, const FieldDef& changed) {
    for (auto& f : def.fields)
        if (f.name == changed.name) f = changed;
    return def;
}

TagDef tag(const QString& table, const QString& name, const QString& expr,
           const QStringList& fields) {
    return {table, name, expr, fields};
}

// Width of the protected (encrypted, base64) form of a portal password.
constexpr int kSecretWidth = 200;

} // namespace

TableDef company() {
    namespace F = fld::company;
    QList<FieldDef> f = {C(F::year, 7),
                         C(F::ccode, 5),
                         C(F::cname, 75),
                         C(F::cbname, 75),
                         C(F::cadd1, 25),
                         C(F::cadd2, 25),
                         C(F::cadd3, 25),
                         C(F::cadd4, 25),
                         C(F::cadd5, 25),
                         C(F::ccity, 15),
                         C(F::cpin, 6),
                         C(F::cstate, 40),
                         C(F::cstatecode, 2),
                         L(F::caddchange),
                         C(F::tan_no, 10),
                         C(F::tds_circle, 18),
                         C(F::cpan_no, 10),
                         C(F::ccircle, 18),
                         N(F::cat, 2),
                         D(F::l_date),
                         C(F::userid, 18),
                         C(F::password, kSecretWidth),
                         C(F::itpassword, kSecretWidth),
                         C(F::c_r_person, 75),
                         C(F::c_r_design, 20),
                         C(F::c_r_add1, 25),
                         C(F::c_r_add2, 25),
                         C(F::c_r_add3, 25),
                         C(F::c_r_add4, 25),
                         C(F::c_r_add5, 25),
                         C(F::c_r_state, 40),
                         C(F::c_r_stcode, 2),
                         C(F::c_r_pin, 6),
                         C(F::c_r_pan, 10),
                         L(F::c_r_adchan),
                         D(F::c_r_date)};
    for (const QString* q : {&F::P26Q1, &F::P26Q2, &F::P26Q3, &F::P26Q4, &F::P24Q1, &F::P24Q2,
                             &F::P24Q3, &F::P24Q4, &F::P27Q1, &F::P27Q2, &F::P27Q3, &F::P27Q4})
        f.append(C(*q, 15));
    // The 36 fields of the list and the 12 quarter fields make 48, and seven spares bring the
    // layout to 55, one more than legacyCompany54. A field added above changes both counts.
    addSpares(f, 7);
    return {QStringLiteral("company"), f};
}

TableDef company2() {
    namespace F = fld::company2;
    return {QStringLiteral("company2"),
            {C(F::year, 7),      C(F::ccode, 5),    C(F::ctele, 10),    C(F::cfax, 10),
             C(F::aocode, 10),   C(F::c_r_son, 15), C(F::c_r_tele, 10), C(F::c_r_fax, 10),
             C(F::c1, 75),       C(F::c14, 15),     N(F::n2, 1),        C(F::c24, 1),
             C(F::c18, 18),      C(F::c19, 18),     N(F::n1, 2),        C(F::c16, 18),
             C(F::c20, 18),      C(F::c21, 18),     C(F::c22, 7),       L(F::l1),
             C(F::c_r_email, 75)}};
}

TableDef users() {
    namespace F = fld::users;
    // The date here is the one DateTime field in the catalogue; the other tables keep plain dates.
    return {QStringLiteral("users"), {C(F::user, 10), C(F::password, 160), T(F::date)}};
}

TableDef bankmast() {
    namespace F = fld::bankmast;
    return {QStringLiteral("bankmast"),
            {C(F::bankcode, 7), C(F::bank_name, 30), C(F::bank_add1, 30)}};
}

TableDef version() {
    return {QStringLiteral("version"), {N(fld::version::version, 5, 2), D(fld::version::date)}};
}
TableDef backdt() {
    return {QStringLiteral("backdt"), {D(fld::backdt::date)}};
}
TableDef state() {
    return {QStringLiteral("state"), {C(fld::state::name, 40), C(fld::state::code, 2)}};
}
TableDef ministry() {
    return {QStringLiteral("ministry"), {C(fld::ministry::name, 80), C(fld::ministry::code, 2)}};
}

TableDef section() {
    namespace F = fld::section;
    return {QStringLiteral("section"),
            {C(F::code, 2), C(F::desc, 40), C(F::section, 20), C(F::code143, 4), C(F::sl394, 10),
             C(F::desc394, 80), C(F::law, 4)}};
}

TableDef trate(const QString& name) {
    namespace F = fld::trate;
    return {name,
            {C(F::year, 7), C(F::section, 2), N(F::no, 3), N(F::sno, 3), C(F::descript, 40),
             N(F::trate, 7, 3), N(F::surcharge, 7, 3), N(F::cess, 7, 3), N(F::total_rat, 7, 3),
             D(F::from_date)}};
}

TableDef otMast() {
    namespace F = fld::ot_mast;
    QList<FieldDef> f = {
        C(F::ccode, 5),        C(F::year, 7),     C(F::ocode, 16),    C(F::name, 75),
        C(F::add1, 25),        C(F::add2, 25),    C(F::add3, 25),     C(F::add4, 25),
        C(F::add5, 25),        C(F::state, 40),   C(F::statecode, 2), C(F::pinno, 6),
        C(F::remark, 40),      C(F::panno, 10),   C(F::section, 2),   C(F::nri, 1),
        C(F::bac, 1),          N(F::status, 2),   N(F::s_status, 3),  N(F::trate, 7, 3),
        N(F::surcharge, 7, 3), N(F::cess, 7, 3),  N(F::lrate, 7, 3),  N(F::total_rat, 7, 3),
        N(F::tds_r_at, 1),     C(F::cert_no, 16), D(F::cdate),        C(F::pe, 1)};
    addSpares(f, 4);
    return {QStringLiteral("ot_mast"), f};
}

TableDef payment() {
    namespace F = fld::payment;
    QList<FieldDef> f = {
        C(F::ccode, 5),        C(F::year, 7),       C(F::dno, 10),         C(F::ocode, 16),
        C(F::oname, 75),       D(F::date),          C(F::narr, 50),        N(F::amount, 15, 2),
        N(F::tax, 15, 2),      N(F::sur, 15, 2),    N(F::cess, 15, 2),     N(F::total_tds, 15, 2),
        D(F::due_date),        N(F::trate, 7, 3),   N(F::surcharge, 7, 3), N(F::cessr, 7, 3),
        N(F::total_rat, 7, 3), C(F::section, 2),    C(F::ddno, 10),        N(F::adj_amt, 13, 2),
        D(F::dp_date),         C(F::challan, 10),   C(F::bank_name, 30),   C(F::bankcode, 15),
        C(F::bank_add1, 30),   C(F::bank_add2, 30), N(F::chq, 10),         C(F::user, 10)};
    // 28 fields and 6 spares make 34, against the 33 of legacyPayment33, which lacks user.
    addSpares(f, 6);
    return {QStringLiteral("payment"), f};
}

TableDef dpTrans() {
    namespace F = fld::dp_trans;
    return {QStringLiteral("dp_trans"),
            {C(F::ccode, 5),      C(F::year, 7),       C(F::section, 2),    C(F::dno, 10),
             N(F::month, 2),      D(F::dp_date),       C(F::bank_name, 30), C(F::bank_add1, 30),
             C(F::bank_add2, 30), C(F::bankcode, 15),  C(F::challan, 10),   N(F::cheque, 10),
             N(F::tds, 10),       N(F::surcharge, 10), N(F::cess, 10),      N(F::fee, 10),
             N(F::interest, 10),  N(F::others, 10),    N(F::amount, 12),    L(F::book_entry)}};
}

TableDef depAdj() {
    namespace F = fld::dep_adj;
    QList<FieldDef> f = {C(F::ccode, 5),     C(F::year, 7),       C(F::section, 2),
                         C(F::ddno, 10),     C(F::pdno, 10),      N(F::adj_amt, 13, 2),
                         D(F::dp_date),      C(F::challan, 10),   C(F::bank_name, 30),
                         C(F::bankcode, 15), C(F::bank_add1, 30), C(F::bank_add2, 30),
                         C(F::user, 10)};
    // 13 fields and 3 spares make 16, against the 15 of legacyDepAdj15, which lacks user.
    addSpares(f, 3);
    return {QStringLiteral("dep_adj"), f};
}

TableDef extrf() {
    namespace F = fld::extrf;
    QList<FieldDef> f;
    // Ten text fields of 254, the widest in the catalogue. The loop goes over pointers, so the
    // name constants are not copied into a list first.
    for (const QString* n : {&F::a, &F::b, &F::c, &F::d, &F::e, &F::f, &F::g, &F::h, &F::i, &F::j})
        f.append(C(*n, 254));
    return {QStringLiteral("extrf"), f};
}

TableDef reqcpc() {
    namespace F = fld::reqcpc;
    // requestdt is text of 30 while downloaddt is a real date, so the two cannot be compared as
    // they are stored.
    return {QStringLiteral("reqcpc"),
            {C(F::finyr, 10), C(F::formno, 10), C(F::qrtr, 5), C(F::requestty, 60),
             C(F::requestno, 20), C(F::requestdt, 30), L(F::download), D(F::downloaddt)}};
}

TableDef impFile() {
    namespace F = fld::imp_file;
    return {QStringLiteral("imp_file"),
            {C(F::ccode, 5), C(F::year, 7), C(F::digest, 64), C(F::file_name, 100), D(F::date),
             N(F::deposits, 7), N(F::collects, 7), N(F::masters, 7)}};
}

QList<TableDef> globalTables() {
    return {company(), company2(), users(),    bankmast(), version(),
            backdt(),  state(),    ministry(), section(),  trate()};
}

QList<TableDef> companyTables() {
    return {payment(), depAdj(), dpTrans(), otMast(), extrf(), impFile()};
}

// reqcpc and TTRATE belong to neither group list, so they are added here; otherwise their names
// would not be found. The lists are built anew on each call, which makes this a lookup to do once
// and keep rather than repeat in a tight loop.
std::optional<TableDef> find(const QString& name) {
    QList<TableDef> all = globalTables();
    all += companyTables();
    all.append(reqcpc());
    all.append(trate(QStringLiteral("TTRATE")));
    for (const auto& t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    return std::nullopt;
}

namespace {

// Every rebuilt tag once; the two rebuilds differ only in which they make and in the
// keys of onamedat and yeardue.
TagDef rebuiltTag(const QString& table, const QString& name) {
    // A table of * stands for whichever table is asked about, used where several tables share a
    // tag. In each entry the fields are listed in the order the expression joins them, so a change
    // to one must be made to the other.
    static const QList<TagDef> known = {
        tag("company", "ccode", "ccode", {"ccode"}),
        tag("company", "cname", "cname", {"cname"}),
        tag("company", "year", "year", {"year"}),
        tag("company", "ccodey", "ccode+year", {"ccode", "year"}),
        tag("company2", "ccode", "ccode", {"ccode"}),
        tag("company2", "year", "year", {"year"}),
        tag("company2", "ccodey", "ccode+year", {"ccode", "year"}),
        tag("trate", "yns", "year+str(no)+str(sno)", {"year", "no", "sno"}),
        tag("*", "ccode", "ccode", {"ccode"}),
        tag("*", "year", "year", {"year"}),
        tag("*", "ocode", "ocode", {"ocode"}),
        tag("payment", "ocodedat", "ocode+dtos(date)", {"ocode", "date"}),
        tag("payment", "dnodat", "dtoc(date)+dno", {"date", "dno"}),
        tag("payment", "dno", "dno", {"dno"}),
        tag("*", "yeardno", "year+dno", {"year", "dno"}),
        tag("payment", "date", "date", {"date"}),
        tag("payment", "oname", "oname", {"oname"}),
        tag("payment", "yearddno", "year+ddno", {"year", "ddno"}),
        tag("payment", "due_date", "due_date", {"due_date"}),
        tag("*", "yearocod", "year+ocode", {"year", "ocode"}),
        tag("*", "bankadd", "bank_name+bank_add1+bank_add2",
            {"bank_name", "bank_add1", "bank_add2"}),
        tag("dep_adj", "ddno", "ddno", {"ddno"}),
        tag("dep_adj", "yearddno", "year+ddno", {"year", "ddno"}),
        tag("dep_adj", "yearpdno", "year+pdno", {"year", "pdno"}),
        tag("*", "yearsect", "year+section", {"year", "section"}),
        tag("dep_adj", "yearsecp", "year+section+pdno", {"year", "section", "pdno"}),
        tag("dp_trans", "dp_date", "dp_date", {"dp_date"}),
        tag("dp_trans", "yeardate", "year+dtoc(dp_date)", {"year", "dp_date"}),
        tag("ot_mast", "name", "name", {"name"}),
        tag("ot_mast", "sectname", "section+name", {"section", "name"}),
    };
    // The first match wins, and the result carries the table asked for, never the *: ot_mast with
    // yearocod gives a tag on ot_mast with the key year+ocode.
    for (const TagDef& t : known)
        if (t.name == name && (t.table == table || t.table == u"*"))
            return {table, t.name, t.expression, t.fields};
    // A name not listed becomes a tag on a field of that same name. Of the names in the two
    // rebuild lists just payment's onamedat and yeardue end up here, and both rebuilds overwrite
    // that result with a real key. A new tag with a joined key must go into the list above, or it
    // would be taken for a field.
    return {table, name, name, {name}};
}

// The plan is a list of pairs and not a map, so tags come out in the order written, table by
// table.
QList<TagDef> tagList(const QList<std::pair<QString, QStringList>>& plan) {
    QList<TagDef> out;
    for (const auto& [table, names] : plan)
        for (const QString& n : names)
            out.append(rebuiltTag(table, n));
    return out;
}

} // namespace

QList<TagDef> quietRebuildTags() {
    QList<TagDef> tags = tagList({
        {"company", {"ccode", "cname", "year", "ccodey"}},
        {"company2", {"ccode", "year", "ccodey"}},
        {"trate", {"yns"}},
        {"payment",
         {"ccode", "ocode", "ocodedat", "year", "dno", "yeardno", "date", "oname", "onamedat",
          "yearddno", "due_date", "yeardue"}},
        {"dep_adj", {"ccode", "year", "ddno", "yearddno", "yearpdno", "yearsect", "yearsecp"}},
        {"dp_trans", {"ccode", "year", "dp_date", "yeardno", "yearsect", "yeardate"}},
        {"ot_mast", {"ccode", "year", "ocode", "name", "yearocod", "sectname"}},
    });
    // Fills in the two keys that differ between the rebuilds, in place, so the order stays. The
    // names reach this loop with themselves as key, which is not a field of payment, so without it
    // they would be no use.
    for (TagDef& t : tags) {
        if (t.table == u"payment" && t.name == u"onamedat")
            t = tag(t.table, t.name, "oname+dtos(date)", {"oname", "date"});
        if (t.table == u"payment" && t.name == u"yeardue")
            t = tag(t.table, t.name, "year+dtoc(due_date)", {"year", "due_date"});
    }
    return tags;
}

// Compared with the quiet rebuild this one adds dnodat, yearocod and bankadd on payment and
// bankadd on dep_adj, and has no tags for dp_trans.
QList<TagDef> indexingRebuildTags() {
    QList<TagDef> tags = tagList({
        {"company", {"cname", "year", "ccodey", "ccode"}},
        {"company2", {"ccode", "year", "ccodey"}},
        {"trate", {"yns"}},
        {"payment",
         {"ccode", "ocode", "ocodedat", "dnodat", "year", "dno", "yeardno", "date", "oname",
          "onamedat", "yearddno", "due_date", "yeardue", "yearocod", "bankadd"}},
        {"dep_adj",
         {"ccode", "year", "ddno", "yearddno", "yearpdno", "yearsect", "yearsecp", "bankadd"}},
        {"ot_mast", {"ccode", "year", "ocode", "name", "yearocod", "sectname"}},
    });
    // Here onamedat also has ocode between name and date, so people of the same name stay apart,
    // and yeardue uses dtos, which writes a date year first so that text order is date order. A
    // search must build its key the way the tag was last made.
    for (TagDef& t : tags) {
        if (t.table == u"payment" && t.name == u"onamedat")
            t = tag(t.table, t.name, "oname+ocode+dtos(date)", {"oname", "ocode", "date"});
        if (t.table == u"payment" && t.name == u"yeardue")
            t = tag(t.table, t.name, "year+dtos(due_date)", {"year", "due_date"});
    }
    return tags;
}

// Neither rebuild list has these two tags, so they are listed apart and reach findTag from here.
QList<TagDef> shippedTags() {
    return {tag("bankmast", "bankcode", "bankcode", {"bankcode"}),
            tag("trate", "ys", "year+section+str(no)+str(sno)", {"year", "section", "no", "sno"})};
}

namespace {

// The late report: a year's collections in time and the quarters' tax read from the index
// alone, in date and record order; only the late ones fetch their rows.
ReadIndex lateReadIndex() {
    const QStringList keys = {"date",     "recno",   "year",     "section",
                              "due_date", "dp_date", "total_tds"};
    return {QStringLiteral("payment"), QStringLiteral("payment_late"), keys,
            QStringLiteral("\"date\" IS NOT NULL")};
}

} // namespace

QList<ReadIndex> readIndexes() {
    // The statement's collections without tax: few in a quarter, and without it the read
    // fetches every collection of the quarter's dates to test its tax.
    return {{QStringLiteral("payment"),
             QStringLiteral("payment_notax"),
             {QStringLiteral("date")},
             QStringLiteral("\"total_tds\" = 0")},
            lateReadIndex()};
}

// The table name is compared exactly here, while findTag ignores case.
QList<TagDef> tagsOf(const QList<TagDef>& tags, const QString& table) {
    QList<TagDef> out;
    for (const auto& t : tags)
        if (t.table == table) out.append(t);
    return out;
}

// The order of the lists decides between two keys of one name: payment's yeardue comes back with
// dtos, from the indexing rebuild, not with dtoc. The tags of dp_trans are found in the quiet
// list, and ys of trate in the shipped one.
std::optional<TagDef> findTag(const QString& table, const QString& name) {
    for (const QList<TagDef>& list : {indexingRebuildTags(), quietRebuildTags(), shippedTags()})
        for (const TagDef& t : list)
            if (t.table.compare(table, Qt::CaseInsensitive) == 0 &&
                t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
    return std::nullopt;
}

// 55 fields less itpassword make 54. As this is cut from company(), a field added there turns up
// here too and must be taken out by name, or the count no longer tells the two layouts apart.
TableDef legacyCompany54() {
    return without(company(), {fld::company::itpassword});
}

// Besides lacking user, this layout has adj_amt one digit narrower, 12 instead of 13. withField
// keeps the count, so 34 less one gives 33.
TableDef legacyPayment33() {
    return withField(without(payment(), {fld::payment::user}), N(fld::payment::adj_amt, 12, 2));
}

TableDef legacyDepAdj15() {
    return withField(without(depAdj(), {fld::dep_adj::user}), N(fld::dep_adj::adj_amt, 12, 2));
}

TableDef beforeForm143(TableDef def) {
    return without(std::move(def),
                   {fld::ot_mast::pe, fld::dp_trans::book_entry, fld::company2::c_r_email});
}

TableDef legacyOtMast29() {
    return withField(without(otMast(), {fld::ot_mast::nri, fld::ot_mast::bac, fld::ot_mast::pe}),
                     N(fld::ot_mast::status, 1));
}

// Goes on top of another layout, current or legacy, and narrows the section code from 2 to 1
// without changing the field count, so the count alone cannot show this difference. The field is
// matched by the name it has in ot_mast; a layout without that name comes back as it was.
TableDef withNarrowSection(TableDef def) {
    return withField(std::move(def), C(fld::ot_mast::section, 1));
}

} // namespace catalogue
} // namespace nimbral::store
