#pragma once
// The open company: its database and its session values change together, and only here.
// Closing tells the owner first (the shell closes every screen that needs the company),
// then lets go of the database; a failed opening leaves no company open.
#include "core/company/open_company.h"
#include "core/company/session.h"
#include "core/platform/platform.h"
#include "core/store/database.h"
#include "core/store/paths.h"

#include <functional>
#include <memory>

namespace nimbral::company {

// What opening found that the user must be told, in the order it is told.
struct OpenNotices {
    bool otMastUpgraded = false;        // the masters gained their new fields
    bool credentialsUnreadable = false; // the stored portal passwords need entering again
    bool indexed = false;               // the year's first opening rebuilt the indexes
    QStringList reminders;              // company2 data never given
    QList<DupRow> duplicates;           // collectee codes held by more than one master
    QString declarationsWithoutPan;     // masters to correct: a certificate without a PAN
    QStringList keyNotices;             // what the key store had to say (a key made private)
};

// Refused: the company open before stays open (a screen holds work not yet saved).
enum class OpenStatus { Opened, NoRecord, Failed, Refused };

struct OpenOutcome {
    OpenStatus status = OpenStatus::Failed;
    QString error; // why it failed (Failed); empty otherwise
    OpenNotices notices;
    bool ok() const { return status == OpenStatus::Opened; }
};

// Steps of opening that a screen shows its own way; each may be left empty.
struct OpenSteps {
    // Runs once the tables are up to date, before indexing (the upgrade question).
    std::function<void(const OpenNotices&)> upgraded;
    // Runs the year's first indexing; empty = rebuild here without a screen.
    std::function<void()> indexing;
};

class CompanyLifecycle {
public:
    CompanyLifecycle() = default;
    ~CompanyLifecycle();
    CompanyLifecycle(const CompanyLifecycle&) = delete;
    CompanyLifecycle& operator=(const CompanyLifecycle&) = delete;

    // Opens ccode for session.xyear: the session values, the layout upgrades, the company2
    // record, indexing when the year has not been indexed, the reminders and the duplicate
    // check. The company open before is closed first.
    OpenOutcome open(Session& session, const store::WorkFolder& work, store::Database& global,
                     platform::KeyStore& keys, const QString& ccode, const OpenSteps& steps = {});
    // Closes the open company (if any): aboutToClose, then the database, then the session.
    void close(Session& session);

    bool isOpen() const { return db_ != nullptr; }
    // The open company's database; a StoreError when none is open.
    store::Database& database() const;

    // Told before the database goes (closes the screens that use it).
    void setAboutToClose(std::function<void()> fn) { aboutToClose_ = std::move(fn); }
    // Told after the open company changed (caption, menu).
    void setChanged(std::function<void()> fn) { changed_ = std::move(fn); }

private:
    void release(Session& session);
    std::unique_ptr<store::Database> db_;
    std::function<void()> aboutToClose_;
    std::function<void()> changed_;
};

} // namespace nimbral::company
