#include "core/reports/compound_file.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>

namespace nimbral::reports {

namespace {

constexpr qint64 kSector = 512;
constexpr qint64 kMiniStreamCutoff = 4096;
constexpr int kHeaderDifat = 109;
constexpr quint32 kDifatSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(QByteArray& b, qint64 at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, qint64 at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry.
void entry(QByteArray& dir, int index, const QString& name, quint8 type, quint32 child,
           quint32 start, quint32 size) {
    const qint64 at = qint64(index) * 128;
    for (int i = 0; i < name.size() && i < 31; ++i)
        put16(dir, at + 2 * i, name[i].unicode());
    put16(dir, at + 64, quint16((std::min<int>(int(name.size()), 31) + 1) * 2));
    dir[at + 66] = char(type);
    dir[at + 67] = 1; // black
    put32(dir, at + 68, kNoStream);
    put32(dir, at + 72, kNoStream);
    put32(dir, at + 76, child);
    put32(dir, at + 116, start);
    put32(dir, at + 120, size);
}

} // namespace

bool writeCompoundFile(QIODevice& out, const QString& streamName, qint64 streamSize,
                       const std::function<bool(QIODevice&)>& writeStream) {
    const qint64 stored = std::max(streamSize, kMiniStreamCutoff);
    if (stored > 0x7FFFFFFF) return false;
    const qint64 streamSectors = (stored + kSector - 1) / kSector;
    // FAT sectors must cover every sector, themselves and the DIFAT sectors included.
    qint64 fat = 1, difat = 0;
    for (;;) {
        difat = fat > kHeaderDifat ? (fat - kHeaderDifat + 126) / 127 : 0;
        const qint64 total = streamSectors + fat + difat + 1;
        if (fat * 128 >= total) break;
        ++fat;
    }
    const qint64 firstFat = streamSectors;
    const qint64 firstDifat = firstFat + fat;
    const qint64 dirSector = firstDifat + difat;

    QByteArray header(kSector, '\0');
    const char signature[] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                              char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
    std::copy(signature, signature + 8, header.data());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version 3
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // 512-byte sectors
    put16(header, 32, 6);      // 64-byte mini sectors
    put32(header, 44, quint32(fat));
    put32(header, 48, quint32(dirSector));
    put32(header, 56, quint32(kMiniStreamCutoff));
    put32(header, 60, kEndOfChain); // no mini FAT
    put32(header, 64, 0);
    put32(header, 68, difat ? quint32(firstDifat) : kEndOfChain);
    put32(header, 72, quint32(difat));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(header, 76 + 4 * i, i < fat ? quint32(firstFat + i) : kFree);
    if (out.write(header) != header.size()) return false;

    const qint64 before = out.pos();
    if (!writeStream(out)) return false;
    if (!out.isSequential() && out.pos() - before != streamSize) return false;
    const QByteArray pad(streamSectors * kSector - streamSize, '\0');
    if (out.write(pad) != pad.size()) return false;

    QByteArray table(fat * kSector, char(0xFF));
    for (qint64 s = 0; s < streamSectors; ++s)
        put32(table, 4 * s, s + 1 < streamSectors ? quint32(s + 1) : kEndOfChain);
    for (qint64 s = 0; s < fat; ++s)
        put32(table, 4 * (firstFat + s), kFatSect);
    for (qint64 s = 0; s < difat; ++s)
        put32(table, 4 * (firstDifat + s), kDifatSect);
    put32(table, 4 * dirSector, kEndOfChain);
    if (out.write(table) != table.size()) return false;

    // DIFAT sectors: 127 further FAT sector numbers each, then the next DIFAT sector.
    QByteArray difatBytes(difat * kSector, char(0xFF));
    for (qint64 k = 0; k < difat; ++k) {
        for (int i = 0; i < 127; ++i) {
            const qint64 n = kHeaderDifat + k * 127 + i;
            if (n < fat) put32(difatBytes, k * kSector + 4 * i, quint32(firstFat + n));
        }
        put32(difatBytes, k * kSector + 508,
              k + 1 < difat ? quint32(firstDifat + k + 1) : kEndOfChain);
    }
    if (out.write(difatBytes) != difatBytes.size()) return false;

    QByteArray dir(kSector, '\0');
    for (int i = 0; i < 4; ++i) {
        put32(dir, i * 128 + 68, kNoStream);
        put32(dir, i * 128 + 72, kNoStream);
        put32(dir, i * 128 + 76, kNoStream);
    }
    entry(dir, 0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    entry(dir, 1, streamName, 2, kNoStream, 0, quint32(stored));
    return out.write(dir) == dir.size();
}

} // namespace nimbral::reports
