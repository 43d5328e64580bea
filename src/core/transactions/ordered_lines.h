#pragma once
// The lines of an entry screen's list, held in memory in the list's order: an added, changed
// or removed entry moves one line and never reads the year again. Equal keys keep the order
// the entries were stored in (record numbers break ties).
#include <QList>

#include <algorithm>
#include <functional>

namespace nimbral::transactions {

template <class Line> class OrderedLines {
public:
    // Negative, zero or positive as a's key is below, equal to or above b's.
    using KeyCompare = std::function<int(const Line&, const Line&)>;

    int size() const { return int(lines_.size()); }
    const Line& at(int i) const { return lines_.at(i); }
    const QList<Line>& lines() const { return lines_; }

    // -1 when no line is of the record.
    int indexOf(qint64 recno) const {
        for (int i = 0; i < lines_.size(); ++i)
            if (lines_[i].recno == recno) return i;
        return -1;
    }
    // Where the line goes, in a list without its older self.
    int placeFor(const Line& line) const {
        return int(std::lower_bound(lines_.begin(), lines_.end(), line, before()) - lines_.begin());
    }
    void insertAt(int at, const Line& line) { lines_.insert(at, line); }
    void removeAt(int at) { lines_.removeAt(at); }

protected:
    void setCompare(KeyCompare compare) { compare_ = std::move(compare); }
    void assign(QList<Line> lines) {
        lines_ = std::move(lines);
        sortAll();
    }
    void sortAll() { std::sort(lines_.begin(), lines_.end(), before()); }

private:
    auto before() const {
        return [this](const Line& a, const Line& b) {
            const int c = compare_(a, b);
            return c != 0 ? c < 0 : a.recno < b.recno;
        };
    }
    QList<Line> lines_;
    KeyCompare compare_ = [](const Line&, const Line&) { return 0; };
};

} // namespace nimbral::transactions
