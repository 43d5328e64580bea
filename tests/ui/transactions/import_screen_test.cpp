#include "ui/fixtures/ui_fixture.h"

#include "core/import/import_plan.h"
#include "ui/transactions/import_screen.h"
#include "ui/transactions/transaction_screens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace nimbral;
using ui::MessageKind;

namespace {

struct Env : test::UiFixture {
    Env() : UiFixture(QDate(2025, 6, 10)) {
        ui::registerTransactionScreens(screens);
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
    }
    QString file(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(work.sampleDir());
        const QString path = QDir(work.sampleDir()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the import file");
        f.write(bytes);
        return path;
    }
    int count(const char* table) {
        return store::Tables(ctx.company()).count(QLatin1String(table));
    }
    QWidget* openImport() {
        QWidget* w = open(QStringLiteral("nxl"));
        if (!w) qFatal("nxl did not open");
        return w;
    }
    void proceed(QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("proceed"))->click(); }
    // What was shown, as kind and text.
    QList<std::pair<MessageKind, QString>> said() const {
        QList<std::pair<MessageKind, QString>> out;
        for (const ui::Message& m : messages.shown)
            out.append({m.kind, m.text});
        return out;
    }
};

const QByteArray kRows = "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n"
                         "^L^C1^ABCPK1234L^\"Ram\"^01/05/2025^1000^1^10\r\n"
                         "^E^^^\"No Pan\"^02/06/2025^500^1^5\r\n"
                         "^DEPS^L^MAY^07/06/2025^Bank^Pune^0510001^11^10\r\n";
const QString kSummary = QStringLiteral("To be imported:\r\n"
                                        "L: 1 collections, 1 deposits, 1 new masters\r\n"
                                        "E: 1 collections, 0 deposits, 1 new masters\r\n"
                                        "New masters:\r\n"
                                        "L  C1  Ram\r\n"
                                        "E  E_  No Pan\r\n");
// Without a PAN the collectee pays the higher rate; the file's 1% is kept and told.
const QString kRateNotice =
    QStringLiteral("These rates differ from the rate in force on the collection's date; the "
                   "file's rate and tax are imported as they are:\r\n"
                   "Line 3: E_ No Pan, 02/06/2025: 1% in the file, 5% in force");

class ImportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void asksInOrderAndImportsOnYes() {
        Env env;
        const QString path = env.file(QStringLiteral("salshe.cdx"), kRows);
        store::Tables(env.ctx.company())
            .append(QStringLiteral("payment"),
                    {{"year", env.session.xyear},
                     {"dno", "P1"},
                     {"date", QDate(2025, 5, 20)},
                     {"section", "L"},
                     {"total_tds", QVariant::fromValue(Money::fromRupees(40))}});
        QWidget* w = env.openImport();
        QCOMPARE(w->windowTitle(), QStringLiteral("EXCEL IMPORT - RESIDENT "));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("quarter"))->currentText(),
                 QStringLiteral("APR - JUN"));
        env.proceed(w);
        const QList<std::pair<MessageKind, QString>> want = {
            {MessageKind::Question,
             QStringLiteral("Quarter selected to Import APR - JUN Proceed ")},
            {MessageKind::Information,
             QStringLiteral("STARTING DATE      01/05/2025\r\nENDING DATE         02/06/2025\r\n")},
            {MessageKind::Stop,
             QStringLiteral(
                 "Data EXITS for the Period in Software\r\nMotor Vehicle        40\r\n")},
            {MessageKind::Information, QStringLiteral("Data to Import from EXCEL\r\n"
                                                      "Scrap         5\r\n"
                                                      "Motor Vehicle        10\r\n")},
            {MessageKind::Information, kSummary},
            {MessageKind::Warning, QStringLiteral("The import changes these values to fit:\r\n"
                                                  "Line 3: no PAN; master E_ gets PANNOTAVBL")},
            {MessageKind::Warning, kRateNotice},
            {MessageKind::Plain, QStringLiteral(" Continue Data Import in Software")},
            {MessageKind::Information, QStringLiteral("DATA import successfully !")},
        };
        QCOMPARE(env.said(), want);
        QCOMPARE(env.count("payment"), 3);
        QCOMPARE(env.count("dp_trans"), 1);
        QCOMPARE(env.count("ot_mast"), 2);
        QVERIFY(!QFile::exists(path));
        env.settle();
        QVERIFY(!env.screen(QStringLiteral("nxl")));
    }

    void stopsWhereTheUserOrTheFileSays() {
        struct Case {
            const char* name;
            QByteArray rows;
            QList<bool> answers;
            QStringList texts; // after the quarter question
            bool closes;
        };
        const QList<Case> cases = {
            {"no to the quarter", kRows, {false}, {}, false},
            {"no to continue",
             kRows,
             {true, false},
             {QStringLiteral("STARTING DATE      01/05/2025\r\nENDING DATE         02/06/2025\r\n"),
              QStringLiteral(
                  "Data to Import from EXCEL\r\nScrap         5\r\nMotor Vehicle        10\r\n"),
              kSummary,
              QStringLiteral("The import changes these values to fit:\r\nLine 3: no PAN; master E_ "
                             "gets PANNOTAVBL"),
              kRateNotice, QStringLiteral(" Continue Data Import in Software")},
             true},
            {"outside the year",
             "^L^C1^ABCPK1234L^Ram^01/04/2026^1^1^1\r\n",
             {true},
             {QStringLiteral("STARTING DATE      01/04/2026\r\nENDING DATE         01/04/2026\r\n"),
              QStringLiteral("Date is not within Financial Year, Cant'Proceed ")},
             true},
            {"a negative amount",
             "^L^C1^ABCPK1234L^Ram^01/04/2025^-1^1^1\r\n",
             {true},
             {QStringLiteral("Nothing was imported.\r\nLine 1, column G (amount): \"-1\" is "
                             "negative: amounts below 0 are not imported")},
             true},
            {"a code the year has closed",
             "^R^C1^ABCPK1234L^Ram^01/04/2025^1^1^1\r\n",
             {true},
             {QStringLiteral("Nothing was imported.\r\nLine 1, column B (collection code): R is "
                             "not a collection code of 2026-27")},
             true},
        };
        for (const Case& c : cases) {
            Env env;
            const QString path = env.file(QStringLiteral("SALSHE.CDX"), c.rows);
            env.messages.answers = c.answers;
            QWidget* w = env.openImport();
            env.proceed(w);
            QStringList texts = env.messages.texts();
            QVERIFY2(!texts.isEmpty(), c.name);
            texts.removeFirst();
            QCOMPARE(texts, c.texts);
            QCOMPARE(env.count("payment"), 0);
            QVERIFY2(QFile::exists(path), c.name);
            env.settle();
            QCOMPARE(env.screen(QStringLiteral("nxl")) == nullptr, c.closes);
        }
    }

    // The file left in place after its import (a crash before the delete): the user is told
    // and asked, No by default; No leaves the file as it is, Yes imports it a second time.
    void aFileImportedBeforeIsAskedAbout() {
        struct Case {
            const char* name;
            bool again;
            int payments;
        };
        for (const Case c : {Case{"no", false, 2}, Case{"yes", true, 4}}) {
            Env env;
            const QString path = env.file(QStringLiteral("SALSHE.CDX"), kRows);
            env.proceed(env.openImport());
            QVERIFY(!QFile::exists(path));
            env.settle();
            env.file(QStringLiteral("SALSHE.CDX"), kRows);
            env.messages.clear();
            env.messages.answers = {true, c.again};
            env.proceed(env.openImport());
            const QString earlier =
                QStringLiteral("This file was imported on 10/06/2025 (2 collections, 1 "
                               "deposits); importing it again adds them a second time.");
            const QStringList texts = env.messages.texts();
            QVERIFY2(texts.size() >= 4, c.name);
            QCOMPARE(texts.mid(2, 2),
                     QStringList({QStringLiteral("Data EXITS for the Period in Software\r\n"
                                                 "Scrap         5\r\n"
                                                 "Motor Vehicle        10\r\n"),
                                  earlier}));
            const ui::Message& asked = env.messages.shown[3];
            QVERIFY(asked.yesNo && asked.defaultNo);
            QCOMPARE(asked.kind, MessageKind::Warning);
            if (c.again)
                QCOMPARE(texts.last(), QStringLiteral("DATA import successfully !"));
            else
                QCOMPARE(texts.size(), 4);
            QCOMPARE(env.count("payment"), c.payments);
            QCOMPARE(env.count("imp_file"), c.again ? 2 : 1);
            // No never touches the user's file.
            QCOMPARE(QFile::exists(path), !c.again);
        }
    }

    void aMissingQuarterFileKeepsTheScreen() {
        Env env;
        env.file(QStringLiteral("SALSHE.cdx"), kRows);
        QWidget* w = env.openImport();
        w->findChild<QComboBox*>(QStringLiteral("quarter"))->setCurrentIndex(1);
        env.proceed(w);
        QCOMPARE(env.messages.texts(),
                 QStringList({QStringLiteral("Quarter selected to Import JUL - SEP Proceed "),
                              QStringLiteral("Please create file through EXCEL first for the "
                                             "selected quarter")}));
        env.settle();
        QVERIFY(env.screen(QStringLiteral("nxl")));
    }

    // The year has no workbook: the empty template is offered and written once asked.
    void prepareExcelOffersTheTemplate() {
        Env env;
        ui::transactions::prepareExcel(env.ctx);
        QCOMPARE(env.messages.shown.size(), 2);
        QVERIFY(env.messages.shown[0].yesNo);
        QVERIFY(env.messages.shown[0].text.contains(QStringLiteral("SALSHE.csv")));
        QVERIFY(QFile::exists(QDir(env.work.sampleDir()).filePath(QStringLiteral("SALSHE.csv"))));
        QVERIFY(env.launcher.starts.isEmpty());
        env.messages.clear();
        env.messages.answers = {false};
        ui::transactions::prepareExcel(env.ctx);
        QCOMPARE(env.messages.shown.size(), 1);
    }
};

} // namespace

QTEST_MAIN(ImportScreenTest)
#include "import_screen_test.moc"
