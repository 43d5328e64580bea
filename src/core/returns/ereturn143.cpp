// The Form 143 statement file: records of exactly 18, 72, 30 and 45 fields joined by "^"
// (no caret after the last field), CR LF after every line, read through the same statement
// reader as Form 27EQ.
#include "core/base/release_calendar.h"
#include "core/masters/collection_code.h"
#include "core/returns/ereturn_parts.h"
#include "core/store/fields.h"
#include "core/text/field_text.h"

#include <vector>

namespace nimbral::returns {

namespace detail {

namespace {

QByteArray scaled(qint64 v, int decimals) {
    QByteArray out;
    if (v < 0) {
        out += '-';
        v = -v;
    }
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    out += QByteArray::number(v / unit);
    out += '.';
    out += QByteArray::number(v % unit).rightJustified(decimals, '0');
    return out;
}

} // namespace

QByteArray amountText(Money m) {
    return scaled(m.paise(), 2);
}
QByteArray rateText(Rate r) {
    return scaled(r.thousandths() * 10, 4);
}
QByteArray dateText(QDate d) {
    if (!d.isValid()) return {};
    return QByteArray::number(d.day()).rightJustified(2, '0') +
           QByteArray::number(d.month()).rightJustified(2, '0') +
           QByteArray::number(d.year()).rightJustified(4, '0');
}

} // namespace detail

namespace {

using namespace detail;
namespace C = fld::company;
namespace C2 = fld::company2;

constexpr int kFhFields = 18, kBhFields = 72, kCdFields = 30, kDdFields = 45;

// One record: its fields by number from 1, joined by "^" when written.
class Record {
public:
    explicit Record(int fields) : f_(fields) {}
    Record& set(int n, QByteArray v) {
        f_[n - 1] = std::move(v);
        return *this;
    }
    Record& set(int n, const char* v) { return set(n, QByteArray(v)); }
    Record& number(int n, qint64 v) { return set(n, QByteArray::number(v)); }
    // Text with what the file may not hold replaced, blanks at both ends taken off.
    Record& text(int n, const QString& v) {
        return set(n, (isClean(v) ? v : asciiText(v)).trimmed().toLatin1());
    }
    Record& money(int n, Money m) { return set(n, amountText(m)); }
    Record& date(int n, QDate d) { return set(n, dateText(d)); }

    void appendTo(QByteArray& out) {
        for (size_t i = 0; i < f_.size(); ++i) {
            if (i > 0) out += '^';
            out += f_[i];
            f_[i].clear();
        }
        out += "\r\n";
    }

private:
    std::vector<QByteArray> f_;
};

const char* yesNo(bool b) {
    return b ? "Y" : "N";
}

QString digitsOf(const QString& s) {
    QString out;
    for (QChar ch : s)
        if (ch >= u'0' && ch <= u'9') out += ch;
    return out;
}

// BH 30: the STD code without its leading zeros, then the telephone, digits only.
QString contactNumber(const CompanyRecords& c) {
    QString std = digitsOf(c.text2(C2::cfax));
    while (std.startsWith(u'0'))
        std.remove(0, 1);
    return std + digitsOf(c.text2(C2::ctele));
}

class Block143 : public StatementBlock {
public:
    Block143(const StatementChallan& c, int cdLine, const masters::CollectionCodes& codes)
        : c_(c), cdLine_(cdLine), codes_(codes) {}

    void add(const StatementLine& s) override {
        const Collectee& m = s.collectee;
        counted(s);
        const Money deposited = s.adjusted ? s.adjAmt : Money();
        collected_ += s.totalTds;
        deposited_ += deposited;
        const bool taxed = !s.totalTds.isZero();
        // The higher rate for want of a PAN is not for a non-resident without an
        // establishment in India, so such a placeholder PAN carries no "C".
        const bool higherRate = m.placeholderPan() && !(m.nri && !m.pe);
        const bool certificate = s.adjusted && m.tdsRAt == 2;
        const char* remark = higherRate                       ? "C"
                             : certificate                    ? "A"
                             : (!s.adjusted && m.tdsRAt == 3) ? "B"
                                                              : "";
        dd_.number(1, cdLine_ + count_).set(2, "DD").set(3, "1").number(4, count_);
        dd_.number(5, c_.serial).set(6, "O");
        dd_.text(8, m.panno).text(9, text::WNAME(m.name));
        dd_.set(11, yesNo(m.nri)).number(12, m.status);
        if (m.nri) dd_.set(13, yesNo(m.pe));
        dd_.set(14, s.adjusted || m.bac.trimmed() == u"N" ? "N" : "Y");
        dd_.text(15, codes_.code143(s.section.trimmed()));
        dd_.set(18, yesNo(s.adjusted)).date(19, s.date).money(20, s.amount);
        dd_.money(24, s.totalTds).money(25, deposited);
        if (taxed) dd_.date(27, s.date);
        dd_.set(28, rateText(taxed ? s.totalRat : Rate()));
        dd_.set(32, remark);
        if (certificate) dd_.text(33, m.certNo);
        dd_.appendTo(lines_);
    }

    void writeTo(QIODevice& out) const override {
        Record cd(kCdFields);
        cd.number(1, cdLine_).set(2, "CD").set(3, "1").number(4, c_.serial).number(5, count_);
        cd.set(6, "N");
        cd.money(8, c_.tds + c_.surcharge + c_.cess).money(9, c_.interest).money(10, c_.fee);
        cd.money(11, c_.others).money(12, c_.amount);
        cd.set(13, c_.bookEntry ? "B" : "C");
        cd.text(15, c_.bankCode.trimmed().left(7));
        cd.set(17, c_.challan.trimmed().left(5).rightJustified(5, u'0').toLatin1());
        cd.date(19, c_.dpDate);
        cd.money(21, deposited_).money(22, collected_).set(23, "200");
        cd.money(24, c_.interest).money(25, c_.others);
        QByteArray head;
        cd.appendTo(head);
        out.write(head);
        out.write(lines_);
    }

private:
    const StatementChallan& c_;
    int cdLine_;
    const masters::CollectionCodes& codes_;
    Money collected_, deposited_;
    Record dd_{kDdFields};
    QByteArray lines_;
};

class Form143 : public StatementFormat {
public:
    Form143(store::Tables& global, const CompanyRecords& c, const EReturnRequest& r)
        : c_(c), r_(r), codes_(masters::CollectionCodes::load(global)) {}

    void header(QByteArray& out, const Quarter& q, int challans, Money deposited, bool) override {
        Record fh(kFhFields);
        fh.set(1, "1").set(2, "FH").set(3, "TC1").set(4, "R");
        fh.date(5, c_.company ? c_.company->date(C::c_r_date) : QDate());
        fh.set(6, "1").set(7, "D").text(8, fileTan(c_)).set(9, "1").set(10, "NIMBRAL");
        fh.appendTo(out);

        const FinancialYear year(r_.year);
        const QString ack = r_.ack.trimmed();
        // The first Form 143 quarter has no earlier Form 143 statement, whatever 27EQ
        // acknowledgement is kept for the quarter before.
        const bool hasToken = !ack.isEmpty() && !isNoAcknowledgement(ack) &&
                              !calendar::firstForm143Quarter(r_.year, q.number);
        const QString type = c_.text2(C2::c24);
        const QString pan = c_.text(C::cpan_no).trimmed();
        const qint64 ministry = c_.company2 ? c_.company2->number(C2::n1) : 0;
        const QString responsibleMail = c_.text2(C2::c_r_email).trimmed();
        const bool government = type == u"S" || type == u"E" || type == u"H" || type == u"N";

        Record bh(kBhFields);
        bh.set(1, "2").set(2, "BH").set(3, "1").number(4, challans).set(5, "143");
        if (hasToken) bh.text(9, ack);
        bh.text(13, fileTan(c_)).text(15, pan.isEmpty() ? QStringLiteral("PANNOTREQD") : pan);
        bh.text(16, text::retayear(year.text())).text(17, text::retpyear(year.prev()));
        bh.text(18, q.periodCode).text(19, c_.text(C::cname).toUpper()).set(20, "INDIA");
        int n = 21;
        for (const QString* f : {&C::cadd1, &C::cadd2, &C::cadd3, &C::cadd4, &C::cadd5})
            bh.text(n++, c_.text(*f));
        bh.text(26, c_.text(C::cstatecode)).text(27, c_.text(C::cpin));
        bh.text(28, c_.text2(C2::c1)).set(29, "91").text(30, contactNumber(c_));
        bh.text(32, type).text(33, c_.text(C::c_r_person)).text(34, c_.text(C::c_r_design));
        n = 35;
        for (const QString* f :
             {&C::c_r_add1, &C::c_r_add2, &C::c_r_add3, &C::c_r_add4, &C::c_r_add5})
            bh.text(n++, c_.text(*f));
        bh.text(40, c_.text(C::c_r_stcode)).text(41, c_.text(C::c_r_pin));
        bh.text(42, responsibleMail.isEmpty() ? c_.text2(C2::c1) : responsibleMail);
        bh.set(43, "INDIA").set(44, "91").text(45, c_.text2(C2::c_r_tele));
        bh.money(47, deposited).set(52, yesNo(hasToken));
        if (government) bh.text(54, c_.text(C::cstatecode));
        if (ministry != 0) bh.text(57, QString::number(ministry).rightJustified(2, u'0'));
        bh.text(58, c_.text2(C2::c16)).text(59, c_.text(C::c_r_pan));
        bh.text(68, c_.text2(C2::c22)).text(69, c_.text2(C2::c14));
        bh.appendTo(out);
    }

    std::unique_ptr<StatementBlock> block(const StatementChallan& c, int cdLine) override {
        return std::make_unique<Block143>(c, cdLine, codes_);
    }

    QList<EReturnMessage> withoutRecords() const override {
        return {message(EReturnMessage::Kind::Information,
                        QStringLiteral("There is no collection to report for this quarter, so no "
                                       "%1 file was written: a %1 statement needs at least one "
                                       "collectee record. File the declaration for non-filing "
                                       "of the statement on the income-tax portal instead.")
                            .arg(calendar::rules(r_.year).formTitle))};
    }

private:
    const CompanyRecords& c_;
    const EReturnRequest& r_;
    masters::CollectionCodes codes_;
};

} // namespace

std::unique_ptr<StatementFormat> detail::form143(store::Tables& global, const CompanyRecords& c,
                                                 const EReturnRequest& r) {
    return std::make_unique<Form143>(global, c, r);
}

QString statementName(const QString& assessmentYear) {
    const calendar::YearRules& rules = calendar::rules(assessmentYear);
    return QStringLiteral("%1 for %2 %3")
        .arg(rules.formTitle, rules.yearWord, FinancialYear(assessmentYear).prev());
}

} // namespace nimbral::returns
