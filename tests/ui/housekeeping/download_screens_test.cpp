// The "NSDL Downloads" pad against a local server: each entry waits, fetches, says where
// the file went and opens it only once it passed its check.
#include "core/housekeeping/downloads.h"
#include "support/local_http_server.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/housekeeping/download_screens.h"
#include "ui/shell/main_menu.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace nimbral;
namespace dl = nimbral::housekeeping;
using Answer = test::LocalHttpServer::Answer;
using ui::housekeeping::DownloadScreen;

namespace {

const QByteArray kBody = QByteArray("utility ").repeated(2000);

struct Env : test::UiFixture {
    test::LocalHttpServer server;
    Env() {
        ui::registerDownloadScreens(screens);
        ctx.settings.downloadUrl = server.address(QStringLiteral("files/"));
        ctx.settings.allowPlainHttp = true;
    }
    void publish(const QString& file, const QByteArray& body, const QByteArray& listed) {
        sums += QCryptographicHash::hash(listed, QCryptographicHash::Sha256).toHex() + "  " +
                file.toUtf8() + "\n";
        server.serve("/files/SHA256SUMS", Answer::ok(sums));
        if (!body.isNull()) server.serve("/files/" + file.toUtf8(), Answer::ok(body));
    }
    // Opens the entry, ends the wait with a key and waits for the one message.
    bool download(const QString& screen) {
        auto* s = open<DownloadScreen>(screen);
        if (!s) return false;
        QTest::keyClick(s, Qt::Key_Space);
        if (!s->downloading()) return false;
        return QTest::qWaitFor([this] { return !messages.shown.isEmpty(); }, 30000);
    }
    QString inFolder(const QString& file) const { return QDir(work.downloadDir()).filePath(file); }
    QByteArray sums;
};

} // namespace

class DownloadScreensTest : public QObject {
    Q_OBJECT
private slots:
    void thePadListsTheUtilitiesAndEachShowsItsWaitingText() {
        Env env;
        QMenuBar bar;
        ui::MainMenu menu(env.ctx, &bar, {});
        auto* pad = bar.findChild<QMenu*>(QStringLiteral("NSDLDownloads"));
        QVERIFY(pad);
        QStringList entries;
        for (QAction* a : pad->actions())
            if (!a->isSeparator()) entries << a->text();
        QCOMPARE(entries, (QStringList{"R P U", "PDF Converter - Form 27D",
                                       "Justification Report Utility"}));
        const QStringList waiting{"Downloading,Please wait", "Downloading ,Please wait",
                                  "Downloading ,Please wait"};
        for (int i = 0; i < entries.size(); ++i) {
            const QString name = dl::utilities().at(i).screen;
            const int before = int(env.shown.size());
            bar.findChild<QAction*>(name)->trigger();
            QCOMPARE(env.shown.size(), before + 1);
            QWidget* s = env.shown.last();
            QCOMPARE(s->objectName(), name);
            QCOMPARE(s->findChild<QLabel*>(QStringLiteral("waiting"))->text(), waiting.at(i));
            // Nothing is fetched while the waiting text shows.
            QVERIFY(!qobject_cast<DownloadScreen*>(s)->downloading());
            QVERIFY(env.server.asked.isEmpty());
        }
    }

    void aCheckedFileIsAnnouncedThenOpenedAsItsEntrySays() {
        for (const dl::Utility& u : dl::utilities()) {
            Env env;
            env.publish(u.fileName, kBody, kBody);
            QVERIFY2(env.download(u.screen), qPrintable(u.screen));
            QCOMPARE(env.messages.shown.size(), 1);
            QCOMPARE(env.messages.shown.first().kind, ui::MessageKind::Information);
            QCOMPARE(env.messages.shown.first().title, QStringLiteral("NIMBRAL"));
            QCOMPARE(env.messages.shown.first().text, dl::savedMessage(env.work));
            const QString opened = u.opens == dl::UtilityOpens::File ? env.inFolder(u.fileName)
                                                                     : env.work.downloadDir();
            QCOMPARE(env.opener.opened, QStringList{opened});
            QFile f(env.inFolder(u.fileName));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), kBody);
            QTRY_VERIFY(!env.screen(u.screen)); // the waiting screen has gone
        }
    }

    void aFailedDownloadIsOneWarningAndOpensNothing() {
        const QString rpu = dl::findUtility(QStringLiteral("rpu"))->fileName;
        const struct {
            const char* label;
            QByteArray body;
            QByteArray listed;
            const char* because;
        } cases[] = {
            {"bad digest", kBody, "another body", "does not match"},
            {"404", QByteArray(), kBody, "404"},
        };
        for (const auto& c : cases) {
            Env env;
            QDir().mkpath(env.work.downloadDir());
            QFile old(env.inFolder(rpu));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier copy");
            old.close();
            env.publish(rpu, c.body, c.listed);
            QVERIFY2(env.download(QStringLiteral("rpu")), c.label);
            QCOMPARE(env.messages.shown.size(), 1);
            QCOMPARE(env.messages.shown.first().kind, ui::MessageKind::Warning);
            QVERIFY2(env.messages.shown.first().text.contains(QString::fromLatin1(c.because)),
                     qPrintable(env.messages.shown.first().text));
            QVERIFY2(env.opener.opened.isEmpty(), c.label);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("earlier copy"));
        }
    }
};

QTEST_MAIN(DownloadScreensTest)
#include "download_screens_test.moc"
