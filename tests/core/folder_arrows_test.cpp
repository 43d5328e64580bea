// The folders of src include one another one way only: a folder that reaches itself through
// its includes cannot be built, tested or understood without the rest of its circle.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// "core/returns", "ui/shell", "app", "cli": the folder a source path or include lies in.
QString folderOf(const QString& path) {
    const QStringList parts = path.split(u'/');
    if ((parts[0] == u"core" || parts[0] == u"ui") && parts.size() > 2)
        return parts[0] + u'/' + parts[1];
    return parts[0];
}

// Every include between two different folders of src: from, to, the first file that makes it.
QMap<QString, QMap<QString, QString>> folderArrows(const QString& src) {
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s+"((?:core|ui|app|cli)/[^"]+)")re"),
        QRegularExpression::MultilineOption);
    QMap<QString, QMap<QString, QString>> arrows;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(src).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString from = folderOf(rel);
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString to = folderOf(m.next().captured(1));
            if (to != from && !arrows[from].contains(to)) arrows[from][to] = rel;
        }
    }
    return arrows;
}

// A circle through `start` as "a -> b (file) -> ... -> a", or empty when there is none.
QString circleThrough(const QMap<QString, QMap<QString, QString>>& arrows, const QString& start) {
    QStringList path{start};
    QStringList files;
    QSet<QString> seen;
    std::function<bool(const QString&)> walk = [&](const QString& at) {
        for (auto a = arrows[at].cbegin(); a != arrows[at].cend(); ++a) {
            if (a.key() == start) {
                files << a.value();
                return true;
            }
            if (seen.contains(a.key())) continue;
            seen.insert(a.key());
            path << a.key();
            files << a.value();
            if (walk(a.key())) return true;
            path.removeLast();
            files.removeLast();
        }
        return false;
    };
    if (!walk(start)) return {};
    QString out = start;
    for (int i = 1; i <= path.size(); ++i)
        out += QStringLiteral(" -> %1 (%2)").arg(i < path.size() ? path[i] : start, files[i - 1]);
    return out;
}

} // namespace

TEST(FolderArrows, noFolderOfSrcReachesItselfThroughItsIncludes) {
    const auto arrows = folderArrows(QStringLiteral(NIMBRAL_SOURCE_DIR));
    ASSERT_TRUE(arrows.contains(QStringLiteral("ui/shell"))) << "sources not found";
    for (auto f = arrows.cbegin(); f != arrows.cend(); ++f) {
        const QString circle = circleThrough(arrows, f.key());
        EXPECT_TRUE(circle.isEmpty()) << circle.toStdString();
    }
}

TEST(FolderArrows, coreIncludesNoScreenAndNoProgram) {
    const auto arrows = folderArrows(QStringLiteral(NIMBRAL_SOURCE_DIR));
    for (auto f = arrows.cbegin(); f != arrows.cend(); ++f) {
        if (!f.key().startsWith(u"core/")) continue;
        for (auto a = f->cbegin(); a != f->cend(); ++a)
            EXPECT_TRUE(a.key().startsWith(u"core/"))
                << f.key().toStdString() << " includes " << a.key().toStdString() << " ("
                << a.value().toStdString() << ")";
    }
}

TEST(FolderArrows, theCircleFinderFindsACircle) {
    // The check above passes on any tree where the finder is blind; this one pins it.
    QMap<QString, QMap<QString, QString>> arrows;
    arrows[QStringLiteral("core/a")][QStringLiteral("core/b")] = QStringLiteral("a/x.h");
    arrows[QStringLiteral("core/b")][QStringLiteral("core/c")] = QStringLiteral("b/y.cpp");
    arrows[QStringLiteral("core/c")][QStringLiteral("core/a")] = QStringLiteral("c/z.cpp");
    arrows[QStringLiteral("core/d")][QStringLiteral("core/a")] = QStringLiteral("d/w.h");
    EXPECT_EQ(circleThrough(arrows, QStringLiteral("core/a")).toStdString(),
              "core/a -> core/b (a/x.h) -> core/c (b/y.cpp) -> core/a (c/z.cpp)");
    EXPECT_TRUE(circleThrough(arrows, QStringLiteral("core/d")).isEmpty());
    EXPECT_EQ(folderOf(QStringLiteral("ui/shell/screen_frame.h")), QStringLiteral("ui/shell"));
    EXPECT_EQ(folderOf(QStringLiteral("cli/main.cpp")), QStringLiteral("cli"));
}
