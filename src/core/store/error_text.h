#pragma once
// What a person is told when the store or a file fails: never SQL or a library's words.
// Every StoreError the store raises carries one of these texts (the library's own message
// stays in StoreError::detail for the program), and file writers use the same texts, so
// every screen and nimbral-cli say the same thing.
#include <QFileDevice>
#include <QString>

namespace nimbral::store {

// "The disk is full: nothing was written. (folder)"
QString diskFullText(const QString& folder);
// "The folder ... cannot be written: nothing was written."
QString readOnlyText(const QString& folder);
// The server went away in the middle of a unit of work.
QString connectionLostText();
// A file of the store that is not a database or is damaged.
QString damagedText(const QString& file);
// Anything else: the data could not be read or written, and where.
QString failedText(const QString& file);

// The text for a failure SQLite reported with its primary result code on a database file.
QString sqliteFailureText(int code, const QString& file);
// The text for a file that could not be written (a QFile/QSaveFile error), naming the file.
QString fileFailureText(QFileDevice::FileError error, const QString& path);
// True when the folder's disk has no room left for `bytes` more (a failed write told so).
bool diskFull(const QString& folder, qint64 bytes = 1);

} // namespace nimbral::store
