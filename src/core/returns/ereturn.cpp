#include "core/returns/ereturn.h"

#include "core/base/release_calendar.h"
#include "core/platform/durable.h"
#include "core/returns/ereturn_parts.h"
#include "core/store/fields.h"
#include "core/store/paths.h"
#include "core/store/table.h"
#include "core/text/field_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace nimbral::returns {

namespace detail {

// A character the file may hold: printable ASCII other than the field separator. Accented
// letters lose their accent; anything else becomes a blank.
namespace {
bool fits(char16_t u) {
    return u >= 0x20 && u < 0x7f && u != u'^';
}
} // namespace

bool isClean(QStringView s) {
    for (QChar ch : s)
        if (!fits(ch.unicode())) return false;
    return true;
}
QString asciiText(const QString& s) {
    if (isClean(s)) return s;
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        if (fits(ch.unicode())) {
            out += ch;
            continue;
        }
        const QString d = ch.decomposition();
        out += !d.isEmpty() && fits(d.at(0).unicode()) ? d.at(0) : QChar(u' ');
    }
    return out;
}

const QString kTitle = QStringLiteral("NIMBRAL");

EReturnMessage message(EReturnMessage::Kind kind, const QString& text, const QString& title) {
    return {kind, text, title};
}

CompanyRecords readCompany(store::Tables& global, const EReturnRequest& r) {
    const store::Where key = store::Where::equals(
        {{fld::company::ccode, r.ccode.trimmed().toUpper()}, {fld::company::year, r.year}});
    return {global.first(QStringLiteral("company"), key),
            global.first(QStringLiteral("company2"), key)};
}

QString fileTan(const CompanyRecords& c) {
    QString tan;
    for (QChar ch : c.text(fld::company::tan_no))
        if (ch.isLetterOrNumber() && ch.unicode() < 128) tan += ch;
    return tan;
}

} // namespace detail

namespace {

using namespace detail;

// One record appended to a buffer: every field followed by "^", the line ended by CR LF.
class Line {
public:
    explicit Line(QByteArray& out) : b_(out) {}
    Line& literal(const char* s) {
        b_ += s;
        return sep();
    }
    Line& text(const QString& s) {
        if (!isClean(s)) return clean(asciiText(s));
        return clean(s);
    }
    Line& trimmed(const QString& s) {
        if (!isClean(s)) return clean(asciiText(s).trimmed());
        return clean(QStringView(s).trimmed());
    }
    Line& empty(int n) {
        std::memset(grow(n), '^', size_t(n));
        return *this;
    }
    Line& number(qint64 n) {
        if (n < 0) {
            b_ += '-';
            unsignedDigits(0 - static_cast<quint64>(n));
        } else {
            unsignedDigits(quint64(n));
        }
        return sep();
    }
    // A name as text::WNAME gives it (capitals, digits and inner blanks), written straight in
    // when it is plain ASCII.
    Line& name(const QString& s) {
        const QStringView t = QStringView(s).trimmed();
        for (QChar ch : t)
            if (ch.unicode() >= 0x80) return text(text::WNAME(s));
        char* const start = grow(t.size());
        char* p = start;
        for (QChar ch : t) {
            char c = char(ch.unicode());
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') *p++ = c;
        }
        // Dropped characters may leave blanks at either end.
        char* from = start;
        while (from < p && *from == ' ')
            ++from;
        while (p > from && p[-1] == ' ')
            --p;
        const qsizetype n = p - from;
        if (from != start) std::memmove(start, from, size_t(n));
        b_.truncate(start - b_.data() + n);
        return sep();
    }
    Line& money(Money m) { return scaled(m.paise(), 2); }
    // Four decimals: a rate of 1 is 1.0000.
    Line& rate(Rate r) { return scaled(r.thousandths() * 10, 4); }
    // ddmmyyyy; the empty date leaves the field empty.
    Line& date(QDate d) {
        if (d.isValid()) {
            digits(d.day(), 2);
            digits(d.month(), 2);
            digits(d.year(), 4);
        }
        return sep();
    }
    void end() { b_ += "\r\n"; }

private:
    // Text known to hold only characters that fit.
    Line& clean(QStringView s) {
        char* p = grow(s.size());
        for (QChar ch : s)
            *p++ = char(ch.unicode());
        return sep();
    }
    // Room for n more characters at the end; where they go.
    char* grow(qsizetype n) {
        const qsizetype at = b_.size();
        if (b_.capacity() < at + n) b_.reserve(std::max<qsizetype>(2 * (at + n), 256));
        b_.resize(at + n);
        return b_.data() + at;
    }
    void unsignedDigits(quint64 v) {
        char buf[24];
        int n = 0;
        do {
            buf[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        char* p = grow(n);
        while (n > 0)
            *p++ = buf[--n];
    }
    Line& sep() {
        b_ += '^';
        return *this;
    }
    void digits(int v, int width) {
        char* p = grow(width);
        for (int i = width - 1; i >= 0; --i, v /= 10)
            p[i] = char('0' + v % 10);
    }
    Line& scaled(qint64 v, int decimals) {
        if (v < 0) {
            b_ += '-';
            v = -v;
        }
        qint64 unit = 1;
        for (int i = 0; i < decimals; ++i)
            unit *= 10;
        unsignedDigits(quint64(v / unit));
        b_ += '.';
        digits(int(v % unit), decimals);
        return sep();
    }
    QByteArray& b_;
};

// Step 5 of the run: nothing may be written without the responsible person's mobile and PIN.
QList<EReturnMessage> companyChecks(const CompanyRecords& c) {
    using K = EReturnMessage::Kind;
    if (c.text2(fld::company2::c_r_tele).size() < 10)
        return {message(K::Error, QStringLiteral("It is now mandatory to mention, Responsible "
                                                 "person mobile no, Please correct it"))};
    const QString pin = c.text(fld::company::c_r_pin).trimmed();
    if (pin.isEmpty() || text::sval1(pin) == 0)
        return {message(K::Warning, QStringLiteral("Pin Code of The Person Responsible for "
                                                   "Deduction of Tax not Valid,Please Check")),
                message(K::Warning, QStringLiteral("Can't Proceed"))};
    return {};
}

QString missingMastersMessage(const QStringList& dnos) {
    return QStringLiteral("The collectee master of these collections is missing, so the E Return "
                          "cannot be made. Please correct them first.\nDocument No.: ") +
           dnos.join(QStringLiteral(", "));
}

QString yesNo(bool b) {
    return b ? QStringLiteral("Y") : QStringLiteral("N");
}

void fhRecord(QByteArray& out, const CompanyRecords& c) {
    Line l(out);
    l.number(1).literal("FH").literal("TC1").literal("R");
    l.date(c.company ? c.company->date(fld::company::c_r_date) : QDate());
    l.literal("1").literal("D").text(fileTan(c)).literal("1");
    l.literal("NIMBRAL").empty(7).end();
}

void bhRecord(QByteArray& out, const CompanyRecords& c, const EReturnRequest& r, const Quarter& q,
              int challans, Money deposited) {
    namespace C = fld::company;
    namespace C2 = fld::company2;
    const FinancialYear year(r.year);
    const QString ack = r.ack.trimmed();
    const bool hasAck = !ack.isEmpty() && !isNoAcknowledgement(ack);
    const QString type = c.text2(C2::c24);
    const QString pan = c.text(C::cpan_no).trimmed();
    const bool logicalAdd = c.company && c.company->logical(C::caddchange);
    const bool logicalRAdd = c.company && c.company->logical(C::c_r_adchan);
    const qint64 ministry = c.company2 ? c.company2->number(C2::n1) : 0;

    Line l(out);
    l.number(2).literal("BH").literal("1").number(challans).literal("27EQ").empty(3);
    l.text(hasAck ? ack : QString()).empty(3);
    l.text(fileTan(c)).empty(1);
    l.text(pan.isEmpty() ? QStringLiteral("PANNOTREQD") : pan);
    l.text(text::retayear(year.text())).text(text::retpyear(year.prev())).text(q.periodCode);
    l.trimmed(c.text(C::cname).toUpper());
    l.text(type == u"M" ? QStringLiteral("Branch") : QStringLiteral("Head Office"));
    for (const QString* f : {&C::cadd1, &C::cadd2, &C::cadd3, &C::cadd4, &C::cadd5})
        l.trimmed(c.text(*f));
    l.trimmed(c.text(C::cstatecode)).trimmed(c.text(C::cpin));
    l.trimmed(c.text2(C2::c1)).trimmed(c.text2(C2::cfax)).trimmed(c.text2(C2::ctele));
    l.text(yesNo(logicalAdd)).text(type);
    l.trimmed(c.text(C::c_r_person)).trimmed(c.text(C::c_r_design));
    for (const QString* f : {&C::c_r_add1, &C::c_r_add2, &C::c_r_add3, &C::c_r_add4, &C::c_r_add5})
        l.trimmed(c.text(*f));
    l.trimmed(c.text(C::c_r_stcode)).trimmed(c.text(C::c_r_pin)).empty(1);
    l.trimmed(c.text2(C2::c_r_tele)).empty(2);
    l.text(yesNo(logicalRAdd)).money(deposited).empty(3);
    l.literal("N").text(yesNo(hasAck)).empty(1);
    const bool government = type == u"S" || type == u"E" || type == u"H" || type == u"N";
    l.text(government ? c.text(C::cstatecode).trimmed() : QString());
    // Stored text is already trimmed on the right.
    l.text(c.text2(C2::c18)).text(c.text2(C2::c19));
    l.text(ministry == 0 ? QString() : QString::number(ministry));
    l.text(c.text2(C2::c16)).text(c.text(C::c_r_pan));
    l.text(c.text2(C2::c20)).text(c.text2(C2::c21)).empty(7);
    l.trimmed(c.text2(C2::c14)).empty(2).end();
}

class ChallanBlock : public StatementBlock {
public:
    ChallanBlock(const StatementChallan& c, int cdLine, bool field49)
        : c_(c), cdLine_(cdLine), f49_(field49) {}

    void add(const StatementLine& s) override {
        const Collectee& m = s.collectee;
        counted(s);
        if (s.adjusted) {
            adj_ += s.adjAmt;
            tax_ += s.tax;
            sur_ += s.sur;
            cess_ += s.cess;
            tds_ += s.totalTds;
        }
        const bool placeholder = m.placeholderPan();
        const char* remark = placeholder                      ? "C"
                             : (s.adjusted && m.tdsRAt == 2)  ? "A"
                             : (!s.adjusted && m.tdsRAt == 3) ? "B"
                                                              : "";
        Line l(lines_);
        l.number(cdLine_ + count_).literal("DD").literal("1").number(c_.serial).number(count_);
        l.literal("O").empty(1).number(m.status).empty(1);
        l.trimmed(m.panno).empty(1);
        l.text(placeholder ? text::retsnum(s.ocode.trimmed(), 10) : QString());
        l.name(m.name);
        l.money(s.tax).money(s.sur).money(s.cess).money(s.totalTds).empty(1);
        l.money(s.adjusted ? s.adjAmt : Money()).empty(1);
        l.money(s.amount).money(s.amount).date(s.date).date(s.date).empty(1);
        l.rate(s.totalRat).empty(3);
        l.literal(remark).empty(2);
        l.trimmed(s.section);
        l.text(s.adjusted && m.tdsRAt == 2 ? m.certNo : QString()).empty(14);
        if (!f49_)
            l.empty(1);
        else
            l.literal(s.adjusted || m.bac.trimmed() == u"N" ? "N" : "Y");
        l.empty(4).end();
    }

    void writeTo(QIODevice& out) const override {
        QByteArray cd;
        Line l(cd);
        l.number(cdLine_).literal("CD").literal("1").number(c_.serial).number(count_);
        l.literal("N").empty(5);
        l.text(c_.challan.trimmed().left(5)).empty(3);
        l.text(c_.bankCode.trimmed().left(7)).empty(1);
        l.date(c_.dpDate).empty(3);
        l.money(c_.tds).money(c_.surcharge).money(c_.cess).money(c_.interest).money(c_.others);
        l.money(c_.amount).empty(1);
        l.money(adj_).money(tax_).money(sur_).money(cess_).money(tds_);
        l.money(c_.interest).money(c_.others).empty(1).literal("N").empty(1);
        l.money(c_.fee).literal("200").end();
        out.write(cd);
        out.write(lines_);
    }

private:
    const StatementChallan& c_;
    int cdLine_;
    bool f49_;
    Money adj_, tax_, sur_, cess_, tds_;
    QByteArray lines_;
};

class Form27eq : public StatementFormat {
public:
    Form27eq(const CompanyRecords& c, const EReturnRequest& r)
        : c_(c), r_(r), f49_(calendar::writesDdField49(r.year)) {}
    void header(QByteArray& out, const Quarter& q, int challans, Money deposited,
                bool /*nil: FH and BH read the same either way*/) override {
        fhRecord(out, c_);
        bhRecord(out, c_, r_, q, challans, deposited);
    }
    std::unique_ptr<StatementBlock> block(const StatementChallan& c, int cdLine) override {
        return std::make_unique<ChallanBlock>(c, cdLine, f49_);
    }

private:
    const CompanyRecords& c_;
    const EReturnRequest& r_;
    bool f49_;
};

// Writes to two devices at once, so both files are written in one pass.
class TeeDevice : public QIODevice {
public:
    TeeDevice(QIODevice& a, QIODevice& b) : a_(a), b_(b) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        if (a_.write(data, n) != n || b_.write(data, n) != n) return -1;
        return n;
    }

private:
    QIODevice& a_;
    QIODevice& b_;
};

struct Paths {
    QString first, second;
};

// <q><tan7>.txt in the form's folder, and the copy <yy>-<form>-Q<q>.txt beside the folders.
Paths returnPaths(const store::WorkFolder& work, const EReturnRequest& r, const QString& tan) {
    const QString q = QString::number(r.quarter);
    const bool f143 = calendar::formIs143(r.year);
    const QString dir = f143 ? work.return143Dir(r.ccode) : work.return27eqDir(r.ccode);
    return {QDir(dir).filePath(q + tan.right(7) + QStringLiteral(".txt")),
            QDir(work.returnDir(r.ccode))
                .filePath(r.year.mid(2, 2) + u'-' + calendar::rules(r.year).formNumber +
                          QStringLiteral("-Q") + q + QStringLiteral(".txt"))};
}

std::unique_ptr<StatementFormat> formOf(store::Tables& global, const CompanyRecords& c,
                                        const EReturnRequest& r) {
    if (calendar::formIs143(r.year)) return form143(global, c, r);
    return form27eq(c, r);
}

EReturnTotals generate(const CompanyRecords& c, store::Tables& company, const EReturnRequest& r,
                       QIODevice& out, QList<EReturnMessage>* stop, StatementFormat& format) {
    using K = EReturnMessage::Kind;
    EReturnTotals totals;
    const auto refuse = [&](QList<EReturnMessage> messages) {
        if (stop) *stop = std::move(messages);
        return EReturnTotals{};
    };
    if (stop) stop->clear();
    if (!c.company)
        return refuse({message(
            K::Error,
            QStringLiteral("No Company Exists: %1 %2").arg(r.ccode.trimmed().toUpper(), r.year))});
    if (QList<EReturnMessage> m = companyChecks(c); !m.isEmpty()) return refuse(m);

    const FinancialYear year(r.year);
    StatementReader reader(company, year, r.quarter);
    const QList<StatementChallan> list = reader.challans();
    totals.deposited = reader.totalDeposited();
    const bool nil = totals.deposited.isZero();
    totals.challans = nil ? 0 : reader.challanCount();

    const QList<EReturnMessage> withoutRecords = format.withoutRecords();
    if (nil && !withoutRecords.isEmpty()) return refuse(withoutRecords);
    QByteArray head;
    format.header(head, reader.quarter(), totals.challans, totals.deposited, nil);
    out.write(head);
    if (nil) return totals;

    // The no-tax collections go under the statement's last challan.
    int last = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].inStatement()) last = i;
    if (last < 0) return totals;

    const qint64 total = r.progress ? reader.adjustedCount() + reader.noTaxCount() : qint64(0);
    qint64 done = 0;
    bool cancelled = false;
    const auto tick = [&] {
        if (r.progress && ++done % 2048 == 0 && !r.progress(done, total)) cancelled = true;
    };

    int line = 3;
    int next = 0; // the next challan of the list to write
    std::unique_ptr<StatementBlock> block;
    // A collection without its master stops the run; the rest is still read so that the
    // message can name them all, but nothing more is written.
    QStringList missing;
    QSet<QString> missingSeen;
    const auto found = [&](const StatementLine& s) {
        if (s.collectee.found) return true;
        if (!missingSeen.contains(s.dno)) {
            missingSeen.insert(s.dno);
            missing << s.dno;
        }
        return false;
    };
    int blockAt = -1; // the list entry of the open block
    const auto finish = [&] {
        if (blockAt >= 0) {
            const StatementChallan& ch = list[blockAt];
            const Money tax = ch.tds + ch.surcharge + ch.cess;
            if (tax > block->taxDeducted())
                totals.excess << EReturnTotals::Excess{ch.dno.trimmed(), ch.dpDate, tax,
                                                       block->taxDeducted()};
        }
        if (missing.isEmpty()) block->writeTo(out);
        line += block->lineCount();
        totals.deducteeRecords += block->records();
        totals.amountPaid += block->amountPaid();
        totals.taxDeducted += block->taxDeducted();
        block.reset();
    };
    // Opens the block of list entry `upTo`, writing the challans before it that have no lines.
    const auto openUpTo = [&](int upTo) {
        if (block) finish();
        for (; next <= upTo; ++next) {
            if (!list[next].inStatement()) continue;
            block = format.block(list[next], line);
            blockAt = next;
            if (next < upTo) finish();
        }
    };
    QHash<qint64, int> position;
    for (int i = 0; i < list.size(); ++i)
        position.insert(list[i].recno, i);

    reader.forEachAdjusted([&](const StatementChallan& ch, const StatementLine& s) {
        if (cancelled) return;
        const int at = position.value(ch.recno);
        if (!block || at >= next) openUpTo(at);
        if (found(s)) block->add(s);
        tick();
    });
    if (!cancelled) {
        if (next <= last) openUpTo(last);
        reader.forEachNoTax([&](const StatementLine& s) {
            if (cancelled) return;
            if (found(s)) block->add(s);
            tick();
        });
    }
    if (cancelled)
        return refuse(
            {message(K::Information, QStringLiteral("Stopped: no E Return file was written"))});
    finish();
    if (!missing.isEmpty()) return refuse({message(K::Error, missingMastersMessage(missing))});
    if (totals.deducteeRecords == 0 && !withoutRecords.isEmpty()) return refuse(withoutRecords);
    if (r.progress) r.progress(total, total);
    return totals;
}

} // namespace

std::unique_ptr<StatementFormat> detail::form27eq(const CompanyRecords& c,
                                                  const EReturnRequest& r) {
    return std::make_unique<Form27eq>(c, r);
}

EReturnTotals writeEReturn(store::Tables& global, store::Tables& company,
                           const EReturnRequest& request, QIODevice& out,
                           QList<EReturnMessage>* stop) {
    const CompanyRecords c = readCompany(global, request);
    const auto format = formOf(global, c, request);
    return generate(c, company, request, out, stop, *format);
}

EReturnResult makeEReturn(store::Tables& global, store::Tables& company,
                          const EReturnRequest& request) {
    EReturnResult result;
    result.year = request.year;
    const CompanyRecords c = readCompany(global, request);
    const store::WorkFolder work(request.workDir);
    const Paths paths = returnPaths(work, request, fileTan(c));
    result.firstFile = QDir::toNativeSeparators(paths.first);
    result.secondFile = QDir::toNativeSeparators(paths.second);

    QDir().mkpath(QFileInfo(paths.first).absolutePath());
    QDir().mkpath(QFileInfo(paths.second).absolutePath());
    // A run killed part-way left its unfinished copies; this run replaces what they were for.
    platform::removeUnfinishedSaves(paths.first);
    platform::removeUnfinishedSaves(paths.second);
    QSaveFile first(paths.first), second(paths.second);
    const auto cannotWrite = [&](const QSaveFile& f) {
        result.stop = {message(EReturnMessage::Kind::Error,
                               QStringLiteral("E Return file cannot be created: %1 (%2)")
                                   .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()))};
        return result;
    };
    if (!first.open(QIODevice::WriteOnly)) return cannotWrite(first);
    if (!second.open(QIODevice::WriteOnly)) return cannotWrite(second);
    TeeDevice both(first, second);
    const auto format = formOf(global, c, request);
    result.totals = generate(c, company, request, both, &result.stop, *format);
    if (!result.stop.isEmpty()) {
        const QList<EReturnMessage> empty = format->withoutRecords();
        result.nothingToReport = !empty.isEmpty() && result.stop.size() == empty.size() &&
                                 result.stop.first().text == empty.first().text;
        first.cancelWriting();
        second.cancelWriting();
        result.totals = {};
        return result;
    }
    if (!first.commit()) return cannotWrite(first);
    if (!second.commit()) return cannotWrite(second);
    result.written = true;

    QFile written(paths.first);
    if (written.open(QIODevice::ReadOnly))
        result.problems =
            calendar::formIs143(request.year) ? checkEReturn143(written) : checkEReturn(written);
    else
        result.problems = {{0, 0, QStringLiteral("The file cannot be read back")}};
    return result;
}

namespace {

QString wide(qint64 n, int width) {
    return QString::number(n).rightJustified(width);
}

// The deposits behind a "deposited more" warning, one a line.
QString excessLines(const EReturnTotals& t) {
    QString out;
    for (const EReturnTotals::Excess& e : t.excess)
        out += QStringLiteral("\n") + e.dno + QStringLiteral(" of ") +
               e.dpDate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(": deposited ") +
               e.deposited.toString() + QStringLiteral(", collections ") + e.collected.toString();
    return out.isEmpty() ? out : QStringLiteral("\n\nDeposits more than their collections:") + out;
}

// Form 143 is never NIL (it needs a collectee record) and names its collections. What to pick
// in the validator's window is told once it has really started (runValidator).
QList<EReturnMessage> afterMessages143(const EReturnResult& result) {
    using K = EReturnMessage::Kind;
    const EReturnTotals& t = result.totals;
    QList<EReturnMessage> out;
    out << message(
        K::Information,
        QStringLiteral("E Return of %1 Created in Folder ").arg(statementName(result.year)) +
            result.firstFile);
    out << message(
        K::Information,
        QStringList{
            QStringLiteral("Total No. of Collectee Records ") + wide(t.deducteeRecords, 5),
            QStringLiteral("Total Amount Received / Debited  ") + wide(t.amountPaid.rupees(), 10),
            QStringLiteral("Total Tax Collected              ") + wide(t.taxDeducted.rupees(), 10),
            QStringLiteral("Total Number of Challan          ") + wide(t.challans, 10),
            QStringLiteral("Total Tax Deposited              ") + wide(t.deposited.rupees(), 10)}
            .join(QStringLiteral("\n\n")));
    if (t.deposited > t.taxDeducted)
        out << message(K::Information,
                       QStringLiteral("Please note Tax Deposited is more than Tax Collected ") +
                           wide((t.deposited - t.taxDeducted).rupees(), 10) + excessLines(t));
    return out;
}

} // namespace

QString validationInProgress(const QString& year) {
    return calendar::formIs143(year)
               ? QString()
               : QStringLiteral("File validation with FVU version 9.2 in progress");
}

QList<EReturnMessage> afterMessages(const EReturnResult& result) {
    using K = EReturnMessage::Kind;
    QList<EReturnMessage> out;
    if (!result.written) return out;
    const EReturnTotals& t = result.totals;
    if (calendar::formIs143(result.year)) return afterMessages143(result);
    if (t.nil())
        out << message(K::Information,
                       QStringLiteral("E Return Created in Folder \n") + result.firstFile,
                       QStringLiteral("NIMBRAL  - Return file path  ") + result.firstFile);
    else
        out << message(K::Information,
                       QStringLiteral("E Return Created Created in Folder ") + result.firstFile);
    out << message(
        K::Information,
        QStringList{QStringLiteral("Total No. of Deductee Records ") + wide(t.deducteeRecords, 5),
                    QStringLiteral("Total Amount Paid                          ") +
                        wide(t.amountPaid.rupees(), 10),
                    QStringLiteral("Total Tax Deducted / Adjusted ") +
                        wide(t.taxDeducted.rupees(), 10),
                    QStringLiteral("Total Number of Challan           ") + wide(t.challans, 10),
                    QStringLiteral("Total Tax Deposited                   ") +
                        wide(t.deposited.rupees(), 10)}
            .join(QStringLiteral("\n\n")));
    if (t.taxDeducted.isZero())
        out << message(K::Information,
                       QStringLiteral("Please note you are preparing \"NIL\" Tax Deducted Return"));
    if (t.deposited > t.taxDeducted)
        out << message(K::Information,
                       QStringLiteral("Please note Tax Deposited is more than Tax Deducted ") +
                           wide((t.deposited - t.taxDeducted).rupees(), 10) + excessLines(t));
    if (t.deposited.isZero())
        out << message(K::Information, QStringLiteral("Please note you are filing NIL return"));
    return out;
}

} // namespace nimbral::returns
