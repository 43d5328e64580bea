#include "ui/fixtures/company_fixture.h"

#include "core/store/fields.h"
#include "core/traces/demand_status.h"
#include "core/traces/tool.h"
#include "ui/traces/traces_screens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;

namespace {

struct Env : test::CompanyFixture {
    Env() : CompanyFixture(QDate(2025, 8, 1)) {
        activate = true;
        ui::registerTracesScreens(screens);
        session.xuser = QStringLiteral("ADMIN");
        QFile f(work.file(QStringLiteral("login.exe")));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the tool");
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Acme"))))
            qFatal("the test company did not open");
        store::Tables t(ctx.company());
        traces::appendRequests(
            t,
            {{"2025-26", "27EQ", "Q1", "Form 16A", "R1001", "01/08/2025 10:00", false, {}},
             {"2025-26", "27EQ", "Q1", "Consolidated", "R1002", "01/08/2025 10:05", true,
              QDate(2025, 8, 1)},
             {"2025-26", "27EQ", "Q2", "Justification", "R1003", "01/08/2025 10:09", false, {}}});
    }
    QString folder() const { return QDir::toNativeSeparators(work.root()); }
    QTableView* list(QWidget* w) { return w->findChild<QTableView*>(QStringLiteral("requests")); }
    QStringList numbers(QWidget* w) {
        QStringList out;
        QAbstractItemModel* m = list(w)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 4).data().toString();
        return out;
    }
    void doubleClick(QTableView* v, int row) {
        const QPoint p = v->visualRect(v->model()->index(row, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    }
    // The list gets the keyboard back from the text box.
    void backToList(QWidget* w) {
        list(w)->setFocus(Qt::TabFocusReason);
        settle();
    }
    std::optional<store::Row> request(const QString& number) {
        store::Tables t(ctx.company());
        return t.first(QStringLiteral("reqcpc"),
                       store::Where::equals({{fld::reqcpc::requestno, number}}));
    }
};

} // namespace

class DownloadScreenTest : public QObject {
    Q_OBJECT
private slots:
    void listsWhatIsNotDownloadedAndStartsTheDownload() {
        Env env;
        QWidget* w = env.open(QStringLiteral("downcpc"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("CPC - Download"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("userid"))->text(),
                 QStringLiteral("CPCID"));
        auto* password = w->findChild<QLineEdit*>(QStringLiteral("password"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(password->isReadOnly());
        auto* hint = w->findChild<QLineEdit*>(QStringLiteral("hint"));
        QCOMPARE(hint->text(), QStringLiteral("Double Click on Request No to Download"));
        QAbstractItemModel* m = env.list(w)->model();
        QStringList heads;
        for (int c = 0; c < m->columnCount(); ++c)
            heads << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(heads,
                 QStringList({"Fyear", "Form", "Qrtr", "Type", "Request No", "Request Date"}));
        QCOMPARE(env.numbers(w), QStringList({"R1001", "R1003"}));

        env.doubleClick(env.list(w), 1);
        QCOMPARE(env.launcher.starts.size(), 1);
        const QString traces = env.folder() + QDir::separator() + QStringLiteral("traces");
        QCOMPARE(env.launcher.starts[0].args,
                 QStringList({"6", traces, traces, "CPCID", "Cpc#Secret1", "PNEA12345B", "R1003"}));
        QVERIFY(QDir(traces::tracesFolder(env.work.root())).exists());
        QVERIFY(hint->hasFocus());
        QVERIFY(env.messages.shown.isEmpty());
    }

    void noKeepsTheRequestAndAsksAgainYesTakesItOff() {
        Env env;
        QWidget* w = env.open(QStringLiteral("downcpc"));
        QVERIFY(w);
        env.doubleClick(env.list(w), 0);
        QCOMPARE(env.launcher.starts.size(), 1);

        env.messages.answers = {false};
        env.backToList(w);
        QCOMPARE(env.messages.texts(),
                 QStringList({"Have you successfully download the File for Request No. R1001"}));
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        QCOMPARE(env.numbers(w), QStringList({"R1001", "R1003"}));
        QVERIFY(!env.request("R1001")->logical(fld::reqcpc::download));

        // Asked again the next time the list gets the keyboard; Yes takes it off for good.
        w->findChild<QLineEdit*>(QStringLiteral("hint"))->setFocus(Qt::TabFocusReason);
        env.messages.answers = {true};
        env.backToList(w);
        QCOMPARE(env.messages.shown.size(), 2);
        QCOMPARE(env.numbers(w), QStringList({"R1003"}));
        QVERIFY(env.request("R1001")->logical(fld::reqcpc::download));
        QCOMPARE(env.request("R1001")->date(fld::reqcpc::downloaddt), QDate(2025, 8, 1));

        // Nothing waits now: no question.
        w->findChild<QLineEdit*>(QStringLiteral("hint"))->setFocus(Qt::TabFocusReason);
        env.backToList(w);
        QCOMPARE(env.messages.shown.size(), 2);
        QVERIFY(w->close());
        QCOMPARE(env.messages.shown.size(), 2);

        // A new screen lists only what is left.
        w = env.open(QStringLiteral("downcpc"));
        QVERIFY(w);
        QCOMPARE(env.numbers(w), QStringList({"R1003"}));
    }

    void closingAsksAboutTheWaitingRequest() {
        Env env;
        QWidget* w = env.open(QStringLiteral("downcpc"));
        QVERIFY(w);
        env.doubleClick(env.list(w), 0);
        // Back on the list the first is asked about; after a No a later one replaces it.
        env.messages.answers = {false, true};
        env.doubleClick(env.list(w), 1);
        QCOMPARE(env.launcher.starts.size(), 2);
        QVERIFY(w->close());
        QCOMPARE(env.messages.texts(),
                 QStringList({"Have you successfully download the File for Request No. R1001",
                              "Have you successfully download the File for Request No. R1003"}));
        QVERIFY(env.request("R1003")->logical(fld::reqcpc::download));
        QVERIFY(!env.request("R1001")->logical(fld::reqcpc::download));
    }

    void demandStatusShowOpensTheNewestFirst() {
        Env env;
        env.ctx.closeCompany(); // works without a company
        QVERIFY(!env.open(QStringLiteral("demandshow")));
        QCOMPARE(env.messages.texts(), QStringList({traces::kNoTracesFile}));

        QVERIFY(traces::ensureTracesFolder(env.work.root()));
        const QDir dir(traces::tracesFolder(env.work.root()));
        const QDateTime base(QDate(2025, 8, 1), QTime(9, 0));
        for (const auto& [name, minutes] :
             {std::pair{"demand.pdf", 5}, std::pair{"conso.zip", 50}}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            QVERIFY(f.setFileTime(base.addSecs(60 * minutes), QFileDevice::FileModificationTime));
        }
        QWidget* w = env.open(QStringLiteral("demandshow"));
        QVERIFY(w);
        auto* files = w->findChild<QTableView*>(QStringLiteral("files"));
        QCOMPARE(files->model()->index(0, 0).data().toString(), QStringLiteral("conso.zip"));
        QCOMPARE(files->model()->index(1, 0).data().toString(), QStringLiteral("demand.pdf"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("openfile")), Qt::LeftButton);
        QCOMPARE(env.opener.opened, QStringList({dir.absoluteFilePath("conso.zip")}));
        env.doubleClick(files, 1);
        QCOMPARE(env.opener.opened.last(), dir.absoluteFilePath("demand.pdf"));

        env.opener.succeed = false;
        env.messages.clear();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("openfile")), Qt::LeftButton);
        QCOMPARE(env.messages.shown.size(), 1);
    }
};

QTEST_MAIN(DownloadScreenTest)
#include "download_screen_test.moc"
