// A Form 143 file read back as its validator reads it: exact field counts, line numbers,
// counts and sums between the records, the collection codes and the remarks each allows,
// dates inside the quarter, PAN shapes and the fields that may not be empty.
#include "core/base/release_calendar.h"
#include "core/returns/ereturn.h"
#include "core/returns/ereturn_parts.h"
#include "core/returns/file_fields.h"
#include "core/text/field_text.h"

#include <QByteArrayView>
#include <QDate>
#include <QtNumeric>
#include <limits>

namespace nimbral::returns {

namespace {

using namespace detail;

QDate dateOf(Field s) {
    if (s.size() != 8 || !allDigits(s)) return {};
    return QDate(int(number(s.sliced(4, 4))), int(number(s.sliced(2, 2))),
                 int(number(s.sliced(0, 2))));
}
QString money(qint64 paise) {
    return Money::fromPaise(paise).toString();
}

// The codes each remark may go with; A and C go with every code.
bool remarkAllowed(Field remark, int code) {
    if (remark == "A" || remark == "C") return true;
    if (remark == "B") return code >= 1068 && code <= 1074;
    if (remark == "F") return code >= 1086 && code <= 1089;
    if (remark == "K" || remark == "Y") return code == 1086 || code == 1087;
    if (remark == "Z") return code >= 1075 && code <= 1085;
    return false;
}

constexpr int kFh = 18, kBh = 72, kCd = 30, kDd = 45;

class Checker {
public:
    QList<FileProblem> problems;

    void record(int lineNo, const QList<Field>& f) {
        line_ = lineNo;
        f_ = &f;
        if (!allDigits(v(1)) || v(1).size() > 9 || number(v(1)) != lineNo)
            add(1, QStringLiteral("line number %1, expected %2").arg(show(v(1))).arg(lineNo));
        const Field kind = v(2);
        if (lineNo == 1) return fh();
        if (lineNo == 2) return bh();
        if (kind == "CD") return cd();
        if (kind == "DD") return dd();
        add(2, QStringLiteral("unknown record kind \"%1\"").arg(show(kind)));
    }

    void finish(int lines) {
        closeChallan();
        line_ = 2;
        if (lines < 2) {
            problems.append({lines + 1, 0, QStringLiteral("the file needs an FH and a BH record")});
            return;
        }
        if (bhCount_ && *bhCount_ != cdCount_)
            add(4,
                QStringLiteral("challan count %1, but %2 CD records").arg(*bhCount_).arg(cdCount_));
        if (bhTotal_ && *bhTotal_ != cdTotal_)
            add(47, QStringLiteral("total deposited %1, but CD field 12 adds to %2")
                        .arg(money(*bhTotal_), money(cdTotal_)));
        if (ddTotal_ == 0)
            add(0, QStringLiteral("a Form 143 statement needs at least one collectee record"));
    }

private:
    Field v(int n) const { return f_->value(n - 1); }
    void add(int field, const QString& text) { problems.append({line_, field, text}); }

    bool shape(const char* kind, int fields) {
        if (v(2) != kind) {
            add(2, QStringLiteral("record kind \"%1\", expected %2")
                       .arg(show(v(2)), QLatin1String(kind)));
            return false;
        }
        if (f_->size() != fields) {
            add(0, QStringLiteral("%1 fields (%2 carets), a %3 record has %4")
                       .arg(f_->size())
                       .arg(f_->size() - 1)
                       .arg(QLatin1String(kind))
                       .arg(fields));
            return false;
        }
        return true;
    }
    void filled(std::initializer_list<int> fields) {
        for (int n : fields)
            if (v(n).isEmpty()) add(n, QStringLiteral("may not be empty"));
    }
    void empty(std::initializer_list<int> fields) {
        for (int n : fields)
            if (!v(n).isEmpty())
                add(n, QStringLiteral("must be empty, holds \"%1\"").arg(show(v(n))));
    }
    void literal(int n, std::initializer_list<const char*> allowed) {
        for (const char* a : allowed)
            if (v(n) == a) return;
        QStringList names;
        for (const char* a : allowed)
            names << QStringLiteral("\"%1\"").arg(QLatin1String(a));
        add(n, QStringLiteral("\"%1\", expected %2")
                   .arg(show(v(n)), names.join(QStringLiteral(" or "))));
    }
    std::optional<int> count(int n) {
        if (allDigits(v(n)) && v(n).size() <= 9) return int(number(v(n)));
        add(n, QStringLiteral("\"%1\" is not a count").arg(show(v(n))));
        return std::nullopt;
    }
    std::optional<qint64> amount(int n, bool wholeRupees = false) {
        const auto a = decimalOf(v(n), 2);
        if (!a)
            add(n,
                QStringLiteral("amount \"%1\" is not written with two decimals").arg(show(v(n))));
        else if (wholeRupees && *a % 100 != 0)
            add(n, QStringLiteral("amount %1 is not whole rupees").arg(show(v(n))));
        return a;
    }
    QDate date(int n) {
        const QDate d = dateOf(v(n));
        if (!d.isValid()) add(n, QStringLiteral("\"%1\" is not a date ddmmyyyy").arg(show(v(n))));
        return d;
    }
    void inQuarter(int n) {
        const QDate d = date(n);
        if (d.isValid() && from_.isValid() && (d < from_ || d > to_))
            add(n, QStringLiteral("%1 is outside the quarter %2 to %3")
                       .arg(show(v(n)), from_.toString(QStringLiteral("dd/MM/yyyy")),
                            to_.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    void tan(int n) {
        if (!hasShape(v(n), "AAAA99999A"))
            add(n, QStringLiteral("TAN \"%1\" is not of the form AAAA99999A").arg(show(v(n))));
    }
    void pan(int n, bool placeholders) {
        if (isPan(v(n)) || (placeholders && isPlaceholderPan(v(n)))) return;
        add(n, QStringLiteral("PAN \"%1\" is not of the form AAAAA9999A").arg(show(v(n))));
    }

    void fh() {
        if (!shape("FH", kFh)) return;
        literal(3, {"TC1"});
        literal(4, {"R"});
        date(5);
        tan(8);
        filled({6, 7, 9, 10});
    }

    void bh() {
        if (!shape("BH", kBh)) return;
        bhCount_ = count(4);
        literal(5, {"143"});
        literal(52, {"Y", "N"});
        if (v(52) == "Y" && !(allDigits(v(9)) && v(9).size() == 15))
            add(9, QStringLiteral("the previous statement's token needs fifteen digits"));
        if (v(52) == "N" && !v(9).isEmpty())
            add(9, QStringLiteral("a token is given, but field 52 says no earlier statement"));
        tan(13);
        if (v(15) != "PANNOTREQD") pan(15, false);
        literal(18, {"Q1", "Q2", "Q3", "Q4"});
        // The quarter the collection dates must fall in, from the assessment year.
        const Field ay = v(16);
        if (!allDigits(ay) || ay.size() != 6) {
            add(16, QStringLiteral("assessment year \"%1\" is not six digits").arg(show(ay)));
        } else {
            const QString year = show(ay.first(4)) + u'-' + show(ay.sliced(4));
            if (!calendar::formIs143(year))
                add(16, QStringLiteral("the assessment year %1 is not one of Form 143").arg(year));
            const FinancialYear fy(year);
            if (show(v(17)) != text::retpyear(fy.prev()))
                add(17, QStringLiteral("tax year \"%1\" does not go with assessment year %2")
                            .arg(show(v(17)), year));
            if (v(18).size() == 2 && v(18)[1] >= '1' && v(18)[1] <= '4') {
                const int q = v(18)[1] - '0';
                from_ = fy.quarterStart(q);
                to_ = fy.quarterEnd(q);
            }
        }
        filled({19, 20, 21, 26, 27, 29, 30, 32, 33, 34, 35, 40, 41, 43, 44, 45, 59});
        if (v(28).isEmpty() && v(42).isEmpty())
            add(28, QStringLiteral("the collector's or the responsible person's e-mail is needed"));
        if (!v(30).isEmpty() && !(allDigits(v(30)) && v(30).size() <= 15))
            add(30, QStringLiteral("contact number \"%1\" is not digits only").arg(show(v(30))));
        if (!(allDigits(v(45)) && v(45).size() == 10))
            add(45, QStringLiteral("mobile \"%1\" is not ten digits").arg(show(v(45))));
        empty({31, 46, 51, 55, 56, 60, 61});
        bhTotal_ = amount(47, true);
        if (!v(59).isEmpty()) pan(59, false);
    }

    void cd() {
        closeChallan();
        if (!shape("CD", kCd)) return;
        ++cdCount_;
        ch_ = Challan{};
        ch_.open = true;
        ch_.line = line_;
        ch_.serial = count(4);
        ch_.count = count(5);
        if (ch_.serial && *ch_.serial != cdCount_)
            add(4, QStringLiteral("challan serial %1, expected %2").arg(*ch_.serial).arg(cdCount_));
        literal(6, {"N", "Y"});
        qint64 parts = 0;
        for (int n : {8, 9, 10, 11})
            parts = plus(parts, amount(n).value_or(0));
        const auto total = amount(12, true);
        if (total) {
            cdTotal_ = plus(cdTotal_, *total);
            if (*total != parts)
                add(12, QStringLiteral("total %1, but fields 8 to 11 add to %2")
                            .arg(money(*total), money(parts)));
        }
        if (v(6) == "N") {
            literal(13, {"C", "B"});
            if (!(allDigits(v(15)) && v(15).size() == 7))
                add(15, QStringLiteral("BSR code or receipt number \"%1\" is not seven digits")
                            .arg(show(v(15))));
            if (!(allDigits(v(17)) && v(17).size() <= 5))
                add(17, QStringLiteral("challan serial \"%1\" is not up to five digits")
                            .arg(show(v(17))));
            literal(23, {"200", "400", "100"});
        }
        date(19);
        ch_.deposited = amount(21).value_or(0);
        ch_.collected = amount(22).value_or(0);
        amount(24);
        amount(25);
    }

    void dd() {
        if (!shape("DD", kDd)) return;
        if (!ch_.open) {
            add(2, QStringLiteral("DD record before any CD record"));
            return;
        }
        ++ch_.dds;
        ++ddTotal_;
        if (count(4) != ch_.dds)
            add(4, QStringLiteral("record number %1 under its challan, expected %2")
                       .arg(show(v(4)))
                       .arg(ch_.dds));
        if (count(5) != ch_.serial)
            add(5, QStringLiteral("challan number %1, expected %2")
                       .arg(show(v(5)))
                       .arg(ch_.serial.value_or(0)));
        literal(6, {"O"});
        pan(8, true);
        filled({9});
        literal(11, {"Y", "N"});
        if (!(allDigits(v(12)) && v(12).size() <= 2 && number(v(12)) >= 1 && number(v(12)) <= 10))
            add(12, QStringLiteral("collectee code \"%1\" is not 1 to 10").arg(show(v(12))));
        if (v(11) == "Y")
            literal(13, {"Y", "N"});
        else
            empty({13});
        literal(14, {"Y", "N"});
        const Field code = v(15);
        const int codeNo = allDigits(code) && code.size() == 4 ? int(number(code)) : 0;
        if (codeNo < 1068 || codeNo > 1092)
            add(15, QStringLiteral("collection code \"%1\" is not one of 1068 to 1092")
                        .arg(show(code)));
        literal(18, {"Y", "N"});
        inQuarter(19);
        if (const auto a = amount(20); a && *a <= 0)
            add(20, QStringLiteral("the amount received must be more than 0.00"));
        const auto collected = amount(24);
        const auto deposited = amount(25);
        ch_.collectedSum = plus(ch_.collectedSum, collected.value_or(0));
        ch_.depositedSum = plus(ch_.depositedSum, deposited.value_or(0));
        if (v(18) == "Y" && collected && deposited && *collected != *deposited)
            add(25, QStringLiteral("tax deposited %1, but %2 was collected")
                        .arg(money(*deposited), money(*collected)));
        if (collected && *collected > 0)
            inQuarter(27);
        else if (!v(27).isEmpty())
            add(27, QStringLiteral("a date of collection without tax collected"));
        if (!decimalOf(v(28), 4))
            add(28,
                QStringLiteral("rate \"%1\" is not written with four decimals").arg(show(v(28))));
        const Field remark = v(32);
        if (!remark.isEmpty() && codeNo && !remarkAllowed(remark, codeNo))
            add(32, QStringLiteral("remark \"%1\" does not go with code %2")
                        .arg(show(remark))
                        .arg(codeNo));
        if (remark == "A" && v(33).isEmpty())
            add(33, QStringLiteral("remark \"A\" needs the certificate number"));
    }

    void closeChallan() {
        if (!ch_.open) return;
        ch_.open = false;
        const int at = line_;
        line_ = ch_.line;
        if (ch_.count && *ch_.count != ch_.dds)
            add(5, QStringLiteral("%1 DD records counted, %2 follow").arg(*ch_.count).arg(ch_.dds));
        if (ch_.deposited != ch_.depositedSum)
            add(21, QStringLiteral("%1, but DD field 25 adds to %2")
                        .arg(money(ch_.deposited), money(ch_.depositedSum)));
        if (ch_.collected != ch_.collectedSum)
            add(22, QStringLiteral("%1, but DD field 24 adds to %2")
                        .arg(money(ch_.collected), money(ch_.collectedSum)));
        line_ = at;
    }

    struct Challan {
        bool open = false;
        int line = 0, dds = 0;
        std::optional<int> serial, count;
        qint64 deposited = 0, collected = 0, depositedSum = 0, collectedSum = 0;
    };

    int line_ = 0;
    const QList<Field>* f_ = nullptr;
    std::optional<int> bhCount_;
    std::optional<qint64> bhTotal_;
    int cdCount_ = 0, ddTotal_ = 0;
    qint64 cdTotal_ = 0;
    QDate from_, to_;
    Challan ch_;
};

} // namespace

QList<FileProblem> checkEReturn143(QIODevice& in) {
    Checker c;
    QList<Field> fields;
    const int lines = detail::forEachFileLine(in, c.problems, [&](int lineNo, QByteArrayView raw) {
        // N fields are N-1 carets: a caret after the last field is one field too many.
        fields.clear();
        qsizetype from = 0;
        for (qsizetype at; (at = raw.indexOf('^', from)) >= 0; from = at + 1)
            fields.append(raw.sliced(from, at - from));
        fields.append(raw.sliced(from));
        c.record(lineNo, fields);
    });
    c.finish(lines);
    return c.problems;
}

} // namespace nimbral::returns
