#pragma once
// The session state: what the user is working on, from start-up to exit. Owned by
// the main window and handed to every screen; nothing else is program-wide.
#include <QDate>
#include <QString>

namespace nimbral {

struct Session {
    QString xuser;  // logged-in application user; empty until a login succeeds
    QString xyear;  // assessment year "YYYY-YY"
    QString xccode; // the open company, or the one the company form works on
    QString xcname;
    int xcat = 0; // deductor category 1..16; 1 and 2 are the governments
    QString xtanno;
    QString xpanno;
    QString xuserid;
    QString xpassword; // decrypted only here and in the form's masked boxes
    QString xitpassword;
    QDate xl_date;
    QString xwdir;                                // the working folder
    QString xsec;                                 // chosen collection code
    QString xsecd;                                // its description
    QString xsecselc = QStringLiteral("PAYMENT"); // which screen the code selection leads to
    QString vcorp;    // the collectee category chosen for the last collections report
    int xchoice = 0;  // company form mode: 1 new, 2 modify, 3 delete
    int xquarter = 0; // the quarter the e-return screen last worked on; 0 = none yet
    bool xprints = false;
    int salmonth = 1;
    QString ver; // release number as text, width 5 with 2 decimals
    // Set only by the company lifecycle, together with the company's database.
    bool xopen = false;

    bool loggedIn() const { return !xuser.isEmpty(); }
    bool companyOpen() const { return xopen; }
    // Forgets the open company's values; the lifecycle calls it as it closes the database.
    void closeCompany() {
        xopen = false;
        xccode.clear();
        xcname.clear();
        xcat = 0;
        xtanno.clear();
        xpanno.clear();
        xuserid.clear();
        xpassword.clear();
        xitpassword.clear();
        xl_date = QDate();
    }
};

} // namespace nimbral
