#pragma once
// The register reports' selections. A selection is a RowSet: one SQL query over the company
// database (its joins included) that a layout or a file writer reads as often as it needs,
// one row at a time. Nothing is copied into the company's data and nothing is kept in memory
// beyond the row being read, so a year of 200,000 collections costs no more than its query.
#include "core/base/money.h"
#include "core/store/database.h"
#include "core/store/table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace nimbral::reports {

enum class ColumnType { Text, Date, Money, Rate, Integer };

// One column of a row set, named as the field it comes from (the .xls files' first row and the
// layouts use these names).
struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    // Decimals of the stored integer: money of a whole-rupee field has 0, of a paise field 2;
    // rates 3. Ignored for text and dates. Derived columns hold Money / Rate values instead.
    int decimals = 0;
};

// The parts of one SELECT. Values never go into the text: every "?" in the conditions takes
// the next of params, in order; select, from, groupBy and orderBy take none.
struct Query {
    QString select;         // column expressions, in the order of the row set's columns
    QString from;           // tables and joins
    QStringList conditions; // joined by AND
    QVariantList params;
    QString groupBy;
    QString orderBy;
    QString text() const;
};

class RowSet;

// The row being read. Valid only during the call that receives it (copy values to keep them).
class ReportRow {
public:
    int columnCount() const;
    const Column& column(int i) const;
    int indexOf(const QString& name) const; // -1 when there is no such column

    // Typed reads by position or name. A missing value (a master not found in a join, an
    // empty date) reads as empty text, the empty date, zero.
    bool isNull(int i) const;
    QString text(int i) const;
    QDate date(int i) const;
    Money money(int i) const;
    Rate rate(int i) const;
    qint64 integer(int i) const;
    QString text(const QString& name) const { return text(need(name)); }
    QDate date(const QString& name) const { return date(need(name)); }
    Money money(const QString& name) const { return money(need(name)); }
    Rate rate(const QString& name) const { return rate(need(name)); }
    qint64 integer(const QString& name) const { return integer(need(name)); }
    // Plain text of any column: dates dd/mm/yyyy (blank when empty), money with two
    // decimals, rates with three, integers as digits.
    QString display(int i) const;
    // display(i) with its ends trimmed, appended to `out`: a long report's lines are built
    // without a text per column.
    void appendDisplay(QString& out, int i) const;

private:
    friend class RowSet;
    int need(const QString& name) const; // throws store::StoreError for an unknown name
    QVariant derivedAt(int i) const;
    const RowSet* set_ = nullptr;
    const store::Statement* st_ = nullptr;
    const QVariantList* derived_ = nullptr;
};

// Per row, after the query: whether the row stays, and the values of the derived columns
// (appended to `derived` in the order of those columns; Money, Rate, QDate, QString, qint64).
// For rules SQL cannot say (the PAN shape check, interest by months).
using RowStep = std::function<bool(const ReportRow& row, QVariantList& derived)>;

class RowSet {
public:
    RowSet() = default;
    RowSet(store::Database& db, Query query, QList<Column> columns, QList<Column> derived = {},
           RowStep step = {});

    // The query's columns, then the derived ones.
    const QList<Column>& columns() const { return columns_; }
    int indexOf(const QString& name) const;
    const Query& query() const { return query_; }

    // Rows left after the step (the query's COUNT when there is no step).
    qint64 count() const;
    bool isEmpty() const;
    // Reads every row in the query's order; return false from fn to stop early.
    void forEach(const std::function<void(const ReportRow&)>& fn) const;
    void forEachWhile(const std::function<bool(const ReportRow&)>& fn) const;
    // Exact sum of a money column over the rows.
    Money sum(const QString& column) const;

    // The same selection with one more condition (over the query's table aliases): still one
    // query, e.g. the collections with tax for the .xls file.
    RowSet where(const QString& condition, const QVariantList& params = {}) const;
    // SQLite's EXPLAIN QUERY PLAN lines, to check that the indexes serve the query.
    QStringList plan() const;

private:
    friend class ReportRow;
    store::Database* db_ = nullptr;
    Query query_;
    QList<Column> columns_;
    int sqlColumns_ = 0;
    RowStep step_;
};

// ---------------------------------------------------------------------------------------------
// Collection codes of the report screens: "ALL" first, then "<code> - <desc>" for every row of
// the reference section table in table order, then "X - MIX ( Single Challan )" when withMix.
// Given the open year, a year under the 2025 Act shows each code with its Form 143 code and
// "394(1)" ("E 1073 394(1) - Scrap"); the first two characters are still the code.
struct CodeChoice {
    QString code; // empty for "ALL"
    QString text;
};
QList<CodeChoice> collectionCodes(store::Tables& global, bool withMix,
                                  const QString& year = QString());
// The code a list text stands for: its first two characters, trimmed; "" for "ALL".
QString codeOfText(const QString& text);

// ---------------------------------------------------------------------------------------------
// Masters: ocode, name, panno, section of the year's collectees.
enum class MasterCriteria { CodeWise, NameWise, WithoutPan };
QStringList masterCriteriaTexts(); // "Code wise", "Name wise", "Without PAN"
MasterCriteria masterCriteriaFromText(const QString& text);
// The "Without PAN" rule: PANAPPLIED / PANNOTAVBL / PANINVALID, empty, fewer than ten
// characters after trimming, or a shape the PAN check refuses. The check's own message is the
// screen's business; this only decides.
bool lacksPan(const QString& panno);
RowSet selectMasters(store::Tables& company, const QString& year, MasterCriteria criteria);

// ---------------------------------------------------------------------------------------------
// Tax collected: the year's collections dated in the range, with the collectee's panno and
// cert_no, in date order. Columns: dno, date, section, ocode, oname, panno, amount, total_rat,
// total_tds, dp_date, adj_amt, bankcode, challan, cert_no (the .xls file's fields, in its order),
// then tax, sur, cess, trate, surcharge, cessr, due_date, ddno, bank_name, narr, status
// (the collectee's; 0 when the master is missing), found (1 when the master exists), recno.
enum class Category { NonCorporate, Corporate, All };
QStringList categoryTexts(); // "Non Corporate", "Corporate", "All"
Category categoryFromText(const QString& text);
QString categoryText(Category c);

enum class RateChoice { Full, Lower, NoTcs, All };
QStringList rateChoiceTexts(); // "Full Rate", "Lower Rate", "No TCS", "ALL"
RateChoice rateChoiceFromText(const QString& text);

struct CollectedFilter {
    QDate from; // an empty date leaves that end open
    QDate to;
    QString code; // empty or "ALL": every code
    // Corporate: collectee status 1; Non Corporate: any other status. A collection whose
    // master is missing survives every category and rate choice.
    Category category = Category::All;
    RateChoice rate = RateChoice::All; // the collectee's tds_r_at 1, 2, 3
};
RowSet selectCollected(store::Tables& company, const QString& year, const CollectedFilter& f);
// The collections of a selection that carry tax (total_tds not 0), as tcs_ded.xls lists them.
RowSet withTax(const RowSet& collected);

// ---------------------------------------------------------------------------------------------
// Tax deposited: the year's challan deposits with dp_date in the range (and of the code, "X"
// included), in dp_date order. Columns: dno, dp_date, section, month, bankcode, challan, tds,
// surcharge, cess, interest, others, amount (tds_dp.xls's fields, in its order), then fee,
// cheque, bank_name, bank_add1, bank_add2, recno. Amounts are whole rupees (decimals 0).
struct DepositedFilter {
    QDate from;
    QDate to;
    QString code; // empty or "ALL": every code
};
RowSet selectDeposited(store::Tables& company, const QString& year, const DepositedFilter& f);

} // namespace nimbral::reports
