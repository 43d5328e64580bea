/*
 * Keeps bank rows in one shared table, looked up by trimmed code. The add method does no checking
 * of its own, so checkAddition has to come first if codes are to stay unique. Changing and
 * removing act on every row that matches the code, inside a transaction.
 */
#include "core/company/bank_master.h"

#include "core/store/fields.h"

namespace nimbral::company {

namespace {
const QString kBankmast = QStringLiteral("bankmast");
const QString kNameBlank = QStringLiteral("=> Name of Bank can't be Blank");

store::Where ofCode(const QString& code) {
    return store::Where::equals({{QStringLiteral("bankcode"), code.trimmed()}});
}
namespace F = fld::bankmast;
} // namespace

QVariantMap bankRecord(const Bank& bank) {
    return {{F::bankcode, bank.bankcode},
            {F::bank_name, bank.bank_name},
            {F::bank_add1, bank.bank_add1}};
}

Bank bankFromRecord(const QVariantMap& record) {
    return {record.value(F::bankcode).toString().trimmed(), record.value(F::bank_name).toString(),
            record.value(F::bank_add1).toString()};
}

QList<Bank> BankMaster::list() {
    QList<Bank> out;
    for (const store::Row& r : global_.select(kBankmast, {}, {QStringLiteral("bankcode")}))
        out.append({r.text(QStringLiteral("bankcode")), r.text(QStringLiteral("bank_name")),
                    r.text(QStringLiteral("bank_add1"))});
    return out;
}

bool BankMaster::has(const QString& bankcode) {
    return global_.count(kBankmast, ofCode(bankcode)) > 0;
}

Checks BankMaster::checkAddition(const Bank& bank) {
    Checks c;
    const QString code = bank.bankcode.trimmed();
    // The three code failures exclude each other, and the look-up comes before the length test, so
    // a short code that is already stored is reported as taken. An unstored " 12345 " is trimmed
    // to 5 characters, below 7, and gets the minimum-length line.
    if (code.isEmpty())
        c.add(QStringLiteral("=> Bank Code can't be Blank "), QStringLiteral("bankcode"));
    else if (has(code))
        c.add(QStringLiteral("=> This Code already entered "), QStringLiteral("bankcode"));
    else if (code.size() < kBankCodeLength)
        c.add(QStringLiteral("=> Check Code, minimum 7 no(s) "), QStringLiteral("bankcode"));
    if (bank.bank_name.trimmed().isEmpty()) c.add(kNameBlank, QStringLiteral("bank_name"));
    return c;
}

Checks BankMaster::checkName(const Bank& bank) {
    Checks c;
    if (bank.bank_name.trimmed().isEmpty()) c.add(kNameBlank, F::bank_name);
    return c;
}

void BankMaster::add(const Bank& bank) {
    // Trimmed on a copy because bankRecord writes the code as given, while ofCode searches with a
    // trimmed one.
    Bank stored = bank;
    stored.bankcode = bank.bankcode.trimmed();
    global_.append(kBankmast, bankRecord(stored));
}

void BankMaster::modify(const Bank& bank) {
    // A code with no rows commits without a change. The code itself is not written, so modify
    // cannot rename a bank.
    store::Transaction tx(global_.db());
    for (const store::Row& r : global_.select(kBankmast, ofCode(bank.bankcode)))
        global_.update(kBankmast, r.recno(),
                       {{QStringLiteral("bank_name"), bank.bank_name},
                        {QStringLiteral("bank_add1"), bank.bank_add1}});
    tx.commit();
}

void BankMaster::remove(const QString& bankcode) {
    store::Transaction tx(global_.db());
    global_.removeWhere(kBankmast, ofCode(bankcode));
    tx.commit();
}

} // namespace nimbral::company
