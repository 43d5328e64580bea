#include "ui/fixtures/ui_fixture.h"

#include "core/company/startup.h"
#include "core/text/pan_tan.h"
#include "ui/returns/ereturn_screen.h"

#include "core/reports/late.h"
#include "ui/returns/return_screens.h"
#include "ui/shell/main_menu.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>

using namespace nimbral;
using ui::returns::EReturnScreen;

namespace {

const QString kCode = QStringLiteral("C0001");
const QString kPrevYear = QStringLiteral("2025-26");
const QString kGoodPan = QStringLiteral("ABCPD1234E");
const QString kGoodAck = QStringLiteral("123456789012345");

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    if (!test::writeFile(path, bytes, executable)) qFatal("cannot write a test file");
}

struct Env : test::UiFixture {
    EReturnScreen* w = nullptr;

    // 15 October 2025: the second quarter of the financial year 2025-26 has just ended.
    explicit Env(QDate today = QDate(2025, 10, 15), const QString& year = {}) : UiFixture(today) {
        if (!year.isEmpty()) session.xyear = year;
        activate = true;
        ui::registerReturnScreens(screens);
        auto d = details(kCode, QStringLiteral("Zenith Traders"));
        d.c_r_pin = QStringLiteral("411001");
        d.c_r_person = QStringLiteral("R K Sharma");
        if (!openCompany(d)) qFatal("the test company did not open");
    }
    store::Where key(const QString& year) {
        return store::Where::equals(
            {{QStringLiteral("ccode"), kCode}, {QStringLiteral("year"), year}});
    }
    store::Row record(const QString& year) {
        return *tables.first(QStringLiteral("company"), key(year));
    }
    void updateRecord(const QString& year, const QVariantMap& values) {
        tables.update(QStringLiteral("company"), record(year).recno(), values);
    }
    void removeYear(const QString& year) {
        tables.removeWhere(QStringLiteral("company"), key(year));
    }
    // The company's record of the year before, as a year's upgrade leaves it.
    void addPreviousYear(const QString& p26q4) {
        QVariantMap values = record(session.xyear).values();
        values.insert(QStringLiteral("year"), kPrevYear);
        values.insert(QStringLiteral("P26Q4"), p26q4);
        tables.append(QStringLiteral("company"), values);
    }
    bool openScreen() {
        w = open<EReturnScreen>(QStringLiteral("pdatf27eq"));
        return w != nullptr;
    }
    template <class T = QWidget> T* get(QAnyStringView name) { return test::get<T>(w, name); }
    QLineEdit* box(QAnyStringView name) { return test::box(w, name); }
    QComboBox* quarter() { return get<QComboBox>("quarter"); }
    QPushButton* view() { return get<QPushButton>("view"); }
    void fillGood() {
        // Away from the quarter list first: leaving it reads the stored number again.
        box("c_r_person")->setFocus(Qt::TabFocusReason);
        box("c_r_person")->setText(QStringLiteral("R K Sharma"));
        box("c_r_design")->setText(QStringLiteral("Manager"));
        box("c_r_date")->setText(QStringLiteral("14/10/2025"));
        box("c_r_pan")->setText(kGoodPan);
        box("ack")->setText(kGoodAck);
    }
    // The keyboard arrives at View from the acknowledgement box.
    void reachView() {
        box("ack")->setFocus(Qt::OtherFocusReason);
        view()->setFocus(Qt::TabFocusReason);
    }
    void deposit(const QString& dno, int month, QDate date, qint64 rupees) {
        store::Tables company(ctx.company());
        const QVariant amount = QVariant::fromValue(Money::fromRupees(rupees));
        company.append(QStringLiteral("dp_trans"), {{"ccode", kCode},
                                                    {"year", session.xyear},
                                                    {"section", QStringLiteral("E")},
                                                    {"dno", dno},
                                                    {"month", month},
                                                    {"dp_date", date},
                                                    {"bank_name", QStringLiteral("Apex Bank")},
                                                    {"bankcode", QStringLiteral("0510001")},
                                                    {"challan", QStringLiteral("11")},
                                                    {"tds", amount},
                                                    {"amount", amount}});
    }
};

} // namespace

class EReturnScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheLastEndedQuarterTodayAndTheStoredPerson() {
        Env env;
        env.updateRecord(env.session.xyear,
                         {{QStringLiteral("P26Q1"), QStringLiteral("111111111111111")},
                          {QStringLiteral("c_r_design"), QStringLiteral("Manager")},
                          {QStringLiteral("c_r_date"), QDate(2025, 7, 20)}});
        QVERIFY(env.openScreen());
        QVERIFY(env.w->windowFlags() & Qt::FramelessWindowHint);
        auto* reportOn = env.get<QComboBox>("report_on");
        QCOMPARE(reportOn->currentText(), QStringLiteral("Screen"));
        QCOMPARE(reportOn->count(), 2);
        QVERIFY(!reportOn->isEnabled());
        QCOMPARE(env.quarter()->count(), 4);
        QCOMPARE(env.quarter()->currentText(), QStringLiteral("01-07 TO 30-09"));
        QCOMPARE(env.box("c_r_person")->text(), QStringLiteral("R K Sharma"));
        QCOMPARE(env.box("c_r_person")->maxLength(), 75);
        QCOMPARE(env.box("c_r_design")->text(), QStringLiteral("Manager"));
        QCOMPARE(env.box("c_r_design")->maxLength(), 20);
        QCOMPARE(env.box("c_r_date")->text(), QStringLiteral("15/10/2025"));
        QCOMPARE(env.box("c_r_pan")->text(), kGoodPan);
        QCOMPARE(env.box("ack")->text(), QStringLiteral("111111111111111"));
        QCOMPARE(env.get<QLabel>("compulsory")->text(), QStringLiteral("*Compulsory"));

        // Letters only in the acknowledgement number are refused; a PAN left is in capitals.
        QLineEdit* ack = env.box("ack");
        ack->setFocus(Qt::OtherFocusReason);
        ack->clear();
        QTest::keyClicks(ack, QStringLiteral("12ab3"));
        QCOMPARE(ack->text(), QStringLiteral("123"));
        // A click anywhere in the box types after the digits already there.
        for (const QString& before : {QString(), QStringLiteral("1234")}) {
            ack->setText(before);
            QTest::mouseClick(ack, Qt::LeftButton, {},
                              QPoint(ack->width() * 3 / 4, ack->height() / 2));
            QTest::keyClicks(ack, QStringLiteral("123456789012345").mid(before.size()));
            QCOMPARE(ack->text(), QStringLiteral("123456789012345"));
        }
        QLineEdit* pan = env.box("c_r_pan");
        pan->setFocus(Qt::TabFocusReason);
        pan->setText(QStringLiteral("abcpd1234e"));
        ack->setFocus(Qt::TabFocusReason);
        QCOMPARE(pan->text(), kGoodPan);

        const struct {
            const char* field;
            const char* status;
        } hints[] = {
            {"c_r_person", " Enter Name of Person authorised to submit the return"},
            {"c_r_design", " Enter Designation of Person authorised to submit the return"},
            {"c_r_date", " Enter date of prepration of the return"},
        };
        for (const auto& h : hints) {
            env.box(QString::fromLatin1(h.field))->setFocus(Qt::TabFocusReason);
            QCOMPARE(env.get<QLabel>("statusbar")->text(), QString::fromLatin1(h.status));
        }

        QTest::keyClick(env.box("c_r_date"), Qt::Key_Escape);
        env.settle();
        QVERIFY(!env.screen(QStringLiteral("pdatf27eq")));
    }

    void closeButtonWholePanAndTheQuarterKeptForTheSession() {
        Env env;
        QVERIFY(env.openScreen());
        QCOMPARE(env.quarter()->currentText(), QStringLiteral("01-07 TO 30-09"));
        QLineEdit* pan = env.box("c_r_pan");
        pan->setText(QStringLiteral("WWWWW9999W"));
        QVERIFY2(pan->contentsRect().width() >= pan->fontMetrics().horizontalAdvance(pan->text()),
                 "the PAN is cut");
        env.quarter()->setCurrentIndex(0);
        auto* close = env.get<QPushButton>("close");
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
        env.settle();
        QVERIFY(!env.screen(QStringLiteral("pdatf27eq")));
        // Opened again in the session, it offers the quarter last worked on.
        QVERIFY(env.openScreen());
        QCOMPARE(env.quarter()->currentIndex(), 0);
    }

    void theAcknowledgementFollowsTheQuarterAndQuarterOneReadsTheYearBefore() {
        Env env;
        env.updateRecord(env.session.xyear,
                         {{QStringLiteral("P26Q1"), QStringLiteral("111111111111111")},
                          {QStringLiteral("P26Q2"), QStringLiteral("222222222222222")},
                          {QStringLiteral("P26Q3"), QStringLiteral("333333333333333")},
                          {QStringLiteral("P26Q4"), QStringLiteral("999999999999999")}});
        env.removeYear(kPrevYear);
        QVERIFY(env.openScreen());
        QLineEdit* ack = env.box("ack");
        // No record of the year before: nothing is shown for quarter 1.
        env.quarter()->setCurrentIndex(0);
        QCOMPARE(ack->text(), QString());
        const QString shown[] = {QStringLiteral("111111111111111"),
                                 QStringLiteral("222222222222222"),
                                 QStringLiteral("333333333333333")};
        for (int q = 2; q <= 4; ++q) {
            env.quarter()->setCurrentIndex(q - 1);
            QCOMPARE(ack->text(), shown[q - 2]);
        }

        env.addPreviousYear(QStringLiteral("444444444444444"));
        env.quarter()->setCurrentIndex(0);
        QCOMPARE(ack->text(), QStringLiteral("444444444444444"));
        // Leaving the list reads it again, over what was typed.
        ack->setText(QStringLiteral("5"));
        env.quarter()->setFocus(Qt::TabFocusReason);
        ack->setFocus(Qt::TabFocusReason);
        QCOMPARE(ack->text(), QStringLiteral("444444444444444"));
    }

    void reachingViewMakesTheChecksInOrder() {
        const QString panShape = text::panchk(QStringLiteral("1BCPD1234E")).message;
        QVERIFY(!panShape.isEmpty());
        const QString future = QStringLiteral(
            "Date of furnishing Return is Greater Then System Date According to NSDL Guidelines");
        const QString proper = QStringLiteral("Please provide proper PAN Number");
        const QString person =
            QStringLiteral("Please provide PAN Number of the responsible Person");
        const QString shortAck = QStringLiteral(
            "Please provide proper Accepted Previous Quarter Acknowledgement Number. When "
            "there is no earlier statement, enter fifteen zeros (000000000000000).");
        const struct {
            const char* name;
            const char* field;
            QString value;
            QStringList lines;
            QString focus;
        } cases[] = {
            {"date tomorrow", "c_r_date", QStringLiteral("16/10/2025"), {future}, "c_r_date"},
            {"date before the year",
             "c_r_date",
             QStringLiteral("31/03/2025"),
             {QStringLiteral("Date Cannot be before financial year")},
             "c_r_date"},
            {"date before the quarter's end",
             "c_r_date",
             QStringLiteral("30/09/2025"),
             {QStringLiteral("Date Cannot be before quarter")},
             "c_r_date"},
            {"short PAN", "c_r_pan", QStringLiteral("ABCPD123"), {proper}, "c_r_pan"},
            {"PAN of a wrong shape",
             "c_r_pan",
             QStringLiteral("1BCPD1234E"),
             {panShape, proper},
             "c_r_pan"},
            {"PAN not a person's", "c_r_pan", QStringLiteral("ABCDE1234F"), {person}, "c_r_pan"},
            {"short acknowledgement", "ack", QStringLiteral("12345678901234"), {shortAck}, "ack"},
            {"good", "ack", kGoodAck, {}, "view"},
        };
        Env env;
        QVERIFY(env.openScreen());
        for (const auto& c : cases) {
            env.fillGood();
            env.box(QString::fromLatin1(c.field))->setText(c.value);
            env.messages.clear();
            env.reachView();
            const QStringList expected =
                c.lines.isEmpty() ? QStringList() : QStringList{c.lines.join(u'\n')};
            QVERIFY2(env.messages.texts() == expected,
                     qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") +
                                env.messages.texts().join(u'|')));
            QVERIFY2(env.focused() == c.focus, c.name);
        }

        // One date message only; the PAN and acknowledgement checks are all made after it.
        env.fillGood();
        env.box("c_r_date")->setText(QStringLiteral("16/10/2025"));
        env.box("c_r_pan")->setText(QStringLiteral("ABC"));
        env.box("ack")->clear();
        env.messages.clear();
        env.reachView();
        const QStringList all{QStringList{future, proper, person, shortAck}.join(u'\n')};
        QCOMPARE(env.messages.texts(), all);
        QCOMPARE(env.focused(), QStringLiteral("c_r_date"));
        QCOMPARE(env.launcher.starts.size(), 0);
    }

    void viewKeepsTheEntriesAndStartsTheValidatorOnTheFile() {
        Env env;
        test::TempWorkFolder bin;
        writeFile(bin.file(QStringLiteral("java")), "#!/bin/sh\n", true);
        writeFile(env.work.file(QStringLiteral("TDS_FVU_STANDALONE.jar")), "jar");
        const test::PathOverride path(bin.path());
        env.deposit(QStringLiteral("D1"), 5, QDate(2025, 8, 7), 500);
        QVERIFY(env.openScreen());
        env.fillGood();
        env.box("c_r_person")->setText(QStringLiteral("Meera Nair"));
        env.box("c_r_pan")->setText(QStringLiteral("ABCPN5678K"));
        env.messages.clear();
        env.view()->click();
        env.settle();

        const store::Row row = env.record(env.session.xyear);
        QCOMPARE(row.date(QStringLiteral("c_r_date")), QDate(2025, 10, 14));
        QCOMPARE(row.text(QStringLiteral("c_r_person")).trimmed(), QStringLiteral("Meera Nair"));
        QCOMPARE(row.text(QStringLiteral("c_r_design")).trimmed(), QStringLiteral("Manager"));
        QCOMPARE(row.text(QStringLiteral("c_r_pan")).trimmed(), QStringLiteral("ABCPN5678K"));
        QCOMPARE(row.text(QStringLiteral("P26Q1")).trimmed(), kGoodAck);

        const QString first = QDir::toNativeSeparators(
            QDir(env.work.return27eqDir(kCode)).filePath(QStringLiteral("2A12345B.txt")));
        QVERIFY(QFile::exists(first));
        const QString base = first.chopped(4);
        const QStringList args{first,
                               base + QStringLiteral(".err"),
                               base + QStringLiteral(".fvu"),
                               QStringLiteral("0"),
                               QStringLiteral("9.2"),
                               QStringLiteral("1"),
                               QDir::toNativeSeparators(company::csiFilePath(
                                   env.work, QStringLiteral("PNEA12345B"), env.clock.today())),
                               QString()};
        QFile batch(env.work.file(QStringLiteral("TDS_FVU.bat")));
        QVERIFY(batch.open(QIODevice::ReadOnly));
        QVERIFY(batch.readAll().contains(QStringLiteral("\"%1\"").arg(first).toLocal8Bit()));
        QCOMPARE(env.launcher.starts.size(), 1);
        if (platform::thisHost() == platform::HostKind::Windows) {
            QCOMPARE(env.launcher.starts[0].program, QStringLiteral("cmd.exe"));
        } else {
            QCOMPARE(
                env.launcher.starts[0].args,
                (QStringList{QStringLiteral("-jar"), QStringLiteral("TDS_FVU_STANDALONE.jar")} +
                 args));
            QCOMPARE(env.launcher.starts[0].workingDir, env.work.root());
        }
        const QStringList said = env.messages.texts();
        QVERIFY(said.contains(QStringLiteral("E Return Created Created in Folder ") + first));
        // The totals and warnings first, then the validator's step once it has started.
        const QString running = QStringLiteral("File validation with FVU version 9.2 in progress");
        QCOMPARE(said.count(running), 1);
        QVERIFY(said.indexOf(running) >
                said.indexOf(QStringLiteral("E Return Created Created in Folder ") + first));
        for (const QString& m : said.mid(0, said.indexOf(running)))
            QVERIFY2(!m.startsWith(QStringLiteral("File validation")), qPrintable(m));
        QVERIFY(said.indexOf(running) >
                said.indexOf(QRegularExpression(QStringLiteral("^Total No. of"))));
        QVERIFY(!env.screen(QStringLiteral("pdatf27eq")));
    }

    // Made more than one year after the quarter's due date, the statement risks the penalty.
    void aStatementMoreThanAYearLateWarnsOfThePenalty() {
        const QString year = QStringLiteral("2026-27"); // quarter 1 due 15/07/2025
        for (const auto& [today, warned] :
             {std::pair{QDate(2026, 7, 15), false}, std::pair{QDate(2026, 7, 16), true}}) {
            Env env(today, year);
            env.deposit(QStringLiteral("D1"), 1, QDate(2025, 5, 7), 500);
            QVERIFY(env.openScreen());
            env.quarter()->setCurrentIndex(0);
            env.fillGood();
            env.messages.clear();
            env.view()->click();
            env.settle();
            const QString warning = reports::statementPenaltyWarning(year, 1, today);
            QCOMPARE(warning.isEmpty(), !warned);
            if (warned) {
                QVERIFY2(env.messages.texts().contains(warning),
                         qPrintable(env.messages.texts().join(u'|')));
                QVERIFY(warning.contains(QStringLiteral("u/s 271H")));
            }
            for (const QString& t : env.messages.texts())
                QVERIFY2(!t.contains(QStringLiteral("penalty")) || warned, qPrintable(t));
        }
    }

    // A Form 143 year names the form and the tax year, writes under RETURN/143, starts the
    // 1.x validator bare and tells which files to pick in it.
    void aForm143YearWritesForm143AndStartsTheNewValidator() {
        Env env(QDate(2027, 1, 20), QStringLiteral("2027-28"));
        test::TempWorkFolder bin, fvu;
        writeFile(bin.file(QStringLiteral("java")), "#!/bin/sh\n", true);
        writeFile(fvu.file(QStringLiteral("TDS_STANDALONE_FVU_1.2.jar")), "jar");
        env.ctx.settings.fvuFolder = fvu.path();
        const test::PathOverride path(bin.path());
        {
            store::Tables company(env.ctx.company());
            company.append(QStringLiteral("ot_mast"), {{"ccode", kCode},
                                                       {"year", env.session.xyear},
                                                       {"ocode", QStringLiteral("A1")},
                                                       {"name", QStringLiteral("Alpha")},
                                                       {"panno", QStringLiteral("AAAPA1111A")},
                                                       {"status", 2},
                                                       {"tds_r_at", 1}});
            const auto money = [](qint64 paise) {
                return QVariant::fromValue(Money::fromPaise(paise));
            };
            company.append(QStringLiteral("payment"),
                           {{"ccode", kCode},
                            {"year", env.session.xyear},
                            {"dno", QStringLiteral("P1")},
                            {"ocode", QStringLiteral("A1")},
                            {"date", QDate(2026, 10, 5)},
                            {"section", QStringLiteral("E")},
                            {"amount", money(5000000)},
                            {"tax", money(50000)},
                            {"total_tds", money(50000)},
                            {"total_rat", QVariant::fromValue(Rate::fromPercent(1))}});
            company.append(QStringLiteral("dep_adj"), {{"ccode", kCode},
                                                       {"year", env.session.xyear},
                                                       {"section", QStringLiteral("E")},
                                                       {"ddno", QStringLiteral("D1")},
                                                       {"pdno", QStringLiteral("P1")},
                                                       {"adj_amt", money(50000)}});
        }
        env.deposit(QStringLiteral("D1"), 7, QDate(2026, 11, 7), 500);
        QVERIFY(env.openScreen());
        QCOMPARE(env.w->windowTitle(), QStringLiteral("E Return - Form 143 for Tax Year 2026-27"));
        QCOMPARE(env.get<QLabel>("form_name")->text(),
                 QStringLiteral("Form 143 for Tax Year 2026-27"));
        QCOMPARE(env.quarter()->currentIndex(), 2);
        env.fillGood();
        env.box("c_r_date")->setText(QStringLiteral("20/01/2027"));
        env.messages.clear();
        env.view()->click();
        env.settle();

        const QString first = QDir::toNativeSeparators(
            QDir(env.work.return143Dir(kCode)).filePath(QStringLiteral("3A12345B.txt")));
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(env.work.returnDir(kCode) + QStringLiteral("/27-143-Q3.txt")));
        QVERIFY(!QFile::exists(env.work.file(QStringLiteral("TDS_FVU.bat"))));
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(
            env.launcher.starts[0].args,
            (QStringList{QStringLiteral("-jar"), QStringLiteral("TDS_STANDALONE_FVU_1.2.jar")}));
        QVERIFY(env.messages.texts().contains(
            QStringLiteral("E Return of Form 143 for Tax Year 2026-27 Created in Folder ") +
            first));
        QVERIFY(env.messages.texts().last().contains(QStringLiteral("Statement file: ") + first));
    }

    // Quarter 1 of the first Form 143 year asks no token: there is no Form 143 before it.
    void theFirstForm143QuarterAsksNoToken() {
        Env env(QDate(2026, 7, 20), QStringLiteral("2027-28"));
        QVERIFY(env.openScreen());
        env.quarter()->setCurrentIndex(0);
        env.fillGood();
        env.box("c_r_date")->setText(QStringLiteral("20/07/2026"));
        env.box("ack")->setText(QString());
        QVERIFY(!env.box("ack")->isEnabled());
        QVERIFY(env.w->checks().ok());
        env.quarter()->setCurrentIndex(1);
        QVERIFY(env.box("ack")->isEnabled());
    }

    void quarterOneKeepsItsNumberInTheYearBeforeAndAMissingJarIsTold() {
        Env env;
        // A company made in this release has no record of the year before; one carried over
        // from the older release has.
        env.addPreviousYear(QStringLiteral("000000000000000"));
        env.updateRecord(env.session.xyear,
                         {{QStringLiteral("P26Q4"), QStringLiteral("999999999999999")}});
        QVERIFY(env.openScreen());
        env.quarter()->setCurrentIndex(0);
        env.fillGood();
        env.view()->click();
        env.settle();
        QCOMPARE(env.record(kPrevYear).text(QStringLiteral("P26Q4")).trimmed(), kGoodAck);
        QCOMPARE(env.record(env.session.xyear).text(QStringLiteral("P26Q4")).trimmed(),
                 QStringLiteral("999999999999999"));
        QVERIFY(QFile::exists(
            QDir(env.work.return27eqDir(kCode)).filePath(QStringLiteral("1A12345B.txt"))));
        QVERIFY(env.launcher.starts.isEmpty());
        QVERIFY(env.messages.texts().last().contains(
            QStringLiteral("TDS_FVU_STANDALONE.jar is not in the working folder")));
        // Nothing said of a validation that never started.
        for (const QString& m : env.messages.texts())
            QVERIFY2(!m.contains(QStringLiteral("in progress")), qPrintable(m));
        QVERIFY(QFile::exists(env.work.file(QStringLiteral("TDS_FVU.bat"))));
    }

    void aDownloadedCsiFileIsTakenInUnderTheDaysName() {
        Env env;
        QVERIFY(env.openScreen());
        const QString chosen = env.folder.file(QStringLiteral("downloaded.csi"));
        writeFile(chosen, "0510001^07082025^11^500.00^\r\n");
        QString offered;
        env.w->chooseCsiFile = [&](QWidget*) { return offered; };
        QPushButton* use = env.get<QPushButton>("csi_file");
        QCOMPARE(use->text(), QStringLiteral("Use a downloaded CSI file"));
        use->click();
        QVERIFY(env.messages.shown.isEmpty()); // nothing chosen

        offered = chosen;
        use->click();
        const QString day =
            company::csiFilePath(env.work, QStringLiteral("PNEA12345B"), env.clock.today());
        QVERIFY(QFile::exists(day));
        QCOMPARE(env.messages.shown.size(), 1);
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Information);
    }

    // A collector who must validate against the day's CSI file, without one: the menu entry
    // offers a file downloaded by hand and goes on to the screen once it is taken in.
    void theMenuEntryTakesInADownloadedCsiFileWhenTheDaysIsMissing() {
        Env env;
        env.session.xcat = 9;
        QMenuBar bar;
        ui::MainMenu menu(env.ctx, &bar, {});
        const QString chosen = env.folder.file(QStringLiteral("downloaded.csi"));
        writeFile(chosen, "0510001^07082025^11^500.00^\r\n");
        QString offered;
        menu.chooseCsiFile = [&](QWidget*) { return offered; };
        QAction* entry = bar.findChild<QAction*>(QStringLiteral("ereturn"));
        QVERIFY(entry);

        env.messages.answers = {true, false}; // go on; no file by hand
        entry->trigger();
        QVERIFY(!env.screen(QStringLiteral("pdatf27eq")));
        QCOMPARE(env.messages.shown.size(), 3);
        QCOMPARE(env.messages.shown[1].text, company::kCsiMissingMessage);

        env.messages.clear();
        env.messages.answers = {true, true};
        entry->trigger();
        QVERIFY(!env.screen(QStringLiteral("pdatf27eq"))); // nothing chosen

        env.messages.clear();
        env.messages.answers = {true, true};
        offered = chosen;
        entry->trigger();
        QVERIFY(QFile::exists(
            company::csiFilePath(env.work, QStringLiteral("PNEA12345B"), env.clock.today())));
        QVERIFY(env.screen(QStringLiteral("pdatf27eq")));
    }
};

QTEST_MAIN(EReturnScreenTest)
#include "ereturn_screen_test.moc"
