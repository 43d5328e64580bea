#include "core/platform/network_share.h"

#include <gtest/gtest.h>

using namespace nimbral;

namespace {
// A desktop's mounts: the root disk, a Samba share with a local disk mounted inside it, an NFS
// home, a mount point with a space, and one point mounted twice (the later hides the earlier).
const QString kMounts = QStringLiteral(
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:40 / /mnt/office rw,relatime shared:20 - cifs //srv/office rw,vers=3.1.1\n"
    "41 40 8:17 / /mnt/office/local rw shared:21 - ext4 /dev/sdb1 rw\n"
    "42 22 0:41 / /home/clerk rw - nfs4 srv:/home/clerk rw\n"
    "43 22 0:42 / /media/Tax\\040Data rw - fuse.sshfs clerk@srv:/data rw\n"
    "44 22 0:43 / /srv/data rw - nfs srv:/data rw\n"
    "45 22 8:33 / /srv/data rw - xfs /dev/sdc1 rw\n"
    "46 22 0:44 / /srv/dataset rw - smb3 //srv/x rw\n"
    "garbage line\n");
} // namespace

TEST(NetworkShare, findsTheMountThatHoldsTheFolder) {
    const struct {
        const char* path;
        const char* type;
        bool network;
    } cases[] = {
        {"/home/other/work", "ext4", false},     {"/mnt/office", "cifs", true},
        {"/mnt/office/NIMBRAL", "cifs", true},   {"/mnt/office/local/NIMBRAL", "ext4", false},
        {"/mnt/officex/NIMBRAL", "ext4", false}, // a name that only starts like the share
        {"/home/clerk/NIMBRAL/", "nfs4", true},  {"/media/Tax Data/2026", "fuse.sshfs", true},
        {"/srv/data/NIMBRAL", "xfs", false},     {"/srv/dataset", "smb3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString type = platform::mountTypeOf(kMounts, QString::fromLatin1(c.path));
        EXPECT_EQ(type, QString::fromLatin1(c.type));
        EXPECT_EQ(platform::isNetworkFileSystemType(type), c.network);
    }
    EXPECT_TRUE(platform::mountTypeOf(QString(), QStringLiteral("/x")).isEmpty());
    for (const char* t : {"9p", "smbfs", "NFS", "fuse.glusterfs"})
        EXPECT_TRUE(platform::isNetworkFileSystemType(QString::fromLatin1(t))) << t;
    for (const char* t : {"tmpfs", "overlay", "fuse.portal", "btrfs"})
        EXPECT_FALSE(platform::isNetworkFileSystemType(QString::fromLatin1(t))) << t;
}

TEST(NetworkShare, tellsUncPathsFromLocalAndDevicePaths) {
    EXPECT_TRUE(platform::isUncPath(QStringLiteral("\\\\server\\share\\NIMBRAL")));
    EXPECT_TRUE(platform::isUncPath(QStringLiteral("//server/share")));
    EXPECT_FALSE(platform::isUncPath(QStringLiteral("C:\\NIMBRAL")));
    EXPECT_FALSE(platform::isUncPath(QStringLiteral("\\\\?\\C:\\NIMBRAL")));
    EXPECT_FALSE(platform::isUncPath(QStringLiteral("\\\\.\\pipe\\x")));
    EXPECT_FALSE(platform::isUncPath(QStringLiteral("/home/clerk")));
}
