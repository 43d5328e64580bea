#include "ui/fixtures/ui_fixture.h"

#include "core/traces/tool.h"
#include "ui/traces/traces_screens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace nimbral;

namespace {

struct Env : test::UiFixture {
    Env() {
        ui::registerTracesScreens(screens);
        session.xuser = QStringLiteral("ADMIN");
    }
    QString tool() const { return work.file(QStringLiteral("login.exe")); }
    void supplyTool() {
        QFile f(tool());
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the tool");
    }
    QString folder() const { return QDir::toNativeSeparators(work.root()); }
};

} // namespace

class TracesScreensTest : public QObject {
    Q_OBJECT
private slots:
    void loginPassesTheCompanysCredentialsOrBlanks() {
        Env env;
        env.supplyTool();
        // No company: blank user id, password and TAN; no window is left behind.
        QVERIFY(!env.ctx.open(QStringLiteral("cpclogin")));
        QVERIFY(env.shown.isEmpty());
        QVERIFY(env.messages.shown.isEmpty());
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(env.launcher.starts[0].program, env.tool());
        QCOMPARE(env.launcher.starts[0].args,
                 QStringList({"1", env.folder(), env.folder(), "", "", ""}));
        QCOMPARE(env.launcher.starts[0].workingDir, env.work.root());

        QVERIFY(env.openCompany(Env::details(QStringLiteral("C0001"), QStringLiteral("Acme"))));
        env.ctx.open(QStringLiteral("cpclogin"));
        QCOMPARE(env.launcher.starts.size(), 2);
        QCOMPARE(env.launcher.starts[1].args, QStringList({"1", env.folder(), env.folder(), "CPCID",
                                                           "Cpc#Secret1", "PNEA12345B"}));
    }

    void aMissingToolIsTold() {
        Env env;
        env.ctx.open(QStringLiteral("cpclogin"));
        QVERIFY(env.launcher.starts.isEmpty());
        QCOMPARE(env.messages.texts(), QStringList({traces::kMissingTool}));
    }

    void panVerifyPassesThePanInCapitalsAndCloses() {
        Env env;
        env.supplyTool();
        QVERIFY(env.openCompany(Env::details(QStringLiteral("C0001"), QStringLiteral("Acme"))));
        auto* w = env.open(QStringLiteral("panverify"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("PAN Verification"));
        auto* pan = w->findChild<QLineEdit*>(QStringLiteral("pan"));
        QVERIFY(pan);
        QCOMPARE(pan->maxLength(), 10);
        pan->setText(QStringLiteral("abcpd1234e"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("verify")), Qt::LeftButton);
        test::UiFixture::settle();
        QVERIFY(!env.screen(QStringLiteral("panverify")));
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(env.launcher.starts[0].args,
                 QStringList({"2", env.folder(), env.folder(), "CPCID", "Cpc#Secret1", "PNEA12345B",
                              "ABCPD1234E"}));

        // Without a company the pad still works, with blank credentials.
        env.ctx.closeCompany();
        w = env.open(QStringLiteral("panverify"));
        QVERIFY(w);
        w->findChild<QLineEdit*>(QStringLiteral("pan"))->setText(QStringLiteral("aaaca1234f"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("verify")), Qt::LeftButton);
        QCOMPARE(env.launcher.starts.size(), 2);
        QCOMPARE(env.launcher.starts[1].args,
                 QStringList({"2", env.folder(), env.folder(), "", "", "", "AAACA1234F"}));
        QVERIFY(env.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TracesScreensTest)
#include "traces_screens_test.moc"
