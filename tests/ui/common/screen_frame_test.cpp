// The frame's buttons, switched by a screen when it is shown.
#include "ui/common/screen_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace nimbral;

namespace {

// Switches its close box off each time it is shown, as screens that must not be closed do.
class Closeless : public QWidget {
public:
    int shows = 0;

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        ++shows;
        ui::setCloseBox(this, false);
    }
};

} // namespace

class ScreenFrameTest : public QObject {
    Q_OBJECT
private slots:
    void aScreenThatSetsItsFrameWhenShownIsShownOnceOnItsOwnOrInTheArea() {
        // On its own the screen is its frame: showing it again used to come back here
        // without end.
        Closeless alone;
        alone.show();
        QVERIFY(alone.isVisible());
        QVERIFY(alone.shows <= 2);
        QVERIFY(!(ui::screenFrame(&alone)->windowFlags() & Qt::WindowCloseButtonHint));

        QMdiArea area;
        auto* screen = new Closeless;
        QMdiSubWindow* sub = area.addSubWindow(screen);
        area.show();
        sub->show();
        QCOMPARE(ui::screenFrame(screen), sub);
        QVERIFY(screen->isVisible());
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        ui::setCloseBox(screen, true);
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(sub->isVisible());
    }
};

QTEST_MAIN(ScreenFrameTest)
#include "screen_frame_test.moc"
