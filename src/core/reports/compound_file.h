#pragma once
// The compound document container (version 3, 512-byte sectors) around one stream, as the
// legacy Office files use it: header, the stream's sectors in one run, the allocation table
// (with DIFAT sectors once it needs more than the header's 109 entries) and one directory
// sector with the root entry and the stream.
#include <QIODevice>
#include <QString>
#include <functional>

namespace nimbral::reports {

// Writes a document holding one stream of streamSize bytes, which writeStream puts on the
// device in one go. A stream under 4,096 bytes is padded with zeros to that size so that it
// lives in ordinary sectors rather than the mini stream.
bool writeCompoundFile(QIODevice& out, const QString& streamName, qint64 streamSize,
                       const std::function<bool(QIODevice&)>& writeStream);

} // namespace nimbral::reports
