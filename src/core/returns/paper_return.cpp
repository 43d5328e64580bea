#include "core/returns/paper_return.h"

#include "core/base/financial_year.h"
#include "core/returns/paper_return_layout.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"
#include "core/text/field_text.h"

namespace nimbral::returns {

namespace paper {

QString padr(const QString& s, int width, QChar fill) {
    return s.size() >= width ? s.left(width) : s + QString(width - s.size(), fill);
}

QString padl(const QString& s, int width) {
    return s.size() >= width ? s.left(width) : QString(width - s.size(), u' ') + s;
}

QString padc(const QString& s, int width) {
    if (s.size() >= width) return s.left(width);
    const auto left = (width - s.size()) / 2;
    return QString(left, u' ') + s + QString(width - s.size() - left, u' ');
}

QString leftRight(const QString& left, const QString& right, int width) {
    return padr(left, std::max<int>(int(width - right.size()), int(left.size()))) + right;
}

QString dotted(const QString& s) {
    return padr(s.trimmed(), kDotted, u'.');
}

QString total10(Money m) {
    return padl(QString::number(m.rupees()), 10);
}

QString amount10(Money m) {
    return text::ssall(m, 10);
}

void PageWriter::line(const QString& s) {
    if (pending_) {
        out_.write(&kPaperPageBreak, 1);
        pending_ = false;
        ++pages_;
    }
    out_.write(s.toUtf8());
    out_.write(kPaperLineEnd);
}

void PageWriter::labelled(const QString& label, const QString& value) {
    framed(padr(label, kLabelWidth) + QStringLiteral(": ") + value);
}

void PageWriter::numberedBreak() {
    line(padc(QStringLiteral("%1").arg(++number_, 3, 10, QChar(u'0')), kFrameWidth));
    pageBreak();
}

void PageWriter::pageBreak() {
    if (pending_) return;
    pending_ = true;
}

namespace {

constexpr int kColumns = 11;
constexpr int kColumn = 10;
const QString kIndent = QStringLiteral("   ");

QString tableLine(const QStringList& cells) {
    QString s = QStringLiteral("|");
    for (int i = 0; i < kColumns; ++i)
        s += padr(cells.value(i), kColumn) + u'|';
    return s;
}

void tableRow(PageWriter& w, const QStringList& cells) {
    w.framed(kIndent + tableLine(cells));
}

QStringList centred(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        out << padc(t, kColumn);
    return out;
}

} // namespace

void ChallanSums::add(const StatementChallan& c) {
    tax += c.tds + c.surcharge + c.cess;
    interest += c.interest;
    fee += c.fee;
    others += c.others;
    amount += c.amount;
}

void challanRule(PageWriter& w) {
    w.framed(kIndent + QString(kColumns * (kColumn + 1) + 1, u'-'));
}

void challanSeparator(PageWriter& w) {
    QStringList dashes;
    for (int i = 0; i < kColumns; ++i)
        dashes << QString(kColumn, u'-');
    tableRow(w, dashes);
}

void challanHeader(PageWriter& w) {
    static const QList<QStringList> heads = {
        {"Sr. No.", "TAX", "Interest", "Fee", "Others", "Total Tax", "Mode of", "BSR Code",
         "Challan Srl", "Date on", "Minor"},
        {"", "", "", "", "", "Deposited", "payment", "/Rct No", "No/DDO sr", "which Tax",
         "Head of"},
        {"", "", "", "", "", "", "", "24G", "No 24G", "Deposited", "challan"},
    };
    challanRule(w);
    for (const QStringList& h : heads)
        tableRow(w, centred(h));
    challanSeparator(w);
    tableRow(w, centred({"651", "[652-654]", "655", "656", "657", "658", "659", "660", "661", "662",
                         "663"}));
    challanSeparator(w);
}

void challanRow(PageWriter& w, const StatementChallan& c) {
    tableRow(w, {QStringLiteral("  ") + padl(QString::number(c.serial), 5),
                 amount10(c.tds + c.surcharge + c.cess), amount10(c.interest), amount10(c.fee),
                 amount10(c.others), amount10(c.amount), padc(QStringLiteral("C"), kColumn),
                 c.bankCode.left(kColumn), c.challan.left(kColumn), dmy(c.dpDate),
                 padc(QStringLiteral("200"), kColumn)});
}

void challanTotal(PageWriter& w, const ChallanSums& s) {
    tableRow(w, {padc(QStringLiteral("Total"), kColumn), total10(s.tax), total10(s.interest),
                 total10(s.fee), total10(s.others), total10(s.amount)});
}

void challanFiller(PageWriter& w, const QString& text) {
    w.framed(kIndent + u'|' + padc(text, kColumns * (kColumn + 1) - 1) + u'|');
}

} // namespace paper

namespace {

using namespace paper;
namespace F = fld::company;

// Deposits from this many on go to the challan annexure; its pages hold this many.
constexpr int kAnnexureFrom = 25;
constexpr int kAnnexurePage = 50;

CompanyValues companyValues(store::Tables& global, const PaperReturnRequest& r,
                            const Quarter& quarter) {
    const auto row = global.first(QStringLiteral("company"),
                                  store::Where::equals({{F::ccode, r.ccode}, {F::year, r.year}}));
    if (!row)
        throw store::StoreError(QStringLiteral("No company record for %1 %2").arg(r.ccode, r.year));
    CompanyValues v;
    for (const QString* f :
         {&F::year,       &F::cname,      &F::cadd1,    &F::cadd2,    &F::cadd3,    &F::cadd4,
          &F::cadd5,      &F::ccity,      &F::cpin,     &F::cstate,   &F::tan_no,   &F::cpan_no,
          &F::c_r_person, &F::c_r_design, &F::c_r_add1, &F::c_r_add2, &F::c_r_add3, &F::c_r_add4,
          &F::c_r_add5,   &F::c_r_state,  &F::c_r_pin})
        v.stored.insert(*f, padr(row->text(*f), global.fieldWidth(QStringLiteral("company"), *f)));
    if (r.person) v.stored.insert(F::c_r_person, padr(*r.person, 75));
    if (r.designation) v.stored.insert(F::c_r_design, padr(*r.designation, 20));
    v.personDotted = dotted(v.value(F::c_r_person));
    v.designationDotted = dotted(v.value(F::c_r_design));
    v.returnDate = dmy(r.returnDate ? *r.returnDate : row->date(F::c_r_date));
    v.year = v.value(F::year);
    v.financialYear = FinancialYear(r.year).prev();
    v.endText = quarter.endText;
    v.rules = &calendar::rules(r.year);
    v.codes = masters::CollectionCodes::load(global);
    return v;
}

void sectionOne(PageWriter& w, const CompanyValues& c) {
    const QStringList right = {
        QStringLiteral("(d) Assessment Year"),
        QStringLiteral("(e) Has any statement been filed earlier for this quarter (Yes/No)"),
        QStringLiteral(
            "(f) If answer of (e) is 'Yes',then Provisional Receipt No. of original statement")};
    int rightWidth = 0;
    for (const QString& r : right)
        rightWidth = std::max(rightWidth, int(r.size()));
    const QStringList left[] = {
        {QStringLiteral("1. (a) Tax Deductioncand Collection Account Number"), c.value(F::tan_no)},
        {QStringLiteral("(b) Permanent Account Number"), c.value(F::cpan_no)},
        {QStringLiteral("(c) ") + c.rules->yearWord, c.financialYear}};
    const QString rightValues[] = {c.year, QString(), QString()};
    for (int i = 0; i < 3; ++i) {
        const QString start =
            u'|' + padr(left[i][0], kLabelWidth) + QStringLiteral(": ") + left[i][1];
        w.framed(padr(start, kRightLabelAt).mid(1) + padr(right[i], rightWidth) +
                 QStringLiteral(": ") + rightValues[i]);
    }
}

void addressLines(PageWriter& w, const CompanyValues& c, const QString& first,
                  const QString (&fields)[5], const QString& pin) {
    static const QString labels[] = {
        QString(), QStringLiteral("Name of Premises/Building"), QStringLiteral("Road/Street/Lane"),
        QStringLiteral("Area/Locality"), QStringLiteral("Town/City/District")};
    for (int i = 0; i < 5; ++i) {
        QString value = c.value(fields[i]);
        if (i == 4) value += QStringLiteral("  Pin Code : ") + c.value(pin);
        w.labelled(i == 0 ? first : labels[i], value);
    }
}

// The three heading lines of the form: its number, the provisions it is prescribed under and
// its title with the quarter.
QStringList formHeading(const CompanyValues& c) {
    const QString number = QStringLiteral("FORM NO. ") + c.rules->formNumber;
    if (c.form143())
        return {number, QStringLiteral("[See section 397(3)(b) and rule 219]"),
                QStringLiteral("Quarterly statement of collection of tax at source under section "
                               "397(3)(b) of the ") +
                    c.rules->act + QStringLiteral(" for the quarter ended ") + c.endText};
    return {number, QStringLiteral("[See section 206C and rule 31AA]"),
            QStringLiteral("Quarterly statement of collection of tax at source under section "
                           "206C of the Income-tax Act for the quarter ended ") +
                c.endText};
}

void mainPage(PageWriter& w, const CompanyValues& c, const QList<StatementChallan>& challans) {
    const int frameTitle = kFrameWidth + 2;
    for (const QString& heading : formHeading(c))
        w.line(padc(heading, frameTitle));
    w.rule();
    sectionOne(w, c);
    w.framed({});

    w.framed(QStringLiteral("2. Particulars of the deductor"));
    w.labelled(QStringLiteral("(a) Name"), c.value(F::cname));
    w.labelled(QStringLiteral("(b) Type of Collector"), {});
    w.labelled(QStringLiteral("(c) Branch/ division"), {});
    addressLines(w, c, QStringLiteral("(d) Address : Flat No."),
                 {F::cadd1, F::cadd2, F::cadd3, F::cadd4, F::cadd5}, F::cpin);
    w.labelled(QStringLiteral("State"), c.value(F::cstate));
    w.labelled(QStringLiteral("Telephone No."), {});
    w.labelled(QStringLiteral("E-mail"), {});
    w.framed({});

    w.framed(QStringLiteral("3. Particulars of the person responsible for Colletion of tax"));
    w.labelled(QStringLiteral("(a) Name"), c.value(F::c_r_person));
    addressLines(w, c, QStringLiteral("(b) Address : Flat No."),
                 {F::c_r_add1, F::c_r_add2, F::c_r_add3, F::c_r_add4, F::c_r_add5}, F::c_r_pin);
    w.labelled(QStringLiteral("State"), c.value(F::c_r_state));
    w.labelled(QStringLiteral("Telephone No."), {});
    w.labelled(QStringLiteral("E-mail"), {});
    w.framed({});

    w.framed(QStringLiteral("4. Details of Tax Collected at Source and paid to the credit of the "
                            "Central Govenment :"));
    challanHeader(w);
    ChallanSums sums;
    const bool annexure = challans.size() >= kAnnexureFrom;
    for (const StatementChallan& ch : challans) {
        if (!ch.inStatement()) continue;
        sums.add(ch);
        if (!annexure) challanRow(w, ch);
    }
    if (annexure) {
        challanFiller(w, {});
        challanFiller(w, QStringLiteral("As per annexure Attached"));
    }
    challanSeparator(w);
    challanTotal(w, sums);
    challanRule(w);
    w.framed(QStringLiteral(
        "5. Details of amounts paid and tax collected thereon from the deductees (see Annexure)"));

    w.framed(padc(QStringLiteral("\"VERIFICATION\""), kInside));
    w.framed(QStringLiteral("I, ") + c.personDotted +
             QStringLiteral(" hereby certify that all particulars furnished above are correct "
                            "and complete."));
    w.framed({});
    w.framed({});
    w.framed(leftRight(QStringLiteral("Place: ") + c.value(F::ccity),
                       c.personDotted + QStringLiteral("......."), kInside - 2));
    w.framed(leftRight({},
                       QStringLiteral("Signature of person responsible for collecting tax at "
                                      "source"),
                       kInside - 2));
    w.framed(QStringLiteral("Name and Designation of person responsible for collecting tax at "
                            "source: ") +
             c.personDotted + QStringLiteral(".....") + c.designationDotted + QStringLiteral(".."));
    w.framed(QStringLiteral("Date : ") + c.returnDate);
    w.rule();
    w.numberedBreak();
}

void annexureTop(PageWriter& w, const CompanyValues& c) {
    w.rule();
    w.labelled(QStringLiteral("Tax Deduction Account Number"), c.value(F::tan_no));
    w.labelled(QStringLiteral("Name"), c.value(F::cname));
    challanHeader(w);
}

void annexureEnd(PageWriter& w, const ChallanSums& sums) {
    challanSeparator(w);
    challanTotal(w, sums);
    challanRule(w);
    w.rule();
    w.numberedBreak();
}

void challanAnnexure(PageWriter& w, const CompanyValues& c,
                     const QList<StatementChallan>& challans) {
    w.line(padc(QStringLiteral("ANNEXURE To Sl. No 4"), 120));
    w.line(padc(QStringLiteral("Details of Tax Collected and paid to the credit of the Central "
                               "Govenment"),
                135));
    annexureTop(w, c);
    ChallanSums sums;
    for (int i = 0; i < challans.size(); ++i) {
        const StatementChallan& ch = challans[i];
        if (ch.inStatement()) {
            sums.add(ch);
            challanRow(w, ch);
        }
        // A full page is closed with the running total; the last one closes below.
        const int done = i + 1;
        if (done % kAnnexurePage == 0 && done < challans.size()) {
            annexureEnd(w, sums);
            annexureTop(w, c);
        }
    }
    annexureEnd(w, sums);
}

} // namespace

PaperReturnResult writePaperReturn(store::Tables& global, store::Tables& company,
                                   const PaperReturnRequest& request, QIODevice& out) {
    const FinancialYear year(request.year);
    StatementReader reader(company, year, request.quarter);
    const CompanyValues c = companyValues(global, request, reader.quarter());
    const QList<StatementChallan> challans = reader.challans();
    QHash<qint64, Money> linked;
    for (const StatementChallan& ch : challans)
        linked.insert(ch.recno, reader.linkedTotal(ch.dno));

    PageWriter w(out);
    mainPage(w, c, challans);
    if (challans.size() >= kAnnexureFrom) challanAnnexure(w, c, challans);
    PaperReturnResult result;
    writePartyAnnexures(result, w, reader, challans, linked, c);
    // The last page ends in a form feed too, so that a printer ejects it.
    out.write(&kPaperPageBreak, 1);
    result.pages = w.pages();
    result.deposits = int(challans.size());
    return result;
}

} // namespace nimbral::returns
