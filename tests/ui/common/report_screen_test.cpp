#include "ui/fixtures/report_env.h"

#include "ui/common/entry_form.h"
#include "ui/common/paged_report.h"
#include "ui/common/report_screen.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

using namespace nimbral;
using ui::ReportOutput;

namespace {

namespace F = ui::report_field;

// A report screen over a stand-in selection that counts its runs.
struct Env : test::UiFixture {
    ui::ReportScreen* w = nullptr;
    int runs = 0;
    qint64 rows = 3;
    ui::ExcelFile excel;

    Env() { activate = true; }
    ~Env() { test::deletePagedPreviews(); }

    ui::ReportDescription description(bool dates = true) {
        ui::ReportDescription s;
        s.name = QStringLiteral("sample");
        s.outputs = {ReportOutput::Screen, ReportOutput::Printer, ReportOutput::Excel};
        s.initial = ReportOutput::Excel;
        if (dates) {
            s.fromDate = [](const ui::AppContext&) { return QDate(2026, 4, 1); };
            s.toDate = [](const ui::AppContext& c) { return c.clock.today(); };
        }
        s.dateTitle = QStringLiteral("QUENTARO");
        s.lists = {{QStringLiteral("category"),
                    QStringLiteral("Category"),
                    {QStringLiteral("Corporate"), QStringLiteral("All")},
                    1}};
        s.run = [this](ui::AppContext&, const ui::ReportChoices& c) {
            ++runs;
            ui::ReportRun run;
            run.rows = rows;
            const QString category = c.text(QStringLiteral("category"));
            run.layout = [category] {
                ui::PagedReport r;
                r.name = QStringLiteral("sample");
                r.title = QStringLiteral("Sample Register");
                r.subtitles = {QStringLiteral("Category : ") + category};
                r.columns = {{QStringLiteral("Code"), 6}};
                r.rows = [](const ui::RowSink& sink) {
                    for (const char* code : {"A1", "B2"})
                        if (!sink({{QString::fromLatin1(code)}, {}, {}})) return;
                };
                return r;
            };
            run.excel = [this] { return excel; };
            return run;
        };
        return s;
    }
    void openWith(ui::ReportDescription s) {
        w = new ui::ReportScreen(ctx, std::move(s));
        ctx.show(w);
    }
    QComboBox* output() { return w->form().list(F::output); }
    QLineEdit* box(const QString& name) { return w->form().box(name); }
    QPushButton* action() { return w->actionButton(); }
    // The keyboard arrives at the button from the last list.
    void reachAction() {
        w->form().list(QStringLiteral("category"))->setFocus(Qt::OtherFocusReason);
        action()->setFocus(Qt::TabFocusReason);
    }
    bool open() {
        settle();
        return !shown.isEmpty() && shown.last() && shown.last()->isVisible();
    }
};

} // namespace

class ReportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void buttonFollowsTheOutputChoice() {
        for (const bool masters : {false, true}) {
            const test::Trace trace{masters ? "print for Excel" : "Excel"};
            Env env;
            auto s = env.description();
            s.printForExcel = masters;
            env.openWith(s);
            QCOMPARE(env.w->windowTitle(), QStringLiteral("Report Window"));
            QCOMPARE(env.output()->currentText(), QStringLiteral("Excel"));
            QCOMPARE(env.action()->text(), QStringLiteral("View"));
            const struct {
                const char* choice;
                const char* button;
            } steps[] = {{"Printer", "Print"},
                         {"Excel", masters ? "Print" : "Excel"},
                         {"Screen", "View"},
                         {"Excel", masters ? "Print" : "Excel"}};
            for (const auto& step : steps) {
                env.output()->setCurrentText(QString::fromLatin1(step.choice));
                QCOMPARE(env.action()->text(), QString::fromLatin1(step.button));
            }
        }
    }

    void dateChecksRunInOrderWhenTheButtonIsReached() {
        const struct {
            const char* from;
            const char* to;
            const char* message;
            const char* field;
        } cases[] = {
            {"", "", "From Date cannot be Blank !", "from_date"},
            {"", "31/03/2027", "From Date cannot be Blank !", "from_date"},
            {"01/04/2026", "", "Date cannot be Blank !", "to_date"},
            {"01/04/2026", "31/03/2026", "Report Ending Date cannot be less than Starting Date !",
             "to_date"},
        };
        for (const auto& c : cases) {
            const test::Trace trace{c.message};
            Env env;
            env.openWith(env.description());
            QCOMPARE(env.box(F::from)->text(), QStringLiteral("01/04/2026"));
            QCOMPARE(env.box(F::to)->text(), QStringLiteral("01/06/2025"));
            env.box(F::from)->setText(QString::fromLatin1(c.from));
            env.box(F::to)->setText(QString::fromLatin1(c.to));
            env.reachAction();
            QCOMPARE(env.messages.shown.size(), 1);
            const ui::Message m = env.messages.shown.first();
            QCOMPARE(m.text, QString::fromLatin1(c.message));
            QCOMPARE(m.title, QStringLiteral("QUENTARO"));
            QVERIFY(m.kind == ui::MessageKind::Question);
            QCOMPARE(env.focused(), QString::fromLatin1(c.field));
            // A click that did not pass through the checks runs them itself.
            env.messages.clear();
            env.action()->click();
            QCOMPARE(env.messages.texts(), QStringList{QString::fromLatin1(c.message)});
            QCOMPARE(env.runs, 0);
            QVERIFY(env.open());
        }

        Env env;
        env.openWith(env.description());
        env.box(F::to)->setText(QStringLiteral("01/04/2026")); // a one-day range is fine
        env.reachAction();
        QVERIFY(env.messages.shown.isEmpty());
        env.excel = {true, env.folder.file(QStringLiteral("sample.xls")), {}};
        QTest::keyClick(env.action(), Qt::Key_Return);
        QCOMPARE(env.runs, 1);
        // The checks passed once; no second box, only where the file went.
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown[0].text.startsWith(QStringLiteral(" Excel file created at")));
    }

    void emptySelectionKeepsTheScreen() {
        Env env;
        env.rows = 0;
        auto s = env.description(false);
        s.emptyTitle = QStringLiteral("ZEPHRONA");
        env.openWith(s);
        QVERIFY(!env.w->form().control(F::from));
        for (int press = 1; press <= 2; ++press) {
            env.action()->click();
            QCOMPARE(env.runs, press);
            QCOMPARE(env.messages.shown.size(), 1);
            QCOMPARE(env.messages.shown.first().text, QStringLiteral("No entry to display"));
            QCOMPARE(env.messages.shown.first().title, QStringLiteral("ZEPHRONA"));
            QVERIFY(env.messages.shown.first().kind == ui::MessageKind::Information);
            QVERIFY(env.open());
            QVERIFY(env.opener.opened.isEmpty());
            env.messages.clear();
        }
    }

    void excelIsOpenedOrItsPlaceTold() {
        const QString created = QStringLiteral(" Excel file created at %1 .");
        const struct {
            const char* name;
            ui::ReportDescription::AfterExcel after;
            bool opens;
            bool opened;
            bool nothingOpens;
        } cases[] = {
            {"opened", ui::ReportDescription::AfterExcel::Open, true, true, false},
            {"no program opens it", ui::ReportDescription::AfterExcel::Open, false, true, true},
            {"only told", ui::ReportDescription::AfterExcel::Tell, true, false, false},
        };
        const QString nothing = QStringLiteral(
            "\nNo program on this system opens spreadsheet files; open it from there.");
        for (const auto& c : cases) {
            const test::Trace trace{c.name};
            Env env;
            env.opener.succeed = c.opens;
            auto s = env.description(false);
            s.afterExcel = c.after;
            env.openWith(s);
            const QString path = env.folder.file(QStringLiteral("sample.xls"));
            env.excel = {true, path, {}};
            env.action()->click();
            QCOMPARE(env.opener.opened, c.opened ? QStringList{path} : QStringList{});
            // Where the file is, always; that nothing opens it, when so.
            QCOMPARE(env.messages.texts(), QStringList{created.arg(QDir::toNativeSeparators(path)) +
                                                       (c.nothingOpens ? nothing : QString())});
            QVERIFY(!env.open());
        }

        Env env;
        env.openWith(env.description(false));
        env.excel = {false, {}, QStringLiteral("The file is in use")};
        env.action()->click();
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("The file is in use")});
        QVERIFY(env.opener.opened.isEmpty());
        QVERIFY(env.open());
    }

    void printerSetupThenPrint() {
        for (const bool accepted : {true, false}) {
            const test::Trace trace{accepted ? "printed" : "set-up cancelled"};
            Env env;
            env.openWith(env.description(false));
            env.output()->setCurrentText(QStringLiteral("Printer"));
            const QString pdf = env.folder.file(QStringLiteral("printed.pdf"));
            int setups = 0;
            env.w->setPrinterSetup([&](QPrinter& p, QWidget*) {
                ++setups;
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(pdf);
                return accepted;
            });
            env.action()->click();
            QCOMPARE(setups, 1);
            QVERIFY(!env.open());
            QCOMPARE(QFile::exists(pdf), accepted);
            // Printed into a file, the user is told which.
            QCOMPARE(env.messages.texts(),
                     accepted ? QStringList{"The report was printed into the file " +
                                            QDir::toNativeSeparators(pdf)}
                              : QStringList{});
            if (accepted) {
                const QString text = test::pdfLayoutText(pdf);
                QVERIFY2(text.contains(QStringLiteral("Sample Register")), qPrintable(text));
                QVERIFY(text.contains(QStringLiteral("Category : All")));
                QVERIFY(text.contains(QStringLiteral("B2")));
            }
        }
    }

    void screenShowsThePreview() {
        Env env;
        env.openWith(env.description(false));
        env.output()->setCurrentText(QStringLiteral("Screen"));
        env.action()->click();
        QVERIFY(!env.open());
        ui::PagedPreview* preview = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::PagedPreview*>(t)) preview = p;
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->objectName(), QStringLiteral("sample"));
        QVERIFY(preview->findChild<QAction*>(QStringLiteral("savePdf")));
        QTRY_COMPARE(preview->drawnPages(), 1);

        // The file saved is named to the user, and a file that cannot be written too.
        env.messages.clear();
        const QString pdf = env.work.file(QStringLiteral("sample.pdf"));
        preview->savePdfAs(pdf);
        QVERIFY(QFile::exists(pdf));
        const QString into = env.work.file(QStringLiteral("missing/sample.pdf"));
        preview->savePdfAs(into);
        QCOMPARE(
            env.messages.texts(),
            (QStringList{"The report was saved as " + QDir::toNativeSeparators(pdf),
                         "The report could not be saved as " + QDir::toNativeSeparators(into)}));
    }
};

QTEST_MAIN(ReportScreenTest)
#include "report_screen_test.moc"
