#include "core/migrate/dbf_writer.h"
#include "core/migrate/migration_request.h"
#include "core/platform/fakes.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/housekeeping/housekeeping_screens.h"
#include "ui/housekeeping/migrate_screen.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace nimbral;
using ui::housekeeping::MigrateScreen;

namespace {

namespace cat = store::catalogue;
using testing::columnsOf;
using testing::DbfWriter;
using testing::recordOf;

// An earlier release's folder: one company record and its folder with one collection.
void writeOldFolder(const QString& folder) {
    QDir(folder).mkpath(QStringLiteral("b0002"));
    DbfWriter company(columnsOf(cat::company()));
    company.add(
        recordOf(cat::company(), {{"year", "2025-26"}, {"ccode", "B0002"}, {"cname", "OLD"}}));
    company.write(QDir(folder).filePath(QStringLiteral("company.dbf")));
    DbfWriter payment(columnsOf(cat::payment()));
    payment.add(recordOf(cat::payment(), {{"ccode", "B0002"}, {"ocode", "C1"}}));
    payment.write(QDir(folder).filePath(QStringLiteral("b0002/payment.dbf")));
}

struct Env : test::UiFixture {
    test::TempWorkFolder old;
    MigrateScreen* w = nullptr;
    QString chosen;
    int quits = 0;
    Env() {
        ui::registerHousekeepingScreens(screens);
        writeOldFolder(old.path());
        chosen = old.path();
    }
    bool openScreen() {
        w = open<MigrateScreen>(QStringLiteral("migrate"));
        if (!w) return false;
        w->setChooser([this](QWidget*, const QString&) { return chosen; });
        w->setQuit([this] { ++quits; });
        return true;
    }
    QLineEdit* folderBox() { return w->findChild<QLineEdit*>(QStringLiteral("folder")); }
    void press(const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
};

} // namespace

class MigrateScreenTest : public QObject {
    Q_OBJECT
private slots:
    void aFolderThatIsNoEarlierReleaseIsRefused() {
        const struct {
            const char* label;
            const char* chosen; // relative to the old folder; null = the box left empty
            const char* says;
        } cases[] = {
            {"nothing chosen", nullptr, "Choose the data folder of the earlier release"},
            {"a company folder", "b0002", "holds no tables of the earlier release"},
            {"no such folder", "gone", "does not exist"},
        };
        for (const auto& c : cases) {
            Env env;
            QVERIFY2(env.openScreen(), c.label);
            QCOMPARE(env.w->windowTitle(), QStringLiteral("Bring in Earlier Release Data"));
            if (c.chosen) {
                env.chosen = env.old.file(QString::fromLatin1(c.chosen));
                env.press("browse");
                QCOMPARE(env.folderBox()->text(), QDir::toNativeSeparators(env.chosen));
            }
            env.press("bringIn");
            QVERIFY2(env.messages.texts().size() == 1, c.label);
            QVERIFY2(env.messages.texts().first().contains(QString::fromLatin1(c.says)), c.label);
            QVERIFY2(!migrate::requestedMigration(env.work), c.label);
            QCOMPARE(env.quits, 0);
        }
    }

    // The whole folder is read before the question and before the program closes: a damaged
    // one is told at once, with the file and the reason.
    void aDamagedFolderIsRefusedBeforeAskingOrClosing() {
        const struct {
            const char* label;
            QByteArray company;
            const char* says;
        } cases[] = {
            {"garbage", QByteArray(600, '\x11'), "company.dbf"},
            {"a register code climbing out", {}, "the company code \"../x\""},
        };
        for (const auto& c : cases) {
            Env env;
            QVERIFY(env.openCompany(Env::details(QStringLiteral("A0001"), QStringLiteral("New"))));
            QVERIFY2(env.openScreen(), c.label);
            QByteArray bytes = c.company;
            if (bytes.isEmpty()) {
                DbfWriter company(columnsOf(cat::company()));
                company.add(recordOf(cat::company(), {{"year", "2025-26"}, {"ccode", "../x"}}));
                bytes = company.bytes();
            }
            QFile::remove(env.old.file(QStringLiteral("company.dbf")));
            DbfWriter::writeFile(env.old.file(QStringLiteral("company.dbf")), bytes);
            env.folderBox()->setText(env.old.path());
            env.press("bringIn");
            QVERIFY2(env.messages.shown.size() == 1, c.label);
            const ui::Message m = env.messages.shown[0];
            QVERIFY2(!m.yesNo, c.label);
            QCOMPARE(m.kind, ui::MessageKind::Stop);
            QVERIFY2(m.text.contains(QStringLiteral("cannot be brought in")), qPrintable(m.text));
            QVERIFY2(m.text.contains(QString::fromLatin1(c.says)), qPrintable(m.text));
            QVERIFY(!migrate::requestedMigration(env.work));
            QCOMPARE(env.quits, 0);
            QVERIFY(env.ctx.companyOpen());
        }
    }

    void aGoodFolderIsRequestedForTheNextStart() {
        Env env;
        QVERIFY(env.openScreen());
        env.press("browse");
        env.press("bringIn");
        // A working folder without companies has nothing to ask about.
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown[0].text.contains(QStringLiteral("started again")));
        const auto request = migrate::requestedMigration(env.work);
        QVERIFY(request);
        QCOMPARE(request->from, QDir(env.old.path()).absolutePath());
        QVERIFY(request->replace);
        QCOMPARE(env.quits, 1);
    }

    void companiesHereAreReplacedOnlyWhenTheUserSaysSo() {
        for (const bool yes : {false, true}) {
            Env env;
            QVERIFY(env.openCompany(Env::details(QStringLiteral("A0001"), QStringLiteral("New"))));
            QVERIFY(env.openScreen());
            env.folderBox()->setText(env.old.path());
            env.messages.answers = {yes};
            env.press("bringIn");
            QVERIFY(env.messages.shown[0].yesNo);
            QVERIFY(env.messages.shown[0].text.contains(QStringLiteral("already holds companies")));
            QCOMPARE(bool(migrate::requestedMigration(env.work)), yes);
            QCOMPARE(env.quits, yes ? 1 : 0);
            // The open company is closed before the program ends.
            QCOMPARE(env.ctx.companyOpen(), !yes);
        }
    }

    void theNextStartBringsTheDataInAndShowsTheSummary() {
        test::TempWorkFolder old;
        writeOldFolder(old.path());
        test::TempWorkFolder folder;
        const store::WorkFolder work(folder.path());
        ui::RecordingMessages messages;
        platform::MemoryKeyStore keys;
        QVERIFY(!ui::housekeeping::bringInRequestedMigration(work, keys, messages));
        QVERIFY(messages.shown.isEmpty());

        QVERIFY(migrate::requestMigration(work, {old.path(), true}));
        QVERIFY(ui::housekeeping::bringInRequestedMigration(work, keys, messages));
        QCOMPARE(messages.shown.size(), 1);
        const ui::Message m = messages.shown[0];
        QCOMPARE(m.kind, ui::MessageKind::Information);
        QVERIFY2(
            m.text.contains(QStringLiteral("Tables: 2, rows: 2, recycled rows: 0, refused: 0")),
            qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("B0002/payment: 1 rows")));
        QVERIFY(!migrate::requestedMigration(work));
        QVERIFY(QFileInfo::exists(work.companyDatabase(QStringLiteral("B0002"))));

        // A failure says why, and the request is gone as well.
        messages.clear();
        QVERIFY(migrate::requestMigration(work, {old.file(QStringLiteral("gone")), true}));
        QVERIFY(ui::housekeeping::bringInRequestedMigration(work, keys, messages));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, ui::MessageKind::Stop);
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("were not brought in")));
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("no such folder")));
        QVERIFY(!migrate::requestedMigration(work));
    }
};

QTEST_MAIN(MigrateScreenTest)
#include "migrate_screen_test.moc"
