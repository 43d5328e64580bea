#include "ui/fixtures/company_fixture.h"

#include "core/store/company_tables.h"
#include "core/store/rebuild.h"
#include "ui/common/report_preview.h"
#include "ui/company/year_select.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace nimbral;
using nimbral::test::CompanyFixture;

namespace {

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}
QString heading(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("heading"))->text();
}
QTableView* grid(QWidget* w) {
    return w->findChild<QTableView*>(QStringLiteral("grid"));
}
QString cell(QWidget* w, int row, int column) {
    return grid(w)->model()->index(row, column).data().toString();
}
QString header(QWidget* w, int column) {
    return grid(w)->model()->headerData(column, Qt::Horizontal).toString();
}

// Stands in for the Indexing screen: does the rebuild once shown, then closes itself.
void registerIndexingStandIn(CompanyFixture& f, int& runs) {
    // The factory keeps a reference to the caller's counter, so the counter has to live as long as
    // the screen can be opened. It counts when the screen is made, not when the rebuild is done.
    f.screens.add(QStringLiteral("trindex"), [&runs](ui::AppContext& c) -> QWidget* {
        ++runs;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("trindex"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        // A zero timer fires once control is back in the event loop, by which time the window can
        // be shown. With the window as context, the call is dropped if the window is deleted
        // first.
        QTimer::singleShot(0, w, [w, &c] {
            // Needs a company already open in the context and its code and year in the session,
            // since they are read only when the timer fires.
            store::Tables global(c.global), company(c.company());
            store::trindex(global, company, c.session.xccode, c.session.xyear);
            w->close();
        });
        return w;
    });
}

// Writes into the database of ABC12 for the current session year, so that company must have been
// added before. Name and section are the same for all rows; just the code and the PAN vary.
void addMaster(CompanyFixture& f, const char* code, const char* pan) {
    auto db = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
    store::Tables(*db).append(QStringLiteral("ot_mast"),
                              {{QStringLiteral("year"), f.session.xyear},
                               {QStringLiteral("ocode"), QString::fromLatin1(code)},
                               {QStringLiteral("name"), QStringLiteral("Party")},
                               {QStringLiteral("panno"), QString::fromLatin1(pan)},
                               {QStringLiteral("section"), QStringLiteral("A")}});
}

} // namespace

class YearSelectTest : public QObject {
    Q_OBJECT
private slots:
    void yearFollowsTheDateOnAllThreeScreens() {
        struct Case {
            QDate today;
            const char* year;
        };
        for (const Case c :
             {Case{QDate(2026, 5, 15), "2026-27"}, Case{QDate(2026, 5, 16), "2027-28"}}) {
            for (const char* name : {"yearselc", "yearselcm", "yearselcd"}) {
                CompanyFixture f(c.today);
                f.session.xyear.clear();
                QWidget* w = f.open(QString::fromLatin1(name));
                QVERIFY(w);
                QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("year"))->currentText(),
                         QString::fromLatin1(c.year));
                QCOMPARE(f.session.xyear, QString::fromLatin1(c.year));
            }
        }
    }

    // These two screens can be opened while a company is open. Picking a year changes the session
    // at once, so closing without a choice has to put the former year back, or the open company
    // would be left with the wrong one.
    void closingModifyOrDeleteLeavesTheOpenCompanysYear() {
        for (const char* name : {"yearselcm", "yearselcd"}) {
            CompanyFixture f;
            f.session.xyear = QStringLiteral("2024-25");
            f.session.xccode = QStringLiteral("ABC12");
            QWidget* w = f.open(QString::fromLatin1(name));
            w->findChild<QComboBox*>(QStringLiteral("year"))
                ->setCurrentText(QStringLiteral("2025-26"));
            QCOMPARE(f.session.xyear, QStringLiteral("2025-26"));
            QVERIFY(w->close());
            QCOMPARE(f.session.xyear, QStringLiteral("2024-25"));
            QCOMPARE(f.session.xccode, QStringLiteral("ABC12"));
        }
    }

    void aYearWithoutCompaniesOffersOnlyNewCompany() {
        CompanyFixture f(QDate(2027, 1, 3));
        f.addCompany(CompanyFixture::details(QStringLiteral("ZED01"), QStringLiteral("ZED WORKS")));
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        QWidget* w = f.open(QStringLiteral("yearselc"));
        QCOMPARE(heading(w), QStringLiteral("Select Assesment Year & Company"));
        QCOMPARE(header(w, 0), QStringLiteral("Code"));
        QCOMPARE(header(w, 1), QStringLiteral("Name"));
        QCOMPARE(grid(w)->model()->rowCount(), 2);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("ACME TRADERS")); // in order of name
        for (const char* b : {"openCompany", "modifyCompany", "deleteCompany", "newCompany"})
            QVERIFY2(button(w, b)->isEnabled(), b);
        QCOMPARE(w->focusWidget(), grid(w));

        // 2024-25 holds none of them.
        w->findChild<QComboBox*>(QStringLiteral("year"))->setCurrentText(QStringLiteral("2024-25"));
        QCOMPARE(f.session.xyear, QStringLiteral("2024-25"));
        QCOMPARE(heading(w), QStringLiteral("        Select Assessment Year"));
        QCOMPARE(grid(w)->model()->rowCount(), 0);
        for (const char* b : {"openCompany", "modifyCompany", "deleteCompany"})
            QVERIFY2(!button(w, b)->isEnabled(), b);
        QVERIFY(button(w, "newCompany")->isEnabled());
        QCOMPARE(w->focusWidget(), button(w, "newCompany"));
        // It cannot be closed but through its buttons.
        QVERIFY(!w->close());
    }

    // Each case is run first without a company and then with one, since the screens treat an empty
    // year differently.
    void modifyAndDeleteLeadToTheFormWithTheChosenCode() {
        struct Case {
            const char* screen;
            const char* button;
            int choice;
            const char* caption;
        };
        for (const Case c : {Case{"yearselcm", "modifyCompany", 2, "Modify Company"},
                             Case{"yearselcd", "deleteCompany", 3, "Delete Company"},
                             Case{"yearselc", "deleteCompany", 3, "Delete Company"}}) {
            CompanyFixture f;
            QWidget* empty = f.open(QString::fromLatin1(c.screen));
            // The main screen disables its button when there is no company. The other two leave it
            // enabled, answer the click with a message and open no form.
            if (empty->objectName() == u"yearselc") {
                QVERIFY(!button(empty, c.button)->isEnabled());
            } else {
                button(empty, c.button)->click();
                QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Company Exists")});
                QVERIFY(!f.screen(QStringLiteral("ncomp")));
            }
            // Deleted outright because the main screen refuses close(). It has to be gone before
            // the same screen is opened again below.
            delete empty;

            f.addCompany(
                CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
            QPointer<QWidget> w = f.open(QString::fromLatin1(c.screen));
            // No row is clicked beforehand; the only company in the list is the one taken.
            button(w, c.button)->click();
            QCOMPARE(f.session.xchoice, c.choice);
            QCOMPARE(f.session.xccode, QStringLiteral("ABC12"));
            QWidget* form = f.screen(QStringLiteral("ncomp"));
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString::fromLatin1(c.caption));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!w); // the selection screen closed itself
        }
    }

    // The count stays at 1 after the second opening, so a company already indexed is not indexed
    // again. The session must nevertheless be filled in both times.
    void openingRunsIndexingOnlyTheFirstTime() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        for (int opening = 1; opening <= 2; ++opening) {
            QWidget* w = f.open(QStringLiteral("yearselc"));
            // Adding the company and opening the screen may already have counted changes. Starting
            // from zero ties the later check to the click.
            f.changes = 0;
            button(w, "openCompany")->click();
            QCOMPARE(runs, 1);
            QCOMPARE(f.session.xccode, QStringLiteral("ABC12"));
            // Name, TAN, password and last date come from the saved record, so later screens can
            // read them from the session.
            QCOMPARE(f.session.xcname, QStringLiteral("ACME TRADERS"));
            QCOMPARE(f.session.xtanno, QStringLiteral("PNEA12345B"));
            QCOMPARE(f.session.xpassword, QStringLiteral("Cpc#Secret1"));
            QCOMPARE(f.session.xl_date, QDate(2026, 3, 31));
            QVERIFY(f.ctx.companyOpen());
            QVERIFY(f.changes > 0); // the caption follows the session
            QVERIFY(f.messages.shown.isEmpty());
            QVERIFY(!f.screen(QStringLiteral("ncomp")));
        }
    }

    // The records exist, but the company's folder still has its unfinished name. Opening has to
    // complete the creation silently, after which no unfinished folder may remain.
    void aCompanyWhoseCreationWasCutShortAfterItsRecordsOpensWhole() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        // Killed after the records were committed, before the folder took the code's name.
        QVERIFY(QDir().rename(f.work.companyDir(QStringLiteral("ABC12")),
                              store::unfinishedCompanyDir(f.work, QStringLiteral("ABC12"))));
        QWidget* w = f.open(QStringLiteral("yearselc"));
        button(w, "openCompany")->click();
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'|')));
        QVERIFY(f.ctx.companyOpen());
        QVERIFY(!QFileInfo::exists(store::unfinishedCompanyDir(f.work, QStringLiteral("ABC12"))));
    }

    void missingCompany2DataBringsTheRemindersAndTheForm() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        auto d = CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS"));
        // Emptying c1 alone is enough to bring the reminder.
        d.c1.clear();
        f.addCompany(d);
        button(f.open(QStringLiteral("yearselc")), "openCompany")->click();
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral(
                     "It is now mandatory to enter \"EMAIL, Either Telephone No with STD Code or "
                     "Mobile No\" ,Please modify company")});
        QCOMPARE(f.messages.shown.first().kind, ui::MessageKind::Information);
        QWidget* form = f.screen(QStringLiteral("ncomp"));
        // The reminder is followed directly by the form in modify mode, so the missing entry can
        // be made at once.
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Modify Company"));
        // Closing that form leaves no company open.
        form->close();
        QVERIFY(f.session.xccode.isEmpty());
        QVERIFY(!f.ctx.companyOpen());
    }

    // An older layout of the master table is upgraded on opening. The user is told, but the
    // opening goes on whatever the reply.
    void openingAnOldCompanyUpgradesItsMastersAndSaysSo() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        {
            auto db = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
            // Replaces the current ot_mast with the older layout, so the screen finds a table that
            // needs upgrading.
            store::Tables(*db).recreate(store::catalogue::legacyOtMast29());
        }
        f.messages.answers = {false}; // the answer changes nothing
        button(f.open(QStringLiteral("yearselc")), "openCompany")->click();
        QCOMPARE(f.messages.shown.size(), 1);
        const ui::Message& m = f.messages.shown.first();
        QCOMPARE(m.kind, ui::MessageKind::Plain);
        QVERIFY(m.yesNo);
        // Only the beginning of the text is checked, so the list of new fields after it can change
        // freely.
        QVERIFY(m.text.startsWith(
            QStringLiteral("       CHANGES IN RETURN  \n\nNew Fields Added in Master")));
        // The upgrade is recognised by the field count, which must equal that of the current
        // catalogue entry. The table is read through the context's company, which is still open at
        // this point.
        QCOMPARE(store::Tables(f.ctx.company()).fieldCount(QStringLiteral("ot_mast")),
                 store::catalogue::otMast().fields.size());
        QCOMPARE(f.session.xccode, QStringLiteral("ABC12"));
        QCOMPARE(runs, 1);
    }

    // A failure while updating the tables stops the opening before Indexing, hence no runs. The
    // session must not keep the code of a company that did not open.
    void tablesThatCannotBeBroughtUpToDateLeaveNoCompanyOpen() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        {
            auto db = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
            // A missing table is something the update on opening cannot get past.
            store::Tables(*db).drop(QStringLiteral("dep_adj"));
        }
        button(f.open(QStringLiteral("yearselc")), "openCompany")->click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().kind, ui::MessageKind::Stop);
        QVERIFY(f.session.xccode.isEmpty());
        QVERIFY(!f.ctx.companyOpen());
        QCOMPARE(runs, 0);
    }

    // Two codes occur twice, but only C1 is reported, because its rows carry different PANs. Both
    // C2 rows have PANNOTAVBL and are left out, so the report has two rows and not four.
    void duplicateCodesAreReportedAndPreviewed() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        addMaster(f, "C1", "ABCPD1234E");
        addMaster(f, "C1", "ZZZPD1234E");
        addMaster(f, "C2", "PANNOTAVBL");
        addMaster(f, "C2", "PANNOTAVBL");
        button(f.open(QStringLiteral("yearselc")), "openCompany")->click();
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("You have some MASTER with same Code, Please contact "
                                            "Farlowe e Software Pvt Ltd for assistance")});
        ui::ReportPreview* preview = nullptr;
        // The screen hands out no pointer to the preview, so it is looked for among the
        // application's top-level windows. The visibility test passes over windows that are hidden
        // or already closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::ReportPreview*>(w); p && p->isVisible()) preview = p;
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), QStringLiteral("dupdetail"));
        QCOMPARE(preview->report().rows.size(), 2);
        // The rows keep the order in which they were added, so the second is the one with the
        // later PAN.
        QCOMPARE(preview->report().rows.at(1), (QStringList{"C1", "Party", "ZZZPD1234E", "A"}));
        preview->close();
    }

    // A certificate or declaration stored without the collectee's PAN is named at opening.
    void mastersWithADeclarationButNoPanAreNamedAtOpening() {
        CompanyFixture f;
        int runs = 0;
        registerIndexingStandIn(f, runs);
        f.addCompany(
            CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS")));
        addMaster(f, "D1", "PANAPPLIED");
        addMaster(f, "F1", "PANNOTAVBL"); // full rate: the higher rate, nothing to correct
        {
            auto db = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
            store::Tables t(*db);
            t.updateWhere(QStringLiteral("ot_mast"), {{QStringLiteral("tds_r_at"), 3}},
                          store::Where::equals({{QStringLiteral("ocode"), QStringLiteral("D1")}}));
        }
        button(f.open(QStringLiteral("yearselc")), "openCompany")->click();
        QVERIFY(f.ctx.companyOpen());
        const QStringList texts = f.messages.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("D1 Party (PANAPPLIED, code A, no collection)")),
                 qPrintable(texts[0]));
        QVERIFY(!texts[0].contains(QStringLiteral("F1")));
    }
};

QTEST_MAIN(YearSelectTest)
#include "year_select_test.moc"
