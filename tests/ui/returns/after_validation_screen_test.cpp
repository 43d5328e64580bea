#include "ui/fixtures/ui_fixture.h"

#include "ui/common/text_edit_window.h"
#include "ui/returns/after_validation_screen.h"
#include "ui/returns/return_screens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace nimbral;
using ui::returns::AfterValidationScreen;

namespace {

const QString kCode = QStringLiteral("C0001");

struct Env : test::UiFixture {
    AfterValidationScreen* w = nullptr;

    explicit Env(QDate today = QDate(2025, 11, 15), const QString& year = {}) : UiFixture(today) {
        if (!year.isEmpty()) session.xyear = year;
        ui::registerReturnScreens(screens);
        if (!openCompany(details(kCode, QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
    }
    bool openScreen() {
        w = open<AfterValidationScreen>(QStringLiteral("repw"));
        return w != nullptr;
    }
    QComboBox* list(QAnyStringView name) { return test::combo(w, name); }
    QPushButton* button(QAnyStringView name) { return test::button(w, name); }
    // Which of input, error and report are enabled, as "ier" with '-' for a disabled one.
    QString enabled() {
        QString s;
        for (const char* b : {"input", "error", "report"})
            s += button(b)->isEnabled() ? QChar::fromLatin1(b[0]) : u'-';
        return s;
    }
    void setTan(const QString& tan) {
        const auto r =
            tables.first(QStringLiteral("company"),
                         store::Where::equals({{"ccode", kCode}, {"year", session.xyear}}));
        tables.update(QStringLiteral("company"), r->recno(), {{"tan_no", tan}});
    }
    // A file under the company's RETURN folder.
    QString put(const QString& relative, const QByteArray& content = "x") {
        const QString path = QDir(work.returnDir(kCode)).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the test file");
        f.write(content);
        return path;
    }
};

} // namespace

class AfterValidationScreenTest : public QObject {
    Q_OBJECT
private slots:
    // A Form 143 year finds its own statement under RETURN/143, not a 27EQ file of the
    // same name.
    void aForm143YearFindsTheFilesOfRETURN143() {
        Env env(QDate(2027, 1, 20), QStringLiteral("2027-28"));
        env.put(QStringLiteral("27EQ/3A12345B.txt"));
        QVERIFY(env.openScreen());
        QComboBox* ret = env.list("return");
        QCOMPARE(ret->itemText(2), QStringLiteral("Form 143"));
        ret->setCurrentIndex(2);
        env.list("quarter")->setCurrentIndex(2);
        QCOMPARE(env.enabled(), QStringLiteral("---"));
        env.put(QStringLiteral("143/3A12345B.txt"));
        env.put(QStringLiteral("143/3A12345Berr.html"));
        env.list("quarter")->setCurrentIndex(1);
        env.list("quarter")->setCurrentIndex(2);
        QCOMPARE(env.enabled(), QStringLiteral("ie-"));
    }

    void opensOnReturn24AndTheLastEndedQuarter() {
        const struct {
            QDate today;
            int quarter;
        } cases[] = {{QDate(2025, 6, 1), 1}, {QDate(2025, 11, 15), 2}, {QDate(2026, 5, 2), 4}};
        for (const auto& c : cases) {
            Env env(c.today);
            QVERIFY(env.openScreen());
            QCOMPARE(env.w->windowTitle(), QStringLiteral("After Validation Tools"));
            QComboBox* ret = env.list("return");
            QCOMPARE(ret->count(), 3);
            QCOMPARE(ret->itemText(2), QStringLiteral("Rerurn 27q"));
            QCOMPARE(env.w->folder(), 24);
            QCOMPARE(env.list("quarter")->count(), 4);
            QVERIFY2(env.w->quarter() == c.quarter, qPrintable(c.today.toString()));
            // Nothing validated yet: nothing to open.
            QCOMPARE(env.enabled(), QStringLiteral("---"));
        }
    }

    void buttonsFollowTheFilesOfTheChosenReturnQuarterAndTan() {
        Env env;
        // TAN PNEA12345B: the last seven characters name the files of quarter 2.
        env.put(QStringLiteral("24/2A12345B.txt"));
        env.put(QStringLiteral("24/2A12345Berr.html"));
        env.put(QStringLiteral("26/3A12345B.html"));
        QVERIFY(env.openScreen());
        QCOMPARE(env.enabled(), QStringLiteral("ie-"));
        env.list("quarter")->setCurrentIndex(2);
        QCOMPARE(env.enabled(), QStringLiteral("---"));
        env.list("return")->setCurrentIndex(1);
        QCOMPARE(env.enabled(), QStringLiteral("--r"));

        // A TAN changed since the screen opened is read on the next change.
        env.setTan(QStringLiteral("PNEA99999B"));
        env.list("quarter")->setCurrentIndex(1);
        env.list("quarter")->setCurrentIndex(2);
        QCOMPARE(env.enabled(), QStringLiteral("---"));
    }

    void return27FindsWhatTheEReturnWrote() {
        Env env;
        // A TAN with a sign: the e-return's base name drops it, the 24/26 folders do not.
        env.setTan(QStringLiteral("PNE-12345B"));
        env.put(QStringLiteral("27EQ/2E12345B.txt"));
        env.put(QStringLiteral("27EQ/2E12345Berr.html"));
        env.put(QStringLiteral("27EQ/2E12345B.html"));
        env.put(QStringLiteral("24/2-12345B.txt"));
        QVERIFY(env.openScreen());
        QCOMPARE(env.enabled(), QStringLiteral("i--"));
        env.list("return")->setCurrentIndex(2);
        QCOMPARE(env.w->folder(), 27);
        QCOMPARE(env.enabled(), QStringLiteral("ier"));
        // The old folder 27 is not looked in.
        env.put(QStringLiteral("27/3E12345B.txt"));
        env.list("quarter")->setCurrentIndex(2);
        QCOMPARE(env.enabled(), QStringLiteral("---"));
    }

    void errorAndReportOpenInTheBrowserAndAPressReadsTheTanAgain() {
        Env env;
        const QString error = env.put(QStringLiteral("24/2A12345Berr.html"));
        const QString report = env.put(QStringLiteral("24/2A12345B.html"));
        QVERIFY(env.openScreen());
        env.button("error")->click();
        env.button("report")->click();
        QCOMPARE(env.opener.opened,
                 QStringList({QDir::toNativeSeparators(error), QDir::toNativeSeparators(report)}));

        // The TAN changed: the press looks for the new name, finds nothing and opens nothing.
        env.setTan(QStringLiteral("PNEA99999B"));
        env.button("report")->click();
        QCOMPARE(env.opener.opened.size(), 2);
        QCOMPARE(env.enabled(), QStringLiteral("---"));
        QVERIFY(env.messages.shown.isEmpty());
    }

    void inputOpensTheEditorAndSaveWritesTheFileWhole() {
        Env env;
        const QString path =
            env.put(QStringLiteral("27EQ/2A12345B.txt"), "1^FH^NS1^\r\n2^BH^1^\r\n");
        QVERIFY(env.openScreen());
        env.list("return")->setCurrentIndex(2);
        env.button("input")->click();
        auto* editor = qobject_cast<ui::TextEditWindow*>(env.top());
        QVERIFY(editor);
        QCOMPARE(editor->path(), path);
        QPlainTextEdit* text = editor->editor();
        QCOMPARE(text->toPlainText(), QStringLiteral("1^FH^NS1^\n2^BH^1^\n"));

        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QStringLiteral("3^CD^1^\n"));
        QVERIFY(editor->modified());
        QVERIFY(editor->save());
        QVERIFY(!editor->modified());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The statement's CR LF line ends go back as they came.
        QCOMPARE(f.readAll(), QByteArray("1^FH^NS1^\r\n2^BH^1^\r\n3^CD^1^\r\n"));
        QVERIFY(env.messages.shown.isEmpty());
    }

    void closingWithChangesAsksWhetherToSave() {
        const struct {
            const char* label;
            bool answer;
            QByteArray after;
        } cases[] = {{"saved", true, "changed"}, {"discarded", false, "first"}};
        for (const auto& c : cases) {
            Env env;
            env.activate = true; // for Escape
            const QString path = env.put(QStringLiteral("24/2A12345B.txt"), "first");
            QVERIFY(env.openScreen());
            env.button("input")->click();
            QPointer<ui::TextEditWindow> editor = qobject_cast<ui::TextEditWindow*>(env.top());
            QVERIFY2(editor, c.label);
            editor->editor()->selectAll();
            editor->editor()->insertPlainText(QStringLiteral("changed"));
            env.messages.answers = {c.answer};
            // Escape is the Close button.
            if (c.answer)
                QVERIFY2(editor->close(), c.label);
            else
                QTest::keyClick(editor->editor(), Qt::Key_Escape);
            QCOMPARE(env.messages.texts(),
                     QStringList{QStringLiteral("Save the changes to 2A12345B.txt ?")});
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == c.after, c.label);
            env.settle();
            QVERIFY2(!editor, c.label);
        }
        // Closing unchanged asks nothing.
        Env env;
        env.activate = true;
        env.put(QStringLiteral("24/2A12345B.txt"), "first");
        QVERIFY(env.openScreen());
        env.button("input")->click();
        QPointer<ui::TextEditWindow> editor = qobject_cast<ui::TextEditWindow*>(env.top());
        QVERIFY(editor);
        QTest::keyClick(editor->editor(), Qt::Key_Escape);
        env.settle();
        QVERIFY(!editor);
        QVERIFY(env.messages.shown.isEmpty());
    }
};

QTEST_MAIN(AfterValidationScreenTest)
#include "after_validation_screen_test.moc"
