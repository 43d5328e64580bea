// Every screen the program registers opens at a size a 1366 x 768 display shows whole.
#include "core/traces/demand_status.h"
#include "core/transactions/adjustment.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/all_screens.h"

#include <QFile>
#include <QtTest>

using namespace nimbral;

namespace {

const QSize kDisplay(1366, 768);

// Entries that start an outside program or open windows of their own, not a screen.
const QStringList kNotScreens{QStringLiteral("cpclogin"), QStringLiteral("demandstatus"),
                              QStringLiteral("news"), QStringLiteral("taxdiary"),
                              QStringLiteral("website")};

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

// What the screens need before they open: an open company with a code chosen, deposits and
// collections of that code (one adjusted, so the unadjustment screens have something), and a
// file downloaded from TRACES.
struct Everything : test::UiFixture {
    Everything() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerAllScreens(screens);
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
        session.xcat = 3;
        session.xsec = QStringLiteral("E");
        session.xsecd = QStringLiteral("Scrap ");
        store::Tables t(ctx.company());
        // D1 and D2 of the code, M1 a deposit for several codes.
        for (const auto& [dno, section, month, date] :
             {std::tuple{"D1", "E", 4, QDate(2025, 8, 7)},
              std::tuple{"D2", "E", 5, QDate(2025, 9, 8)},
              std::tuple{"M1", "X", 5, QDate(2025, 9, 9)}})
            t.append(QStringLiteral("dp_trans"), {{"ccode", session.xccode},
                                                  {"year", session.xyear},
                                                  {"section", QString::fromLatin1(section)},
                                                  {"dno", QString::fromLatin1(dno)},
                                                  {"month", month},
                                                  {"dp_date", date},
                                                  {"bank_name", QStringLiteral("Apex Bank")},
                                                  {"bankcode", QStringLiteral("0510001")},
                                                  {"challan", QStringLiteral("11")},
                                                  {"tds", rupees(3000)},
                                                  {"interest", rupees(0)},
                                                  {"amount", rupees(3000)}});
        QList<qint64> collections;
        for (const char* dno : {"P1", "P2", "P3"}) {
            const qint64 recno =
                t.append(QStringLiteral("payment"), {{"ccode", session.xccode},
                                                     {"year", session.xyear},
                                                     {"dno", QString::fromLatin1(dno)},
                                                     {"oname", QStringLiteral("Party")},
                                                     {"date", QDate(2025, 8, 1)},
                                                     {"section", session.xsec},
                                                     {"total_tds", rupees(1000)},
                                                     {"adj_amt", rupees(0)}});
            collections << recno;
        }
        using transactions::AdjustScope;
        if (!transactions::Adjustment(t, session.xccode, session.xyear,
                                      AdjustScope::perCode(session.xsec))
                 .adjust(QStringLiteral("D1"), collections[0]) ||
            !transactions::Adjustment(t, session.xccode, session.xyear, AdjustScope::mixed())
                 .adjust(QStringLiteral("M1"), collections[2]))
            qFatal("the test collections were not adjusted");
        QFile demand(QDir(traces::tracesFolder(work.root())).filePath(QStringLiteral("d.txt")));
        if (!traces::ensureTracesFolder(work.root()) || !demand.open(QIODevice::WriteOnly) ||
            demand.write("demand\r\n") < 0)
            qFatal("the TRACES file was not written");
    }
};

} // namespace

class ScreenSizesTest : public QObject {
    Q_OBJECT
private slots:
    void everyRegisteredScreenFitsTheSmallDisplay() {
        Everything f;
        const QStringList names = f.screens.names();
        QVERIFY(names.contains(QStringLiteral("ADJUST")) &&
                names.contains(QStringLiteral("ncomp")));
        for (const QString& name : names) {
            const int before = int(f.shown.size());
            f.messages.clear();
            // Each screen starts from the same choice, whatever the one before chose.
            f.session.xsec = QStringLiteral("E");
            f.session.xsecd = QStringLiteral("Scrap ");
            f.ctx.open(name);
            const QByteArray what = name.toUtf8();
            if (kNotScreens.contains(name)) {
                QVERIFY2(f.shown.size() == before, what);
                continue;
            }
            // A screen that refuses to open here lacks what the fixture gives it.
            QVERIFY2(f.shown.size() > before,
                     (what + " did not open: " + f.messages.texts().join(u'/').toUtf8()).data());
            for (int i = before; i < f.shown.size(); ++i) {
                QWidget* w = f.shown[i];
                if (!w) continue;
                const QByteArray size = what + " opens " + w->objectName().toUtf8() + " at " +
                                        QByteArray::number(w->sizeHint().width()) + "x" +
                                        QByteArray::number(w->sizeHint().height()) + ", at least " +
                                        QByteArray::number(w->minimumSizeHint().width()) + "x" +
                                        QByteArray::number(w->minimumSizeHint().height());
                QVERIFY2(w->minimumSizeHint().width() <= kDisplay.width() &&
                             w->minimumSizeHint().height() <= kDisplay.height(),
                         size.data());
                QVERIFY2(w->sizeHint().width() <= kDisplay.width() &&
                             w->sizeHint().height() <= kDisplay.height(),
                         size.data());
            }
        }
    }
};

QTEST_MAIN(ScreenSizesTest)
#include "screen_sizes_test.moc"
