#pragma once
// Pushing written bytes out of the system's cache, so a power cut after a step that
// counts as done (a key stored, a backup dated) cannot undo it.
#include <QString>

namespace nimbral::platform {

// Flushes a file's contents to the disk. False when it cannot be opened or flushed.
bool syncFile(const QString& path);
// Flushes a folder's entries (a file renamed into it) to the disk. Windows keeps no such
// cache of a folder: there it only checks that the folder exists.
bool syncFolder(const QString& path);

// Removes the unfinished copies (name.XXXXXX) that a write of `path` through QSaveFile left
// when the program was killed before it could finish or cancel them.
void removeUnfinishedSaves(const QString& path);

} // namespace nimbral::platform
