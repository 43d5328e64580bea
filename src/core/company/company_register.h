#pragma once
// The company register: the records of `company` and `company2` that the company form
// writes, its lists, and its checks before saving.
#include "core/base/book.h"
#include "core/base/checks.h"
#include "core/company/credentials.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nimbral::company {

using Checks = nimbral::Checks;

// Deductor categories, position 1..16 (company.cat) with their letter (company2.c24).
struct Category {
    QString text;
    QChar letter;
};
const QList<Category>& categories();
QString categoryLetter(int position); // empty outside 1..16
// A, D and G: the Central Government categories that fill the government fields.
bool enablesGovernmentFields(int position);
// 1 and 2: the collectors that are governments.
bool isGovernment(int position);
inline constexpr int kDefaultCategory = 9; // "K - Company"
inline constexpr int kDefaultStateRow = 9; // the ninth state of the list

// A row of the state or ministry list; what is stored is its `code`.
struct ListEntry {
    QString name;
    QString code;
};
QList<ListEntry> stateList(store::Tables& global);
QList<ListEntry> ministryList(store::Tables& global);
// Position (0-based) of the entry with this code; -1 when none has it.
int indexOfCode(const QList<ListEntry>& list, const QString& code);

// First letter of each word a capital, the rest small.
QString wordCapitals(const QString& text);

// What the company form edits. Passwords here are clear text.
struct CompanyDetails {
    QString ccode, cname, cbname;
    QString cadd1, cadd2, cadd3, cadd4, ccity, cpin;
    QString cstate, cstatecode;
    bool caddchange = false;
    QString tan_no, tds_circle, cpan_no, ccircle;
    int cat = kDefaultCategory;
    QString userid, password, itpassword;
    QString c_r_person, c_r_design, c_r_add1, c_r_add2, c_r_add3, c_r_add4;
    QString c_r_state, c_r_stcode, c_r_pin, c_r_pan;
    bool c_r_adchan = false;
    // company2
    QString ctele, cfax, aocode, c_r_son, c_r_tele, c_r_fax, c1, c14;
    int n2 = 1;                           // 1 Yes, 2 No
    QString c18, c19, c16, c20, c21, c22; // c22: the AIN of the accounts office
    int n1 = 0;                           // ministry code, 0 = none
    QString c_r_email;                    // the responsible person's own e-mail, optional
};

// The check made when "Company Name" or "Branch" is entered; empty when it passes.
std::optional<QString> codeCheck(const QString& ccode, bool newCompany, bool codeTaken);

struct CompanyFormCheck {
    QStringList before; // shape-check messages shown ahead of the collected one
    Checks collected;
    QString tanMessage; // the TAN shape check, shown after the collected message
    bool ok() const { return collected.ok() && tanMessage.isEmpty(); }
};
// The checks before saving, in their order. codeTaken: the code has a record for the year.
CompanyFormCheck checkCompanyForm(const CompanyDetails& d, bool newCompany, bool codeTaken);

struct CompanyListEntry {
    QString ccode;
    QString cname;
    int cat = 0;
};

// The companies of a year in order of name (the selection screens' list and F1).
QList<CompanyListEntry> companyList(store::Tables& global, const QString& year);

// What a company creation cut short left: a folder built for a code the register holds is
// put in place (its records were committed), any other is removed.
void settleUnfinishedCreations(store::Tables& global, const store::WorkFolder& work);

struct LoadedCompany {
    CompanyDetails details;
    bool hasCompany = false;
    bool hasCompany2 = false;
    bool credentialsReadable = true; // false: a stored password could not be opened
    // The two records as read, to see whether someone changed them since.
    std::optional<store::Row> companyRow, company2Row;
};

enum class NewStart { Afresh, KeepData };

// What the statement screens keep for the next statement: the return's date, the person
// responsible and designation (and, for the e-return, the person's PAN) in the year's record;
// the acknowledgement of the previous statement in the record of the year it belongs to.
struct ReturnEntries {
    QDate date;
    QString person, design;
    std::optional<QString> pan;
    struct Ack {
        QString year, field, number;
    };
    std::optional<Ack> ack;
};

class CompanyRegister {
public:
    CompanyRegister(store::Tables& global, store::WorkFolder work, Credentials& credentials);
    // Committed writes are announced there from now on.
    void announceTo(Changes* changes) { changes_ = changes; }

    // The company form opens on packed tables with their tags made again.
    void prepareForm();
    bool hasRecord(const QString& ccode, const QString& year);
    // The code's folder still holds rows (collectees, collections, ...) of a company
    // deleted earlier. Empty tables are nothing to keep.
    bool keptDataExists(const QString& ccode) const;
    // The years whose records hold the code, in order.
    QStringList yearsHolding(const QString& ccode);
    // The free function of that name; opening the form and each creation do it first.
    void settleUnfinishedCreations() { company::settleUnfinishedCreations(global_, work_); }
    QList<CompanyListEntry> companyList(const QString& year) {
        return company::companyList(global_, year);
    }
    LoadedCompany load(const QString& ccode, const QString& year);

    // Afresh: records for the three years of afreshYears() and new empty tables; kept
    // data: one record pair for the session year. Returns the years written. Throws
    // store::StoreError for a code that is not five letters or digits, and for afresh
    // while any year holds the code (its data would go).
    QStringList createCompany(const CompanyDetails& d, const QString& sessionYear, NewStart start);
    // Credentials into every year of the code; everything else into the year's records.
    // A stored password that cannot be read (another key) and was not typed again stays.
    // Given the records as loaded, nothing is written when either changed since (Changed).
    Refusal modifyCompany(const CompanyDetails& d, const QString& year,
                          const LoadedCompany* asLoaded = nullptr);
    // Marks deleted the year's two records; other years and the folder stay.
    void deleteCompany(const QString& ccode, const QString& year);
    // The statement screens' entries, in one unit; a year without a record of the code is
    // left alone.
    void keepReturnEntries(const QString& ccode, const QString& year, const ReturnEntries& e);

    // The years a company started afresh is kept for.
    static QStringList afreshYears();

private:
    QVariantMap companyValues(const CompanyDetails& d, const QString& year) const;
    QVariantMap company2Values(const CompanyDetails& d, const QString& year) const;
    QVariantMap credentialValues(const CompanyDetails& d);
    // The credentials to write into one stored record of the code.
    QVariantMap credentialsFor(const store::Row& record, const CompanyDetails& d,
                               const QVariantMap& credentials);
    void writePair(const CompanyDetails& d, const QString& year, const QVariantMap& credentials);

    void announce(const QString& ccode, const QString& year);
    store::Tables& global_;
    Changes* changes_ = nullptr;
    store::WorkFolder work_;
    Credentials& credentials_;
};

} // namespace nimbral::company
