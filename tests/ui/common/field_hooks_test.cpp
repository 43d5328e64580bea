// The keyboard habits shared by every entry screen, tried on every screen the program has:
// a box filled to its width moves on by itself, and the Enter typed after it out of habit
// does not move on a second time (which skipped a field and put the next amount in the
// wrong box).
#include "ui/common/field_hooks.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/all_screens.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QValidator>
#include <QtTest>

using namespace nimbral;

namespace {

struct AllScreens : test::UiFixture {
    AllScreens() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerAllScreens(screens);
        openWithCodeE(QStringLiteral("Scrap "));
        session.xcat = 3;
    }
};

// A character the box accepts at its end, so the box can be typed full.
QChar acceptedNext(QLineEdit* box) {
    for (QChar c : {u'1', u'A', u'0', u'a', u'9', u'Z'}) {
        if (!box->validator()) return c;
        QString t = box->text() + c;
        int pos = int(t.size());
        if (box->validator()->validate(t, pos) != QValidator::Invalid) return c;
    }
    return {};
}

// Some screens close themselves on opening (nothing to show); those are left alone.
bool activated(const QPointer<QWidget>& w) {
    if (!w) return false;
    w->activateWindow();
    for (int i = 0; i < 50 && w && !w->isActiveWindow(); ++i)
        QTest::qWait(10);
    return w && w->isActiveWindow();
}

bool focusTo(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    return QApplication::focusWidget() == w;
}

} // namespace

class FieldHooksTest : public QObject {
    Q_OBJECT
private slots:
    void enterAfterAFullBoxDoesNotMoveAgainOnAnyScreen() {
        AllScreens f;
        QSet<QString> advanced;
        for (const QString& name : f.screens.names()) {
            f.session.xsec = QStringLiteral("E");
            f.session.xsecd = QStringLiteral("Scrap ");
            const int before = int(f.shown.size());
            f.ctx.open(name);
            for (int i = before; i < f.shown.size(); ++i) {
                QPointer<QWidget> window = f.shown[i];
                if (!activated(window)) continue;
                const auto boxes = window->findChildren<QLineEdit*>();
                for (const QPointer<QLineEdit> box : boxes) {
                    if (!window || !box) break;
                    // A box another choice opens (GSTN after "GST applicable") is tried open.
                    if (!box->isEnabled() && box->isVisible()) box->setEnabled(true);
                    if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
                        !box->inputMask().isEmpty() || box->maxLength() <= 0 ||
                        box->maxLength() >= 32767 || !box->text().isEmpty())
                        continue;
                    // Straight in: the box left before may refuse what was typed into it and
                    // take the focus back once events run; the table does not wait for that.
                    box->setFocus(Qt::TabFocusReason);
                    if (QApplication::focusWidget() != box) continue;
                    QWidget* next = nullptr;
                    while (box && QApplication::focusWidget() == box &&
                           box->text().size() < box->maxLength()) {
                        const QChar c = acceptedNext(box);
                        if (c.isNull()) break;
                        QTest::keyClick(box, c.toLatin1());
                    }
                    if (!box || !window) break;
                    next = QApplication::focusWidget();
                    if (!next || next == box || box->text().size() < box->maxLength()) continue;
                    const QString where = name + u' ' + box->objectName() + QStringLiteral(" -> ") +
                                          next->objectName() + u' ' +
                                          next->metaObject()->className();
                    advanced << box->objectName();
                    QTest::keyClick(next, Qt::Key_Return);
                    QVERIFY2(window && QApplication::focusWidget() == next,
                             qPrintable(where + QStringLiteral(" moved again on Enter")));
                    // A leave check refused may take the focus back; let it settle.
                    QCoreApplication::processEvents();
                }
            }
            for (int i = before; i < f.shown.size(); ++i)
                if (f.shown[i]) f.shown[i]->close();
            f.settle();
        }
        // The boxes where the lost entries were met: GSTN, BSR code, challan serial.
        for (const char* seen : {"c14", "bankcode", "challan"})
            QVERIFY2(advanced.contains(QString::fromLatin1(seen)), seen);
    }

    void enterStillMovesOnWhenTheBoxWasNotFilledJustBefore() {
        QWidget screen;
        auto* a = new QLineEdit(&screen);
        auto* b = new QLineEdit(&screen);
        auto* c = new QLineEdit(&screen);
        a->setMaxLength(3);
        ui::FieldHooks hooks(&screen);
        hooks.autoAdvance(a);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Filled, moved on, Enter swallowed; the next Enter moves on as Tab.
        QVERIFY(focusTo(a));
        QTest::keyClicks(a, QStringLiteral("123"));
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c);
        // Typing in the box reached keeps the next Enter a move.
        QVERIFY(focusTo(a));
        a->clear();
        QTest::keyClicks(a, QStringLiteral("456"));
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClicks(b, QStringLiteral("x"));
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c);
        // Leaving the box reached by hand ends the rule too.
        QVERIFY(focusTo(a));
        a->clear();
        QTest::keyClicks(a, QStringLiteral("789"));
        QVERIFY(focusTo(c));
        QVERIFY(focusTo(b));
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c);
    }

    // Leave and enter rules belong to moving between the fields of one screen: another
    // screen of the same window taking the focus, and the focus coming back, run none.
    void anotherScreenTakingTheFocusRunsNoLeaveOrEnterRule() {
        QMdiArea area;
        auto screen = [&area](const char* name) {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(name));
            auto* first = new QLineEdit(w);
            auto* second = new QLineEdit(w);
            first->move(0, 0);
            second->move(0, 40);
            area.addSubWindow(w)->show();
            return std::pair{first, second};
        };
        const auto [a1, a2] = screen("a");
        const auto [b1, b2] = screen("b");
        QStringList ran;
        ui::FieldHooks hooks(a1->parentWidget());
        hooks.onLeave(a1, [&ran] {
            ran << QStringLiteral("left a1");
            return true;
        });
        hooks.onEnter(a1, [&ran] { ran << QStringLiteral("entered a1"); });
        hooks.onEnter(a2, [&ran] { ran << QStringLiteral("entered a2"); });
        area.resize(600, 400);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));

        QVERIFY(focusTo(a1));
        ran.clear();
        // The other screen takes the focus, by the program or by a click.
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b1->parentWidget()->parentWidget()));
        b1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), b1);
        QVERIFY2(ran.isEmpty(), qPrintable(ran.join(u',')));
        // Back to the first screen: its field is not entered anew.
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a1->parentWidget()->parentWidget()));
        a1->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), a1);
        QVERIFY2(ran.isEmpty(), qPrintable(ran.join(u',')));
        // Moving on inside the screen still runs both.
        QTest::keyClick(a1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a2);
        QCOMPARE(ran, (QStringList{"left a1", "entered a2"}));
        Q_UNUSED(b2);
    }

    // The master screen under the collection screen, opened over it and closed again, says
    // nothing; its own checks still run when the keyboard moves inside it.
    void theCollectionScreenOpeningOverTheMasterScreenRaisesNoCheck() {
        AllScreens f;
        QMdiArea area;
        area.resize(1366, 768);
        f.ctx.showScreen = [&](QWidget* w) {
            f.shown << w;
            area.addSubWindow(w)->show();
            area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        };
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QVERIFY(f.ctx.open(QStringLiteral("MASTER")));
        QPointer<QWidget> master = f.top();
        QVERIFY(master);
        auto* ocode = master->findChild<QLineEdit*>(QStringLiteral("ocode"));
        QVERIFY(focusTo(ocode));
        f.messages.clear();
        QVERIFY(f.ctx.open(QStringLiteral("PAYMENT")));
        QWidget* payment = f.top();
        QVERIFY(payment != master.data());
        QCoreApplication::processEvents();
        QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join(u'|')));
        // Back to the master screen as the collection screen closes: nothing to say.
        qobject_cast<QMdiSubWindow*>(payment->parentWidget())->close();
        f.settle();
        QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join(u'|')));
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(master->parentWidget()));
        QCoreApplication::processEvents();
        QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join(u'|')));
        // Moving from the empty code to the name inside the screen still checks.
        QVERIFY(focusTo(ocode));
        QTest::keyClick(ocode, Qt::Key_Tab);
        QCOMPARE(f.messages.texts(), QStringList{"=> Code can't be Blank "});
        for (QMdiSubWindow* sub : area.subWindowList())
            sub->close();
        f.settle();
    }
};

QTEST_MAIN(FieldHooksTest)
#include "field_hooks_test.moc"
