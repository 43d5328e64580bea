#include "core/store/catalogue.h"

namespace nimbral::store {

std::optional<FieldDef> TableDef::field(const QString& n) const {
    for (const auto& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

namespace catalogue {
namespace {

FieldDef C(const QString& n, int w) {
    return {n, FieldType::Text, w, 0};
}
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
    for (int i = 1; i <= count; ++i)
        fields.append(C(QStringLiteral("spare%1").arg(i), 20));
}

TableDef without(TableDef def, const QStringList& names) {
    def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                    [&](const FieldDef& f) { return names.contains(f.name); }),
                     def.fields.end());
    return def;
}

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
    QList<FieldDef> f = {C("year", 7),
                         C("ccode", 5),
                         C("cname", 75),
                         C("cbname", 75),
                         C("cadd1", 25),
                         C("cadd2", 25),
                         C("cadd3", 25),
                         C("cadd4", 25),
                         C("cadd5", 25),
                         C("ccity", 15),
                         C("cpin", 6),
                         C("cstate", 40),
                         C("cstatecode", 2),
                         L("caddchange"),
                         C("tan_no", 10),
                         C("tds_circle", 18),
                         C("cpan_no", 10),
                         C("ccircle", 18),
                         N("cat", 2),
                         D("l_date"),
                         C("userid", 18),
                         C("password", kSecretWidth),
                         C("itpassword", kSecretWidth),
                         C("c_r_person", 75),
                         C("c_r_design", 20),
                         C("c_r_add1", 25),
                         C("c_r_add2", 25),
                         C("c_r_add3", 25),
                         C("c_r_add4", 25),
                         C("c_r_add5", 25),
                         C("c_r_state", 40),
                         C("c_r_stcode", 2),
                         C("c_r_pin", 6),
                         C("c_r_pan", 10),
                         L("c_r_adchan"),
                         D("c_r_date")};
    for (const char* p : {"P26Q", "P24Q", "P27Q"})
        for (int q = 1; q <= 4; ++q)
            f.append(C(QStringLiteral("%1%2").arg(QLatin1String(p)).arg(q), 15));
    addSpares(f, 7);
    return {QStringLiteral("company"), f};
}

TableDef company2() {
    return {QStringLiteral("company2"),
            {C("year", 7),     C("ccode", 5),     C("ctele", 10),   C("cfax", 10), C("aocode", 10),
             C("c_r_son", 15), C("c_r_tele", 10), C("c_r_fax", 10), C("c1", 75),   C("c14", 15),
             N("n2", 1),       C("c24", 1),       C("c18", 18),     C("c19", 18),  N("n1", 2),
             C("c16", 18),     C("c20", 18),      C("c21", 18),     C("c22", 7),   L("l1")}};
}

TableDef users() {
    return {QStringLiteral("users"), {C("user", 10), C("password", 160), T("date")}};
}

TableDef bankmast() {
    return {QStringLiteral("bankmast"), {C("bankcode", 7), C("bank_name", 30), C("bank_add1", 30)}};
}

TableDef version() {
    return {QStringLiteral("version"), {N("version", 5, 2), D("date")}};
}
TableDef backdt() {
    return {QStringLiteral("backdt"), {D("date")}};
}
TableDef state() {
    return {QStringLiteral("state"), {C("name", 40), C("code", 2)}};
}
TableDef ministry() {
    return {QStringLiteral("ministry"), {C("name", 80), C("code", 2)}};
}

TableDef section() {
    return {QStringLiteral("section"), {C("code", 2), C("desc", 40), C("section", 20)}};
}

TableDef trate(const QString& name) {
    return {name,
            {C("year", 7), C("section", 2), N("no", 3), N("sno", 3), C("descript", 40),
             N("trate", 7, 3), N("surcharge", 7, 3), N("cess", 7, 3), N("total_rat", 7, 3)}};
}

TableDef otMast() {
    QList<FieldDef> f = {
        C("ccode", 5),        C("year", 7),     C("ocode", 16),    C("name", 75),
        C("add1", 25),        C("add2", 25),    C("add3", 25),     C("add4", 25),
        C("add5", 25),        C("state", 40),   C("statecode", 2), C("pinno", 6),
        C("remark", 40),      C("panno", 10),   C("section", 2),   C("nri", 1),
        C("bac", 1),          N("status", 2),   N("s_status", 3),  N("trate", 7, 3),
        N("surcharge", 7, 3), N("cess", 7, 3),  N("lrate", 7, 3),  N("total_rat", 7, 3),
        N("tds_r_at", 1),     C("cert_no", 16), D("cdate")};
    addSpares(f, 4);
    return {QStringLiteral("ot_mast"), f};
}

TableDef payment() {
    QList<FieldDef> f = {
        C("ccode", 5),        C("year", 7),       C("dno", 10),         C("ocode", 16),
        C("oname", 75),       D("date"),          C("narr", 50),        N("amount", 15, 2),
        N("tax", 15, 2),      N("sur", 15, 2),    N("cess", 15, 2),     N("total_tds", 15, 2),
        D("due_date"),        N("trate", 7, 3),   N("surcharge", 7, 3), N("cessr", 7, 3),
        N("total_rat", 7, 3), C("section", 2),    C("ddno", 10),        N("adj_amt", 13, 2),
        D("dp_date"),         C("challan", 10),   C("bank_name", 30),   C("bankcode", 15),
        C("bank_add1", 30),   C("bank_add2", 30), N("chq", 10),         C("user", 10)};
    addSpares(f, 6);
    return {QStringLiteral("payment"), f};
}

TableDef dpTrans() {
    return {QStringLiteral("dp_trans"),
            {C("ccode", 5), C("year", 7), C("section", 2), C("dno", 10), N("month", 2),
             D("dp_date"), C("bank_name", 30), C("bank_add1", 30), C("bank_add2", 30),
             C("bankcode", 15), C("challan", 10), N("cheque", 10), N("tds", 10), N("surcharge", 10),
             N("cess", 10), N("fee", 10), N("interest", 10), N("others", 10), N("amount", 12)}};
}

TableDef depAdj() {
    QList<FieldDef> f = {C("ccode", 5),     C("year", 7),       C("section", 2),
                         C("ddno", 10),     C("pdno", 10),      N("adj_amt", 13, 2),
                         D("dp_date"),      C("challan", 10),   C("bank_name", 30),
                         C("bankcode", 15), C("bank_add1", 30), C("bank_add2", 30),
                         C("user", 10)};
    addSpares(f, 3);
    return {QStringLiteral("dep_adj"), f};
}

TableDef extrf() {
    QList<FieldDef> f;
    for (char c = 'a'; c <= 'j'; ++c)
        f.append(C(QString(QChar(c)), 254));
    return {QStringLiteral("extrf"), f};
}

TableDef reqcpc() {
    return {QStringLiteral("reqcpc"),
            {C("finyr", 10), C("formno", 10), C("qrtr", 5), C("requestty", 60), C("requestno", 20),
             C("requestdt", 30), L("download"), D("downloaddt")}};
}

QList<TableDef> globalTables() {
    return {company(), company2(), users(),    bankmast(), version(),
            backdt(),  state(),    ministry(), section(),  trate()};
}

QList<TableDef> companyTables() {
    return {payment(), depAdj(), dpTrans(), otMast(), extrf()};
}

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
    for (const TagDef& t : known)
        if (t.name == name && (t.table == table || t.table == u"*"))
            return {table, t.name, t.expression, t.fields};
    return {table, name, name, {name}};
}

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
    for (TagDef& t : tags) {
        if (t.table == u"payment" && t.name == u"onamedat")
            t = tag(t.table, t.name, "oname+dtos(date)", {"oname", "date"});
        if (t.table == u"payment" && t.name == u"yeardue")
            t = tag(t.table, t.name, "year+dtoc(due_date)", {"year", "due_date"});
    }
    return tags;
}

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
    for (TagDef& t : tags) {
        if (t.table == u"payment" && t.name == u"onamedat")
            t = tag(t.table, t.name, "oname+ocode+dtos(date)", {"oname", "ocode", "date"});
        if (t.table == u"payment" && t.name == u"yeardue")
            t = tag(t.table, t.name, "year+dtos(due_date)", {"year", "due_date"});
    }
    return tags;
}

QList<TagDef> shippedTags() {
    return {tag("bankmast", "bankcode", "bankcode", {"bankcode"}),
            tag("trate", "ys", "year+section+str(no)+str(sno)", {"year", "section", "no", "sno"})};
}

QList<TagDef> tagsOf(const QList<TagDef>& tags, const QString& table) {
    QList<TagDef> out;
    for (const auto& t : tags)
        if (t.table == table) out.append(t);
    return out;
}

TableDef legacyCompany54() {
    return without(company(), {QStringLiteral("itpassword")});
}

TableDef legacyPayment33() {
    return withField(without(payment(), {QStringLiteral("user")}),
                     N(QStringLiteral("adj_amt"), 12, 2));
}

TableDef legacyDepAdj15() {
    return withField(without(depAdj(), {QStringLiteral("user")}),
                     N(QStringLiteral("adj_amt"), 12, 2));
}

TableDef legacyOtMast29() {
    return withField(without(otMast(), {QStringLiteral("nri"), QStringLiteral("bac")}),
                     N(QStringLiteral("status"), 1));
}

TableDef withNarrowSection(TableDef def) {
    return withField(std::move(def), C(QStringLiteral("section"), 1));
}

} // namespace catalogue
} // namespace nimbral::store
