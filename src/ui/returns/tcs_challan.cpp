/*
 * Draws a challan record as the bank's form on one page and wraps the drawing as a report. All
 * coordinates are in the form's own units, and paintChallan() scales them to the page it is given.
 * Each section function takes the y of its top edge, draws with the Pen helpers and returns the y
 * of its bottom edge, which places the next one, so a change of height moves all that follows. The
 * counterfoil comes last, returns nothing and takes what is left of the sheet.
 */
#include "ui/returns/tcs_challan.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace nimbral::ui::returns {

namespace {

using nimbral::returns::Challan;
using nimbral::returns::WayOfPayment;

// The form is drawn in tenths of a millimetre on an A4 sheet.
constexpr qreal kPageWidth = 2100;
constexpr qreal kPageHeight = 2970;
// The margins are 10 mm on each side, which leaves 190 mm to draw in.
constexpr qreal kLeft = 100;
constexpr qreal kRight = 2000;
constexpr qreal kWidth = kRight - kLeft;

// Heights of type in the form's units, so Normal is 2.9 mm before scaling.
enum Size { Small = 24, Normal = 29, Large = 40, Title = 50 };

// Whole rupees with the Indian grouping of digits: 12507010 -> 1,25,07,010.
QString rupees(Money m) {
    // For 12507010 the last three digits, 010, are split off first and leave 12507. The loop then
    // takes 07 and 25 and stops at 1, which goes in front. Below 1,000 nothing is left after the
    // first step, so 500 and 0 come out without a comma. The sign is set aside and put back at the
    // end, clear of the grouping.
    const std::int64_t r = m.rupees();
    QString rest = QString::number(r < 0 ? -r : r);
    QString out = rest.right(3);
    rest.chop(3);
    while (rest.size() > 2) {
        out = rest.right(2) + QLatin1Char(',') + out;
        rest.chop(2);
    }
    if (!rest.isEmpty()) out = rest + QLatin1Char(',') + out;
    return r < 0 ? QLatin1Char('-') + out : out;
}

// An invalid date becomes an empty text, so its line on the form stays blank.
QString dmy(QDate d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Drawing helpers over the form's own units.
class Pen {
public:
    explicit Pen(QPainter& p) : p_(p) {}

    // Sizes are in pixels of the scaled painter, hence form units, and the type grows and shrinks
    // with the page. The style hint asks for another sans serif where Helvetica is not installed.
    void font(int size, bool bold = false) {
        QFont f(QStringLiteral("Helvetica"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(size);
        f.setBold(bold);
        p_.setFont(f);
    }
    // Sets the font but not the pen: the colour is that of the last box or line, and those are all
    // black. header() begins with a box, so this holds from the first text on.
    void text(const QRectF& r, const QString& s, int size = Normal, bool bold = false,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        font(size, bold);
        p_.drawText(r, flags | Qt::TextWordWrap, s);
    }
    void centred(const QRectF& r, const QString& s, int size = Normal, bool bold = false) {
        text(r, s, size, bold, Qt::AlignCenter);
    }
    void box(const QRectF& r, qreal width = 2) {
        p_.setPen(QPen(Qt::black, width));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(r);
    }
    void line(qreal x1, qreal y1, qreal x2, qreal y2, qreal width = 2) {
        p_.setPen(QPen(Qt::black, width));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    // A tick box, marked when chosen.
    void tick(const QRectF& r, bool chosen) {
        box(r);
        if (!chosen) return;
        // In a 60 by 60 box the mark runs from (12, 33) down to (25.2, 49.2) and up to (51, 9),
        // counted from the top left corner. It stays unfilled because box() has just cleared the
        // brush.
        QPainterPath mark;
        mark.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        mark.lineTo(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.18);
        mark.lineTo(r.right() - r.width() * 0.15, r.top() + r.height() * 0.15);
        p_.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.drawPath(mark);
    }
    // One character a box, as the form asks for codes and numbers.
    void chars(qreal x, qreal y, int count, qreal w, qreal h, const QString& s) {
        // All count cells are drawn whatever the text holds. A shorter text leaves the last cells
        // empty and a longer one loses its end: ten characters in six cells show only the first
        // six.
        for (int i = 0; i < count; ++i) {
            const QRectF cell(x + i * w, y, w, h);
            box(cell);
            if (i < s.size()) centred(cell, s.mid(i, 1), Large, true);
        }
    }
    // A filled value on a dotted line after its label.
    void entry(qreal x, qreal y, qreal labelWidth, qreal right, const QString& label,
               const QString& value, int size = Normal) {
        // The argument right is a position, not a width. City in identity() has x 115, a label of
        // 110 and right 1000: the dotted line goes from 225 to 1000, and the value has 765 units
        // from 235 on. The value's box ends at the height of the line, y + 46.
        text(QRectF(x, y, labelWidth, 50), label, Small);
        p_.setPen(QPen(Qt::black, 1.5, Qt::DotLine));
        p_.drawLine(QPointF(x + labelWidth, y + 46), QPointF(right, y + 46));
        text(QRectF(x + labelWidth + 10, y - 4, right - x - labelWidth - 10, 50), value, size,
             true);
    }
    void dashed(qreal y) {
        p_.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p_.drawLine(QPointF(kLeft - 40, y), QPointF(kRight + 40, y));
    }

private:
    QPainter& p_;
};

qreal header(Pen& d, qreal y) {
    d.box(QRectF(kLeft, y, 430, 170));
    d.centred(QRectF(kLeft, y + 10, 430, 60), QStringLiteral("CHALLAN NO./"), Normal, true);
    d.centred(QRectF(kLeft, y + 70, 430, 90), QStringLiteral("ITNS 281"), Title, true);
    d.centred(QRectF(kLeft + 440, y, 1020, 60),
              QStringLiteral("* Important : Please see notes overleaf before filling up the "
                             "challan"),
              Small);
    d.centred(QRectF(kLeft + 440, y + 60, 1020, 100), QStringLiteral("T.D.S./TCS TAX CHALLAN"),
              Title, true);
    d.box(QRectF(kRight - 420, y, 420, 170));
    d.centred(QRectF(kRight - 410, y, 400, 170),
              QStringLiteral("Single Copy (to be sent to the ZAO)"), Normal, true);
    return y + 170;
}

qreal taxApplicable(Pen& d, const Challan& c, qreal y) {
    const qreal h = 210;
    d.box(QRectF(kLeft, y, kWidth, h));
    d.text(QRectF(kLeft + 15, y + 10, 560, 50), QStringLiteral("Tax Applicable (Tick One)*"),
           Normal, true);
    d.text(QRectF(kLeft + 15, y + 60, 800, 50),
           QStringLiteral("TAX DEDUCTED/COLLECTED AT SOURCE FROM"), Normal, true);
    // Both ticks read the same flag, so exactly one of them is marked.
    d.tick(QRectF(kLeft + 40, y + 125, 60, 60), c.co_deducte);
    d.text(QRectF(kLeft + 115, y + 125, 500, 60), QStringLiteral("(0020) COMPANY DEDUCTEES"),
           Normal, true);
    d.tick(QRectF(kLeft + 640, y + 125, 60, 60), !c.co_deducte);
    d.text(QRectF(kLeft + 715, y + 125, 560, 60), QStringLiteral("(0021) NON-COMPANY DEDUCTEES"),
           Normal, true);
    // Assessment year and the payment code on the right.
    const qreal x = kRight - 560;
    d.line(x - 20, y, x - 20, y + h);
    d.text(QRectF(x, y + 10, 540, 50), QStringLiteral("Assessment Year"), Normal, true);
    d.chars(x + 20, y + 55, 7, 62, 62, c.company.year);
    d.text(QRectF(x, y + 130, 300, 70), QStringLiteral("Nature of Payment\nCode *"), Small, true);
    d.chars(x + 300, y + 135, 3, 62, 62, c.py_code);
    return y + h;
}

qreal identity(Pen& d, const Challan& c, qreal y) {
    const qreal h = 500;
    d.box(QRectF(kLeft, y, kWidth, h));
    d.text(QRectF(kLeft + 15, y + 20, 620, 60),
           QStringLiteral("Tax Deduction Account No. (T.A.N.)"), Normal, true);
    d.chars(kLeft + 650, y + 15, 10, 70, 70, c.company.tan_no);
    d.entry(kLeft + 15, y + 100, 200, kRight - 20, QStringLiteral("Full Name"), c.company.cname,
            Large);
    d.text(QRectF(kLeft + 15, y + 160, 900, 50),
           QStringLiteral("Complete Address with City & State"), Small, true);
    QStringList address;
    for (const QString& a : {c.company.cadd1, c.company.cadd2, c.company.cadd3, c.company.cadd4})
        if (!a.trimmed().isEmpty()) address << a.trimmed();
    const QString city = c.company.ccity.trimmed();
    // The fifth line is left out when it equals the city, which has a line of its own below. The
    // comparison is exact, so a difference in case keeps it.
    if (!c.company.cadd5.trimmed().isEmpty() && c.company.cadd5.trimmed() != city)
        address << c.company.cadd5.trimmed();
    // Blank lines are already gone, so two filled parts go on the first line and the rest on the
    // second. With cadd1, cadd3 and cadd4 filled in, cadd1 and cadd3 share the first and cadd4
    // stands on the second; with two parts or fewer the second stays blank.
    const QString first = address.mid(0, 2).join(QStringLiteral(", "));
    const QString second = address.mid(2).join(QStringLiteral(", "));
    d.entry(kLeft + 15, y + 205, 0, kRight - 20, QString(), first);
    d.entry(kLeft + 15, y + 265, 0, kRight - 20, QString(), second);
    d.entry(kLeft + 15, y + 330, 110, kLeft + 900, QStringLiteral("City"), city);
    d.entry(kLeft + 920, y + 330, 120, kRight - 20, QStringLiteral("State"),
            c.company.cstate.trimmed());
    d.entry(kLeft + 15, y + 420, 160, kLeft + 900, QStringLiteral("Tel. No."), QString());
    d.text(QRectF(kRight - 620, y + 420, 90, 60), QStringLiteral("Pin"), Normal, true);
    d.chars(kRight - 520, y + 410, 6, 70, 70, c.company.cpin);
    return y + h;
}

qreal typeOfPayment(Pen& d, const Challan& c, qreal y) {
    const qreal h = 160;
    d.box(QRectF(kLeft, y, kWidth, h));
    d.text(QRectF(kLeft + 15, y + 10, 420, 100), QStringLiteral("Type of Payment\n(Tick One)"),
           Normal, true);
    d.tick(QRectF(kLeft + 460, y + 20, 55, 55), c.type_py);
    d.text(QRectF(kLeft + 530, y + 15, 1200, 65), QStringLiteral("TDS/TCS Payable by Taxpayer"),
           Normal);
    d.text(QRectF(kRight - 160, y + 15, 140, 65), QStringLiteral("(200)"), Normal, true);
    d.tick(QRectF(kLeft + 460, y + 90, 55, 55), !c.type_py);
    d.text(QRectF(kLeft + 530, y + 85, 1200, 65),
           QStringLiteral("TDS/TCS Regular Assessment (Raised by I.T. Deptt.)"), Normal);
    d.text(QRectF(kRight - 160, y + 85, 140, 65), QStringLiteral("(400)"), Normal, true);
    return y + h;
}

qreal payments(Pen& d, const Challan& c, qreal y) {
    const qreal split = kLeft + 1080;
    const qreal row = 56;
    // The shown flag separates an empty amount from a zero one: Others has its row but no figure,
    // while a surcharge of 0 prints as 0. The total is taken from the record, not added up here.
    const struct {
        const char* label;
        Money amount;
        bool shown;
    } lines[] = {
        {"Income Tax", c.tax, true}, {"Surcharge", c.sur, true}, {"Education Cess", c.cess, true},
        {"Interest", c.int_, true},  {"Penalty", c.pen, true},   {"Others", Money(), false},
        {"Total", c.total, true},
    };
    // One row more than the table, for the heading: 8 x 56 = 448. The bank's part uses the same
    // height, so both end level.
    const qreal h = row * (std::size(lines) + 1);
    d.box(QRectF(kLeft, y, split - kLeft, h));
    const qreal amountX = kLeft + 620;
    d.line(amountX, y, amountX, y + h);
    d.text(QRectF(kLeft + 15, y, 600, row), QStringLiteral("DETAILS OF PAYMENTS"), Normal, true);
    d.centred(QRectF(amountX, y, split - amountX, row), QStringLiteral("Amount (in Rs. Only)"),
              Normal, true);
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const qreal top = y + row * (i + 1);
        d.line(kLeft, top, split, top, 1.5);
        const bool total = i + 1 == std::size(lines);
        d.text(QRectF(kLeft + 15, top, 590, row), QString::fromLatin1(lines[i].label), Normal,
               total);
        if (lines[i].shown)
            d.text(QRectF(amountX + 10, top, split - amountX - 30, row), rupees(lines[i].amount),
                   Large, true, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The bank's own part of the form.
    const QRectF bank(split + 20, y, kRight - split - 20, h);
    d.box(bank);
    d.centred(QRectF(bank.left(), y + 5, bank.width(), 55),
              QStringLiteral("FOR USE IN RECEIVING BANK"), Normal, true);
    d.text(QRectF(bank.left() + 15, y + 65, bank.width() - 30, 90),
           QStringLiteral("Debit to A/c / Cheque credited on"), Small);
    const qreal cell = 58;
    const qreal cx = bank.left() + (bank.width() - 6 * cell) / 2;
    d.chars(cx, y + 150, 6, cell, cell, QString());
    for (int i = 0; i < 6; ++i)
        d.centred(QRectF(cx + i * cell, y + 210, cell, 40), QString(QLatin1Char("DDMMYY"[i])),
                  Small);
    d.centred(QRectF(bank.left(), y + 260, bank.width(), bank.height() - 260),
              QStringLiteral("SPACE FOR BANK SEAL"), Normal, true);
    return y + h;
}

qreal totalInWords(Pen& d, const Challan& c, qreal y) {
    const qreal h = 220;
    d.box(QRectF(kLeft, y, kWidth, h));
    d.text(QRectF(kLeft + 15, y + 5, 400, 55), QStringLiteral("Total (in words)"), Normal, true);
    d.text(QRectF(kLeft + 420, y + 5, kWidth - 440, 55), c.words.simplified(), Normal, true);
    // The two arrays heads and places are matched by index and must keep the same order.
    const QString heads[] = {QStringLiteral("CRORES"),    QStringLiteral("LACS"),
                             QStringLiteral("THOUSANDS"), QStringLiteral("HUNDREDS"),
                             QStringLiteral("TENS"),      QStringLiteral("UNITS")};
    const QString places[] = {c.crore, c.lac, c.thousand, c.hundred, c.ten, c.units};
    const qreal w = (kWidth - 30) / 6;
    for (int i = 0; i < 6; ++i) {
        const QRectF cell(kLeft + 15 + i * w, y + 65, w, 140);
        d.box(cell);
        d.centred(QRectF(cell.left(), cell.top(), w, 55), heads[i], Small, true);
        d.line(cell.left(), cell.top() + 55, cell.right(), cell.top() + 55, 1.5);
        d.centred(QRectF(cell.left() + 5, cell.top() + 55, w - 10, 85), places[i].simplified(),
                  Normal, true);
    }
    return y + h;
}

qreal wayOfPayment(Pen& d, const Challan& c, qreal y) {
    const qreal h = 300;
    d.box(QRectF(kLeft, y, kWidth, h));
    const bool cash = c.cash == WayOfPayment::Cash;
    const bool cheque = c.cash == WayOfPayment::Cheque;
    d.text(QRectF(kLeft + 15, y + 15, 160, 55), QStringLiteral("Paid in"), Normal, true);
    d.tick(QRectF(kLeft + 180, y + 15, 50, 50), cash);
    d.text(QRectF(kLeft + 245, y + 15, 140, 55), QStringLiteral("Cash"), Normal);
    d.tick(QRectF(kLeft + 390, y + 15, 50, 50), c.cash == WayOfPayment::Debited);
    d.text(QRectF(kLeft + 455, y + 15, 260, 55), QStringLiteral("Debit to A/c"), Normal);
    d.tick(QRectF(kLeft + 720, y + 15, 50, 50), cheque);
    d.text(QRectF(kLeft + 785, y + 15, 160, 55), QStringLiteral("Cheque"), Normal);
    // Only what the way of payment asks for is written in.
    const QString number = !cash && c.cheque != 0 ? QString::number(c.cheque) : QString();
    // A number of 0 counts as none and leaves the line blank. Only Debited changes the label; with
    // Cash it stays Cheque No. and nothing is written after it.
    d.entry(kLeft + 960, y + 15, 300, kRight - 20,
            c.cash == WayOfPayment::Debited ? QStringLiteral("A/c No.")
                                            : QStringLiteral("Cheque No."),
            number, Large);
    // The cheque date is written for a cheque alone, and the bank for all but cash, even if the
    // record holds a value.
    d.entry(kLeft + 15, y + 95, 110, kLeft + 700, QStringLiteral("Dated"),
            cheque ? dmy(c.ch_date) : QString(), Large);
    d.entry(kLeft + 720, y + 95, 160, kRight - 20, QStringLiteral("Drawn on"),
            cash ? QString() : c.drawn, Large);
    d.text(QRectF(kLeft + 880, y + 150, 800, 40), QStringLiteral("(Name of the Bank and Branch)"),
           Small);
    d.entry(kLeft + 15, y + 215, 110, kLeft + 600, QStringLiteral("Date:"), dmy(c.date), Large);
    d.line(kLeft + 700, y + 255, kLeft + 1350, y + 255, 1.5);
    d.centred(QRectF(kLeft + 700, y + 258, 650, 45),
              QStringLiteral("Signature of person making payment"), Small);
    d.entry(kRight - 520, y + 215, 70, kRight - 20, QStringLiteral("Rs."), rupees(c.total), Large);
    return y + h;
}

void counterfoil(Pen& d, const Challan& c, qreal y) {
    // The bottom edge is fixed at 2890, which leaves 80 units below it, as much as above the
    // header. With the present sections y is 2188 and the height 702. Taller sections above take
    // their room from this one.
    const qreal h = 2890 - y;
    d.box(QRectF(kLeft, y, kWidth, h));
    d.centred(QRectF(kLeft, y + 5, kWidth, 60), QStringLiteral("Taxpayers Counterfoil"), Large,
              true);
    d.centred(QRectF(kLeft, y + 60, kWidth, 40), QStringLiteral("(To be filled up by tax payer)"),
              Small);
    const qreal right = kRight - 470;
    const bool cash = c.cash == WayOfPayment::Cash;
    // The position is moved on within the calls, so their order is the order of the rows, and For
    // Rs. uses it unchanged to share a row with the number. The last row starts at y + 630 and
    // ends at y + 680, with the bottom edge at y + 702, so one more row would not fit.
    qreal line = y + 115;
    const qreal step = 70;
    d.entry(kLeft + 15, line, 100, right, QStringLiteral("TAN"), c.company.tan_no, Large);
    d.entry(kLeft + 15, line += step, 250, right, QStringLiteral("Received from"), c.company.cname);
    d.entry(kLeft + 15, line += step, 560, right - 400,
            QStringLiteral("Cash/ Debit to A/c /Cheque No."),
            cash ? QStringLiteral("Cash")
                 : (c.cheque != 0 ? QString::number(c.cheque) : QString()));
    d.entry(right - 380, line, 150, right, QStringLiteral("For Rs."), rupees(c.total));
    d.entry(kLeft + 15, line += step, 250, right, QStringLiteral("Rs. (in words)"),
            c.words.simplified());
    d.entry(kLeft + 15, line += step, 170, right, QStringLiteral("Drawn on"),
            cash ? QString() : c.drawn);
    d.text(QRectF(kLeft + 200, line + 48, 800, 35), QStringLiteral("(Name of the Bank and Branch)"),
           Small);
    // The note on bank and branch reaches 83 units below the top of its row, more than a step of
    // 70; the extra 25 puts the next row clear of it.
    line += 25;
    d.entry(kLeft + 15, line += step, 560, right, QStringLiteral("Company/Non-Company Deductees"),
            c.co_deducte ? QStringLiteral("(0020) COMPANY DEDUCTEES")
                         : QStringLiteral("(0021) NON-COMPANY DEDUCTEES"));
    d.entry(kLeft + 15, line += step, 900, right - 150,
            QStringLiteral("on account of Tax Deducted at Source (TDS)/TCS from"),
            c.py_code + QStringLiteral("  (Code)"));
    d.entry(kLeft + 15, line += step, 410, kLeft + 900, QStringLiteral("for the Assessment Year"),
            c.company.year);
    d.text(QRectF(kLeft + 920, line, 600, 50),
           c.type_py ? QStringLiteral("Type of Payment (200)")
                     : QStringLiteral("Type of Payment (400)"),
           Small, true);
    const QRectF seal(right + 20, y + 115, kRight - right - 40, h - 135);
    d.box(seal);
    d.centred(QRectF(seal.left(), seal.top() + 10, seal.width(), 100),
              QStringLiteral("SPACE FOR BANK SEAL"), Normal, true);
    d.entry(seal.left() + 10, seal.bottom() - 75, 70, seal.right() - 10, QStringLiteral("Rs."),
            rupees(c.total));
}

} // namespace

void paintChallan(QPainter& p, const QRectF& page, const Challan& c) {
    p.save();
    // The smaller ratio fits the whole form into the page without distortion. On a page of 3000 by
    // 2970 the scale is 1 and the form moves 450 to the right; spare height stays at the bottom.
    // The shift comes before the scaling, so it is counted in page units.
    const qreal scale = std::min(page.width() / kPageWidth, page.height() / kPageHeight);
    p.translate(page.left() + (page.width() - kPageWidth * scale) / 2, page.top());
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    Pen d(p);
    // Starting from 80, the sections end at 250, 470, 970, 1130, 1578, 1808 and 2118, some with a
    // gap of 10 after them, and the cut line comes at 2158.
    qreal y = header(d, 80) + 10;
    y = taxApplicable(d, c, y);
    y = identity(d, c, y);
    y = typeOfPayment(d, c, y);
    y = payments(d, c, y) + 10;
    y = totalInWords(d, c, y) + 10;
    y = wayOfPayment(d, c, y) + 40;
    d.dashed(y);
    d.centred(QRectF(kLeft, y - 40, 300, 35), QStringLiteral("(cut here)"), Small);
    counterfoil(d, c, y + 30);
    p.restore();
}

Report tcsReport(const Challan& c) {
    Report r;
    r.name = QStringLiteral("tcs");
    r.title = QStringLiteral("Challan ITNS 281");
    // The record is captured by value, because the page may be painted after the caller's challan,
    // and the screen that filled it, are gone.
    r.paint = [c](QPainter& p, const QRectF& page) { paintChallan(p, page, c); };
    return r;
}

} // namespace nimbral::ui::returns
