#pragma once
// The bank master: BSR codes of bank branches, for all companies and years.
#include "core/company/company_register.h"
#include "core/store/table.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace nimbral::company {

inline constexpr int kBankCodeLength = 7; // the BSR code

struct Bank {
    QString bankcode;
    QString bank_name;
    QString bank_add1;
};
// A bank as a record keyed by bankmast's fields, and back (the code trimmed).
QVariantMap bankRecord(const Bank& bank);
Bank bankFromRecord(const QVariantMap& record);

class BankMaster {
public:
    explicit BankMaster(store::Tables& global) : global_(global) {}

    // In the order of the code.
    QList<Bank> list();
    bool has(const QString& bankcode);
    // The collected lines of "Addition" with the first failing box.
    Checks checkAddition(const Bank& bank);
    // The name check of "Modify" and "Delete".
    static Checks checkName(const Bank& bank);

    void add(const Bank& bank);
    // Name and address into the records of the code.
    void modify(const Bank& bank);
    // Every record of the code, without a question.
    void remove(const QString& bankcode);

private:
    store::Tables& global_;
};

} // namespace nimbral::company
