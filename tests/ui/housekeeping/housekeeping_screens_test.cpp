#include "core/base/release_calendar.h"
#include "core/housekeeping/backup.h"
#include "core/housekeeping/restore.h"
#include "core/store/company_tables.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/housekeeping/housekeeping_screens.h"
#include "ui/housekeeping/restore_screen.h"
#include "ui/housekeeping/upgrade_screen.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;
namespace cal = nimbral::calendar;
namespace hk = nimbral::housekeeping;

namespace {

// Both questions are compared whole with what the screen showed, so spacing and punctuation count.
const QString kBackupQuestion = QStringLiteral("Have you taken full \"NIMBRAL\" folder backup ?");
const QString kConfirmQuestion =
    QStringLiteral("You are confirming that you have taken backup of your \"NIMBRAL Folder\", "
                   "Data lost reposibility is total Yours,Continue ");

struct Env : test::UiFixture {
    // Raised by the quit callback in place of ending the program, so a test can tell whether and
    // how often a screen asked for it.
    int quits = 0;
    Env() {
        ui::registerHousekeepingScreens(screens);
        for (const char* code : {"AB001", "CD002"}) {
            // Both companies start in the source year only, so nextYearRecords() is 0 until an
            // upgrade adds to it.
            tables.append(QStringLiteral("company"), {{"ccode", code}, {"year", cal::kSourceYear}});
            store::createCompanyTables(work, QString::fromLatin1(code));
        }
    }
    int nextYearRecords() {
        return tables.count(QStringLiteral("company"),
                            store::Where::equals({{"year", cal::kNextYear}}));
    }
    // Passes on a null result without touching it, so callers check the pointer first. The
    // callback is set once the screen is open.
    template <class T> T* openWithQuit(const QString& name) {
        auto* w = open<T>(name);
        if (w) w->setQuit([this] { ++quits; });
        return w;
    }
};

} // namespace

class HousekeepingScreensTest : public QObject {
    Q_OBJECT
private slots:
    void upgradeAsksAboutTheBackupThenCarriesEveryCompany() {
        const struct {
            const char* label;
            QList<bool> answers;
            QStringList texts;
        } cases[] = {
            {"own backup confirmed",
             {true, true},
             {kBackupQuestion, kConfirmQuestion, "Upgrade will start ", "Software Upgraded"}},
            {"no backup of its own",
             {false},
             {kBackupQuestion, "Backup in Progress ", "Backup in Progress,Upgrade will start",
              "Software Upgraded"}},
        };
        // A new Env for each case keeps the messages and company rows of the first out of the
        // counts of the second.
        for (const auto& c : cases) {
            Env env;
            env.messages.answers = c.answers;
            auto* w = env.openWithQuit<ui::housekeeping::UpgradeScreen>("upgrade");
            QVERIFY2(w, c.label);
            QCOMPARE(w->windowTitle(),
                     QStringLiteral("Upgrading Software for AY ") + cal::kTargetYear);
            // Not closable while it works.
            QVERIFY2(!w->close(), c.label);
            // The screen goes away by itself when the work is done. The checks below read finished
            // results only because of this wait.
            QTRY_VERIFY2(!env.screen(QStringLiteral("upgrade")), c.label);
            QCOMPARE(env.messages.texts(), c.texts);
            QCOMPARE(env.quits, 0);
            // One new record for each of AB001 and CD002.
            QCOMPARE(env.nextYearRecords(), 2);
            QCOMPARE(env.session.xyear, cal::startupYear(env.clock.today()));
            // The upgrade backup went into the working folder, there being no backup drive.
            QVERIFY2(QFile::exists(QDir(env.work.file(hk::kBackupFolder))
                                       .filePath(hk::upgradeArchiveName(env.clock.today()))),
                     c.label);
        }
    }

    void refusingTheConfirmationEndsTheProgramWithNothingChanged() {
        Env env;
        env.messages.answers = {true, false};
        QVERIFY(env.openWithQuit<ui::housekeeping::UpgradeScreen>("upgrade"));
        QTRY_COMPARE(env.quits, 1);
        QCOMPARE(env.messages.texts(), (QStringList{kBackupQuestion, kConfirmQuestion}));
        QCOMPARE(env.nextYearRecords(), 0);
        // No folder at all means the refusal took effect before any archive was written.
        QVERIFY(!QFileInfo::exists(env.work.file(hk::kBackupFolder)));
    }

    void restoreChecksTheChosenBackupAndAsksBeforeItClosesTheProgram() {
        Env env;
        const auto good = hk::upgradeBackup(env.work, *env.global, cal::kSourceYear, env.drives,
                                            env.clock.today());
        QVERIFY(good.ok);
        QFile(good.archive)
            .setFileTime(env.clock.now().addDays(-1), QFileDevice::FileModificationTime);
        // A newer archive that is not one.
        QFile bad(QDir(env.work.file(hk::kBackupFolder)).filePath(QStringLiteral("29991231.zip")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a zip");
        bad.close();
        bad.setFileTime(env.clock.now(), QFileDevice::FileModificationTime);

        auto* w = env.openWithQuit<ui::housekeeping::RestoreScreen>("restore");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Restore Backup"));
        auto* list = w->findChild<QTableView*>(QStringLiteral("archives"));
        // The date column shows its date and time whole.
        QVERIFY(list->columnWidth(2) >
                list->fontMetrics().horizontalAdvance(QStringLiteral("30/09/2025 23:59")) + 6);
        auto* restore = w->findChild<QPushButton*>(QStringLiteral("restoreButton"));
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("29991231.zip"));

        restore->click(); // the newest, damaged one is refused
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown[0].text.startsWith(QStringLiteral("The backup")));
        QVERIFY(!hk::requestedRestore(env.work));

        list->selectRow(1);
        env.messages.clear();
        env.messages.answers = {false};
        restore->click();
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown[0].text.contains(QStringLiteral("AB001, CD002")));
        QVERIFY(!hk::requestedRestore(env.work));

        env.messages.clear();
        restore->click();
        QCOMPARE(hk::requestedRestore(env.work).value_or(QString()), good.archive);
        QCOMPARE(env.messages.texts().last(), hk::kRestoreClosesMessage);
        QCOMPARE(env.quits, 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(HousekeepingScreensTest)
#include "housekeeping_screens_test.moc"
