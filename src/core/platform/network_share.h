#pragma once
// Whether a folder lies on a network file system. The embedded store's write-ahead log keeps
// its index in shared memory, which does not work across machines: two desktops writing one
// share can damage a database, so the program warns and points to the server setting.
#include <QString>

namespace nimbral::platform {

// A Linux mount type of a network share (cifs, smb3, nfs, nfs4, 9p, fuse.sshfs, ...).
bool isNetworkFileSystemType(const QString& type);
// The mount type holding `path` in the text of /proc/self/mountinfo: the deepest mount point
// above it, the later of two on one point. Empty when no line fits.
QString mountTypeOf(const QString& mountinfo, const QString& path);
// "\\server\share\..." or "//server/share/...".
bool isUncPath(const QString& path);
// Linux: the mount type from /proc/self/mountinfo; Windows: a UNC path or a drive the system
// calls remote; false elsewhere and when it cannot be told.
bool onNetworkShare(const QString& folder);

// What the user is told at start-up about such a working folder.
QString networkShareWarning(const QString& folder);

} // namespace nimbral::platform
