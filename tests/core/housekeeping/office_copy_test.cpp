#include "core/housekeeping/office_copy.h"

#include "core/housekeeping/backup.h"
#include "core/housekeeping/restore.h"
#include "core/platform/fakes.h"
#include "core/store/backend.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using housekeeping::OfficeStore;

namespace {

const QStringList kCodes = {QStringLiteral("AB001"), QStringLiteral("CD002")};

// An office with what a copy must carry: money, dates, empty dates, deleted rows, record
// numbers past a pack, the rebuild's tags, a legacy-width layout and the data version.
void fillOffice(const store::WorkFolder& work) {
    auto global = store::openGlobalDatabase(work);
    store::Tables g(*global);
    for (const QString& code : kCodes) {
        g.append(QStringLiteral("company"), {{QStringLiteral("ccode"), code},
                                             {QStringLiteral("year"), QStringLiteral("2026-27")},
                                             {QStringLiteral("l_date"), QDate(2026, 6, 30)}});
        store::createCompanyTables(work, code);
        auto db = store::openCompanyDatabase(work, code);
        store::Tables t(*db);
        for (const store::TagDef& tag : store::catalogue::tagsOf(
                 store::catalogue::quietRebuildTags(), QStringLiteral("payment")))
            t.makeTag(tag);
        qint64 last = 0;
        for (int i = 1; i <= 260; ++i)
            last = t.append(
                QStringLiteral("payment"),
                {{QStringLiteral("ccode"), code},
                 {QStringLiteral("year"), QStringLiteral("2026-27")},
                 {QStringLiteral("dno"), QStringLiteral("D%1").arg(i)},
                 {QStringLiteral("ocode"), QStringLiteral("O%1").arg(i % 7)},
                 {QStringLiteral("oname"), QStringLiteral("Party \"%1\" 'x'").arg(i)},
                 {QStringLiteral("date"), QDate(2026, 4, 1).addDays(i % 300)},
                 {QStringLiteral("dp_date"), i % 3 ? QVariant() : QVariant(QDate(2026, 7, 7))},
                 {QStringLiteral("amount"), QVariant::fromValue(Money::fromPaise(100000 + i * 37))},
                 {QStringLiteral("total_tds"), QVariant::fromValue(Money::fromPaise(i * 113))}});
        t.remove(QStringLiteral("payment"), 5);
        t.remove(QStringLiteral("payment"), 17);
        t.remove(QStringLiteral("payment"), last); // the highest number only in the recycle table
        t.restore(QStringLiteral("payment"), 17);
        t.remove(QStringLiteral("payment"), last - 1);
        t.pack(QStringLiteral("payment")); // ... and then gone: numbering must still pass it
        t.remove(QStringLiteral("payment"), 9);
        t.create({QStringLiteral("legacy"),
                  {{QStringLiteral("name"), store::FieldType::Text, 3, 0},
                   {QStringLiteral("rate"), store::FieldType::Number, 6, 3}}});
        t.append(QStringLiteral("legacy"), {{QStringLiteral("name"), QStringLiteral("abc")},
                                            {QStringLiteral("rate"), QStringLiteral("12.345")}});
    }
}

// Everything a database holds that a copy must keep, as text.
QStringList dump(store::Database& db, bool global = false) {
    store::Tables t(db);
    QStringList out;
    QStringList tables;
    {
        store::Statement st =
            db.prepare(QStringLiteral("SELECT DISTINCT tbl FROM nimbral_layout ORDER BY tbl"));
        while (st.step())
            tables << st.text(0);
    }
    for (const QString& name : tables) {
        const store::TableDef def = t.layout(name);
        QStringList layout;
        for (const store::FieldDef& f : def.fields)
            layout << QStringLiteral("%1 %2 %3.%4")
                          .arg(f.name)
                          .arg(int(f.type))
                          .arg(f.width)
                          .arg(f.decimals);
        out << name + QStringLiteral(": ") + layout.join(u", ");
        for (const QString& tag : t.tags(name))
            out << QStringLiteral("tag %1 %2 (%3)")
                       .arg(tag, t.tagExpression(name, tag), t.tagFields(name, tag).join(u'+'));
        QStringList cols{QStringLiteral("recno")};
        for (const store::FieldDef& f : def.fields)
            cols << store::quoted(f.name);
        for (const QString& table : {def.name, store::recycleName(def.name)}) {
            store::Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY recno")
                                                 .arg(cols.join(u", "), store::quoted(table)));
            while (st.step()) {
                QStringList row{table};
                for (int i = 0; i < st.columnCount(); ++i)
                    row << (st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
                out << row.join(u'|');
            }
        }
    }
    if (!global) return out;
    store::Statement v = db.prepare(QStringLiteral("SELECT version FROM nimbral_data_version"));
    while (v.step())
        out << QStringLiteral("data version ") + v.text(0);
    return out;
}

struct Office {
    QStringList global;
    QList<QStringList> companies;
    QList<qint64> nextNumbers; // what the next collection of each company is numbered
};

// Reads an office through its working folder's settings (embedded or server), then appends
// one collection to each company to see where numbering goes on.
Office readOffice(const store::WorkFolder& work) {
    Office o;
    o.global = dump(*store::openGlobalDatabase(work), true);
    for (const QString& code : kCodes) {
        auto db = store::openCompanyDatabase(work, code);
        o.companies << dump(*db);
        o.nextNumbers << store::Tables(*db).append(QStringLiteral("payment"), {});
    }
    return o;
}

void expectSame(const Office& a, const Office& b) {
    EXPECT_EQ(a.global, b.global);
    ASSERT_EQ(a.companies.size(), b.companies.size());
    for (int i = 0; i < a.companies.size(); ++i) {
        SCOPED_TRACE(kCodes[i].toStdString());
        EXPECT_EQ(a.companies[i], b.companies[i]);
    }
    EXPECT_EQ(a.nextNumbers, b.nextNumbers);
}

} // namespace

TEST(OfficeCopy, roundTripThroughTheServerLeavesIdenticalTables) {
    NIMBRAL_NEED_BACKEND(test::Backend::Postgres);
    test::TestStores server(test::Backend::Postgres);
    test::TempWorkFolder first, second, viaServer;
    const store::WorkFolder a(first.path()), b(second.path()), s(viaServer.path());
    fillOffice(a);

    const auto up =
        housekeeping::copyOffice(OfficeStore{a.root(), {}}, OfficeStore{{}, server.connection()});
    ASSERT_TRUE(up.ok) << up.message.toStdString();
    EXPECT_EQ(up.companies, kCodes);
    const auto down =
        housekeeping::copyOffice(OfficeStore{{}, server.connection()}, OfficeStore{b.root(), {}});
    ASSERT_TRUE(down.ok) << down.message.toStdString();
    // Counted table by table, the same both ways.
    ASSERT_EQ(up.counts.size(), down.counts.size());
    for (int i = 0; i < up.counts.size(); ++i) {
        EXPECT_EQ(up.counts[i].table, down.counts[i].table);
        EXPECT_EQ(up.counts[i].rows, down.counts[i].rows) << up.counts[i].table.toStdString();
    }

    // A folder set to the server reads the same office as the copied-back folder.
    for (const QString& code : kCodes)
        QDir().mkpath(s.companyDir(code));
    server.configure(s);
    const Office original = readOffice(a);
    expectSame(original, readOffice(b));
    expectSame(original, readOffice(s));

    // The copy took the server's statistics of what it filled (only ANALYZE writes pg_stats),
    // so the first e-return after it is planned on real row counts.
    auto company = store::openCompanyDatabase(s, kCodes[0]);
    store::Statement st = company->prepare(
        QStringLiteral("SELECT count(*) FROM pg_stats WHERE schemaname = current_schema() AND "
                       "tablename = 'payment'"));
    ASSERT_TRUE(st.step());
    EXPECT_GT(st.integer(0), 0);
}

TEST(OfficeCopy, refusesATargetHoldingDataUnlessReplacingAndThenReplacesItWhole) {
    test::TempWorkFolder first, second;
    const store::WorkFolder a(first.path()), b(second.path());
    fillOffice(a);
    store::openGlobalDatabase(b); // a folder the program has started in once
    QDir().mkpath(b.companyDir(QStringLiteral("AB001")));
    QFile(b.companyDatabase(QStringLiteral("AB001"))).open(QIODevice::WriteOnly);

    const auto refused = housekeeping::copyOffice({a.root(), {}}, {b.root(), {}});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("--replace")))
        << refused.message.toStdString();
    EXPECT_EQ(QFileInfo(b.companyDatabase(QStringLiteral("AB001"))).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(b.companyDatabase(QStringLiteral("CD002"))));

    housekeeping::OfficeCopyOptions replace;
    replace.replace = true;
    const auto copied = housekeeping::copyOffice({a.root(), {}}, {b.root(), {}}, replace);
    ASSERT_TRUE(copied.ok) << copied.message.toStdString();
    EXPECT_TRUE(QFileInfo(b.return27eqDir(QStringLiteral("CD002"))).isDir());
    // Nothing is left beside the placed files.
    for (const QString& f : QDir(b.root()).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith(QStringLiteral(".copy-part"))) << f.toStdString();
    expectSame(readOffice(a), readOffice(b));

    EXPECT_FALSE(housekeeping::copyOffice({a.root(), {}}, {a.root(), {}}, replace).ok);
    // A folder set to a server holds no data of its own to copy.
    store::setStoreBackend(b, {store::StoreBackend::Kind::Server, QStringLiteral("host=x")});
    const auto stale = housekeeping::copyOffice({b.root(), {}}, {a.root(), {}}, replace);
    EXPECT_FALSE(stale.ok);
    EXPECT_TRUE(stale.message.contains(QStringLiteral("server"))) << stale.message.toStdString();
}

TEST(OfficeCopy, exitBackupOfAServerFolderRestoresIntoAPlainFolder) {
    NIMBRAL_NEED_BACKEND(test::Backend::Postgres);
    test::TestStores server(test::Backend::Postgres);
    test::TempWorkFolder plain, onServer, restored, backupRoot;
    const store::WorkFolder a(plain.path()), s(onServer.path()), r(restored.path());
    fillOffice(a);
    server.configure(s);
    ASSERT_TRUE(housekeeping::copyOffice({a.root(), {}}, {{}, server.connection()}).ok);
    for (const QString& code : kCodes)
        QDir().mkpath(s.return27eqDir(code));
    {
        QFile ret(QDir(s.return27eqDir(QStringLiteral("AB001"))).filePath("27EQ.txt"));
        ASSERT_TRUE(ret.open(QIODevice::WriteOnly));
        ret.write("FH^1\n");
    }

    auto global = store::openGlobalDatabase(s);
    ASSERT_TRUE(global->onServer());
    platform::FixedDrives drives({backupRoot.path()});
    const auto backup =
        housekeeping::ncback(s, *global, QStringLiteral("2026-27"), drives, QDate(2026, 7, 15));
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    EXPECT_EQ(housekeeping::checkRestoreArchive(backup.archive).companies, kCodes);

    const auto result =
        housekeeping::restoreArchive(r, backup.archive, QDateTime::currentDateTime());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(r.return27eqDir(QStringLiteral("AB001"))).filePath("27EQ.txt")));
    // The backup stamped its date on the server after the copy; the rest is as it was.
    Office fromServer = readOffice(s);
    Office fromBackup = readOffice(r);
    EXPECT_EQ(fromServer.companies, fromBackup.companies);
    EXPECT_EQ(fromServer.nextNumbers, fromBackup.nextNumbers);
    EXPECT_EQ(store::Tables(*store::openGlobalDatabase(r))
                  .first(QStringLiteral("company"))
                  ->date(QStringLiteral("l_date")),
              QDate(2026, 6, 30));
}
