#pragma once
// The bank master: BSR codes of bank branches, for all companies and years.
#include "core/base/book.h"
#include "core/company/company_register.h"
#include "core/store/table.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace nimbral::company {

inline constexpr int kBankCodeLength = 7; // the BSR code
// The bank master's table, the name its changes are announced under.
inline const QString kBankTable = QStringLiteral("bankmast");

struct Bank {
    QString bankcode;
    QString bank_name;
    QString bank_add1;
    bool operator==(const Bank&) const = default;
};
// A bank as a record keyed by bankmast's fields, and back (the code trimmed).
QVariantMap bankRecord(const Bank& bank);
Bank bankFromRecord(const QVariantMap& record);

class BankMaster {
public:
    explicit BankMaster(store::Tables& global) : global_(global) {}
    // Committed writes are announced there from now on.
    void announceTo(Changes* changes) { changes_ = changes; }

    // In the order of the code.
    QList<Bank> list();
    bool has(const QString& bankcode);
    // The first record of the code as stored.
    std::optional<Bank> get(const QString& bankcode);
    // The collected lines of "Addition" with the first failing box.
    Checks checkAdd(const Bank& bank);
    // The name check of "Modify" and "Delete".
    static Checks checkModify(const Bank& bank);

    // Throws store::TakenMeanwhile when the code was stored meanwhile.
    void add(const Bank& bank);
    // Name and address into the records of the code, unless the code is gone or (given the
    // bank as picked from the list) no record of it still reads so.
    Refusal modify(const Bank& bank, const Bank* asPicked = nullptr);
    // Every record of the code, without a question; the same refusals as modify.
    Refusal remove(const QString& bankcode, const Bank* asPicked = nullptr);

private:
    Refusal recheck(const QString& bankcode, const Bank* asPicked);
    void announce();
    store::Tables& global_;
    Changes* changes_ = nullptr;
};

} // namespace nimbral::company
