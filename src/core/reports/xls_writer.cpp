#include "core/reports/xls_writer.h"

#include "core/store/error_text.h"

#include <QDir>

#include "core/reports/compound_file.h"

#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace nimbral::reports {

namespace {

// BIFF8 record types.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDatemode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundsheet = 0x0085,
    kColinfo = 0x007D,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kLabel = 0x0204,
    kNumber = 0x0203,
    kBlank = 0x0201,
};

// The style XFs Excel expects (0..14), the default cell XF (15), then ours.
constexpr int kFirstCellXf = 16;
constexpr int kFirstCustomFormat = 164;
constexpr int kBoldFont = 5; // font index 4 does not exist in BIFF
constexpr int kMaxLabel = 255;

void u8(QByteArray& b, quint8 v) {
    b.append(char(v));
}
void u16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void u32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void f64(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}

void record(QByteArray& out, quint16 type, const QByteArray& data) {
    u16(out, type);
    u16(out, quint16(data.size()));
    out.append(data);
}

bool latin1(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 256; });
}

// Characters as an XLUnicodeString body: the option byte, then 8-bit or UTF-16LE characters.
void chars(QByteArray& b, const QString& s) {
    if (latin1(s)) {
        u8(b, 0);
        for (QChar c : s)
            u8(b, quint8(c.unicode()));
    } else {
        u8(b, 1);
        for (QChar c : s)
            u16(b, c.unicode());
    }
}

QByteArray bof(quint16 kind) {
    QByteArray d;
    u16(d, 0x0600); // BIFF8
    u16(d, kind);
    u16(d, 0x0DBB); // build
    u16(d, 0x07CC); // year
    u32(d, 0);      // file history
    u32(d, 0x0006); // lowest version that reads it
    return d;
}

QByteArray font(bool bold) {
    QByteArray d;
    u16(d, 200);               // 10 point, in twips
    u16(d, bold ? 0x0001 : 0); // the old bold bit, which readers still look at
    u16(d, 0x7FFF);            // automatic colour
    u16(d, bold ? 700 : 400);
    u16(d, 0); // no super/subscript
    u8(d, 0);  // no underline
    u8(d, 2);  // swiss family
    u8(d, 0);  // ANSI character set
    u8(d, 0);
    const QString name = QStringLiteral("Arial");
    u8(d, quint8(name.size()));
    chars(d, name);
    return d;
}

QByteArray format(int index, const QString& code) {
    QByteArray d;
    u16(d, quint16(index));
    u16(d, quint16(code.size()));
    chars(d, code);
    return d;
}

QByteArray xf(int fontIndex, int formatIndex, bool styleXf, quint8 used) {
    QByteArray d;
    u16(d, quint16(fontIndex));
    u16(d, quint16(formatIndex));
    // Locked; a style XF has the parent 0xFFF, a cell XF the Normal style (0).
    u16(d, styleXf ? 0xFFF5 : 0x0001);
    u8(d, 0x20); // general alignment, bottom
    u8(d, 0);    // no rotation
    u8(d, 0);    // no indent
    u8(d, used);
    u32(d, 0);      // no borders
    u32(d, 0);      // border colours
    u16(d, 0x20C0); // pattern colours: automatic foreground and background
    return d;
}

int formatIndexOf(XlsFormat f) {
    switch (f) {
    case XlsFormat::General:
        return 0;
    case XlsFormat::TwoDecimals:
        return kFirstCustomFormat;
    case XlsFormat::ThreeDecimals:
        return kFirstCustomFormat + 1;
    case XlsFormat::Date:
        return kFirstCustomFormat + 2;
    }
    return 0;
}

int xfOf(XlsStyle s) {
    return kFirstCellXf + (s.bold ? 4 : 0) + int(s.format);
}

// Width in characters that a value takes as the cell shows it.
int shownWidth(double v, XlsFormat f) {
    switch (f) {
    case XlsFormat::TwoDecimals:
        return int(QString::number(v, 'f', 2).size());
    case XlsFormat::ThreeDecimals:
        return int(QString::number(v, 'f', 3).size());
    case XlsFormat::Date:
        return 10;
    case XlsFormat::General:
        break;
    }
    return int(QString::number(v, 'g', 11).size());
}

QString sheetName(QString name) {
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u'_';
    name = name.left(31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace

struct XlsWriter::Cell {
    enum Kind { Label, Number, Blank };
    int row = 0;
    int col = 0;
    Kind kind = Blank;
    int xf = 15;
    double number = 0;
    QString text;
    int width = 0; // characters
};

struct XlsWriter::Sheet {
    QString name;
    qint64 spoolStart = 0;
    qint64 spoolEnd = 0;
    int rows = 0; // one past the last row with a cell
    int cols = 0; // one past the last column with a cell
    std::vector<int> widths;
};

XlsWriter::XlsWriter() = default;
XlsWriter::~XlsWriter() = default;

int XlsWriter::sheetCount() const {
    return int(sheets_.size());
}

void XlsWriter::flushSpool() {
    if (buffer_.isEmpty() || !spool_) return;
    if (spool_->write(buffer_) != buffer_.size())
        fail(store::fileFailureText(spool_->error(), spool_->fileName()));
    buffer_.clear();
}

bool XlsWriter::fail(const QString& message) {
    if (error_.isEmpty()) error_ = message;
    return false;
}

void XlsWriter::beginSheet(const QString& name, int repeatRows) {
    if (!spool_) {
        spool_ = std::make_unique<QTemporaryFile>();
        if (!spool_->open())
            fail(store::fileFailureText(spool_->error(),
                                        QDir::temp().filePath(QStringLiteral("x"))));
    }
    flushSpool();
    if (!sheets_.empty()) sheets_.back().spoolEnd = spool_->pos();
    Sheet s;
    s.name = sheetName(name);
    s.spoolStart = spool_->pos();
    s.spoolEnd = s.spoolStart;
    sheets_.push_back(std::move(s));
    repeated_.clear();
    repeatRows_ = std::clamp(repeatRows, 0, kRowsPerSheet - 1);
    row_ = 0;
}

void XlsWriter::continueSheet() {
    const QString base = sheets_.front().name;
    const int overflow = row_ - kRowsPerSheet;
    const std::vector<Cell> heading = repeated_;
    const int repeatRows = repeatRows_;
    const QString number = u' ' + QString::number(sheets_.size() + 1);
    beginSheet(base.left(31 - number.size()) + number, repeatRows);
    for (const Cell& c : heading)
        put(c);
    repeated_ = heading;
    row_ = repeatRows + overflow;
}

void XlsWriter::room() {
    if (sheets_.empty()) beginSheet(QStringLiteral("Sheet1"));
    while (row_ >= kRowsPerSheet)
        continueSheet();
}

void XlsWriter::put(const Cell& c) {
    Sheet& s = sheets_.back();
    s.rows = std::max(s.rows, c.row + 1);
    s.cols = std::max(s.cols, c.col + 1);
    if (int(s.widths.size()) <= c.col) s.widths.resize(c.col + 1, 0);
    s.widths[c.col] = std::max(s.widths[c.col], c.width);
    QByteArray& b = buffer_;
    switch (c.kind) {
    case Cell::Label: {
        const bool narrow = latin1(c.text);
        u16(b, kLabel);
        u16(b, quint16(9 + c.text.size() * (narrow ? 1 : 2)));
        u16(b, quint16(c.row));
        u16(b, quint16(c.col));
        u16(b, quint16(c.xf));
        u16(b, quint16(c.text.size()));
        chars(b, c.text);
        break;
    }
    case Cell::Number:
        u16(b, kNumber);
        u16(b, 14);
        u16(b, quint16(c.row));
        u16(b, quint16(c.col));
        u16(b, quint16(c.xf));
        f64(b, c.number);
        break;
    case Cell::Blank:
        u16(b, kBlank);
        u16(b, 6);
        u16(b, quint16(c.row));
        u16(b, quint16(c.col));
        u16(b, quint16(c.xf));
        break;
    }
    if (b.size() >= (1 << 16)) flushSpool();
}

void XlsWriter::cell(const Cell& given) {
    if (given.col < 0 || given.col >= kColumns) return;
    room();
    Cell c = given;
    c.row = row_;
    put(c);
    if (row_ < repeatRows_ && sheets_.size() == 1) repeated_.push_back(c);
}

void XlsWriter::text(int col, const QString& s, XlsStyle style) {
    Cell c;
    c.col = col;
    c.kind = Cell::Label;
    c.xf = xfOf(style);
    c.text = s.left(kMaxLabel);
    c.width = int(c.text.size()) + (style.bold ? 1 + int(c.text.size()) / 8 : 0);
    cell(c);
}

void XlsWriter::number(int col, double v, XlsStyle style) {
    Cell c;
    c.col = col;
    c.kind = Cell::Number;
    c.xf = xfOf(style);
    c.number = v;
    c.width = shownWidth(v, style.format) + (style.bold ? 1 : 0);
    cell(c);
}

void XlsWriter::money(int col, Money m, XlsStyle style) {
    number(col, double(m.paise()) / 100.0, style);
}

void XlsWriter::rate(int col, Rate r, XlsStyle style) {
    number(col, double(r.thousandths()) / 1000.0, style);
}

void XlsWriter::integer(int col, qint64 v, XlsStyle style) {
    number(col, double(v), style);
}

void XlsWriter::date(int col, QDate d, XlsStyle style) {
    if (!d.isValid()) {
        blank(col, style);
        return;
    }
    // Day numbers of the 1900 date system, which counts from 30 December 1899 past March 1900.
    number(col, double(QDate(1899, 12, 30).daysTo(d)), style);
}

void XlsWriter::blank(int col, XlsStyle style) {
    Cell c;
    c.col = col;
    c.kind = Cell::Blank;
    c.xf = xfOf(style);
    cell(c);
}

void XlsWriter::endRow() {
    ++row_;
}

void XlsWriter::skipRows(int n) {
    row_ += std::max(n, 0);
}

bool XlsWriter::write(QIODevice& out) {
    if (sheets_.empty()) beginSheet(QStringLiteral("Sheet1"));
    flushSpool();
    sheets_.back().spoolEnd = spool_->pos();
    if (!error_.isEmpty()) return false;

    // Workbook globals, with the sheets' positions filled in once the sizes are known.
    QByteArray globals;
    record(globals, kBof, bof(0x0005));
    {
        QByteArray d;
        u16(d, 1200); // UTF-16
        record(globals, kCodepage, d);
    }
    {
        QByteArray d;
        for (quint16 v : {360, 270, 14940, 9150, 0x0038, 0, 0, 1, 600})
            u16(d, v);
        record(globals, kWindow1, d);
    }
    {
        QByteArray d;
        u16(d, 0); // the 1900 date system
        record(globals, kDatemode, d);
    }
    for (int i = 0; i < 4; ++i)
        record(globals, kFont, font(false));
    record(globals, kFont, font(true)); // index 5
    record(globals, kFormat, format(kFirstCustomFormat, QStringLiteral(".00")));
    record(globals, kFormat, format(kFirstCustomFormat + 1, QStringLiteral(".000")));
    record(globals, kFormat, format(kFirstCustomFormat + 2, QStringLiteral("dd/mm/yyyy")));
    record(globals, kXf, xf(0, 0, true, 0x00));
    for (int i = 1; i < 15; ++i)
        record(globals, kXf, xf(i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, 0xF4));
    record(globals, kXf, xf(0, 0, false, 0x00));
    for (bool bold : {false, true})
        for (XlsFormat f : {XlsFormat::General, XlsFormat::TwoDecimals, XlsFormat::ThreeDecimals,
                            XlsFormat::Date}) {
            const quint8 used = quint8((f != XlsFormat::General ? 0x04 : 0) | (bold ? 0x08 : 0));
            record(globals, kXf, xf(bold ? kBoldFont : 0, formatIndexOf(f), false, used));
        }
    {
        QByteArray d;
        u16(d, 0x8000); // built-in style on XF 0
        u8(d, 0);       // Normal
        u8(d, 0xFF);
        record(globals, kStyle, d);
    }
    std::vector<int> positionAt;
    for (const Sheet& s : sheets_) {
        QByteArray d;
        u32(d, 0); // filled below
        u8(d, 0);  // visible
        u8(d, 0);  // worksheet
        u8(d, quint8(s.name.size()));
        chars(d, s.name);
        positionAt.push_back(int(globals.size()) + 4);
        record(globals, kBoundsheet, d);
    }
    record(globals, kEof, {});

    // Each sheet: its head, the spooled cells, its tail.
    std::vector<QByteArray> heads, tails;
    qint64 position = globals.size();
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const Sheet& s = sheets_[i];
        QByteArray head;
        record(head, kBof, bof(0x0010));
        for (int c = 0; c < s.cols; ++c) {
            if (s.widths[c] == 0) continue;
            QByteArray d;
            u16(d, quint16(c));
            u16(d, quint16(c));
            u16(d, quint16(std::min(s.widths[c] + 2, 255) * 256));
            u16(d, 15);
            u16(d, 0);
            u16(d, 0);
            record(head, kColinfo, d);
        }
        {
            QByteArray d;
            u32(d, 0);
            u32(d, quint32(s.rows));
            u16(d, 0);
            u16(d, quint16(s.cols));
            u16(d, 0);
            record(head, kDimensions, d);
        }
        QByteArray tail;
        {
            QByteArray d;
            u16(d, i == 0 ? 0x06B6 : 0x00B6); // the first sheet is the selected one
            u16(d, 0);
            u16(d, 0);
            u32(d, 64); // automatic gridline colour
            u16(d, 0);
            u16(d, 0);
            u32(d, 0);
            record(tail, kWindow2, d);
        }
        record(tail, kEof, {});
        qToLittleEndian(quint32(position), globals.data() + positionAt[i]);
        position += head.size() + (s.spoolEnd - s.spoolStart) + tail.size();
        heads.push_back(std::move(head));
        tails.push_back(std::move(tail));
    }

    const qint64 streamSize = position;
    const bool ok =
        writeCompoundFile(out, QStringLiteral("Workbook"), streamSize, [&](QIODevice& dev) {
            if (dev.write(globals) != globals.size()) return false;
            for (size_t i = 0; i < sheets_.size(); ++i) {
                if (dev.write(heads[i]) != heads[i].size()) return false;
                if (!spool_->seek(sheets_[i].spoolStart)) return false;
                qint64 left = sheets_[i].spoolEnd - sheets_[i].spoolStart;
                while (left > 0) {
                    const QByteArray chunk = spool_->read(std::min<qint64>(left, 1 << 20));
                    if (chunk.isEmpty()) return false;
                    if (dev.write(chunk) != chunk.size()) return false;
                    left -= chunk.size();
                }
                if (dev.write(tails[i]) != tails[i].size()) return false;
            }
            return true;
        });
    spool_->seek(spool_->size());
    if (!ok) {
        const auto* file = qobject_cast<QFileDevice*>(&out);
        return fail(file ? store::fileFailureText(file->error(), file->fileName())
                         : QStringLiteral("The workbook cannot be written."));
    }
    return true;
}

bool XlsWriter::save(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(store::fileFailureText(file.error(), path));
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return fail(store::fileFailureText(file.error(), path));
    return true;
}

} // namespace nimbral::reports
