#pragma once
// What the writers of both statement forms share: the collector's records and their checks,
// the text the file may hold, and the run that streams challans and collections into the
// blocks of one form. Only the e-return's own files include this.
#include "core/returns/ereturn.h"
#include "core/store/table.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <memory>
#include <optional>

namespace nimbral::returns::detail {

// Reads a statement file back line by line, in large pieces (a quarter's file can be hundreds
// of megabytes). Each line is checked to end in CR LF and to hold plain ASCII, then handed on
// without its line end, with its number from 1. Returns how many lines there were.
int forEachFileLine(QIODevice& in, QList<FileProblem>& problems,
                    const std::function<void(int lineNo, QByteArrayView raw)>& fn);

// Printable ASCII other than the field separator; accented letters lose their accent,
// anything else becomes a blank.
bool isClean(QStringView s);
QString asciiText(const QString& s);

extern const QString kTitle;
EReturnMessage message(EReturnMessage::Kind kind, const QString& text,
                       const QString& title = kTitle);

// The collector's two records of the year; empty rows when one is missing.
struct CompanyRecords {
    std::optional<store::Row> company, company2;
    QString text(const QString& f) const { return company ? company->text(f) : QString(); }
    QString text2(const QString& f) const { return company2 ? company2->text(f) : QString(); }
};
CompanyRecords readCompany(store::Tables& global, const EReturnRequest& r);
// The TAN with every sign taken out, as the files are named and written.
QString fileTan(const CompanyRecords& c);

// One challan's CD record and its DD lines, gathered before the CD is written because the
// CD carries their count and sums.
class StatementBlock {
public:
    virtual ~StatementBlock() = default;
    virtual void add(const StatementLine& s) = 0;
    // The CD record then its DD lines.
    virtual void writeTo(QIODevice& out) const = 0;

    int lineCount() const { return 1 + count_; }
    int records() const { return count_; }
    Money amountPaid() const { return amountPaid_; }
    Money taxDeducted() const { return taxDeducted_; }

protected:
    void counted(const StatementLine& s) {
        ++count_;
        amountPaid_ += s.amount;
        taxDeducted_ += s.totalTds;
    }
    int count_ = 0;
    Money amountPaid_, taxDeducted_;
};

// One statement form: its two header records and its challan blocks.
class StatementFormat {
public:
    virtual ~StatementFormat() = default;
    // FH and BH. `challans` and `deposited` are BH fields 4 and 47.
    virtual void header(QByteArray& out, const Quarter& q, int challans, Money deposited,
                        bool nil) = 0;
    virtual std::unique_ptr<StatementBlock> block(const StatementChallan& c, int cdLine) = 0;
    // What stops a run that would write no collectee record; empty: the file is written
    // with its headers alone (27EQ's NIL statement).
    virtual QList<EReturnMessage> withoutRecords() const { return {}; }
};

std::unique_ptr<StatementFormat> form27eq(const CompanyRecords& c, const EReturnRequest& r);
std::unique_ptr<StatementFormat> form143(store::Tables& global, const CompanyRecords& c,
                                         const EReturnRequest& r);

// Text of the Form 143 fields.
QByteArray amountText(Money m);
QByteArray rateText(Rate r);
QByteArray dateText(QDate d);

} // namespace nimbral::returns::detail
