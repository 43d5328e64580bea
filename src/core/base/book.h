#pragma once
// What every book behind an entry screen shares. A book (collections, deposits, masters, the
// bank master, the company register) offers get, its checks, add, modify and remove; each
// write is one unit of work that re-reads what it refuses on, so a rule holds for every
// caller and not only for the screen that knows it. After a unit commits the book tells the
// open screens what changed, so a list showing those rows reads them again.
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace nimbral {

// Why a book refused a change or a delete; None when it was written.
enum class Refusal {
    None,
    Gone,          // deleted meanwhile
    Changed,       // changed since it was read
    Adjusted,      // matched against a deposit: the adjustment must be cancelled first
    BelowPrevious, // a deposit's total may not fall
    InUse,         // other rows still name it (a collectee with collections)
};

// What one committed unit changed: rows of one table of one company and year. No record
// numbers: any row of the table may have changed (a bulk write).
struct Change {
    QString ccode;
    QString year;
    QString table;
    QList<qint64> recnos;
    const void* by = nullptr; // who wrote it, so the writer can skip its own notice

    bool concerns(const QString& c, const QString& y, const QString& t) const {
        return table == t && ccode.trimmed() == c.trimmed() && (year.isEmpty() || year == y);
    }
    bool covers(qint64 recno) const { return recnos.isEmpty() || recnos.contains(recno); }
};

// Where changes are announced; handed to books and screens like any other service.
class Changes {
public:
    using Listener = std::function<void(const Change&)>;
    // Returns the number to stop listening with.
    int listen(Listener fn) {
        listeners_.append({++last_, std::move(fn)});
        return last_;
    }
    void stop(int id) {
        listeners_.removeIf([id](const auto& l) { return l.first == id; });
    }
    // A listener may stop itself or others while told: each is looked up before it is called.
    void announce(const Change& change) const {
        const auto now = listeners_;
        for (const auto& entry : now) {
            const int id = entry.first;
            const bool still = std::any_of(listeners_.cbegin(), listeners_.cend(),
                                           [id](const auto& l) { return l.first == id; });
            if (still) entry.second(change);
        }
    }

private:
    QList<std::pair<int, Listener>> listeners_;
    int last_ = 0;
};

// Listens while it lives.
class Listening {
public:
    Listening(std::shared_ptr<Changes> to, Changes::Listener fn)
        : to_(std::move(to)), id_(to_ ? to_->listen(std::move(fn)) : 0) {}
    ~Listening() {
        if (to_) to_->stop(id_);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    std::shared_ptr<Changes> to_;
    int id_;
};

// Announces when there is somewhere to announce.
inline void announce(Changes* to, Change change) {
    if (to) to->announce(change);
}

} // namespace nimbral
