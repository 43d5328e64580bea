// The party-wise annexure: for every deposit its challan box, the collections adjusted against
// it in pages of 60 rows with running subtotals, and the verification.
#include "core/base/financial_year.h"
#include "core/returns/paper_return_layout.h"
#include "core/store/fields.h"
#include "core/text/field_text.h"

namespace nimbral::returns::paper {

namespace {

namespace F = fld::company;

constexpr int kRowsPerPage = 60;
constexpr int kBlockWidth = 186; // the verification's right edge
const QString kIndent = QStringLiteral("  ");

struct Column {
    int width;
    QStringList head;
    QString number;
};

QList<Column> columnsOf(const QString& certificateSection) {
    return {
        {4, {"Sr.", "No."}, "664"},
        {16, {"Party", "Reference", "number"}, "665"},
        {8, {"Party", "Code"}, "666"},
        {10, {"PAN of", "the", "Party"}, "667"},
        {40, {"Name of the Party"}, "668"},
        {10, {"Collection", "code"}, "672"},
        {10, {"Date of", "Received", "Debited"}, "671"},
        {10, {"Amount", "Received", "Debited"}, "670"},
        {10, {"Total Tax", "Collected"}, "676"},
        {10, {"Total Tax", "deposited"}, "677"},
        {10, {"Date of", "Collection"}, "678"},
        {10, {"Rate at", "which", "Collected"}, "679"},
        {10, {"Reason for", "non deduct", "-ion/lower"}, "680"},
        {11, {"Certificate", "number", "u/s " + certificateSection}, "681"},
    };
}

// The lower-rate certificate's section: s.197 as the 27EQ form prints it, s.395(3) of the
// 2025 Act on Form 143. The widths are the same in both.
const QList<Column>& columns(bool form143 = false) {
    static const QList<Column> c27eq = columnsOf(QStringLiteral("197"));
    static const QList<Column> c143 = columnsOf(QStringLiteral("395(3)"));
    return form143 ? c143 : c27eq;
}

int tableWidth() {
    int w = 1;
    for (const Column& c : columns())
        w += c.width + 1;
    return w;
}

void row(PageWriter& w, const QStringList& cells) {
    QString s = kIndent + u'|';
    const auto& cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        s += padr(cells.value(i), cols[i].width) + u'|';
    w.line(s);
}

void rule(PageWriter& w) {
    w.line(kIndent + QString(tableWidth(), u'-'));
}

void separator(PageWriter& w) {
    QStringList dashes;
    for (const Column& c : columns())
        dashes << QString(c.width, u'-');
    row(w, dashes);
}

void header(PageWriter& w, bool form143) {
    rule(w);
    const auto& cols = columns(form143);
    for (int line = 0; line < 3; ++line) {
        QStringList cells;
        for (const Column& c : cols)
            cells << padc(c.head.value(line), c.width);
        row(w, cells);
    }
    QStringList numbers;
    for (const Column& c : cols)
        numbers << padc(c.number, c.width);
    row(w, numbers);
    separator(w);
}

struct Sums {
    Money amount, collected, deposited;
};

void sumsLine(PageWriter& w, const Sums& s) {
    QStringList cells(columns().size());
    cells[7] = total10(s.amount);
    cells[8] = total10(s.collected);
    cells[9] = total10(s.deposited);
    row(w, cells);
}

QString reasonLetter(const Collectee& c) {
    // On paper the letter follows the rate choice alone; a placeholder PAN changes nothing.
    if (c.tdsRAt == 2) return QStringLiteral("A");
    if (c.tdsRAt == 3) return QStringLiteral("B");
    return {};
}

// The collection code column: the letter, and on Form 143 its four-digit code beside it.
QString codeCell(const QString& letter, const CompanyValues& v) {
    const QString code143 = v.form143() ? v.codes.code143(letter) : QString();
    if (code143.isEmpty()) return QStringLiteral("     ") + letter;
    return QStringLiteral("  ") + padr(letter, 2) + u' ' + code143;
}

void partyRow(PageWriter& w, int serial, const StatementLine& l, const CompanyValues& v) {
    const Collectee& c = l.collectee;
    const QString date = dmy(l.date);
    const QString name = c.found ? c.name.left(40) : QStringLiteral("(collectee master missing)");
    row(w, {padl(QString::number(serial), 4), l.ocode,
            QStringLiteral("  ") + (c.status == 1 ? QStringLiteral(" 01") : QStringLiteral(" 02")),
            c.found ? c.panno : QString(), name, codeCell(l.adjSection, v), date,
            amount10(l.amount), amount10(l.totalTds), amount10(l.adjAmt), date,
            QStringLiteral("  ") + text::ssall2(l.totalRat, 6, 3) + QStringLiteral("  "),
            QStringLiteral("    ") + reasonLetter(c), c.certNo.left(10) + u' '});
}

// One deposit's annexure as its collections arrive.
class Annexure {
public:
    Annexure(PageWriter& w, const CompanyValues& c) : w_(w), c_(c) {}

    void open(const StatementChallan& ch, Money linked) {
        rows_ = 0;
        sums_ = {};
        w_.line(padc(QStringLiteral("ANNEXURE - PARTY WISE BREAK-UP OF TCS"), 135));
        w_.line(padc(QStringLiteral("Details of amount received / debited during the quarter "
                                    "ended ") +
                         c_.endText + QStringLiteral("  and of tax collected at source"),
                     186));
        const int wide = 185;
        w_.line(kIndent + QString(wide, u'-'));
        for (const auto& [label, value] :
             {std::pair{QStringLiteral("Tax Deduction Account Number"), c_.value(F::tan_no)},
              std::pair{QStringLiteral("Name"), c_.value(F::cname)}})
            w_.line(kIndent + u'|' +
                    padr(padr(label, 28) + QStringLiteral(": ") + value, wide - 2) + u'|');
        w_.line(kIndent + QString(wide, u'-'));

        const QStringList labels = {
            QStringLiteral("BSR Code of the branch / Receipt Number of Form No. 24G"),
            QStringLiteral("Date on which challan deposited / Transfer voucher date"),
            QStringLiteral("Challan Serial No. / DDO Serial No of Form no. 24G"),
            QStringLiteral("Amount as per Challan"),
            QStringLiteral("Total TCS to be allocated among deductees as in the vertical total of "
                           "col. 677"),
            QStringLiteral("Total Interest to be allocated among the parties  mentioned below")};
        const QStringList values = {padr(ch.bankCode.left(10), 10),
                                    padr(dmy(ch.dpDate), 10),
                                    padr(ch.challan.left(10), 10),
                                    amount10(ch.amount),
                                    amount10(linked),
                                    amount10(ch.interest)};
        int labelWidth = 0;
        for (const QString& l : labels)
            labelWidth = std::max(labelWidth, int(l.size()));
        const int box = 100;
        w_.line(kIndent + QString(box, u'-'));
        for (int i = 0; i < labels.size(); ++i)
            w_.line(kIndent + u'|' +
                    padr(padr(labels[i], labelWidth) + QStringLiteral(": ") + values[i] +
                             QStringLiteral("    "),
                         box - 2) +
                    u'|');
        w_.line(kIndent + QString(box, u'-'));
        header(w_, c_.form143());
    }

    void add(const StatementLine& l) {
        // A full page breaks only when another row follows, so that the last page is the one
        // that closes with the verification.
        if (rows_ > 0 && rows_ % kRowsPerPage == 0) {
            separator(w_);
            sumsLine(w_, sums_);
            rule(w_);
            w_.numberedBreak();
            header(w_, c_.form143());
        }
        ++rows_;
        sums_.amount += l.amount;
        sums_.collected += l.totalTds;
        sums_.deposited += l.adjAmt;
        partyRow(w_, rows_, l, c_);
    }

    void close() {
        // Without rows the header's own separator stands above the sums.
        if (rows_ > 0) separator(w_);
        sumsLine(w_, sums_);
        rule(w_);
        const QString& name = c_.personDotted;
        w_.line(padc(QStringLiteral("\"VERIFICATION\""), 175));
        w_.line(QStringLiteral("   I, ") + name +
                QStringLiteral(" hereby certify that all particulars furnished above are correct "
                               "and complete."));
        w_.line({});
        w_.line(QStringLiteral("   Place: ") + c_.value(F::ccity));
        w_.line(leftRight({},
                          QStringLiteral("Signature of person responsible for collecting tax at "
                                         "source"),
                          kBlockWidth));
        w_.line(leftRight(QStringLiteral("   Date : ") + c_.returnDate,
                          QStringLiteral("Name and Designation of person responsible for "
                                         "Collecting tax at source: ") +
                              name + QStringLiteral(".....") + c_.designationDotted +
                              QStringLiteral(".."),
                          kBlockWidth));
        w_.pageBreak();
    }

private:
    PageWriter& w_;
    const CompanyValues& c_;
    int rows_ = 0;
    Sums sums_;
};

} // namespace

void writePartyAnnexures(PaperReturnResult& result, PageWriter& w, StatementReader& reader,
                         const QList<StatementChallan>& challans,
                         const QHash<qint64, Money>& linked, const CompanyValues& company) {
    Annexure a(w, company);
    if (challans.isEmpty()) {
        a.open(StatementChallan{}, Money{});
        a.close();
        return;
    }
    // The reader streams the collections challan by challan in list order; the deposits
    // without any (zero amounts among them) are printed as the stream passes them.
    qsizetype next = 0;
    auto openUpTo = [&](qint64 recno) {
        while (next < challans.size()) {
            const StatementChallan& ch = challans[next++];
            a.open(ch, linked.value(ch.recno));
            if (ch.recno == recno) return;
            a.close();
        }
    };
    qint64 current = -1;
    reader.forEachAdjusted([&](const StatementChallan& ch, const StatementLine& line) {
        if (ch.recno != current) {
            if (current >= 0) a.close();
            current = ch.recno;
            openUpTo(ch.recno);
        }
        a.add(line);
        ++result.collections;
        result.tax += line.totalTds;
    });
    if (current >= 0) a.close();
    while (next < challans.size()) {
        const StatementChallan& ch = challans[next++];
        a.open(ch, linked.value(ch.recno));
        a.close();
    }
}

} // namespace nimbral::returns::paper
