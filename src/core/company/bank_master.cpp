#include "core/company/bank_master.h"

#include "core/store/fields.h"

namespace nimbral::company {

namespace {
const QString kNameBlank = QStringLiteral("=> Name of Bank can't be Blank");
const QString kCodeEntered = QStringLiteral("=> This Code already entered ");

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
    for (const store::Row& r : global_.select(kBankTable, {}, {QStringLiteral("bankcode")}))
        out.append({r.text(QStringLiteral("bankcode")), r.text(QStringLiteral("bank_name")),
                    r.text(QStringLiteral("bank_add1"))});
    return out;
}

std::optional<Bank> BankMaster::get(const QString& bankcode) {
    const auto r = global_.first(kBankTable, ofCode(bankcode));
    if (!r) return std::nullopt;
    return bankFromRecord(r->values());
}

void BankMaster::announce() {
    // The bank master belongs to no company or year; its rows are named by code.
    nimbral::announce(changes_, {QString(), QString(), kBankTable, {}, this});
}

bool BankMaster::has(const QString& bankcode) {
    return global_.count(kBankTable, ofCode(bankcode)) > 0;
}

Checks BankMaster::checkAdd(const Bank& bank) {
    Checks c;
    const QString code = bank.bankcode.trimmed();
    if (code.isEmpty())
        c.add(QStringLiteral("=> Bank Code can't be Blank "), QStringLiteral("bankcode"));
    else if (has(code))
        c.add(kCodeEntered, QStringLiteral("bankcode"));
    else if (code.size() < kBankCodeLength)
        c.add(QStringLiteral("=> Check Code, minimum 7 no(s) "), QStringLiteral("bankcode"));
    if (bank.bank_name.trimmed().isEmpty()) c.add(kNameBlank, QStringLiteral("bank_name"));
    return c;
}

Checks BankMaster::checkModify(const Bank& bank) {
    Checks c;
    if (bank.bank_name.trimmed().isEmpty()) c.add(kNameBlank, F::bank_name);
    return c;
}

void BankMaster::add(const Bank& bank) {
    Bank stored = bank;
    stored.bankcode = bank.bankcode.trimmed();
    // Checked again under the write lock: two people may have typed the same code at once.
    store::Transaction tx(global_.db());
    if (has(stored.bankcode)) throw store::TakenMeanwhile(kCodeEntered);
    global_.append(kBankTable, bankRecord(stored));
    tx.commit();
    announce();
}

Refusal BankMaster::recheck(const QString& bankcode, const Bank* asPicked) {
    bool any = false;
    for (const store::Row& r : global_.select(kBankTable, ofCode(bankcode))) {
        any = true;
        const Bank now{r.text(F::bankcode), r.text(F::bank_name), r.text(F::bank_add1)};
        if (!asPicked || now == *asPicked) return Refusal::None;
    }
    return any ? Refusal::Changed : Refusal::Gone;
}

Refusal BankMaster::modify(const Bank& bank, const Bank* asPicked) {
    store::Transaction tx(global_.db());
    const Refusal now = recheck(bank.bankcode, asPicked);
    if (now != Refusal::None) return now;
    for (const store::Row& r : global_.select(kBankTable, ofCode(bank.bankcode)))
        global_.update(kBankTable, r.recno(),
                       {{QStringLiteral("bank_name"), bank.bank_name},
                        {QStringLiteral("bank_add1"), bank.bank_add1}});
    tx.commit();
    announce();
    return now;
}

Refusal BankMaster::remove(const QString& bankcode, const Bank* asPicked) {
    store::Transaction tx(global_.db());
    const Refusal now = recheck(bankcode, asPicked);
    if (now != Refusal::None) return now;
    global_.removeWhere(kBankTable, ofCode(bankcode));
    tx.commit();
    announce();
    return now;
}

} // namespace nimbral::company
