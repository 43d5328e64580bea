// The open company changes only through opening and closing, and its screens close first.
#include "ui/fixtures/masters_env.h"

#include "ui/common/screen.h"
#include "ui/company/company_opening.h"
#include "ui/company/company_screens.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace nimbral;
using nimbral::test::MastersEnv;

namespace {

// The master screen of the open company under collection code A.
QPointer<QWidget> openMasters(MastersEnv& env) {
    // The collection code goes into the session before the screen is opened under it. The caller
    // gets a QPointer, which turns null once the widget is destroyed; that is how the tests tell
    // that the screen was closed.
    env.session.xsec = QStringLiteral("A");
    env.session.xsecd = QStringLiteral("Alcoholic Liquor");
    QWidget* w = env.open(QStringLiteral("MASTER"));
    // A screen that never opened would also leave a null pointer, so it is reported here.
    if (!w || w->objectName() != u"otmast") qWarning("the master screen did not open");
    return w;
}

// A screen of the open company that holds an entry not yet saved while `held` is set.
class HoldingScreen : public ui::Screen {
public:
    HoldingScreen(ui::AppContext& ctx, const bool* held)
        : Screen(ctx, QStringLiteral("holder"), Needs::Company), held_(held) {
        setWindowTitle(QStringLiteral("Holder"));
    }
    QString unsavedWork() const override {
        return *held_ ? QStringLiteral("an entry is half made") : QString();
    }

private:
    const bool* held_;
};

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class CompanyLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void openingAnotherCompanyClosesTheMasterScreenFirst() {
        MastersEnv env;
        ui::registerCompanyScreens(env.screens);
        env.addCompany(MastersEnv::details(QStringLiteral("C0002"), QStringLiteral("Other Ltd")));
        QPointer<QWidget> masters = openMasters(env);
        QVERIFY(masters);
        QVERIFY(ui::openCompanyAndYear(env.ctx, QStringLiteral("C0002")));
        QVERIFY(!masters);
        QCOMPARE(env.session.xccode, QStringLiteral("C0002"));
        QVERIFY(env.ctx.companyOpen());
        // The path shows that the context switched databases, and not just the session its code.
        QCOMPARE(env.ctx.company().path(), env.work.companyDatabase(QStringLiteral("C0002")));
    }

    // A screen holding unsaved work keeps its company open; once it is saved the company goes.
    void aScreenWithUnsavedWorkKeepsTheCompanyOpen() {
        MastersEnv env;
        env.addCompany(MastersEnv::details(QStringLiteral("C0002"), QStringLiteral("Other Ltd")));
        bool held = true;
        env.screens.add(
            QStringLiteral("holder"),
            [&held](ui::AppContext& ctx) -> QWidget* { return new HoldingScreen(ctx, &held); },
            ui::Needs::Company);
        const QString open = env.session.xccode;
        QVERIFY(env.ctx.open(QStringLiteral("holder")));
        QPointer<QWidget> holder = env.top();
        env.messages.clear();

        QVERIFY(!env.ctx.closeCompany());
        QVERIFY(holder);
        QVERIFY(env.ctx.companyOpen());
        const QString told = QStringLiteral(
            "The company stays open: an entry is half made (Holder). Save or cancel it, then "
            "try again.");
        QCOMPARE(env.messages.texts(), QStringList{told});
        // Opening another company is refused the same way and changes nothing.
        env.messages.clear();
        QVERIFY(!ui::openCompanyAndYear(env.ctx, QStringLiteral("C0002")));
        QCOMPARE(env.messages.texts(), QStringList{told});
        QCOMPARE(env.session.xccode, open);
        QVERIFY(holder);

        held = false;
        QVERIFY(env.ctx.closeCompany());
        QVERIFY(!holder);
        QVERIFY(!env.ctx.companyOpen());
    }

    void aFailedOpeningLeavesNoCompanyOpen() {
        struct Case {
            const char* label;
            // Damages C0002 after it was added, so that opening it fails.
            std::function<void(MastersEnv&)> spoil;
        };
        const Case cases[] = {
            {"missing folder",
             [](MastersEnv& env) {
                 QDir(env.work.companyDir(QStringLiteral("C0002"))).removeRecursively();
             }},
            {"missing table",
             [](MastersEnv& env) {
                 // The connection is local to the lambda and goes with it, before the opening
                 // under test begins.
                 auto db = store::openCompanyDatabase(env.work, QStringLiteral("C0002"));
                 // One missing table is enough for the opening to be refused.
                 store::Tables(*db).drop(QStringLiteral("dep_adj"));
             }},
        };
        for (const Case& c : cases) {
            MastersEnv env;
            env.addCompany(
                MastersEnv::details(QStringLiteral("C0002"), QStringLiteral("Other Ltd")));
            c.spoil(env);
            QPointer<QWidget> masters = openMasters(env);
            // Clears what came before, so the single message counted below belongs to the failed
            // opening.
            env.messages.clear();
            // The earlier company is not brought back after the failure: its screen, database and
            // session code are all gone.
            QVERIFY2(!ui::openCompanyAndYear(env.ctx, QStringLiteral("C0002")), c.label);
            QVERIFY2(!masters, c.label);
            QVERIFY2(!env.ctx.companyOpen(), c.label);
            QVERIFY2(!env.session.companyOpen(), c.label);
            QVERIFY2(env.session.xccode.isEmpty(), c.label);
            QCOMPARE(env.messages.shown.size(), 1);
            QCOMPARE(env.messages.shown.first().kind, ui::MessageKind::Stop);
            // Nothing that needs a company opens now; the user is told why.
            env.messages.clear();
            QVERIFY(!env.ctx.open(QStringLiteral("MASTER")));
            QCOMPARE(env.messages.texts(), QStringList{ui::kNoCompanyOpen});
        }
    }

    void modifyOnTheSelectionClosesTheMasterScreenAndTheCompany() {
        // Both selection screens must behave alike, and both use the object names grid and
        // modifyCompany.
        for (const char* screen : {"yearselc", "yearselcm"}) {
            MastersEnv env;
            ui::registerCompanyScreens(env.screens);
            env.addCompany(
                MastersEnv::details(QStringLiteral("C0002"), QStringLiteral("Other Ltd")));
            QPointer<QWidget> masters = openMasters(env);
            QWidget* select = env.open(QString::fromLatin1(screen));
            auto* grid = select->findChild<QTableView*>(QStringLiteral("grid"));
            // Searches the first column for the whole code and stops at one hit. The row found has
            // to be current before the button is pressed.
            const auto found = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                                    QStringLiteral("C0002"), 1, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            grid->setCurrentIndex(found.first());
            button(select, "modifyCompany")->click();
            QVERIFY2(!masters, screen);
            QVERIFY(!env.ctx.companyOpen());
            // No company is open now, yet the session holds C0002, the one whose name the form
            // shows.
            QCOMPARE(env.session.xccode, QStringLiteral("C0002"));
            QWidget* form = env.screen(QStringLiteral("ncomp"));
            QVERIFY(form);
            QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("cname"))->text(),
                     QStringLiteral("OTHER LTD"));
        }
    }

    void closingTheCompanyFormClosesTheOpenCompanysScreens() {
        MastersEnv env;
        ui::registerCompanyScreens(env.screens);
        QPointer<QWidget> masters = openMasters(env);
        // Has to be set before ncomp opens; 1 makes it the form for a new company.
        env.session.xchoice = 1;
        QPointer<QWidget> form = env.open(QStringLiteral("ncomp"));
        QVERIFY(form);
        QVERIFY(masters); // a new company's form leaves the open one alone while it is open
        // Closing is the trigger, not opening: only now do the master screen and the open company
        // go.
        form->close();
        QVERIFY(!masters);
        QVERIFY(!env.ctx.companyOpen());
    }
};

QTEST_MAIN(CompanyLifecycleTest)
#include "company_lifecycle_test.moc"
