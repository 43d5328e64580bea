#include "ui/fixtures/ui_fixture.h"

#include "core/returns/csi.h"
#include "ui/returns/csi_screen.h"
#include "ui/returns/return_screens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace nimbral;
using ui::returns::CsiScreen;

namespace {

const QString kTan = QStringLiteral("PNEA12345B");

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write a test file");
    f.write(bytes);
}

struct Env : test::UiFixture {
    CsiScreen* w = nullptr;

    Env() : test::UiFixture(QDate(2025, 7, 15)) {
        activate = true;
        session.xyear = QStringLiteral("2026-27");
        ui::registerReturnScreens(screens);
        screens.add(QStringLiteral("yearselcm"), [](ui::AppContext&) -> QWidget* {
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("yearselcm"));
            return list;
        });
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Acme"))))
            qFatal("the test company did not open");
    }
    bool openScreen(const QString& name) {
        w = open<CsiScreen>(name);
        return w != nullptr;
    }
    QLineEdit* box(QAnyStringView name) { return test::box(w, name); }
    QPushButton* button(QAnyStringView name) { return test::button(w, name); }
    // The keyboard arrives at Download from the To Date box.
    void reachDownload() {
        box("to_date")->setFocus(Qt::OtherFocusReason);
        button("download")->setFocus(Qt::TabFocusReason);
    }
    QString oldFile() const { return returns::csiFileOfDay(work, kTan, QDate(2025, 7, 1)); }
    void supply(const QString& program) { write(work.file(program), QByteArray()); }
};

} // namespace

class CsiScreenTest : public QObject {
    Q_OBJECT
private slots:
    void datesAreCheckedOnReachingDownload() {
        for (const char* name : {"pcsi", "npcsi"}) {
            const QString screen = QString::fromLatin1(name);
            const QString title = QStringLiteral("NIMBRAL");
            Env env;
            QVERIFY(env.openScreen(screen));
            QCOMPARE(env.w->windowTitle(),
                     QStringLiteral("Enter Period for which CSI File to download"));
            QCOMPARE(env.box("from_date")->text(), QStringLiteral("01/04/2025"));
            QCOMPARE(env.box("to_date")->text(), QStringLiteral("15/07/2025"));

            struct Case {
                const char* from;
                const char* to;
                const char* message;
                const char* field;
            };
            const Case cases[] = {
                {"", "15/07/2025", "From Date cannot be Blank !", "from_date"},
                {"01/04/2025", "", "Date cannot be Blank !", "to_date"},
                {"01/07/2025", "30/06/2025",
                 "Report Ending Date cannot be less than Starting Date !", "to_date"},
            };
            for (const Case& c : cases) {
                env.box("from_date")->setText(QString::fromLatin1(c.from));
                env.box("to_date")->setText(QString::fromLatin1(c.to));
                env.messages.clear();
                env.reachDownload();
                QCOMPARE(env.messages.shown.size(), 1);
                const ui::Message m = env.messages.shown.first();
                QCOMPARE(m.kind, ui::MessageKind::Question);
                QCOMPARE(m.title, title);
                QCOMPARE(m.text, QString::fromLatin1(c.message));
                QCOMPARE(env.focused(), QString::fromLatin1(c.field));
                // A click with bad dates says so again and starts nothing.
                QTest::mouseClick(env.button("download"), Qt::LeftButton);
                QCOMPARE(env.messages.shown.size(), 2);
                QVERIFY(env.launcher.starts.isEmpty());
            }
            // The same day as from and to is a period.
            env.box("from_date")->setText(QStringLiteral("01/07/2025"));
            env.box("to_date")->setText(QStringLiteral("01/07/2025"));
            env.messages.clear();
            env.reachDownload();
            QVERIFY(env.messages.shown.isEmpty());
        }
    }

    void pcsiStartsTheTracesToolInMode8() {
        Env env;
        write(env.oldFile(), "old\r\n");
        QVERIFY(env.openScreen(QStringLiteral("pcsi")));
        // Without the tool the old file stays and the screen too.
        QTest::mouseClick(env.button("download"), Qt::LeftButton);
        QVERIFY(env.launcher.starts.isEmpty());
        QVERIFY(env.messages.texts().join(u' ').contains(u"login.exe"));
        QVERIFY(QFile::exists(env.oldFile()));
        QVERIFY(env.screen(QStringLiteral("pcsi")));

        env.supply(QStringLiteral("login.exe"));
        env.reachDownload();
        QTest::keyClick(env.button("download"), Qt::Key_Space);
        test::UiFixture::settle();
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(env.launcher.starts[0].program, env.work.file(QStringLiteral("login.exe")));
        QCOMPARE(env.launcher.starts[0].args,
                 QStringList({"8", QDir::toNativeSeparators(returns::csiFolder(env.work)), kTan,
                              "01", "Apr", "2025", "15", "Jul", "2025"}));
        QVERIFY(!QFile::exists(env.oldFile()));
        QVERIFY(!env.screen(QStringLiteral("pcsi")));
    }

    void npcsiStartsMainExeWithTodaysFile() {
        Env env;
        write(env.oldFile(), "old\r\n");
        env.supply(QStringLiteral("main.exe"));
        QVERIFY(env.openScreen(QStringLiteral("npcsi")));
        env.box("to_date")->setText(QStringLiteral("30/06/2025"));
        QTest::mouseClick(env.button("download"), Qt::LeftButton);
        test::UiFixture::settle();
        QVERIFY(env.messages.shown.isEmpty());
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(env.launcher.starts[0].program, env.work.file(QStringLiteral("main.exe")));
        QCOMPARE(env.launcher.starts[0].args,
                 QStringList({"15", "-t", kTan, "-p", "It#Secret2", "-cof",
                              QDir::toNativeSeparators(
                                  returns::csiFileOfDay(env.work, kTan, QDate(2025, 7, 15))),
                              "-sd", "2025-04-01", "-ed", "2025-06-30"}));
        QVERIFY(!QFile::exists(env.oldFile()));
        QVERIFY(!env.screen(QStringLiteral("npcsi")));
    }

    void npcsiWithoutThePortalPasswordSendsToTheCompanyList() {
        Env env;
        env.session.xitpassword.clear();
        QVERIFY(!env.openScreen(QStringLiteral("npcsi")));
        QVERIFY(!env.screen(QStringLiteral("npcsi")));
        QVERIFY(env.screen(QStringLiteral("yearselcm")));
        QCOMPARE(env.messages.shown.size(), 1);
        const ui::Message m = env.messages.shown.first();
        QCOMPARE(m.kind, ui::MessageKind::Information);
        QCOMPARE(m.title, QStringLiteral("NIMBRAL"));
        QCOMPARE(m.text, QStringLiteral("Please enter IT Portal Password"));
    }

    void aDownloadedFileIsTakenInAsTodays() {
        Env env;
        write(env.oldFile(), "old\r\n");
        QVERIFY(env.openScreen(QStringLiteral("pcsi")));
        const QString binary = env.folder.file(QStringLiteral("picked.zip"));
        write(binary, QByteArray("PK\0\0", 4));
        QString picked = binary;
        env.w->setFileChooser([&picked](QWidget*) { return picked; });
        QTest::mouseClick(env.button("adopt"), Qt::LeftButton);
        QCOMPARE(env.messages.shown.size(), 1);
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Warning);
        QVERIFY(QFile::exists(env.oldFile()));
        QVERIFY(env.screen(QStringLiteral("pcsi")));

        picked = env.folder.file(QStringLiteral("picked.csi"));
        write(picked, "0510001^07072025^11^500.00^\r\n");
        QTest::mouseClick(env.button("adopt"), Qt::LeftButton);
        test::UiFixture::settle();
        const QString today = returns::csiFileOfDay(env.work, kTan, QDate(2025, 7, 15));
        QCOMPARE(env.messages.shown.size(), 2);
        QCOMPARE(env.messages.shown[1].kind, ui::MessageKind::Information);
        QVERIFY(env.messages.shown[1].text.contains(QDir::toNativeSeparators(today)));
        QVERIFY(QFile::exists(today));
        QVERIFY(!QFile::exists(env.oldFile()));
        QVERIFY(!env.screen(QStringLiteral("pcsi")));
        QVERIFY(env.launcher.starts.isEmpty());
    }
};

QTEST_MAIN(CsiScreenTest)
#include "csi_screen_test.moc"
