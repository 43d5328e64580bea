#include "core/import/import_writer.h"

#include "core/store/rebuild.h"

#include "core/masters/master_record.h"
#include "core/store/fields.h"
#include "core/transactions/collection_amounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nimbral::import {

namespace P = fld::payment;
namespace M = fld::ot_mast;
namespace D = fld::dp_trans;

namespace {
struct Cancelled {};
struct FileChanged {};

int leadingNumber(const QString& text) {
    int n = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || n > 99999999) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Values placed by field position, so each row is bound without looking names up.
class RowValues {
public:
    RowValues(const store::TableDef& def) : def_(def), values_(def.fields.size()) {}
    void set(const QString& field, const QVariant& v) { values_[def_.indexOf(field)] = v; }
    const QVariantList& values() const { return values_; }

private:
    const store::TableDef& def_;
    QVariantList values_;
};
} // namespace

int nextImportNumber(store::Tables& company, const QString& table, const QString& year) {
    const auto row = company.last(
        table, store::Where(QStringLiteral("\"year\" = ? AND substr(\"dno\", 1, 1) = ?"),
                            {year, QStringLiteral("E")}));
    if (!row) return 1;
    return leadingNumber(row->text(QStringLiteral("dno")).mid(2)) + 1;
}

WriteResult writeImport(store::Tables& company, const ImportPlan& plan, const QString& ccode,
                        const FinancialYear& year, const WriteOptions& options) {
    WriteResult result;
    const int total = plan.deposits + plan.collections;
    int written = 0;
    auto rowDone = [&] {
        ++written;
        if (options.afterRow) options.afterRow(written);
        if (options.progress && (written % 1000 == 0 || written == total) &&
            !options.progress(written, total))
            throw Cancelled{};
    };
    int line = 0;
    try {
        // A layout change, so not inside the unit: a rollback would leave the cached layouts
        // ahead of the database.
        if (!plan.digest.isEmpty()) ensureImportRecords(company);
        store::Transaction unit(company.db());
        // Asked again inside the unit: another user may have imported the file meanwhile.
        if (!options.again)
            if (const auto earlier = earlierImport(company, year.text(), plan.digest)) {
                result.importedBefore = true;
                result.message =
                    QStringLiteral("Nothing was imported. ") + reimportMessage(*earlier);
                return result;
            }
        // Worked out again inside the unit: another user may have added masters meanwhile.
        MasterResolver masters(company, year.text());
        store::Inserter deposits(company, QStringLiteral("dp_trans"));
        store::Inserter newMasters(company, QStringLiteral("ot_mast"));
        store::Inserter payments(company, QStringLiteral("payment"));
        int depositNumber = nextImportNumber(company, QStringLiteral("dp_trans"), year.text());
        int paymentNumber = nextImportNumber(company, QStringLiteral("payment"), year.text());

        // The file is read a second time, row by row, by the same rules as when it was
        // checked; anything else than what was checked stops the import.
        std::optional<ImportReader> file;
        if (!plan.rows) file.emplace(plan.path);
        qsizetype next = 0;
        FileRow row;
        const auto nextRow = [&] {
            if (file) return file->next(row);
            if (next >= plan.rows->size()) return false;
            row = (*plan.rows)[next++];
            return true;
        };
        RowReader reader(year.text(), plan.codes, {});
        while (nextRow()) {
            line = row.line;
            switch (reader.read(row)) {
            case RowReader::Kind::Failed:
                throw FileChanged{};
            case RowReader::Kind::Skipped:
            case RowReader::Kind::Undated:
                break;
            case RowReader::Kind::Deposit: {
                const DepositRow& d = reader.deposit();
                // ccode is not filled in: the company's own database says whose rows they are.
                RowValues v(deposits.layout());
                v.set(D::year, year.text());
                v.set(D::section, d.section);
                v.set(D::dno, QStringLiteral("E") + d.section + QString::number(depositNumber++));
                if (d.month > 0) v.set(D::month, d.month);
                v.set(D::dp_date, d.date);
                v.set(D::bank_name, d.bankName);
                v.set(D::bank_add1, d.bankAdd1);
                v.set(D::bankcode, d.bankcode);
                v.set(D::challan, d.challan);
                v.set(D::tds, QVariant::fromValue(d.amount));
                v.set(D::amount, QVariant::fromValue(d.amount));
                deposits.append(v.values());
                ++result.deposits;
                rowDone();
                break;
            }
            case RowReader::Kind::Collection: {
                const CollectionRow& c = reader.collection();
                const MasterResolver::Resolved m = masters.resolve(c);
                if (m.added) {
                    const NewMaster& n = *m.added;
                    RowValues v(newMasters.layout());
                    v.set(M::year, year.text());
                    v.set(M::ocode, n.ocode);
                    v.set(M::name, n.name);
                    v.set(M::panno, n.panno);
                    v.set(M::section, n.section);
                    v.set(M::status, masters::statusFromPan(n.panno));
                    v.set(M::s_status, 1);
                    v.set(M::tds_r_at, 1);
                    v.set(M::trate, QVariant::fromValue(n.trate));
                    v.set(M::total_rat, QVariant::fromValue(n.totalRate));
                    v.set(M::bac, QStringLiteral("N"));
                    v.set(M::nri, QStringLiteral("N"));
                    if (newMasters.layout().indexOf(M::pe) >= 0) v.set(M::pe, QStringLiteral("N"));
                    newMasters.append(v.values());
                    ++result.masters;
                }
                const Rate rate = c.storedRate();
                RowValues v(payments.layout());
                v.set(P::year, year.text());
                v.set(P::dno, QStringLiteral("E") + c.letter + QString::number(paymentNumber++));
                v.set(P::ocode, m.ocode);
                v.set(P::oname, c.name);
                v.set(P::date, c.date);
                v.set(P::amount, QVariant::fromValue(c.amount));
                v.set(P::tax, QVariant::fromValue(c.tax));
                v.set(P::total_tds, QVariant::fromValue(c.tax));
                // The same due date as a collection entered by hand.
                v.set(P::due_date, transactions::dueDate(c.date, year));
                v.set(P::trate, QVariant::fromValue(rate));
                v.set(P::total_rat, QVariant::fromValue(rate));
                v.set(P::section, c.letter);
                payments.append(v.values());
                ++result.collections;
                rowDone();
                break;
            }
            }
        }
        line = 0;
        if (file && (file->failure() || file->digest() != plan.digest)) throw FileChanged{};
        if (result.deposits != plan.deposits || result.collections != plan.collections)
            throw FileChanged{};
        line = 0;
        if (!plan.digest.isEmpty())
            recordImport(company, ccode, year.text(),
                         {plan.digest, QFileInfo(plan.path).fileName(),
                          options.today.isValid() ? options.today : QDate::currentDate(),
                          result.deposits, result.collections, result.masters});
        if (options.beforeCommit) options.beforeCommit();
        unit.commit();
        // A server plans the next reads of a table grown in bulk by its statistics; taken
        // after the unit, so a failure here cannot undo the import.
        if (company.db().onServer()) {
            try {
                store::refreshStatistics(company.db(),
                                         {QStringLiteral("payment"), QStringLiteral("dp_trans"),
                                          QStringLiteral("ot_mast")});
            } catch (const store::StoreError&) {
                // Statistics only: the import has landed; the next rebuild takes them.
            }
        }
    } catch (const FileChanged&) {
        result = {};
        result.message = QStringLiteral("Nothing was imported. %1 changed after it was checked: "
                                        "import it again")
                             .arg(QDir::toNativeSeparators(plan.path));
        return result;
    } catch (const Cancelled&) {
        result = {};
        result.message = kCancelledMessage;
        return result;
    } catch (const store::StoreError& e) {
        const int at = line;
        result = {};
        result.message = QStringLiteral("Nothing was imported. ") +
                         (at > 0 ? QStringLiteral("Line %1: ").arg(at) : QString()) + e.message();
        return result;
    } catch (const std::exception& e) {
        const int at = line;
        result = {};
        result.message = QStringLiteral("Nothing was imported. ") +
                         (at > 0 ? QStringLiteral("Line %1: ").arg(at) : QString()) +
                         QString::fromLocal8Bit(e.what());
        return result;
    }
    result.ok = true;
    if (!options.deleteAfter.isEmpty() && QFile::exists(options.deleteAfter) &&
        !QFile::remove(options.deleteAfter)) {
        result.fileKept = true;
        result.message =
            QStringLiteral("The data are imported, but %1 could not be deleted: delete it before "
                           "importing again, or its rows are imported twice")
                .arg(QDir::toNativeSeparators(options.deleteAfter));
    }
    return result;
}

} // namespace nimbral::import
