#include "core/company/lifecycle.h"

#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/store/upgrade.h"

namespace nimbral::company {

CompanyLifecycle::~CompanyLifecycle() = default;

store::Database& CompanyLifecycle::database() const {
    if (!db_) throw store::StoreError(QStringLiteral("No company is open"));
    return *db_;
}

void CompanyLifecycle::release(Session& session) {
    // Taken before anything is cleared, so that releasing when nothing is open does not call
    // changed_.
    const bool was = db_ != nullptr || session.companyOpen();
    // Runs while the database still exists, because the screens being closed may use it.
    if (db_ && aboutToClose_) aboutToClose_();
    db_.reset();
    session.closeCompany();
    if (was && changed_) changed_();
}

void CompanyLifecycle::close(Session& session) {
    release(session);
}

OpenOutcome CompanyLifecycle::open(Session& session, const store::WorkFolder& work,
                                   store::Database& global, platform::KeyStore& keys,
                                   const QString& ccode, const OpenSteps& steps) {
    // Whatever happens next, the company open before is no longer the open one.
    release(session);
    OpenOutcome out;
    const QString year = session.xyear;
    store::Tables globalTables(global);
    std::unique_ptr<store::Database> db;
    Session opened = session;
    try {
        Credentials credentials(keys);
        const FillResult filled = fillSession(globalTables, credentials, opened, ccode);
        if (filled == FillResult::NoRecord) {
            out.status = OpenStatus::NoRecord;
            return out;
        }
        out.notices.credentialsUnreadable = filled == FillResult::CredentialsUnreadable;
        out.notices.keyNotices = credentials.takeNotices();
        db = store::openCompanyDatabase(work, ccode);
        store::Tables company(*db);
        out.notices.otMastUpgraded = store::upgradeCompanyTables(company).otMastUpgraded;
    } catch (const store::StoreError& e) {
        out.error = e.message();
        return out;
    } catch (const CredentialError& e) {
        out.error = e.message();
        return out;
    }
    // From here the company is open: its screens (indexing, the form) may need it.
    db_ = std::move(db);
    opened.xopen = true;
    session = opened;
    if (changed_) changed_();
    try {
        if (steps.upgraded) steps.upgraded(out.notices);
        if (ensureCompany2(globalTables, session.xccode, year)) {
            if (steps.indexing) {
                steps.indexing();
            } else {
                store::Tables company(*db_);
                store::trindex(globalTables, company, session.xccode, year);
            }
            out.notices.indexed = true;
        }
        if (!db_) throw store::StoreError(QStringLiteral("The company was closed while opening"));
        out.notices.reminders = company2Messages(globalTables, session.xccode, year);
        store::Tables company(*db_);
        out.notices.duplicates = duplicateCodes(company, year);
        out.notices.declarationsWithoutPan =
            declarationsWithoutPanMessage(declarationsWithoutPan(company, year), year);
    } catch (const store::StoreError& e) {
        // Tables not brought up to date must not be worked on: the company is not open.
        release(session);
        out.error = e.message();
        return out;
    }
    out.status = OpenStatus::Opened;
    return out;
}

} // namespace nimbral::company
