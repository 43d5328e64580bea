/*
 * Turns what the user typed for a tax challan into the record it prints from. The check functions
 * look at a ChallanEntry at different moments of filling it in and report a message, in some cases
 * with the box to go to; they change nothing. challanCompany gathers the company's identity from
 * the session and its stored record, and makeChallan joins that with the entry. makeChallan does
 * not run the checks itself, so a caller that wants them must call checkView before it.
 */
#include "core/returns/challan281.h"

#include "core/store/fields.h"
#include "core/text/field_text.h"
#include "core/text/words.h"

namespace nimbral::returns {

namespace {
namespace F = fld::company;
namespace W = challan_field;

// The deductor type position for which the challan starts on company deductees.
constexpr int kCompanyDeducteesCategory = 6;

// A box holding just spaces counts as not filled in.
bool blank(const QString& typed) {
    return typed.trimmed().isEmpty();
}
} // namespace

// ChallanEntry::section is a position in this list, so moving or inserting a row changes which
// code an entry means: 0 is 6CA and 11 is 6CR. The list is built once, on the first call, and
// shared by reference.
const QList<PaymentCode>& challanCodes() {
    static const QList<PaymentCode> codes = {
        {QStringLiteral("6CA"),
         QStringLiteral("Section-206C  Collection at source form Alcoholic Liquor for Human "
                        "Consumption")},
        {QStringLiteral("6CB"),
         QStringLiteral("Section-206C  Collection at source from Timber obtained under Forest "
                        "lease")},
        {QStringLiteral("6CC"),
         QStringLiteral("Section-206C  Collection at source from Timber obtained by any Mode "
                        "other than forest Lease")},
        {QStringLiteral("6CD"),
         QStringLiteral("Section-206C  Collection at source from any other Forest Produce (Not "
                        "being Tendu Leaves)")},
        {QStringLiteral("6CE"), QStringLiteral("Section-206C  Collection at source from Scrap")},
        {QStringLiteral("6CF"),
         QStringLiteral("Section-206C  Collection at source from contractors of licensee of "
                        "lease relating to Parking lots")},
        {QStringLiteral("6CG"),
         QStringLiteral("Section-206C  Collection at source from contractors of licensee or "
                        "lease relaing to toll plaza")},
        {QStringLiteral("6CH"),
         QStringLiteral("Section-206C  collection at Source from contractors of licensee or "
                        "lease relating to mine or quatty")},
        {QStringLiteral("6CI"),
         QStringLiteral("Section-206C  Collection at Source from tendu leaves")},
        {QStringLiteral("6CL"),
         QStringLiteral("Section-206C  Collection at Source from Motor Vehicles")},
        {QStringLiteral("6CO"), QStringLiteral("Section-206C  Collection at Source from Tours")},
        {QStringLiteral("6CR"),
         QStringLiteral("Section-206C  Collection at Source from Sale of Goods")},
    };
    return codes;
}

std::int64_t challanTotal(const ChallanEntry& e) {
    return e.tax + e.sur + e.cess + e.int_ + e.pen;
}

bool companyDeducteesByDefault(int xcat) {
    return xcat == kCompanyDeducteesCategory;
}

// The else-if chain lets at most one message through, and an empty result means the entry passed.
// Each amount may be zero as long as the sum is not: interest of 500 alone is enough. A cheque
// needs its date and then its number, a debit needs the account number, and cash needs neither.
Checks checkView(const ChallanEntry& e) {
    Checks c;
    if (!e.date.isValid())
        c.add(QStringLiteral("Please Enter Date "), W::date);
    else if (challanTotal(e) == 0)
        c.add(QStringLiteral("Please Enter Amount "), W::tax);
    else if (e.cash == WayOfPayment::Cheque && !e.ch_date.isValid())
        c.add(QStringLiteral("Please Enter Date "), W::ch_date);
    else if (e.cash == WayOfPayment::Cheque && blank(e.cheque))
        c.add(QStringLiteral("Please Enter Cheque No. "), W::cheque);
    else if (e.cash == WayOfPayment::Debited && blank(e.cheque))
        c.add(QStringLiteral("Please Enter Account No."), W::cheque);
    return c;
}

std::optional<QString> checkEnterTax(const ChallanEntry& e) {
    if (!e.date.isValid()) return QStringLiteral("Please Enter Date ");
    return std::nullopt;
}

std::optional<QString> checkEnterDrawn(const ChallanEntry& e) {
    // The account number of a debit is typed into the same cheque field that holds a cheque's
    // number.
    if (e.cash == WayOfPayment::Debited && blank(e.cheque))
        return QStringLiteral("Please Enter Account No.");
    return std::nullopt;
}

// The way of payment is not looked at here, so the caller decides when this check applies.
Checks checkLeaveChequeDate(const ChallanEntry& e) {
    Checks c;
    if (!e.ch_date.isValid())
        c.add(QStringLiteral("Please Enter Date No."), W::ch_date);
    else if (blank(e.drawn))
        c.add(QStringLiteral("Please Enter Bank Name"), W::drawn);
    return c;
}

ChallanCompany challanCompany(store::Tables& global, const Session& session) {
    ChallanCompany c;
    c.year = session.xyear;
    c.ccode = session.xccode;
    c.cname = session.xcname;
    // The code is trimmed for the search alone; the ccode already put in the result stays as the
    // session has it. Year and code are both needed, as a company has its record by year.
    const auto r = global.first(
        QStringLiteral("company"),
        store::Where::equals({{F::ccode, session.xccode.trimmed()}, {F::year, session.xyear}}));
    // Year, code and name came from the session above, so without a record the challan still names
    // the company and just the address, TAN and PAN fields stay blank.
    if (!r) return c;
    c.cadd1 = r->text(F::cadd1);
    c.cadd2 = r->text(F::cadd2);
    c.cadd3 = r->text(F::cadd3);
    c.cadd4 = r->text(F::cadd4);
    c.cadd5 = r->text(F::cadd5);
    c.ccity = r->text(F::ccity);
    c.cpin = r->text(F::cpin);
    c.cstate = r->text(F::cstate);
    c.cstatecode = r->text(F::cstatecode);
    c.tan_no = r->text(F::tan_no);
    c.cpan_no = r->text(F::cpan_no);
    return c;
}

Challan makeChallan(const ChallanCompany& company, const ChallanEntry& e) {
    Challan c;
    c.company = company;
    c.co_deducte = e.co_deducte;
    const auto& codes = challanCodes();
    // A section outside the list, such as -1 or 12, gives an empty code instead of reading past
    // the end.
    c.py_code = e.section >= 0 && e.section < codes.size() ? codes[e.section].code : QString();
    c.type_py = e.type_py;
    c.date = e.date;
    c.tax = Money::fromRupees(e.tax);
    c.sur = Money::fromRupees(e.sur);
    c.cess = Money::fromRupees(e.cess);
    c.int_ = Money::fromRupees(e.int_);
    c.pen = Money::fromRupees(e.pen);
    // One sum in whole rupees feeds the printed total, the boxes for each place and the words, so
    // the three cannot disagree.
    const std::int64_t total = challanTotal(e);
    c.total = Money::fromRupees(total);
    c.cash = e.cash;
    // The number stays whatever the way of payment, as typed.
    c.cheque = text::sval1(e.cheque);
    c.drawn = e.drawn;
    c.ch_date = e.ch_date;
    c.crore = text::cconv(total);
    c.lac = text::lacconv(total);
    c.thousand = text::thconv(total);
    c.hundred = text::hconv(total);
    c.ten = text::tconv(total);
    c.units = text::uconv(total);
    c.words = text::words(total);
    return c;
}

} // namespace nimbral::returns
