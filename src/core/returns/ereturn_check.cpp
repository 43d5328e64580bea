// The e-return file read back as the validator reads it: its structure, counts, sums and the
// shapes of PANs, TANs, dates and amounts. A problem found here is one the user can still
// correct before the validator refuses the file.
#include "core/returns/ereturn.h"
#include "core/returns/ereturn_parts.h"
#include "core/returns/file_fields.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QtNumeric>
#include <limits>

namespace nimbral::returns {

namespace {

struct Kind {
    const char* name;
    int fields;
};
constexpr Kind kFH{"FH", 17}, kBH{"BH", 71}, kCD{"CD", 40}, kDD{"DD", 53};

using namespace detail;

bool isDate(Field s) {
    if (s.size() != 8 || !allDigits(s)) return false;
    return QDate(int(number(s.sliced(4, 4))), int(number(s.sliced(2, 2))),
                 int(number(s.sliced(0, 2))))
        .isValid();
}

class Checker {
public:
    QList<FileProblem> problems;

    void record(int lineNo, const QList<Field>& f) {
        line_ = lineNo;
        f_ = &f;
        const Field kind = f.value(1);
        if (!allDigits(f.value(0)) || f.value(0).size() > 9 || number(f.value(0)) != lineNo)
            add(1, QStringLiteral("line number %1, expected %2").arg(show(f.value(0))).arg(lineNo));
        if (lineNo == 1) {
            if (!expect(kind, kFH)) return;
            tanField(8);
            dateField(5);
            return;
        }
        if (lineNo == 2) {
            if (!expect(kind, kBH)) return;
            bhCount_ = intField(4);
            bhTotal_ = amountField(47);
            tanField(13);
            if (f.value(14) != "PANNOTREQD") panField(15);
            if (!f.value(59).isEmpty()) panField(59, false);
            // The responsible person's mobile: ten digits, nothing between them.
            if (const Field m = f.value(42); m.size() != 10 || !allDigits(m))
                add(43, QStringLiteral("mobile \"%1\" is not ten digits").arg(show(m)));
            return;
        }
        if (kind == "CD") {
            closeChallan();
            if (!expect(kind, kCD)) return;
            ++cdCount_;
            cd_ = Challan{lineNo, intField(4), intField(5), {}, {0, 0, 0, 0, 0}, 0, true};
            if (cd_.serial && *cd_.serial != cdCount_)
                add(4, QStringLiteral("challan serial %1, expected %2")
                           .arg(*cd_.serial)
                           .arg(cdCount_));
            dateField(18);
            for (int i : {22, 23, 24, 25, 26, 34, 35, 39})
                amountField(i);
            if (const auto a = amountField(27)) cdTotal_ = plus(cdTotal_, *a);
            const int sumFields[] = {29, 30, 31, 32, 33};
            for (int i = 0; i < 5; ++i)
                cd_.expected[i] = amountField(sumFields[i]).value_or(0);
            return;
        }
        if (kind == "DD") {
            if (!expect(kind, kDD)) return;
            if (!cd_.open) {
                add(2, QStringLiteral("DD record before any CD record"));
                return;
            }
            ++cd_.dds;
            if (intField(4) != cd_.serial)
                add(4, QStringLiteral("challan serial %1, expected %2")
                           .arg(show(f.value(3)))
                           .arg(cd_.serial.value_or(0)));
            if (intField(5) != cd_.dds)
                add(5, QStringLiteral("record serial %1, expected %2")
                           .arg(show(f.value(4)))
                           .arg(cd_.dds));
            if (!isPlaceholderPan(f.value(9)))
                panField(10);
            else if (f.value(11).size() != 10)
                add(12, QStringLiteral("a placeholder PAN needs the ten-character code"));
            // The name as WNAME keeps it: nothing left of a name of signs only.
            if (f.value(12).isEmpty())
                add(13, QStringLiteral("the collectee's name is empty once its signs are dropped"));
            const int sumFields[] = {19, 14, 15, 16, 17};
            for (int i = 0; i < 5; ++i)
                cd_.sums[i] = plus(cd_.sums[i], amountField(sumFields[i]).value_or(0));
            amountField(21);
            amountField(22);
            dateField(23);
            dateField(24);
            if (!decimalOf(f.value(25), 4, false))
                add(26, QStringLiteral("rate \"%1\" is not written with four decimals")
                            .arg(show(f.value(25))));
            return;
        }
        add(2, QStringLiteral("unknown record kind \"%1\"").arg(show(kind)));
    }

    void finish(int lines) {
        line_ = 2;
        closeChallan();
        if (lines < 2) {
            problems.append({lines + 1, 0, QStringLiteral("the file needs an FH and a BH record")});
            return;
        }
        if (bhCount_ && *bhCount_ != cdCount_)
            problems.append({2, 4,
                             QStringLiteral("challan count %1, but %2 CD records")
                                 .arg(*bhCount_)
                                 .arg(cdCount_)});
        if (bhTotal_ && *bhTotal_ != cdTotal_)
            problems.append({2, 47,
                             QStringLiteral("total deposited %1, but the CD records add to %2")
                                 .arg(Money::fromPaise(*bhTotal_).toString(),
                                      Money::fromPaise(cdTotal_).toString())});
    }

    void add(int field, const QString& text) { problems.append({line_, field, text}); }

private:
    struct Challan {
        int line = 0;
        std::optional<int> serial, count;
        qint64 expected[5];
        qint64 sums[5];
        int dds = 0;
        bool open = false;
    };

    bool expect(Field kind, const Kind& k) {
        if (kind != k.name) {
            add(2, QStringLiteral("record kind \"%1\", expected %2")
                       .arg(show(kind), QLatin1String(k.name)));
            return false;
        }
        if (f_->size() != k.fields) {
            add(0, QStringLiteral("%1 fields, a %2 record has %3")
                       .arg(f_->size())
                       .arg(QLatin1String(k.name))
                       .arg(k.fields));
            return false;
        }
        return true;
    }
    std::optional<int> intField(int n) {
        const Field v = f_->value(n - 1);
        if (allDigits(v) && v.size() <= 9) return number(v);
        add(n, QStringLiteral("\"%1\" is not a count").arg(show(v)));
        return std::nullopt;
    }
    std::optional<qint64> amountField(int n) {
        const auto a = decimalOf(f_->value(n - 1), 2, true);
        if (!a)
            add(n, QStringLiteral("amount \"%1\" is not written with two decimals")
                       .arg(show(f_->value(n - 1))));
        return a;
    }
    void dateField(int n) {
        if (!isDate(f_->value(n - 1)))
            add(n, QStringLiteral("\"%1\" is not a date ddmmyyyy").arg(show(f_->value(n - 1))));
    }
    void tanField(int n) {
        if (!isTan(f_->value(n - 1)))
            add(n, QStringLiteral("TAN \"%1\" is not of the form AAAA99999A")
                       .arg(show(f_->value(n - 1))));
    }
    void panField(int n, bool placeholders = true) {
        const Field p = f_->value(n - 1);
        if (isPan(p) || (placeholders && isPlaceholderPan(p))) return;
        add(n, QStringLiteral("PAN \"%1\" is not of the form AAAAA9999A").arg(show(p)));
    }
    void closeChallan() {
        if (!cd_.open) return;
        cd_.open = false;
        if (cd_.count && *cd_.count != cd_.dds)
            problems.append(
                {cd_.line, 5,
                 QStringLiteral("%1 DD records counted, %2 follow").arg(*cd_.count).arg(cd_.dds)});
        const int sumFields[] = {29, 30, 31, 32, 33};
        const int ddFields[] = {19, 14, 15, 16, 17};
        for (int i = 0; i < 5; ++i)
            if (cd_.expected[i] != cd_.sums[i])
                problems.append({cd_.line, sumFields[i],
                                 QStringLiteral("%1, but DD field %2 adds to %3")
                                     .arg(Money::fromPaise(cd_.expected[i]).toString())
                                     .arg(ddFields[i])
                                     .arg(Money::fromPaise(cd_.sums[i]).toString())});
    }

    int line_ = 0;
    const QList<Field>* f_ = nullptr;
    std::optional<int> bhCount_;
    std::optional<qint64> bhTotal_;
    int cdCount_ = 0;
    qint64 cdTotal_ = 0;
    Challan cd_{};
};

} // namespace

namespace detail {

int forEachFileLine(QIODevice& in, QList<FileProblem>& problems,
                    const std::function<void(int, QByteArrayView)>& fn) {
    int lineNo = 0;
    const auto oneLine = [&](QByteArrayView raw) {
        ++lineNo;
        if (!raw.endsWith("\r\n")) {
            problems.append({lineNo, 0, QStringLiteral("the line does not end in CR LF")});
            while (raw.endsWith('\n') || raw.endsWith('\r'))
                raw.chop(1);
        } else {
            raw.chop(2);
        }
        for (char ch : raw)
            if (uchar(ch) >= 0x80 || uchar(ch) < 0x20) {
                problems.append({lineNo, 0, QStringLiteral("a character that is not plain ASCII")});
                break;
            }
        fn(lineNo, raw);
    };
    QByteArray pending;
    while (true) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty()) break;
        pending += piece;
        const QByteArrayView view(pending);
        qsizetype from = 0;
        for (qsizetype at; (at = view.indexOf('\n', from)) >= 0; from = at + 1)
            oneLine(view.sliced(from, at + 1 - from));
        pending.remove(0, from);
    }
    if (!pending.isEmpty()) oneLine(pending);
    return lineNo;
}

} // namespace detail

QList<FileProblem> checkEReturn(QIODevice& in) {
    Checker c;
    QList<Field> fields;
    const int lines = detail::forEachFileLine(in, c.problems, [&](int lineNo, QByteArrayView raw) {
        if (!raw.endsWith('^'))
            c.problems.append(
                {lineNo, 0, QStringLiteral("the last field is not followed by \"^\"")});
        fields.clear();
        qsizetype from = 0;
        for (qsizetype at; (at = raw.indexOf('^', from)) >= 0; from = at + 1)
            fields.append(raw.sliced(from, at - from));
        if (from < raw.size()) fields.append(raw.sliced(from));
        c.record(lineNo, fields);
    });
    c.finish(lines);
    return c.problems;
}

} // namespace nimbral::returns
