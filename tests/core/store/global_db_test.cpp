#include "core/store/global_db.h"

#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral::store;

namespace {
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray shipped(const QString& name) {
    QFile f(QStringLiteral(NIMBRAL_DATA_SOURCE_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(GlobalDatabase, firstStartLoadsReferenceDataOnceAndMakesOneRecordTables) {
    nimbral::test::TempWorkFolder folder;
    const WorkFolder work(folder.path());
    {
        auto db = openGlobalDatabase(work);
        Tables t(*db);
        EXPECT_EQ(t.count(QStringLiteral("state")), 38);
        EXPECT_GT(t.count(QStringLiteral("trate")), 100);
        EXPECT_EQ(t.count(QStringLiteral("version")), 1);
        EXPECT_EQ(t.count(QStringLiteral("backdt")), 1);
        EXPECT_FALSE(t.select(QStringLiteral("backdt"))[0].date(QStringLiteral("date")).isValid());
        EXPECT_TRUE(t.hasTag(QStringLiteral("bankmast"), QStringLiteral("bankcode")));
        EXPECT_TRUE(t.hasTag(QStringLiteral("trate"), QStringLiteral("ys")));
        EXPECT_EQ(t.fieldCount(QStringLiteral("company")), 55);
        const auto others = t.select(QStringLiteral("state"))[35];
        EXPECT_EQ(others.text(QStringLiteral("name")), QStringLiteral("OTHERS"));
        EXPECT_EQ(others.text(QStringLiteral("code")), QStringLiteral("99"));
        EXPECT_TRUE(ensureTtrate(t));
        EXPECT_FALSE(ensureTtrate(t));
        EXPECT_EQ(t.count(QStringLiteral("TTRATE")), t.count(QStringLiteral("trate")));
    }
    auto again = openGlobalDatabase(work);
    Tables t(*again);
    EXPECT_EQ(t.count(QStringLiteral("state")), 38);
    EXPECT_EQ(t.count(QStringLiteral("version")), 1);
}

TEST(GlobalDatabase, malformedReferenceFileStopsStartUpNamingFileAndLine) {
    nimbral::test::TempWorkFolder data;
    for (const char* n : {"state.csv", "ministry.csv", "section.csv", "trate.csv"})
        writeFile(data.file(QString::fromLatin1(n)), shipped(QString::fromLatin1(n)));
    QByteArray sections = shipped(QStringLiteral("section.csv"));
    const int thirdLine = sections.indexOf('\n', sections.indexOf('\n') + 1) + 1;
    sections.insert(thirdLine, "ZZ,Broken line without its third column\n");
    writeFile(data.file(QStringLiteral("section.csv")), sections);

    nimbral::test::TempWorkFolder folder;
    try {
        openGlobalDatabase(WorkFolder(folder.path()), data.path());
        FAIL() << "a malformed file was accepted";
    } catch (const ReferenceDataError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("section.csv")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.message().toStdString();
    }
    // Nothing half-loaded stays behind: the next start with good data loads cleanly.
    writeFile(data.file(QStringLiteral("section.csv")), shipped(QStringLiteral("section.csv")));
    auto db = openGlobalDatabase(WorkFolder(folder.path()), data.path());
    EXPECT_EQ(Tables(*db).count(QStringLiteral("section")), 25);
}
