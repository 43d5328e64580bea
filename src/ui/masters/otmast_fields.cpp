#include "ui/masters/otmast_fields.h"

#include "core/base/release_calendar.h"

#include "core/masters/master_record.h"
#include "core/masters/master_rules.h"
#include "core/store/fields.h"

namespace nimbral::ui::masters {

using namespace nimbral::masters;
namespace F = fld::ot_mast;
using text::LetterCase;

namespace {

FieldSpec textField(const QString& name, const QString& caption, const QString& status,
                    LetterCase letterCase = LetterCase::Upper, const QString& allowed = {}) {
    FieldSpec f = entryField(name, caption, FieldKind::Text, -1, allowed);
    f.letterCase = letterCase;
    f.status = status;
    return f;
}

FieldSpec rateField(const QString& name, const QString& caption, const QString& status = {}) {
    FieldSpec f = entryField(name, caption, FieldKind::Number, 6, ratePattern());
    f.status = status;
    return f;
}

FieldSpec listField(const QString& name, const QString& caption, const QString& status,
                    const QStringList& items, const QVariantList& values, bool pick = false) {
    FieldSpec f = ui::listField(name, caption, items, values);
    f.status = status;
    f.pick = pick;
    return f;
}

// Codes start at 1 while list positions start at 0: a count of 3 gives 1, 2, 3, so the first entry
// is stored as 1.
QVariantList numbered(qsizetype count) {
    QVariantList v;
    for (int i = 1; i <= count; ++i)
        v << i;
    return v;
}

} // namespace

QList<FieldSpec> masterFieldTable(const QList<store::Row>& states, const QString& year) {
    QStringList stateNames;
    for (const auto& s : states)
        stateNames << s.text(fld::state::name);
    const QString address = QStringLiteral("Enter Payee's address (Max. 25 Characters)");
    const QStringList yesNo = {QStringLiteral("NO"), QStringLiteral("YES")};
    const QVariantList yn = {QStringLiteral("N"), QStringLiteral("Y")};
    FieldSpec pin = textField(F::pinno, QStringLiteral("Pin Code"),
                              QStringLiteral("Enter the Pin Code of Payee's address "),
                              LetterCase::None, QStringLiteral("\\d*"));
    FieldSpec total = rateField(F::total_rat, QStringLiteral("Total Rate"));
    total.width = -1;
    total.allowed.clear();
    // A collectee's code is five characters; the stored field is wider than that.
    FieldSpec code = textField(F::ocode, QStringLiteral("Code"),
                               QStringLiteral("Enter code(Any Identification Code)of the Payee "
                                              "upto five characters long & Press F2 for Existing "
                                              "(Code & Party) & F1 for Category "),
                               LetterCase::Upper, codePattern());
    code.width = 5;
    return {
        code,
        textField(F::name, QStringLiteral("Name"), QStringLiteral("Enter name of the Payee"),
                  LetterCase::Proper),
        textField(F::add1, QStringLiteral("Address"), address),
        textField(F::add2, {}, address),
        textField(F::add3, {}, address),
        textField(F::add4, {}, address),
        pin,
        listField(F::state, QStringLiteral("State"), QStringLiteral("Select State"), stateNames,
                  {stateNames.begin(), stateNames.end()}),
        textField(F::remark, QStringLiteral("Remarks"), QStringLiteral("Enter Remarks")),
        textField(F::panno, QStringLiteral("PAN No."), QStringLiteral("Enter PAN No. of the Payee"),
                  LetterCase::Upper, codePattern()),
        listField(F::status, QStringLiteral("Status"),
                  QStringLiteral("Select the status of the Payee"), statusNames(),
                  numbered(statusNames().size()), true),
        listField(F::s_status, QStringLiteral("Category"), QStringLiteral("Select Category"), {},
                  {}, true),
        listField(F::tds_r_at, QStringLiteral("TDS At"), QStringLiteral("Select the rate of TCS"),
                  rateChoiceNames(), numbered(rateChoiceNames().size()), true),
        rateField(F::lrate, QStringLiteral("Low Rate")),
        textField(F::cert_no, QStringLiteral("Certificate No."),
                  QStringLiteral("Enter the certificate no. for LOW RATE of TCS"),
                  LetterCase::Upper, codePattern()),
        rateField(F::trate, QStringLiteral("Rate"), QStringLiteral("Enter the rate")),
        rateField(F::surcharge, QStringLiteral("Surcharge"),
                  QStringLiteral("Enter the Surcharge rate")),
        rateField(F::cess, QStringLiteral("Cess"), QStringLiteral("Enter the Cess rate")),
        total,
        listField(F::nri, QStringLiteral("Non Resident"), {}, yesNo, yn),
        listField(F::pe, QStringLiteral("Permanent establishment in India"),
                  QStringLiteral("Has the non-resident a permanent establishment in India"), yesNo,
                  yn),
        listField(F::bac,
                  calendar::underAct2025(year) ? QStringLiteral("Opting out u/s 202(1)")
                                               : QStringLiteral("Opting u/s 115BAC (1A)"),
                  {}, yesNo, yn),
    };
}

} // namespace nimbral::ui::masters
