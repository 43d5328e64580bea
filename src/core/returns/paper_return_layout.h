#pragma once
// Shared pieces of the paper return's layout: padding, the page writer and the company
// values it prints. Only the paper return's own files include this.
#include "core/base/money.h"
#include "core/base/release_calendar.h"
#include "core/masters/collection_code.h"
#include "core/returns/paper_return.h"
#include "core/returns/statement.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace nimbral::returns::paper {

inline constexpr int kFrameWidth = 188; // main page and challan annexure
inline constexpr int kInside = kFrameWidth - 2;
inline constexpr int kLabelWidth = 52;
inline constexpr int kRightLabelAt = 92; // 0-based: the 93rd character
inline constexpr int kDotted = 30;

// Text cut to or filled with blanks on the right to width.
QString padr(const QString& s, int width, QChar fill = u' ');
// Text right-aligned in width (cut when wider).
QString padl(const QString& s, int width);
// Text centred in width, the odd blank on the right.
QString padc(const QString& s, int width);
// `right` ends at the width, `left` before it.
QString leftRight(const QString& left, const QString& right, int width);
// Trimmed text filled with dots to 30 characters.
QString dotted(const QString& s);
// A sum column: right-aligned whole rupees in 10, 0 printed as 0.
QString total10(Money m);
// An amount column: blank when zero.
QString amount10(Money m);

// The company values the pages print, each at its stored width, with the year's form and
// the collection codes the pages name.
struct CompanyValues {
    QHash<QString, QString> stored;
    QString personDotted, designationDotted, returnDate, year, financialYear, endText;
    const calendar::YearRules* rules = nullptr;
    masters::CollectionCodes codes;
    QString value(const QString& field) const { return stored.value(field); }
    bool form143() const { return rules && rules->form == calendar::StatementForm::Form143; }
};

// Lines to the device with the running page count.
class PageWriter {
public:
    explicit PageWriter(QIODevice& out) : out_(out) {}
    void line(const QString& s);
    void framed(const QString& content) { line(u'|' + padr(content, kInside) + u'|'); }
    void rule() { line(QString(kFrameWidth, u'-')); }
    // "|" + the label padded to 52 + ": " + the value, framed.
    void labelled(const QString& label, const QString& value);
    // The next page number centred, then a page break.
    void numberedBreak();
    void pageBreak();
    int pages() const { return pages_; }

private:
    QIODevice& out_;
    int number_ = 0;
    int pages_ = 1; // the page being written
    bool pending_ = false;
};

// The challan table of the main page and the annexure, three blanks inside the frame.
struct ChallanSums {
    Money tax, interest, fee, others, amount;
    void add(const StatementChallan& c);
};
void challanHeader(PageWriter& w);
void challanRow(PageWriter& w, const StatementChallan& c);
void challanTotal(PageWriter& w, const ChallanSums& sums);
void challanSeparator(PageWriter& w);
void challanRule(PageWriter& w);
void challanFiller(PageWriter& w, const QString& text);

// The party-wise annexures of every deposit, in list order, streaming the collections;
// their rows are counted into `result`.
void writePartyAnnexures(PaperReturnResult& result, PageWriter& w, StatementReader& reader,
                         const QList<StatementChallan>& challans,
                         const QHash<qint64, Money>& linked, const CompanyValues& company);

} // namespace nimbral::returns::paper
